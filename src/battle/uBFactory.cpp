/*
 * Keeps number-to-maker maps for enemies, spells and party members, beside fixed tables that give
 * class names for enemy and member numbers. The three sets of Register, Unregister and MakerOf
 * functions forward to one template registry, and the differing function pointer types of the
 * makers are what keep their maps apart. The name tables are independent of the maps, so a number
 * can have a listed name and no maker. The two RegisterClasses functions each do their work on the
 * first call, and a MakerOf lookup made before the matching registration finds null.
 */
#include "battle/uBFactory.h"

#include "battle/cast/uBEnemyP1.h"
#include "battle/cast/uBPlayer1.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace battle {

namespace {

// One row of a name table. Name points at a string literal, so the pointers handed out stay valid
// for the whole run.
struct TListedClass {
    int32_t Number;
    const char* Name;
};

// Every enemy number with a class of its own; the others are plain enemies.
constexpr TListedClass ListedEnemyClasses[] = {
    {18, "TEnemy_FireBug"},         {19, "TEnemy_FrostBug"},       {20, "TEnemy_SparkBug"},
    {21, "TEnemy_GroundBug"},       {29, "TEnemy_FireLizard"},     {30, "TEnemy_FrostLizard"},
    {31, "TEnemy_Enigma"},          {32, "TEnemy_MagicDemon"},     {33, "TEnemy_CureDemon"},
    {34, "TEnemy_Fuzzoo"},          {36, "TEnemy_VictimBall"},     {37, "TEnemy_Brute"},
    {38, "TEnemy_RedDragon"},       {39, "TEnemy_BlueDragon"},     {40, "TEnemy_Wyvern"},
    {43, "TEnemy_Dynamo"},          {44, "TEnemy_Gigantis"},       {45, "TEnemy_HolocaustBit"},
    {46, "TEnemy_GenocideBit"},     {51, "TEnemy_Guardians"},      {52, "TEnemy_Titanis"},
    {53, "TEnemy_Eraser"},          {55, "TEnemy_Nightmare"},      {56, "TEnemy_FireMoth"},
    {59, "TEnemy_EarthWorm"},       {61, "TEnemyD_Will"},          {62, "TEnemyD_Felia"},
    {63, "TEnemyD_Burton"},         {64, "TEnemyD_Esna"},          {65, "TEnemyD_Radius"},
    {66, "TEnemyD_Serkys"},         {67, "TEnemyD_Zebatz"},        {68, "TEnemyD_Atride"},
    {69, "TEnemyD_Larfy"},          {70, "TEnemyD_Velk"},          {71, "TEnemyD_Fran"},
    {72, "TEnemyD_Elmina"},         {74, "TEnemy_EXGuardians1"},   {75, "TEnemy_EXGuardians2"},
    {76, "TEnemy_EXGuardians3"},    {77, "TEnemy_Darkness"},       {99, "TEnemy_Analyser"},
    {101, "TEnemy_Radius1"},        {102, "TEnemy_Serkys1"},       {103, "TEnemy_Zebatz1"},
    {104, "TEnemy_Atride1"},        {105, "TEnemy_Larfy1"},        {106, "TEnemy_Velk1"},
    {107, "TEnemy_Roufas1"},        {108, "TEnemy_Radius2"},       {109, "TEnemy_Serkys2"},
    {110, "TEnemy_Zebatz2"},        {111, "TEnemy_Serene1"},       {112, "TEnemy_Leviathan1"},
    {113, "TEnemy_GarbageMaster"},  {114, "TEnemy_Oyaji"},         {115, "TEnemy_Burton"},
    {116, "TEnemy_Roufas2"},        {117, "TEnemy_Nightmare"},     {118, "TEnemy_Velk2"},
    {119, "TEnemy_Quetzalcoatl"},   {120, "TEnemy_GrandTurtle"},   {121, "TEnemy_DarkDragon"},
    {122, "TEnemy_Dustima1"},       {123, "TEnemy_Grant"},         {124, "TEnemy_Serene2"},
    {125, "TEnemy_Innot"},          {126, "TEnemy_Grant0"},        {127, "TEnemy_Carnage"},
    {128, "TEnemy_Holocaust"},      {129, "TEnemy_Guardian"},      {130, "TEnemy_Roufas3"},
    {131, "TEnemy_Genocide"},       {132, "TEnemy_Intruder"},      {133, "TEnemy_GenocideZero"},
    {134, "TEnemy_Will"},           {135, "TEnemy_Roufas4"},       {136, "TEnemy_Dragonica"},
    {137, "TEnemy_HexFist"},        {138, "TEnemy_UnknownStatue"}, {139, "TEnemy_Leviathan2"},
    {140, "TEnemy_Leviathan3"},     {199, "TEnemy_Dustima2"},      {200, "TEnemy_Serene1"},
    {219, "TEnemy_EXQuetzalcoatl"}, {220, "TEnemy_EXGrandTurtle"}, {221, "TEnemy_EXDarkDragon"},
    {224, "TEnemy_EXSerene"},       {225, "TEnemy_EXInnot"},       {226, "TEnemy_EXGrant"},
    {229, "TEnemy_EXGuardian"},     {234, "TEnemy_EXWill"},        {235, "TEnemy_EXRoufas"},
};

// The classes of the playable characters 2..12; 1 and every other number make a Will.
constexpr TListedClass ListedMemberClasses[] = {
    {2, "TPlayer_Felia"},  {3, "TPlayer_Burton"}, {4, "TPlayer_Esna"},    {5, "TPlayer_Radius"},
    {6, "TPlayer_Serkys"}, {7, "TPlayer_Zebatz"}, {8, "TPlayer_Atride"},  {9, "TPlayer_Larfy"},
    {10, "TPlayer_Velk"},  {11, "TPlayer_Fran"},  {12, "TPlayer_Elmina"},
};

// The array is taken by reference so that its length N is deduced, and a table can grow without a
// count to update.
template <size_t N> const char* FindListed(const TListedClass (&table)[N], int32_t number) {
    // A linear scan that does not rely on the rows being sorted; the first row with the number
    // wins. Among the enemies, 20 gives "TEnemy_SparkBug", while 22 has no row and gives null.
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [number](const TListedClass& c) { return c.Number == number; });
    return it == std::end(table) ? nullptr : it->Name;
}

// The makers registered for one factory, by number.
template <typename Maker> class TRegistry {
public:
    // Registering a number again replaces its earlier maker, so the last call wins.
    static void Set(int32_t number, Maker maker) { Makers()[number] = maker; }
    // Erasing a number that was not registered does nothing.
    static void Erase(int32_t number) { Makers().erase(number); }
    // Uses find rather than the index operator, which would insert a null maker for each unknown
    // number asked about.
    static Maker Find(int32_t number) {
        const auto it = Makers().find(number);
        return it == Makers().end() ? nullptr : it->second;
    }

private:
    // Each Maker type gets its own map because this is a static member of a class template. Two
    // factories whose makers had the same signature would share one map and overwrite each other's
    // numbers.
    static std::map<int32_t, Maker>& Makers() {
        // Built on first use, so a registration works however early it is made, without depending
        // on the order in which static objects start.
        static std::map<int32_t, Maker> makers;
        return makers;
    }
};

} // namespace

namespace enemies {

void Register(int32_t number, TMaker maker) {
    TRegistry<TMaker>::Set(number, maker);
}
void Unregister(int32_t number) {
    TRegistry<TMaker>::Erase(number);
}
TMaker MakerOf(int32_t number) {
    return TRegistry<TMaker>::Find(number);
}

// Reads the fixed table only, so registering or unregistering a maker does not change the answer.
const char* ListedClassName(int32_t number) {
    return FindListed(ListedEnemyClasses, number);
}

void RegisterClasses() {
    static bool done = false;
    // The flag is set and its old value tested in one step, so a second call returns here.
    if (std::exchange(done, true)) return;
    // The enemies and bosses register here as they are built.
}

} // namespace enemies

namespace cast {

void Register(int32_t number, TMaker maker) {
    TRegistry<TMaker>::Set(number, maker);
}
void Unregister(int32_t number) {
    TRegistry<TMaker>::Erase(number);
}
TMaker MakerOf(int32_t number) {
    return TRegistry<TMaker>::Find(number);
}

// Also fills the other two registries: a member's class and its opponent copy are registered
// together here, through their own namespaces.
void RegisterClasses() {
    static bool done = false;
    // Later calls stop here, so a maker that was replaced or unregistered after the first call is
    // not put back.
    if (std::exchange(done, true)) return;
    // The spell classes register here as they are built, with the playable characters and their opponents.
    members::Register(1, MakeWill);
    // The opponent's number comes from its class, which keeps the registry key in step with the
    // number the class declares.
    enemies::Register(TEnemyD_Will::EnemyNumber, MakeEnemyWill);
}

} // namespace cast

namespace members {

void Register(int32_t number, TMaker maker) {
    TRegistry<TMaker>::Set(number, maker);
}
void Unregister(int32_t number) {
    TRegistry<TMaker>::Erase(number);
}
TMaker MakerOf(int32_t number) {
    return TRegistry<TMaker>::Find(number);
}
const char* ListedClassName(int32_t number) {
    return FindListed(ListedMemberClasses, number);
}

} // namespace members

} // namespace battle
