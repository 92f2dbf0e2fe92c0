// Enemy fighters: an opponent made from one line of the enemy table, its action script "battle\enemy\chr<N>"
// and its rule file "battle\enemy\cpu<N>", always driven by its CPU brain; the base of the bosses and of the
// playable characters' opponent copies; and the preloaded enemy kind whose sprites, scripts and rules the
// enemies made from it share.
#pragma once

#include "battle/uBChr.h"
#include "battle/uCpuAlgorithm.h"

#include <memory>
#include <optional>
#include <string>

namespace core {
class TDataTextFile;
}

namespace battle {

// One line of the enemy table in the form the enemy takes it.
struct TEnemyLine {
    static constexpr size_t MaxNameBytes = 24;
    static constexpr int32_t MaxDrops = 4;

    int32_t Number = 0;
    std::string Name;
    int32_t Experience = 0, Money = 0;
    // Negative: the enemy floats at this height.
    int32_t FloatHeight = 0;
    core::TVec3 CpuDistance;
    int32_t Level = 0;
    // MaxHP, MaxMP and P1..P6.
    core::TVitalBlock Vitals;
    // Attack, Defence, MagicAttack and MagicDefence added to the base values.
    core::TStatBlock BonusStats;
    // Accuracy, Evasion, Critical and their magic counterparts.
    core::TStatBlock Stats;
    rtl::Array1<int32_t, 1, 26> Resistances;
    int32_t DropChance = 0;
    rtl::Array1<int32_t, 1, MaxDrops> DropItems, DropWeights;
    int32_t StealModifier = 0, StealItem = 0;
    rtl::Array1<int32_t, 1, 7> CpuPercentages;
};

// A table line (thirteen fields); a missing field or number raises EDataError, a text that is not a number
// EConvertError.
TEnemyLine ReadEnemyLine(const std::string& line);
// The first line of `lines` (comments skipped) whose number is `number`.
std::optional<TEnemyLine> FindEnemyLine(const core::TDataTextFile& lines, int32_t number);

class TBEnemyBufferObject;

class TBEnemyObject : public TBCharaObject {
public:
    explicit TBEnemyObject(const std::string& name = "enemy") : TBCharaObject(name) {}
    ~TBEnemyObject() override;

    // The fighter of enemy `number` (its data, sprites, script and rules), then team 2 and the enemy's defaults.
    void Create(int32_t number) override;

    // ---- the enemy's own operations ----
    virtual bool StartPreparedCast() { return StartCast(); }
    // Bosses change their distance or target mode here.
    virtual void UpdateTactics() {}
    virtual void SetTarget(TBCharaObject* fighter) { Target = fighter; }
    // Starts the first step of the brain's current rule at once, with the white flash.
    virtual void StartCurrentRule();

    void Put() override;
    bool StartCast() override;
    bool InvokeMagic() override;
    void OnAttacked(TBscrAttack& attack) override;
    void Control() override { CpuStep(); }
    bool ActionInput() override { return false; }
    bool SpecialInput() override { return false; }
    void LoadCharacter(int32_t number) override;
    bool WantsGuard(int32_t guardClass) override;
    int32_t PreferredRange() override;

    void LoadEnemyData(int32_t number);
    // The values of `line` (none: the table has no line), full vitals, the float height, and the brain's
    // percentages, level by the difficulty, and preferred distance.
    void ApplyEnemyData(const TEnemyLine* line);
    void ApplyBonusStats();
    void CpuStep();
    void FinishChant();
    // The enemy's name on a plate under it, while the battle is paused.
    void DrawNamePlate();
    // The values of a table line (or of a preloaded kind).
    void TakeLine(const TEnemyLine& line);

    int32_t Money = 0;
    int32_t Experience = 0;
    int32_t DropChance = 0;
    rtl::Array1<int32_t, 1, 4> DropItems, DropWeights;
    int32_t StealModifier = 0;
    int32_t StealItem = 0;
    uint8_t Stolen = 0;
    std::unique_ptr<TBAlgorithmObject> Brain;
    rtl::Array1<int32_t, 1, 7> CpuPercentages;
    int32_t GuardCounterWait = 0;
    int32_t FlashFrames = 0;
};

// The base of the bosses: it loads as every enemy does.
class TBBossEnemyObject : public TBEnemyObject {
public:
    using TBEnemyObject::TBEnemyObject;
    void LoadCharacter(int32_t number) override { TBEnemyObject::LoadCharacter(number); }
};

// An opponent copy of a playable character, three times as tough as the member it copies.
class TBMirrorEnemyObject : public TBEnemyObject {
public:
    using TBEnemyObject::TBEnemyObject;
    void LoadCharacter(int32_t number) override;
    // Takes the level, vitals, stats, spells, equipment and resistances of `member`.
    void CopyFromPlayer(TBCharaObject& member);

    int32_t HPMultiplier = 3;

protected:
    int32_t WeaponHP() override { return HPMultiplier != 0 ? Vitals.HP / HPMultiplier : Vitals.HP; }
};

// A preloaded enemy kind: its table line, its rules (a brain without a fighter) and the action set the scene
// fills, shared by every enemy of that number made while it is cached.
class TBEnemyBufferObject {
public:
    explicit TBEnemyBufferObject(int32_t number);

    int32_t Number = 0;
    TBActionSet ActionSet;
    std::unique_ptr<TBattleScript> Script;
    std::unique_ptr<TBAlgorithmObject> Brain;
    // Empty when the table has no line for the number.
    std::optional<TEnemyLine> Line;
};

} // namespace battle
