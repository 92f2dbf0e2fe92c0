/*
 * Keeps one character's stored state and turns it into the numbers battles use. HP, MP, parameters
 * and hit values are stored at ten times battle scale; CalcBattleStatus divides them and adds the
 * equipment's parameter bonuses, MakeBattleParams derives a stat block from that, and
 * CalcEquipStatus lays the equipment's own stats, attributes and resistances on top. Experience
 * drives LevelUp, while companions' growth points accumulate until they convert; both raise the
 * stored values. Magic and skills sit in fixed slot arrays where id 0 marks an empty slot. The
 * data tables may be null: item lookups then find nothing, sorting does nothing and experience
 * uses a default table.
 */
#include "game/uPlayerData.h"

#include "game/uDataTables.h"
#include "game/uPlayInfo.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace game {

namespace {
constexpr int32_t ItemSharedWeapon = 219; // attack grows with the hit points; shares of every parameter
constexpr int32_t ItemMagicWeapon = 247;  // the magic attack becomes the weapon's attack
constexpr int32_t ItemHpCharm = 417;      // slot 3: MaxHP x 1.2
constexpr int32_t ItemMpCharm = 474;      // slot 4: MaxMP x 1.2, x 1.3 for character 9
constexpr int32_t MagicBoostCharacter = 9;
constexpr int32_t MagicBoostKind = 13;
constexpr int32_t ImmuneCharacter = 1; // resists ailments 4..6 fully
constexpr int32_t ManySpellsCharacter = 2;
constexpr int32_t ManySpellsSwitch = 234;
constexpr int32_t ManySpellsCount = 28;

// A whole number times a decimal constant, formed in single precision with the constant at full precision,
// then truncated: Trunc(1390 x 1.3) is 1807 this way and 1806 with a float constant.
int32_t TruncScaled(int32_t v, long double factor) {
    return static_cast<int32_t>(rtl::Trunc(static_cast<float>(v * factor)));
}

// Round(v x 1.5), halves to even: 3 gives 4, 5 gives 8.
int32_t Boosted(int32_t v) {
    return static_cast<int32_t>(rtl::Round(static_cast<float>(v * 1.5L)));
}

// Keeps the low 16 bits, so a result outside the field's range wraps instead of saturating: 32768
// becomes -32768.
int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(v);
}

int32_t Clamp100(int32_t v) {
    return std::clamp(v, -100, 100);
}

// The ten battle values of a stat block, without the spare words and ExtraValue.
std::array<int16_t*, 10> StatValues(core::TStatBlock& s) {
    // The pointers reach into the caller's block: writing through them changes it, and they are
    // valid only while it lives.
    return {&s.Attack,      &s.Defence,      &s.Accuracy,      &s.Evasion,      &s.Critical,
            &s.MagicAttack, &s.MagicDefence, &s.MagicAccuracy, &s.MagicEvasion, &s.MagicCritical};
}

// The six hit values: accuracy, evasion, critical and their magic counterparts.
std::array<int16_t*, 6> HitValues(core::TStatBlock& s) {
    return {&s.Accuracy, &s.Evasion, &s.Critical, &s.MagicAccuracy, &s.MagicEvasion, &s.MagicCritical};
}

// The shares of the unequipped parameters that replace the bonus of the items that have them; a factor of 0
// keeps the item's own bonus for that parameter.
struct TEquipShare {
    int32_t Item;
    long double Factors[7]; // per parameter 1..6
};

// Shares are taken from battle-scale parameters and truncated toward zero. With item 466 and
// parameters 1 and 2 both at 53, 10.6 becomes +10 for the first and -10 for the second.
constexpr TEquipShare EquipShares[] = {
    {219, {0, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L}},
    {267, {0, 0.5L}},
    {460, {0, 0.15L}},
    {461, {0, 0, 0.15L}},
    {462, {0, 0, 0, 0.15L}},
    {463, {0, 0, 0, 0, 0.15L}},
    {464, {0, 0.05L, 0.05L, 0.05L, 0.05L}},
    {465, {0, 0.1L, 0.1L, 0.1L, 0.1L}},
    {466, {0, 0.2L, -0.2L, 0.2L, -0.2L}},
};

core::TVitalBlock GrowthRow(int32_t maxHP, int32_t maxMP, std::array<int16_t, 6> params) {
    core::TVitalBlock b;
    b.MaxHP = maxHP;
    b.MaxMP = maxMP;
    for (int k = 1; k <= 6; ++k)
        b.Params[k] = params[static_cast<size_t>(k - 1)];
    return b;
}
} // namespace

// One row per companion, in growth points that AddGrowthBonus collects: 100 points are worth 10
// stored units, which is 1 at battle scale.
const rtl::Array1<core::TVitalBlock, 1, 12> GrowthTable = {{{
    GrowthRow(20, 1, {1, 1, 1, 1, 0, 1}),
    GrowthRow(0, 0, {0, 0, 3, 0, 0, 0}),
    GrowthRow(0, 0, {3, 0, 0, 0, 0, 0}),
    GrowthRow(0, 0, {0, 0, 0, 2, 0, 1}),
    GrowthRow(10, 0, {1, 1, 1, 0, 0, 0}),
    GrowthRow(0, 5, {0, 0, 0, 0, 0, 0}),
    GrowthRow(40, 0, {0, 0, 0, 0, 0, 0}),
    GrowthRow(0, 0, {0, 3, 0, 0, 0, 0}),
    GrowthRow(0, 2, {0, 0, 1, 1, 0, 0}),
    GrowthRow(15, 2, {1, 0, 0, 0, 0, 0}),
    GrowthRow(0, 0, {0, 1, 0, 2, 0, 0}),
    GrowthRow(0, 0, {0, 0, 0, 0, 0, 4}),
}}};

// The tables are held by plain pointer, so they must outlive every use of this object.
TPlayerDataObject::TPlayerDataObject(const TDataTables* tables) : Tables(tables) {
    Reserved[1] = 1;
    Reserved[6] = 1;
}

const TEquipItemDataObject* TPlayerDataObject::EquipItem(int32_t itemId) const {
    if (!Tables || !Tables->Items.InRange(itemId)) return nullptr;
    // The cast yields null for an empty table entry and for an item that is not equipment, so
    // callers need just one null test.
    return dynamic_cast<const TEquipItemDataObject*>(Tables->Items[itemId].get());
}

int32_t TPlayerDataObject::MaxHP() const {
    // The charm counts only in its own slot and scales the stored value: a base of 1390 gives
    // 1668.
    if (Equipment[3] == ItemHpCharm) return TruncScaled(MaxHPBase, 1.2L);
    return MaxHPBase;
}

int32_t TPlayerDataObject::MaxMP() const {
    if (Equipment[4] == ItemMpCharm) return TruncScaled(MaxMPBase, CharacterNo == MagicBoostCharacter ? 1.3L : 1.2L);
    return MaxMPBase;
}

void TPlayerDataObject::AddHP(int32_t delta) {
    // The cap is the maximum with the charm included. Negative deltas are allowed and stop at 0.
    // Taking the charm off does not touch HP, so it can stay above the maximum until the next call
    // here.
    HP = std::min(HP + delta, MaxHP());
    if (HP <= 0) HP = 0;
}

void TPlayerDataObject::AddMP(int32_t delta) {
    MP = std::min(MP + delta, MaxMP());
    if (MP <= 0) MP = 0;
}

core::TVitalBlock TPlayerDataObject::ApplyEquipSpecial(const core::TVitalBlock& base, const core::TVitalBlock& current,
                                                       const TEquipItemDataObject& item) const {
    core::TVitalBlock bonus = item.Bonus;
    for (const TEquipShare& share : EquipShares) {
        if (share.Item != item.Id) continue;
        // The share is read from the unequipped base, not from the running total, so shares do not
        // compound from slot to slot.
        for (int k = 1; k <= 6; ++k)
            if (share.Factors[k] != 0) bonus.Params[k] = Wrap16(TruncScaled(base.Params[k], share.Factors[k]));
    }
    // Runs after the shares are put in, so they are boosted too, and so are penalties: -4 becomes
    // -6. The HP and MP bonuses are left alone.
    if (CharacterNo == MagicBoostCharacter && item.Kind == MagicBoostKind)
        for (int k = 1; k <= 6; ++k)
            bonus.Params[k] = Wrap16(Boosted(bonus.Params[k]));
    core::TVitalBlock r = current;
    core::AddVitalBlock(current, bonus, r);
    return r;
}

// Works on a battle-scale copy and leaves the stored vitals as they are; the one member it may
// change is MovedMagicAttack.
void TPlayerDataObject::CalcBattleStatus(core::TVitalBlock& r) {
    core::TVitalBlock b;
    b.HP = HP / 10;
    b.MaxHP = MaxHP() / 10;
    b.MP = MP / 10;
    b.MaxMP = MaxMP() / 10;
    for (int k = 1; k <= 6; ++k)
        b.Params[k] = static_cast<int16_t>(Params[k] / 10);
    b.SP = 0;
    // Stored HP can exceed the maximum once a charm is removed: 1668 HP against a base of 1390
    // gives 166, cut here to 139.
    b.HP = std::min(b.HP, b.MaxHP);
    b.MP = std::min(b.MP, b.MaxMP);

    r = b;
    // The untouched copy b goes in as the base for every slot while r gathers the bonuses.
    for (int slot = 1; slot <= 4; ++slot)
        if (const TEquipItemDataObject* item = EquipItem(Equipment[slot])) r = ApplyEquipSpecial(b, r, *item);

    // Negative totals are cut only after the last slot, so one item's penalty can still be offset
    // by another's bonus.
    r.MaxHP = std::max(r.MaxHP, 0);
    r.MaxMP = std::max(r.MaxMP, 0);
    for (int k = 1; k <= 6; ++k)
        r.Params[k] = std::max<int16_t>(r.Params[k], 0);

    // The magic attack is moved, not copied: MakeBattleParams then sees 0 for it, and
    // CalcEquipStatus uses the saved value as the weapon's attack. It is taken after the cut at 0,
    // so it is not negative.
    if (Equipment[1] == ItemMagicWeapon) {
        MovedMagicAttack = r.Params[3];
        r.Params[3] = 0;
    }
}

// Equipment counts here only through the parameters; the items' own stat bonuses are added by
// CalcEquipStatus. Both defences are half their parameter, rounded down: 45 gives 22.
void TPlayerDataObject::MakeBattleParams(core::TStatBlock& r) {
    core::TVitalBlock s;
    CalcBattleStatus(s);
    r.Attack = s.Params[1];
    r.Defence = static_cast<int16_t>(s.Params[2] / 2);
    r.Accuracy = static_cast<int16_t>(BaseStats.Accuracy / 10);
    r.Evasion = static_cast<int16_t>(BaseStats.Evasion / 10);
    r.Critical = static_cast<int16_t>(BaseStats.Critical / 10);
    r.MagicAttack = s.Params[3];
    r.MagicDefence = static_cast<int16_t>(s.Params[4] / 2);
    r.MagicAccuracy = static_cast<int16_t>(BaseStats.MagicAccuracy / 10);
    r.MagicEvasion = static_cast<int16_t>(BaseStats.MagicEvasion / 10);
    r.MagicCritical = static_cast<int16_t>(BaseStats.MagicCritical / 10);
    r.ExtraValue = BaseStats.ExtraValue;

    // CalcEquipStatus adds to these arrays slot by slot, so they must start from zero or each
    // recalculation would pile onto the last.
    AttributeBonus.Fill(0);
    ResistBonus.Fill(0);
    if (CharacterNo == ImmuneCharacter)
        for (int j = 4; j <= 6; ++j)
            ResistBonus[j] = 100;
}

void TPlayerDataObject::CalcEquipStatus(core::TStatBlock& r) {
    core::TVitalBlock s;
    CalcBattleStatus(s);
    // Must come before the slot loop, since it overwrites r and resets the attribute and
    // resistance bonuses gathered there.
    MakeBattleParams(r);

    for (int slot = 1; slot <= 4; ++slot) {
        if (Equipment[slot] == 0) continue;
        core::TStatBlock e;
        if (const TEquipItemDataObject* item = EquipItem(Equipment[slot])) {
            const bool boosted = CharacterNo == MagicBoostCharacter && item->Kind == MagicBoostKind;
            e = item->StatBonus;
            // The attack grows with current HP at battle scale: 500 HP adds 20 to the item's own
            // attack.
            if (item->Id == ItemSharedWeapon) e.Attack = Wrap16(s.HP / 25 + item->StatBonus.Attack);
            if (item->Id == ItemMagicWeapon) e.Attack = MovedMagicAttack;
            if (item->AttributeMode == 0)
                for (int j = 1; j <= 6; ++j)
                    AttributeBonus[j] =
                        Clamp100(AttributeBonus[j] + (boosted ? Boosted(item->Attributes[j]) : item->Attributes[j]));
            if (item->AilmentMode == 0)
                for (int j = 1; j <= 16; ++j) {
                    // MakeBattleParams has already set these three to 100; skipping them keeps an
                    // item's penalty from lowering them.
                    if (CharacterNo == ImmuneCharacter && j >= 4 && j <= 6) continue;
                    ResistBonus[j] =
                        Clamp100(ResistBonus[j] + (boosted ? Boosted(item->Ailments[j]) : item->Ailments[j]));
                }
            if (boosted)
                for (int16_t* v : StatValues(e))
                    *v = Wrap16(Boosted(*v));
        }
        core::AddStatBlock(r, e, r);
    }

    // The floor comes last, so negative item stats can first be balanced by the other slots.
    for (int16_t* v : StatValues(r))
        *v = std::max<int16_t>(*v, 0);
}

// Adds the points and takes as many levels as the new total pays for, returning how many were
// gained.
int32_t TPlayerDataObject::AddExperience(uint32_t n) {
    static const TExpTable DefaultExpTable = MakeExpTable();
    const TExpTable& table = Tables ? Tables->ExpTable : DefaultExpTable;
    Experience += n;
    int32_t gained = 0;
    // The table holds the total needed to reach each level. The level test comes first, so no
    // entry beyond MaxLevel is looked up.
    while (Level < MaxLevel && table[Level + 1] <= Experience) {
        LevelUp();
        ++gained;
    }
    return gained;
}

void TPlayerDataObject::LevelUp() {
    if (Level >= MaxLevel) return;
    ++Level;
    // Level is already the new one here, so the step from 1 to 2 adds one HpGrowthSlope plus the
    // fixed growth, and later steps add more.
    const int32_t d = (Level - 1) * HpGrowthSlope + Growth.MaxHP;
    MaxHPBase += d;
    // The base maximum must rise first, or a character at full HP would have the gain capped away.
    AddHP(d);
    MaxMPBase += Growth.MaxMP;
    AddMP(Growth.MaxMP);
    for (int k = 0; k <= 6; ++k)
        Params[k] = Wrap16(Params[k] + Growth.Params[k]);
    auto base = HitValues(BaseStats);
    auto growth = HitValues(StatGrowth);
    for (size_t i = 0; i < base.size(); ++i)
        *base[i] = Wrap16(*base[i] + *growth[i]);
    // Parameter 0 gets one more at levels 8, 16, 24 and so on, besides its regular growth.
    if (Level % 8 == 0) Params[0] = Wrap16(Params[0] + 1);
}

void TPlayerDataObject::AddGrowthBonus(int32_t companion) {
    if (!GrowthTable.InRange(companion)) return;
    // Remainders stay in the accumulator between calls. Three calls for companion 7 give 40 points
    // each: 120 becomes +10 on MaxHPBase with 20 left over.
    core::AddVitalBlock(GrowthAccumulator, GrowthTable[companion], GrowthAccumulator);
    auto convert = [](auto& points, auto& value) {
        while (points >= 100) {
            points -= 100;
            value += 10;
        }
    };
    convert(GrowthAccumulator.MaxHP, MaxHPBase);
    convert(GrowthAccumulator.MaxMP, MaxMPBase);
    // Parameter 5 gains nothing from companions.
    for (int k : {1, 2, 3, 4, 6}) {
        // Worked on as 32-bit copies and narrowed only when stored back.
        int32_t points = GrowthAccumulator.Params[k];
        int32_t value = Params[k];
        convert(points, value);
        GrowthAccumulator.Params[k] = Wrap16(points);
        Params[k] = Wrap16(value);
    }
}

// Returns the first matching slot, counted from 1, or 0 when there is none. An id of 0 would match
// an empty slot.
int32_t TPlayerDataObject::FindMagic(int32_t magicId) const {
    for (int32_t i = 1; i <= MagicSlotCount; ++i)
        if (Magic[i].MagicId == magicId) return i;
    return 0;
}

bool TPlayerDataObject::SetMagic(int32_t magicId, bool learn) {
    // Ids are stored in a byte, and 0 is reserved for empty slots.
    if (magicId < 1 || magicId > 255) return false;
    bool done = false;
    if (learn) {
        // An empty slot met before the spell's own slot takes it: callers that must not add a second copy
        // ask FindMagic first.
        for (int32_t i = 1; i <= MagicSlotCount; ++i) {
            if (Magic[i].MagicId == 0) {
                Magic[i] = TMagicSlot{static_cast<uint8_t>(magicId), true};
                done = true;
                break;
            }
            // Meeting the spell before any gap means it is already held, so nothing changes and
            // the result is false.
            if (Magic[i].MagicId == magicId) break;
        }
    } else if (int32_t i = FindMagic(magicId); i != 0) {
        Magic[i].MagicId = 0;
        done = true;
    }
    // Counts occupied slots after every valid call, whether or not anything changed. The switch is
    // only ever set here; forgetting spells does not clear it.
    if (CharacterNo == ManySpellsCharacter && PlayInfo) {
        int32_t held = 0;
        for (const TMagicSlot& slot : Magic)
            if (slot.MagicId != 0) ++held;
        if (held >= ManySpellsCount) PlayInfo->Switches[ManySpellsSwitch] = 1;
    }
    return done;
}

// Unlike SetMagic, looks through all slots for the skill before taking an empty one. Switching off
// keeps the skill in its slot, and the result is true whenever the skill is held, even if its
// state was already the same.
bool TPlayerDataObject::SetSkill(int32_t skillId, bool on) {
    if (skillId < 1 || skillId > 255) return false;
    for (TSkillSlot& slot : Skills) {
        if (slot.SkillId != skillId) continue;
        slot.Enabled = on;
        if (on) slot.CpuAllowed = true;
        return true;
    }
    if (!on) return false;
    for (TSkillSlot& slot : Skills) {
        if (slot.SkillId != 0) continue;
        slot = TSkillSlot{static_cast<uint8_t>(skillId), true, true};
        return true;
    }
    return false;
}

namespace {
// The numbers of the records that exist, in table order, or sorted by key (stable, case-insensitive).
template <typename Table, typename Key> std::vector<int32_t> ListedIds(const Table& table, bool sorted, Key key) {
    std::vector<std::pair<int32_t, std::string>> entries;
    for (const auto& record : table)
        if (record) entries.emplace_back(record->Id, key(*record));
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return rtl::SjisCompareText(a.second, b.second) < 0; });
    std::vector<int32_t> ids;
    for (const auto& e : entries)
        ids.push_back(e.first);
    return ids;
}

auto NameKey = [](const auto& record) { return record.Name; };
} // namespace

void TPlayerDataObject::SortMagicByName() {
    if (Tables) ReorderMagic(ListedIds(Tables->Magics, true, NameKey));
}

void TPlayerDataObject::SortMagicByTable() {
    if (Tables) ReorderMagic(ListedIds(Tables->Magics, false, NameKey));
}

void TPlayerDataObject::SortSkillsByName() {
    if (Tables) ReorderSkills(ListedIds(Tables->Skills, true, NameKey));
}

void TPlayerDataObject::SortSkillsByKind() {
    if (!Tables) return;
    // The camp menu's order by kind is the order of the technique-gauge cost, then of the number.
    ReorderSkills(ListedIds(Tables->Skills, true, [](const TSkillDataObject& s) {
        char key[32];
        // Zero padding makes text order match number order: cost 5, skill 12 gives "005_012",
        // which sorts before "012_003".
        std::snprintf(key, sizeof key, "%03d_%03d", s.SPCost, s.Id);
        return std::string(key);
    }));
}

// Rebuilds the slots in the given order, without gaps. Spells not in the list are dropped, and
// FindMagic yields just the first slot of a spell held twice.
void TPlayerDataObject::ReorderMagic(const std::vector<int32_t>& magicIds) {
    std::vector<TMagicSlot> kept;
    for (int32_t id : magicIds)
        if (int32_t i = FindMagic(id); i != 0 && id != 0) kept.push_back(Magic[i]);
    // The slots were copied out first, because this wipes them all.
    Magic.Fill(TMagicSlot{});
    for (size_t i = 0; i < kept.size() && i < size_t(MagicSlotCount); ++i)
        Magic[static_cast<int32_t>(i) + 1] = kept[i];
}

void TPlayerDataObject::ReorderSkills(const std::vector<int32_t>& skillIds) {
    std::vector<TSkillSlot> kept;
    for (int32_t id : skillIds) {
        if (id == 0) continue;
        for (const TSkillSlot& slot : Skills)
            if (slot.SkillId == id) {
                kept.push_back(slot);
                break;
            }
    }
    for (int32_t i = 1; i <= SkillSlotCount; ++i) {
        if (size_t(i) <= kept.size())
            Skills[i] = kept[static_cast<size_t>(i - 1)];
        else
            Skills[i].SkillId = 0;
    }
}

// Empties what the character carries and knows; level, experience, parameters and growth points
// are not reset here.
void TPlayerDataObject::ClearForNewGame() {
    LastBattleSP = 0;
    Equipment.Fill(0);
    Magic.Fill(TMagicSlot{});
    BattleSettings.MagicShortcuts.Fill(0);
    BattleSettings.SkillShortcuts.Fill(0);
    for (TSkillSlot& slot : Skills)
        slot.SkillId = 0;
}

} // namespace game
