// The characters' two save records and the battle settings block, field by field.
#include "game/uPlayerData.h"

#include "rtl/Exceptions.h"

#include <algorithm>

namespace game {

namespace {
// The highest number accepted from a save record for each kind; 0 stands for an empty place.
constexpr int32_t MaxMagicId = 128;
constexpr int32_t MaxSkillId = 130;
constexpr int32_t MaxItemId = 512;

// The character's status in the shape of a vital block: LastBattleSP in the SP place, Params[0] after it.
core::TVitalBlock StatusBlock(const TPlayerDataObject& c) {
    core::TVitalBlock b;
    b.HP = c.HP;
    b.MP = c.MP;
    b.MaxHP = c.MaxHPBase;
    b.MaxMP = c.MaxMPBase;
    b.SP = c.LastBattleSP;
    std::copy(std::begin(c.Params), std::end(c.Params), b.Params);
    return b;
}

// The reverse of StatusBlock. A field added to one must be added to the other, or it is lost
// between saving and loading.
void SetStatusBlock(TPlayerDataObject& c, const core::TVitalBlock& b) {
    c.HP = b.HP;
    c.MP = b.MP;
    c.MaxHPBase = b.MaxHP;
    c.MaxMPBase = b.MaxMP;
    c.LastBattleSP = b.SP;
    std::copy(std::begin(b.Params), std::end(b.Params), c.Params);
}

// Writes or reads exactly one record from where the stream stands, whatever the fields took.
void PadRecord(rtl::TRecordWriter& w, size_t start) {
    // The fields before this call must not take more than 256 bytes: the count is unsigned and
    // would wrap to a huge number.
    w.WriteZeros(start + TPlayerDataObject::SaveRecordSize - w.Position());
}

void EndRecord(rtl::TRecordReader& r, size_t start) {
    r.Seek(start + TPlayerDataObject::SaveRecordSize);
}

// The limit itself is still accepted: with 130 as limit, 130 stays and 131 becomes 0. Only the
// upper end is tested, which is enough for the unsigned types passed here.
template <typename T> T InTable(T id, int32_t maxId) {
    return id <= maxId ? id : T(0);
}
} // namespace

// Compares the written form, so the reserved and spare bytes count as well, and a field added to
// Write is compared without a change here.
bool TBattleSettings::operator==(const TBattleSettings& other) const {
    rtl::TRecordWriter a, b;
    Write(a);
    other.Write(b);
    return a.Bytes == b.Bytes;
}

// Must follow the order of Write byte for byte: 7 single settings, 4 technique and 4 spell
// shortcuts, SkillUse and 16 spare bytes make the 32 of FileSize.
void TBattleSettings::Read(rtl::TRecordReader& r) {
    Reserved0 = r.ReadU8();
    Reserved1 = r.ReadU8();
    AttackTarget = r.ReadU8();
    MagicUse = r.ReadU8();
    ItemUse = r.ReadU8();
    Distance = r.ReadU8();
    HealThreshold = r.ReadU8();
    for (auto& s : SkillShortcuts)
        s = r.ReadU8();
    for (auto& s : MagicShortcuts)
        s = r.ReadU8();
    SkillUse = r.ReadU8();
    for (auto& s : Spare)
        s = r.ReadU8();
}

void TBattleSettings::Write(rtl::TRecordWriter& w) const {
    for (uint8_t b : {Reserved0, Reserved1, AttackTarget, MagicUse, ItemUse, Distance, HealThreshold})
        w.WriteU8(b);
    for (uint8_t s : SkillShortcuts)
        w.WriteU8(s);
    for (uint8_t s : MagicShortcuts)
        w.WriteU8(s);
    w.WriteU8(SkillUse);
    for (uint8_t s : Spare)
        w.WriteU8(s);
}

void TPlayerDataObject::WriteFirstRecord(rtl::TRecordWriter& w) const {
    const size_t start = w.Position();
    w.WriteU8(Level);
    w.WriteZeros(3);
    w.WriteU32(Experience);
    StatusBlock(*this).Write(w);
    Growth.Write(w);
    GrowthAccumulator.Write(w);
    w.WriteU16(HpGrowthSlope);
    BaseStats.Write(w);
    StatGrowth.Write(w);
    // The six reserved bytes are split between the records: number 6 goes here, numbers 1 to 5 at
    // the end of the second record.
    w.WriteU8(Reserved[6]);
    BattleSettings.Write(w);
    w.WriteZeros(1);
    w.WriteI32(BattlesFought);
    w.WriteI32(EnemiesDefeated);
    PadRecord(w, start);
}

// The fields take 165 bytes: 8 for equipment, 128 for 64 spell slots of 2 bytes, 24 for 8
// technique slots of 3 bytes and 5 reserved. PadRecord adds the other 91.
void TPlayerDataObject::WriteSecondRecord(rtl::TRecordWriter& w) const {
    const size_t start = w.Position();
    for (uint16_t item : Equipment)
        w.WriteU16(item);
    for (const TMagicSlot& m : Magic) {
        w.WriteU8(m.MagicId);
        w.WriteBool(m.CpuAllowed);
    }
    for (const TSkillSlot& s : Skills) {
        w.WriteU8(s.SkillId);
        w.WriteBool(s.Enabled);
        w.WriteBool(s.CpuAllowed);
    }
    for (int i = 1; i <= 5; ++i)
        w.WriteU8(Reserved[i]);
    PadRecord(w, start);
}

void TPlayerDataObject::ReadFirstRecord(rtl::TRecordReader& r) {
    const size_t start = r.Position();
    // A stored 0 becomes 1 and a stored 200 becomes 99.
    Level = std::clamp<uint8_t>(r.ReadU8(), 1, MaxLevel);
    r.Skip(3);
    Experience = r.ReadU32();
    core::TVitalBlock status;
    status.Read(r);
    SetStatusBlock(*this, status);
    Growth.Read(r);
    GrowthAccumulator.Read(r);
    HpGrowthSlope = r.ReadU16();
    BaseStats.Read(r);
    StatGrowth.Read(r);
    Reserved[6] = r.ReadU8();
    BattleSettings.Read(r);
    // TBattleSettings::Read takes its bytes as they are, so the shortcuts are checked here, where
    // the table limits are known.
    for (uint8_t& s : BattleSettings.SkillShortcuts)
        s = InTable(s, MaxSkillId);
    for (uint8_t& s : BattleSettings.MagicShortcuts)
        s = InTable(s, MaxMagicId);
    r.Skip(1);
    BattlesFought = r.ReadI32();
    EnemiesDefeated = r.ReadI32();
    EndRecord(r, start);
}

void TPlayerDataObject::ReadSecondRecord(rtl::TRecordReader& r) {
    const size_t start = r.Position();
    for (uint16_t& item : Equipment)
        item = InTable(r.ReadU16(), MaxItemId);
    for (TMagicSlot& m : Magic) {
        // A number above the limit empties the slot, but its flag is still read to keep the stream
        // in step, so an empty slot may carry CpuAllowed.
        m.MagicId = InTable(r.ReadU8(), MaxMagicId);
        m.CpuAllowed = r.ReadBool();
    }
    for (TSkillSlot& s : Skills) {
        s.SkillId = InTable(r.ReadU8(), MaxSkillId);
        s.Enabled = r.ReadBool();
        s.CpuAllowed = r.ReadBool();
    }
    for (int i = 1; i <= 5; ++i)
        Reserved[i] = r.ReadU8();
    EndRecord(r, start);
}

} // namespace game
