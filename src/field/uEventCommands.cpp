/*
 * Turns the text fields of a script line into typed command objects. MakeEventCommand looks the
 * line's code up in a table and hands back a blank command; the caller then passes the line to
 * that command's Read, which fills its members through TCommandLine. Field 0 holds the code, so
 * the reading starts at field 1. A field with too few numbers throws, while a missing text field
 * reads as empty.
 */
#include "field/uEventCommands.h"

#include "core/uEventScriptText.h"

#include <algorithm>

namespace field {

// The fallback is static because the method returns a reference, which must outlive the call. A
// reference to a real field lasts only as long as the line itself.
const std::string& TCommandLine::Field(size_t i) const {
    static const std::string none;
    return i < Fields.size() ? Fields[i] : none;
}

// Event pages use this too: uEventFile.cpp wraps each condition or route entry in a small line
// with an empty field 0 and reads field 1.
std::vector<int32_t> TCommandLine::Numbers(size_t i, std::initializer_list<int32_t*> into) const {
    std::vector<int32_t> n = core::ScriptNumbers(Field(i));
    // The count is tested before anything is stored, so a field with three numbers where four
    // belong throws with all four targets unchanged.
    if (n.size() < into.size())
        throw rtl::EConvertError("'" + Field(i) + "' has " + std::to_string(n.size()) + " numbers where " +
                                 std::to_string(into.size()) + " belong");
    size_t k = 0;
    for (int32_t* target : into)
        *target = n[k++];
    // Surplus numbers are no error. Returning the full list lets a caller look for optional ones
    // behind the required ones.
    return n;
}

std::string TCommandLine::Text(size_t i, size_t maxBytes) const {
    return core::ScriptText(Field(i), maxBytes);
}

namespace {
// Only 1 counts as set; 0, 2 and -1 all give false.
bool Flag(int32_t n) {
    return n == 1;
}

// w >= 0: stays at least w frames and waits for the player; -1: closes by itself at once; below: after -w frames.
void SetWaitNumber(int32_t w, int32_t& duration, bool& autoClose) {
    autoClose = w < 0;
    // 30 gives duration 30 without closing by itself, -1 gives 0 and closing, -45 gives 45 and
    // closing.
    duration = w >= 0 ? w : w == -1 ? 0 : -w;
}
} // namespace

void TevtMessage::Read(const TCommandLine& line) {
    Name = line.Text(1, NameBytes);
    const std::vector<int32_t> n = line.Numbers(2, {&Face, &Window, &Wait});
    // The fourth number is optional. Numbers vouches for three only, so the size must be tested
    // before n[3] is read.
    Frameless = n.size() > 3 && Flag(n[3]);
    SetWaitNumber(Wait, Duration, AutoClose);
    const std::vector<std::string> lines = core::ScriptList(line.Field(3));
    // Lines past the fourth are dropped: six in the file give LineCount 4, with lines[0] to
    // lines[3] going to Lines[1] to Lines[4].
    LineCount = int32_t(std::min(lines.size(), size_t(MaxLines)));
    for (int32_t k = 1; k <= LineCount; ++k)
        Lines[k] = core::ScriptText(lines[size_t(k - 1)], LineBytes);
}

void TevtSwitch::Read(const TCommandLine& line) {
    line.Numbers(1, {&Switch, &Mode});
}

void TevtVariable::Read(const TCommandLine& line) {
    int32_t value = 0;
    line.Numbers(1, {&Variable, &Operation, &value});
    // Narrowing wraps values outside -128..127: 200 becomes -56 and 255 becomes -1.
    Value = int8_t(value);
}

void TevtSelect::Read(const TCommandLine& line) {
    // Numbers stores through int32_t pointers, so a flag is read into a local first and turned
    // into a bool afterwards. The other commands with flags do the same.
    int32_t cancelable = 0;
    line.Numbers(1, {&cancelable});
    Cancelable = Flag(cancelable);
    Count = 0;
    // Each field from 2 on is one choice, and fields after the fourth choice are ignored.
    for (size_t f = 2; f < line.FieldCount() && Count < MaxChoices; ++f) {
        const std::vector<std::string> parts = core::ScriptList(line.Field(f));
        // A number after the text is read and not used.
        if (parts.size() > 1) core::ScriptNumbers(parts[1]);
        // A field without text still takes a slot, as an empty choice. Skipping it would shift the
        // later choices away from the branches of the same number, which the file reader opens as
        // 1 to 4.
        Choices[++Count] = core::ScriptText(parts.empty() ? std::string() : parts[0], LineBytes);
    }
}

void TevtNotice::Read(const TCommandLine& line) {
    line.Numbers(1, {&Wait});
    SetWaitNumber(Wait, Duration, AutoClose);
    Text = line.Text(2, NoticeBytes);
}

void TevtTeleport::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &X, &Y, &Layer, &Facing});
}

void TevtMapChange::Read(const TCommandLine& line) {
    line.Numbers(1, {&Map, &X, &Y, &Layer, &Facing});
}

void TevtAlter::Read(const TCommandLine& line) {
    line.Numbers(1, {&Kind, &Index, &Value, &Compare});
    // A field of two numbers may follow; it is read and not used.
    if (line.FieldCount() > 2) core::ScriptNumbers(line.Field(2));
}

void TevtBattle::Read(const TCommandLine& line) {
    int32_t escape = 0;
    const std::vector<int32_t> n = line.Numbers(1, {&Type, &Party, &Stage, &Music, &escape});
    Escape = Flag(escape);
    // The first five numbers are required; a line that stops there leaves Continue false.
    Continue = n.size() > 5 && Flag(n[5]);
}

void TevtItem::Read(const TCommandLine& line) {
    line.Numbers(1, {&Item, &Count});
}

void TevtMoney::Read(const TCommandLine& line) {
    line.Numbers(1, {&Amount});
}

void TevtMagic::Read(const TCommandLine& line) {
    int32_t learn = 0;
    line.Numbers(1, {&Character, &Magic, &learn});
    Learn = Flag(learn);
}

void TevtSkill::Read(const TCommandLine& line) {
    int32_t on = 0;
    line.Numbers(1, {&Character, &Skill, &on});
    On = Flag(on);
}

void TevtEquip::Read(const TCommandLine& line) {
    line.Numbers(1, {&Character, &Slot, &Item});
}

void TevtParty::Read(const TCommandLine& line) {
    int32_t join = 0;
    line.Numbers(1, {&Character, &join});
    Join = Flag(join);
}

void TevtBGM::Read(const TCommandLine& line) {
    line.Numbers(1, {&Song});
}

void TevtSound::Read(const TCommandLine& line) {
    line.Numbers(1, {&Sound});
}

void TevtShop::Read(const TCommandLine& line) {
    // With no targets there is no minimum count, so a list of any length is accepted and kept in
    // file order.
    Items = line.Numbers(1, {});
    // Items past the 32nd are dropped.
    if (Items.size() > MaxItems) Items.resize(MaxItems);
}

void TevtInn::Read(const TCommandLine& line) {
    line.Numbers(1, {&Price});
}

void TevtFadeOut::Read(const TCommandLine& line) {
    line.Numbers(1, {&Colour, &Target, &Step});
}

void TevtRunScript::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &Action});
}

void TevtRunProgram::Read(const TCommandLine& line) {
    line.Numbers(1, {&Program});
}

void TevtRunEvent::Read(const TCommandLine& line) {
    line.Numbers(1, {&Script});
}

void TevtChangeChara::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &Graphic});
}

void TevtDispChara::Read(const TCommandLine& line) {
    int32_t show = 0;
    // The show flag is the second number in the line, ahead of the offsets and the speed.
    line.Numbers(1, {&Follower, &show, &Dx, &Dy, &Speed});
    Show = Flag(show);
}

void TevtWalking::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &Direction, &Frames});
}

void TevtWalkingDest::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &X, &Y});
}

void TevtWalkSpeed::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &Speed});
}

void TevtMoveView::Read(const TCommandLine& line) {
    line.Numbers(1, {&Mode, &X, &Y, &Frames});
}

void TevtSetConflict::Read(const TCommandLine& line) {
    int32_t collide = 0;
    line.Numbers(1, {&Object, &collide});
    Collide = Flag(collide);
}

void TevtRunDir::Read(const TCommandLine& line) {
    line.Numbers(1, {&Event, &Mode});
}

void TevtWalkingChase::Read(const TCommandLine& line) {
    line.Numbers(1, {&Object, &Target});
}

void TevtSetShow::Read(const TCommandLine& line) {
    int32_t visible = 0;
    line.Numbers(1, {&Object, &visible});
    Visible = Flag(visible);
}

void TevtMoveLimit::Read(const TCommandLine& line) {
    int32_t on = 0;
    line.Numbers(1, {&on});
    On = Flag(on);
}

void TevtRunLimit::Read(const TCommandLine& line) {
    line.Numbers(1, {&Frames});
}

void TevtLocation::Read(const TCommandLine& line) {
    line.Numbers(1, {&Duration});
    Name = line.Text(2, NoticeBytes);
}

namespace {

// Gives every command class a creator of the same signature, so the table can hold plain function
// pointers.
template <typename T> std::unique_ptr<TEventCommand> Make() {
    return std::make_unique<T>();
}

struct TCommandKind {
    int32_t Code;
    std::unique_ptr<TEventCommand> (*New)();
};

// Codes are matched by value, so gaps such as 18, 19 and 34 are harmless and the order of rows is
// free. A new command class needs a row here, or its lines are skipped on loading.
constexpr TCommandKind CommandKinds[] = {
    {1, Make<TevtMessage>},      {2, Make<TevtSwitch>},       {3, Make<TevtVariable>},     {4, Make<TevtSelect>},
    {5, Make<TevtNotice>},       {6, Make<TevtTeleport>},     {7, Make<TevtMapChange>},    {8, Make<TevtAlter>},
    {9, Make<TevtBattle>},       {10, Make<TevtItem>},        {11, Make<TevtMoney>},       {12, Make<TevtMagic>},
    {13, Make<TevtSkill>},       {14, Make<TevtEquip>},       {15, Make<TevtParty>},       {16, Make<TevtBGM>},
    {17, Make<TevtSound>},       {20, Make<TevtShop>},        {21, Make<TevtInn>},         {30, Make<TevtFadeOut>},
    {31, Make<TevtRunScript>},   {32, Make<TevtRunProgram>},  {33, Make<TevtRunEvent>},    {35, Make<TevtChangeChara>},
    {36, Make<TevtDispChara>},   {40, Make<TevtWalking>},     {41, Make<TevtWalkingDest>}, {42, Make<TevtWalkSpeed>},
    {43, Make<TevtMoveView>},    {44, Make<TevtSetConflict>}, {45, Make<TevtRunDir>},      {46, Make<TevtWalkingChase>},
    {47, Make<TevtSetShow>},     {50, Make<TevtWaitKey>},     {51, Make<TevtMoveLimit>},   {52, Make<TevtRunLimit>},
    {53, Make<TevtCloseWindow>}, {54, Make<TevtLocation>},    {99, Make<TevtElimination>},
};

} // namespace

// Each call makes a new object, so two lines with the same code share no state.
std::unique_ptr<TEventCommand> MakeEventCommand(int32_t code) {
    for (const TCommandKind& kind : CommandKinds)
        if (kind.Code == code) return kind.New();
    // ReadCommand takes null as a line to pass over and goes on with the rest of the script.
    return nullptr;
}

} // namespace field
