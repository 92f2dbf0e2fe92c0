// The enemy table's lines, the enemy's loading (alone or from a preloaded kind), its CPU step, casting,
// guarding, rule start with its white flash, name plate, opponent copies and preloaded kinds.
#include "battle/uBEnemy.h"

#include "battle/uBTarget.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "game/uPlayInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <cmath>

namespace battle {

// ---- the enemy table ----

namespace {

// At least `count` numbers of field n (1-based) of the line.
std::vector<int32_t> Numbers(const std::vector<std::string>& fields, size_t n, size_t count) {
    if (n > fields.size()) throw rtl::EDataError("enemy table: line has no field " + std::to_string(n));
    // Extra numbers in the field are kept and ignored. Only a shortage throws, so callers can
    // index up to count - 1 without a test of their own.
    std::vector<int32_t> v = core::SplitToInts(fields[n - 1], " ");
    if (v.size() < count)
        throw rtl::EDataError("enemy table: field " + std::to_string(n) + " needs " + std::to_string(count) +
                              " numbers");
    return v;
}

// Turns the difficulty option into a brain level: 1, 2 and 3 give 3, 6 and 10. Any other option,
// or no PlayInfo, gives 0, on which ApplyEnemyData skips SetLevel altogether.
int32_t DifficultyLevel() {
    switch (game::PlayInfo ? game::PlayInfo->Options.Difficulty : 0) {
    case 1:
        return 3;
    case 2:
        return 6;
    case 3:
        return 10;
    default:
        return 0;
    }
}

// Builds a path with neither root folder nor extension: "chr" and 12 give battle\enemy\chr12.
// Callers put SprDir or DataDir in front, so the sprites and the script of one enemy share a name.
std::string EnemyName(const char* kind, int32_t number) {
    return "battle\\enemy\\" + std::string(kind) + std::to_string(number);
}

} // namespace

// Fields are split by "|" and the numbers inside a field by spaces. A missing or short field
// throws, so a line is taken whole or not at all; fields after the 13th are ignored.
TEnemyLine ReadEnemyLine(const std::string& text) {
    const std::vector<std::string> f = core::SplitString(text, "|");
    TEnemyLine line;
    line.Number = Numbers(f, 1, 1)[0];
    if (f.size() < 2) throw rtl::EDataError("enemy table: line has no field 2");
    line.Name = rtl::SjisCopyLimited(f[1], TEnemyLine::MaxNameBytes);
    const std::vector<int32_t> rewards = Numbers(f, 3, 3);
    line.Experience = rewards[0];
    line.Money = rewards[1];
    line.FloatHeight = rewards[2];
    const std::vector<int32_t> distance = Numbers(f, 4, 3);
    line.CpuDistance = core::TVec3{float(distance[0]), float(distance[1]), float(distance[2])};
    const std::vector<int32_t> level = Numbers(f, 5, 3);
    line.Level = level[0];
    line.Vitals.MaxHP = level[1];
    line.Vitals.MaxMP = level[2];
    const std::vector<int32_t> params = Numbers(f, 6, 6);
    for (int32_t p = 1; p <= 6; ++p)
        line.Vitals.Params[p] = int16_t(params[size_t(p - 1)]);
    const std::vector<int32_t> physical = Numbers(f, 7, 5);
    // Attack and defence, here and in the magical field, are only additions to what the parameters
    // yield, so they wait in BonusStats for ApplyBonusStats. Accuracy, evasion and critical are
    // final and go straight into Stats.
    line.BonusStats.Attack = int16_t(physical[0]);
    line.BonusStats.Defence = int16_t(physical[1]);
    line.Stats.Accuracy = int16_t(physical[2]);
    line.Stats.Evasion = int16_t(physical[3]);
    line.Stats.Critical = int16_t(physical[4]);
    const std::vector<int32_t> magical = Numbers(f, 8, 5);
    line.BonusStats.MagicAttack = int16_t(magical[0]);
    line.BonusStats.MagicDefence = int16_t(magical[1]);
    line.Stats.MagicAccuracy = int16_t(magical[2]);
    line.Stats.MagicEvasion = int16_t(magical[3]);
    line.Stats.MagicCritical = int16_t(magical[4]);
    const std::vector<int32_t> elements = Numbers(f, 9, 6);
    // Two fields fill one 1-based table: field 9 gives resistances 1 to 6 and field 10 gives 7 to
    // 22, so the first ailment number lands in entry 7.
    for (int32_t r = 1; r <= 6; ++r)
        line.Resistances[r] = elements[size_t(r - 1)];
    const std::vector<int32_t> ailments = Numbers(f, 10, 16);
    for (int32_t r = 7; r <= 22; ++r)
        line.Resistances[r] = ailments[size_t(r - 7)];
    if (f.size() < 11) throw rtl::EDataError("enemy table: line has no field 11");
    const std::vector<std::string> drops = core::SplitString(f[10], "*");
    if (drops.empty()) throw rtl::EDataError("enemy table: field 11 needs the drop chance");
    // The field is the chance followed by item and weight pairs: "30*5 10*8 20" gives chance 30,
    // item 5 with weight 10 in slot 1 and item 8 with weight 20 in slot 2. Pairs past MaxDrops are
    // dropped, and slots without a pair keep their defaults.
    line.DropChance = rtl::StrToInt(drops[0]);
    for (int32_t k = 1; k <= TEnemyLine::MaxDrops && size_t(k) < drops.size(); ++k) {
        const std::vector<int32_t> pair = core::SplitToInts(drops[size_t(k)], " ");
        if (pair.size() < 2) throw rtl::EDataError("enemy table: a drop of field 11 needs item and weight");
        line.DropItems[k] = pair[0];
        line.DropWeights[k] = pair[1];
    }
    const std::vector<int32_t> steal = Numbers(f, 12, 2);
    line.StealModifier = steal[0];
    line.StealItem = steal[1];
    // Move, run, accept, guard and keep away.
    const std::vector<int32_t> percent = Numbers(f, 13, 5);
    // The table's order is not the index order: the third number goes to entry 6 and the fourth to
    // entry 5. Entries not named here keep their defaults.
    line.CpuPercentages[1] = percent[0];
    line.CpuPercentages[2] = percent[1];
    line.CpuPercentages[6] = percent[2];
    line.CpuPercentages[5] = percent[3];
    line.CpuPercentages[7] = percent[4];
    return line;
}

// The first line with the number wins, and only that line is parsed in full, so a malformed line
// of another enemy does not throw here. A first field that is no number reads as -1 and cannot
// match a positive number.
std::optional<TEnemyLine> FindEnemyLine(const core::TDataTextFile& lines, int32_t number) {
    for (const std::string& text : lines) {
        if (core::IsCommentLine(text)) continue;
        const std::vector<std::string> f = core::SplitString(text, "|");
        if (f.empty() || rtl::StrToIntDef(f[0], -1) != number) continue;
        return ReadEnemyLine(text);
    }
    return std::nullopt;
}

// ---- the enemy ----

TBEnemyObject::~TBEnemyObject() {
    // The slot is cleared only while it still points to this enemy; if another has taken it over,
    // that one must stay registered.
    if (BattleInfo && TeamSlot >= 1 && TeamSlot <= 32 && BattleInfo->Enemies[TeamSlot] == this)
        BattleInfo->Enemies[TeamSlot] = nullptr;
}

void TBEnemyObject::Create(int32_t number) {
    TBCharaObject::Create(number);
    Team = 2;
    AirRecoverChance = 10;
    GuardChance = 0;
    FlashFrames = 0;
}

// A preloaded kind lends its action set and rules, which saves reading the files again; otherwise
// sprites, script and rules are loaded for this enemy alone. In both cases the brain, the table
// data and the derived stats are then set up per enemy, in that order.
void TBEnemyObject::LoadCharacter(int32_t number) {
    Number = number;
    TBEnemyBufferObject* kind = BattleInfo ? BattleInfo->FindPreloadedEnemy(number) : nullptr;
    if (kind) {
        SharedScripts = 1;
        TakeActionSet(kind->ActionSet);
    } else if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        bool reuse = false;
        SpriteSet = game::PlayInfo->SurfaceBox->GetGraphicSet(core::SprDir + EnemyName("chr", number), reuse);
        // The script is loaded against the sprite set, so without a set no script is adopted.
        if (SpriteSet) {
            auto script = std::make_unique<TBattleScript>();
            script->Load(core::DataDir + EnemyName("chr", number), *SpriteSet, SoundSet);
            AdoptScript(std::move(script));
        }
    }
    Brain = std::make_unique<TBAlgorithmObject>(this);
    if (kind)
        Brain->ShareRules(*kind->Brain);
    else
        Brain->LoadRules(core::DataDir + EnemyName("cpu", number));
    // The distance the settings give is replaced by the table's below.
    Brain->ApplySettings(BattleSettings);
    // Brain must exist by now, because the table's percentages, level and distance are written
    // into it. ApplyBonusStats has to follow, since it reads the parameters and bonuses loaded
    // here.
    LoadEnemyData(number);
    ApplyBonusStats();
    if (!kind && SpriteSet) SpriteSet->LoadTextures();
    SetAction(1, 0);
    TBCharaObject::LoadCharacter(number);
    // Only actions that have a command list get their rule enabled, so this must come after the
    // scripts are in place.
    for (int32_t action = 1; action <= MaxAction; ++action)
        if (CommandLists[action]) Rules[action].Enabled = 1;
    SPRegenCap = 2000;
}

// Copies the line except its number and CpuDistance, which ApplyEnemyData hands to the brain.
// Stats is overwritten as a whole, so its attack and defence values are not final until
// ApplyBonusStats has run.
void TBEnemyObject::TakeLine(const TEnemyLine& line) {
    Name = line.Name;
    Experience = line.Experience;
    Money = line.Money;
    FloatHeight = line.FloatHeight;
    Level = line.Level;
    Vitals.MaxHP = line.Vitals.MaxHP;
    Vitals.MaxMP = line.Vitals.MaxMP;
    for (int32_t p = 1; p <= 6; ++p)
        Vitals.Params[p] = line.Vitals.Params[p];
    BonusStats = line.BonusStats;
    Stats = line.Stats;
    Resistances = line.Resistances;
    DropChance = line.DropChance;
    DropItems = line.DropItems;
    DropWeights = line.DropWeights;
    StealModifier = line.StealModifier;
    StealItem = line.StealItem;
    Stolen = 0;
    CpuPercentages = line.CpuPercentages;
}

// A preloaded kind's line is used as it is, and the table file is read only when there is no such
// kind. When no line is found, ApplyEnemyData gets null and still completes the setup.
void TBEnemyObject::LoadEnemyData(int32_t number) {
    std::optional<TEnemyLine> line;
    if (TBEnemyBufferObject* kind = BattleInfo ? BattleInfo->FindPreloadedEnemy(number) : nullptr)
        line = kind->Line;
    else if (std::unique_ptr<core::TDataTextFile> table = core::LoadTextFile(core::DataDir + "enemy"))
        line = FindEnemyLine(*table, number);
    ApplyEnemyData(line ? &*line : nullptr);
}

// With a null line the enemy keeps the values it already has, but HP, MP, position and brain are
// still set from them.
void TBEnemyObject::ApplyEnemyData(const TEnemyLine* line) {
    core::TVec3 distance;
    if (line) {
        TakeLine(*line);
        distance = line->CpuDistance;
    }
    Vitals.HP = Vitals.MaxHP;
    Vitals.MP = Vitals.MaxMP;
    Vitals.SP = 0;
    // Up is negative: a height of -80 makes the enemy float and puts it at Y -80, while 0 or more
    // leaves Floating at 0.
    Floating = FloatHeight < 0 ? 1 : 0;
    Position.Y = float(FloatHeight);
    Brain->BasePercent = CpuPercentages;
    if (const int32_t level = DifficultyLevel(); level > 0) Brain->SetLevel(level);
    Brain->PreferredDistance = distance;
    // The tolerance follows the distance: X 120 gives setting 3 and a tolerance of 30, X 80 gives
    // 2 and 20, and X 50 gives 1 and 12.5. The depth tolerance is fixed at 3.
    Brain->DistanceSetting = distance.X > 100 ? 3 : distance.X > 50 ? 2 : 1;
    Brain->DistanceTolerance = core::TVec3{distance.X / 4.0f, distance.Y / 4.0f, 3.0f};
}

// BaseStats holds what the parameters alone give, Stats the same plus the table's bonus. Attack
// takes its parameter whole, defence half of it, rounded down: a parameter of 35 gives 17, and
// with a bonus of 10 the final defence is 27.
void TBEnemyObject::ApplyBonusStats() {
    const int16_t defence = int16_t(rtl::Div(Vitals.Params[2], 2));
    const int16_t magicDefence = int16_t(rtl::Div(Vitals.Params[4], 2));
    BaseStats.Attack = Vitals.Params[1];
    BaseStats.Defence = defence;
    BaseStats.MagicAttack = Vitals.Params[3];
    BaseStats.MagicDefence = magicDefence;
    Stats.Attack = int16_t(Vitals.Params[1] + BonusStats.Attack);
    Stats.Defence = int16_t(defence + BonusStats.Defence);
    Stats.MagicAttack = int16_t(Vitals.Params[3] + BonusStats.MagicAttack);
    Stats.MagicDefence = int16_t(magicDefence + BonusStats.MagicDefence);
}

// ChantComplete is tested before the counter advances, so the cast starts on the step after the
// chant ends. With a ChantTime of 30 and a counter at 0, the 30th step finishes the chant and the
// 31st starts the cast.
void TBEnemyObject::CpuStep() {
    Brain->Step();
    if (MagicWait > 0) MagicWait -= 1;
    if (CureWait > 0) CureWait -= 1;
    UpdateTactics();
    if (ChantComplete) {
        StartPreparedCast();
    } else if (Chanting) {
        ChantCounter += 1;
        if (ChantCounter >= ChantTime) {
            ChantCounter = ChantTime;
            FinishChant();
        }
    }
}

void TBEnemyObject::FinishChant() {
    Chanting = 0;
    ChantComplete = 1;
}

// A cast may start only from the listed actions, or from one above 100 on the ground. The chant
// flags are cleared even when action 60 is refused, so a refused cast is not tried again from the
// same chant.
bool TBEnemyObject::StartCast() {
    const int32_t action = int32_t(Action);
    const bool free = action == 1 || action == 2 || action == 5 || action == 20 || (action > 100 && OnGround);
    bool granted = false;
    if (free && RequestAction(60, 0)) {
        Direction = uint32_t(FacingTowards(*this, Brain ? Brain->Target : nullptr));
        granted = true;
    }
    ChantComplete = 0;
    TargetSelecting = 0;
    return granted;
}

bool TBEnemyObject::InvokeMagic() {
    const int32_t magic = Ailments[AilmentCastMagic];
    const game::TMagicDataObject* record =
        game::PlayInfo && magic >= 1 && magic <= 128 ? game::PlayInfo->Magics[magic].get() : nullptr;
    // All conditions are tested before any MP is paid, so a failed invocation costs nothing.
    if (!record || Vitals.MP < record->MPCost || !BattleInfo) return false;
    AddMP(-record->MPCost);
    // Kind 2 goes to the chosen SupportTarget; every other kind goes to the brain's current
    // target, which may be null.
    if (record->TargetKind == 2) {
        BattleInfo->CreateMagic(magic, *this, SupportTarget, 100);
    } else {
        TargetConfirmed = 1;
        BattleInfo->CreateMagic(magic, *this, Brain ? Brain->Target : nullptr, 100);
    }
    if (NameWindow) NameWindow->Show(this, record->NameTexture.get(), record->IconTexture(), record->Name);
    return true;
}

void TBEnemyObject::OnAttacked(TBscrAttack&) {
    static constexpr int32_t Guardable[] = {1, 2, 4, 5, 6, 7, 8, 10, 16, 17, 18, 20, 22, 40};
    // The roll runs from 0 to 99, so a chance of 30 guards on 0 to 29, and the 0 that Create sets
    // never guards.
    if (rtl::Random(100) >= GuardChance) return;
    if (std::find(std::begin(Guardable), std::end(Guardable), int32_t(Action)) == std::end(Guardable)) return;
    Guarding = 1;
    RequestAction(OnGround ? 50 : 51, 0);
}

bool TBEnemyObject::WantsGuard(int32_t guardClass) {
    // The brain's roll is made before the action and guard class are looked at, so it is spent
    // even when the answer is then no. Class 3 is never guarded.
    if (!Brain || !Brain->GuardRoll()) return false;
    return IsIdleAction(int32_t(Action)) && guardClass != 3;
}

int32_t TBEnemyObject::PreferredRange() {
    return Brain ? int32_t(rtl::Round(Brain->PreferredDistance.X)) : 0;
}

// Requests the action of the rule's first step. If that is refused, CurrentRule stays set and a
// later call can try again; once accepted it is cleared, so a rule starts only once, with five
// flash frames.
void TBEnemyObject::StartCurrentRule() {
    if (!Brain || !Brain->CurrentRule || Brain->CurrentRule->Steps.empty()) return;
    if (!RequestAction(Brain->CurrentRule->Steps.front().Action, 0)) return;
    FlashFrames = 5;
    Guarding = 0;
    Brain->CurrentRule = nullptr;
}

void TBEnemyObject::Put() {
    TBCharaObject::Put();
    if (FlashFrames <= 0) return;
    // The flash is a second pass: the current sprite is rendered into the enemy's own texture,
    // which is then drawn in full white over the normal picture. Frame and Color are borrowed for
    // this and must be put back, or the next frame would show the wrong sprite. FlashFrames counts
    // draws, not CPU steps.
    RenderSpriteToTarget(Frame);
    const int32_t frame = Frame;
    const core::TBlendColor colour = Color;
    Frame = OwnTextureFrame;
    Color = core::TBlendColor{1, 255, 255, 255, 255};
    TBCharaObject::Put();
    Frame = frame;
    Color = colour;
    FlashFrames -= 1;
}

void TBEnemyObject::DrawNamePlate() {
    if (!render::HasDevice()) return;
    // The length is in bytes, at 8 pixels each, so a double-byte character takes 16. A 10-byte
    // name makes a plate 80 wide, from 40 left of the enemy to 40 right.
    const int32_t n = int32_t(Name.size());
    const TBStageView view = StageView(Stage);
    const int32_t sx = int32_t(rtl::Trunc((Position.X - view.X) * view.Zoom));
    const int32_t sy = int32_t(rtl::Trunc((Position.Z + Position.Y + view.Floor - view.Y) * view.Zoom));
    platform::gfx::Texture* plate = nullptr;
    if (BattleInfo && BattleInfo->StatusObjectSet.SpriteSet)
        plate = BattleInfo->StatusObjectSet.SpriteSet->Textures[100];
    render::DrawTextureRect(core::TRect{sx - 4 * n, sy, sx + 4 * n, sy + 16}, plate,
                            core::TBlendColor{8, 255, 160, 160, 0}, 0.0f, false, true);
    render::DrawLabel2D(sx - 4 * n, sy, NameTexture.get(), core::TBlendColor{1, 255, 255, 255, 255},
                        core::TBlendColor{1, 255, 0, 0, 0});
}

// ---- opponent copies ----

void TBMirrorEnemyObject::LoadCharacter(int32_t number) {
    TBEnemyObject::LoadCharacter(number);
    ShadowColor = core::TBlendColor{1, 128, 80, 0, 0};
}

// Turns a loaded enemy into a copy of the member, overwriting the table's values. HP starts full
// at three times the member's maximum, while MP keeps the member's current amount.
void TBMirrorEnemyObject::CopyFromPlayer(TBCharaObject& member) {
    Level = member.Level;
    Vitals = member.Vitals;
    BaseStats = member.BaseStats;
    Stats = member.Stats;
    HPMultiplier = 3;
    Vitals.MaxHP *= 3;
    Vitals.HP = Vitals.MaxHP;
    member.UsableMagicSet(UsableMagic);
    Ailments.Real(AilmentMPRegen) = MPRegenRate();
    AttackValue = Vitals.Params[1];
    ArmourStrength = Vitals.Params[2];
    MagicValue = AttackValue;
    // Uses the already tripled MaxHP: with 1500 the root of 3000 is about 54.8, so perLevel is
    // about 2.28, and the entries run from about 0.023 at level 1 to 0.456 at level 20.
    const float perLevel = std::sqrt(float(2 * Vitals.MaxHP)) / 24.0f;
    for (int32_t level = 1; level <= 20; ++level)
        Ailments.Real(level) = float(float(level) * perLevel * 0.01L);
    SPRegenCap = 5000;
    DamageSPFactor = 1.0f;
    AlternatingArmour = 1;
    ArmourPhaseMin = ArmourPhaseMax = 300;
    OpenPhaseMin = OpenPhaseMax = 60;
    if (game::TPlayerDataObject* record = member.CharacterRecord())
        for (int32_t slot = 1; slot <= 4; ++slot)
            Equipment[slot] = record->Equipment[slot];
    Specials = member.Specials;
    Resistances = member.Resistances;
    // Rewards depend on level alone: level 30 gives 900 experience and 300 money.
    Experience = Level * Level;
    Money = Level * 10;
    SPCapacityFactor = member.SPCapacityFactor;
    BattleSettings.HealThreshold = 5;
}

// ---- preloaded kinds ----

TBEnemyBufferObject::TBEnemyBufferObject(int32_t number) : Number(number) {
    if (std::unique_ptr<core::TDataTextFile> table = core::LoadTextFile(core::DataDir + "enemy"))
        Line = FindEnemyLine(*table, number);
    // This brain has no owner and serves only to hold the rules, which LoadCharacter shares with
    // each enemy of the kind.
    Brain = std::make_unique<TBAlgorithmObject>(nullptr);
    Brain->LoadRules(core::DataDir + EnemyName("cpu", number));
}

} // namespace battle
