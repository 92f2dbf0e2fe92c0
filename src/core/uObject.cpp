/*
 * Reads and writes the fixed-size vital, stat and item-slot records, does field-by-field
 * arithmetic on the first two, and manages the item box. Adding and subtracting share one
 * combining template per block, which takes the operation as a parameter, while scaling copies the
 * block first and then overwrites the scaled fields. In the item box, adding relies on the sign of
 * the slot search's result. Both sorts only build a list of item numbers and leave the moving of
 * slots to the reordering method.
 */
#include "core/uObject.h"

#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace core {

TVec3 MakeVec3(float x, float y, float z) {
    return TVec3{x, y, z};
}
TPointF MakePointF(float x, float y) {
    return TPointF{x, y};
}
TPoint MakePoint(int32_t x, int32_t y) {
    return TPoint{x, y};
}

// The read order is the record layout and must match Write: four 4-byte values, SP and seven
// Params words make the 32 bytes of FileSize.
void TVitalBlock::Read(rtl::TRecordReader& r) {
    HP = r.ReadI32();
    MP = r.ReadI32();
    MaxHP = r.ReadI32();
    MaxMP = r.ReadI32();
    SP = r.ReadI16();
    for (auto& p : Params)
        p = r.ReadI16();
}

void TVitalBlock::Write(rtl::TRecordWriter& w) const {
    w.WriteI32(HP);
    w.WriteI32(MP);
    w.WriteI32(MaxHP);
    w.WriteI32(MaxMP);
    w.WriteI16(SP);
    for (auto p : Params)
        w.WriteI16(p);
}

namespace {
// The stat block's fields in file order, so reading, writing and the arithmetic walk one list.
template <typename S, typename F> void ForEachStat(S& s, F f) {
    // Leaves out both spare words. CombineStat and ScaleStatBlock collect these fields into arrays
    // of exactly ten pointers, so a field added here needs those sizes and loops raised too.
    f(s.Attack);
    f(s.Defence);
    f(s.Accuracy);
    f(s.Evasion);
    f(s.Critical);
    f(s.MagicAttack);
    f(s.MagicDefence);
    f(s.MagicAccuracy);
    f(s.MagicEvasion);
    f(s.MagicCritical);
}

// All twelve words including the spares, for Read and Write only; with the two bytes after them
// they fill the 26 bytes of FileSize.
template <typename S, typename F> void ForEachStatField(S& s, F f) {
    f(s.Attack);
    f(s.Defence);
    f(s.Spare1);
    f(s.Accuracy);
    f(s.Evasion);
    f(s.Critical);
    f(s.MagicAttack);
    f(s.MagicDefence);
    f(s.Spare2);
    f(s.MagicAccuracy);
    f(s.MagicEvasion);
    f(s.MagicCritical);
}

// Keeps the low 16 bits instead of clamping: 40000 becomes -25536.
int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
uint8_t Wrap8(int32_t v) {
    return static_cast<uint8_t>(v);
}

// Single-precision product truncated towards zero, wrapped into the field's width.
int32_t ScaledValue(int32_t value, float factor) {
    // Float holds whole numbers exactly only up to 2^24, so 16777217 times 1 gives 16777216.
    // Halves are cut, not rounded: 7 x 1.5 gives 10, and -7 x 1.5 gives -10.
    float product = static_cast<float>(value) * factor;
    return static_cast<int32_t>(rtl::Trunc(product));
}

template <typename Op> void CombineVital(const TVitalBlock& a, const TVitalBlock& b, TVitalBlock& r, Op op) {
    // r may be a or b: read each pair before writing it.
    r.HP = op(a.HP, b.HP);
    r.MP = op(a.MP, b.MP);
    r.MaxHP = op(a.MaxHP, b.MaxHP);
    r.MaxMP = op(a.MaxMP, b.MaxMP);
    // Starts at 1: Params[0] and SP are not combined, so r keeps whatever it held there before the
    // call.
    for (int k = 1; k <= 6; ++k)
        r.Params[k] = Wrap16(op(int32_t(a.Params[k]), int32_t(b.Params[k])));
}

template <typename Op> void CombineStat(const TStatBlock& a, const TStatBlock& b, TStatBlock& r, Op op) {
    // The same index means the same field in all three arrays. Since r may be a or b, the loop
    // below reads both operands of a field before storing its result.
    const int16_t* pa[10];
    const int16_t* pb[10];
    int16_t* pr[10];
    int i = 0;
    ForEachStat(a, [&](const int16_t& v) { pa[i++] = &v; });
    i = 0;
    ForEachStat(b, [&](const int16_t& v) { pb[i++] = &v; });
    i = 0;
    ForEachStat(r, [&](int16_t& v) { pr[i++] = &v; });
    for (i = 0; i < 10; ++i)
        *pr[i] = Wrap16(op(int32_t(*pa[i]), int32_t(*pb[i])));
    // Unsigned byte, so 3 minus 5 is stored as 254.
    r.ExtraValue = Wrap8(op(int32_t(a.ExtraValue), int32_t(b.ExtraValue)));
}

// 32-bit wrap-around like the original's unchecked arithmetic.
int32_t Plus(int32_t x, int32_t y) {
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
}
int32_t Minus(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}
} // namespace

void TStatBlock::Read(rtl::TRecordReader& r) {
    ForEachStatField(*this, [&](int16_t& v) { v = r.ReadI16(); });
    ExtraValue = r.ReadU8();
    SpareByte = r.ReadU8();
}

void TStatBlock::Write(rtl::TRecordWriter& w) const {
    ForEachStatField(*this, [&](const int16_t& v) { w.WriteI16(v); });
    w.WriteU8(ExtraValue);
    w.WriteU8(SpareByte);
}

void AddVitalBlock(const TVitalBlock& a, const TVitalBlock& b, TVitalBlock& r) {
    CombineVital(a, b, r, Plus);
}
void SubVitalBlock(const TVitalBlock& a, const TVitalBlock& b, TVitalBlock& r) {
    CombineVital(a, b, r, Minus);
}

void ScaleVitalBlock(const TVitalBlock& src, TVitalBlock& dst, float factor) {
    // Carries SP and Params[0] over unscaled, where CombineVital leaves the target's own.
    dst = src;
    dst.HP = ScaledValue(src.HP, factor);
    dst.MP = ScaledValue(src.MP, factor);
    dst.MaxHP = ScaledValue(src.MaxHP, factor);
    dst.MaxMP = ScaledValue(src.MaxMP, factor);
    for (int k = 1; k <= 6; ++k)
        dst.Params[k] = Wrap16(ScaledValue(src.Params[k], factor));
}

void AddStatBlock(const TStatBlock& a, const TStatBlock& b, TStatBlock& r) {
    CombineStat(a, b, r, Plus);
}
void SubStatBlock(const TStatBlock& a, const TStatBlock& b, TStatBlock& r) {
    CombineStat(a, b, r, Minus);
}

void ScaleStatBlock(const TStatBlock& src, TStatBlock& dst, float factor) {
    // Brings the spare fields along; the ten stats are then scaled in place from this copy.
    dst = src;
    int16_t* d[10];
    int i = 0;
    ForEachStat(dst, [&](int16_t& v) { d[i++] = &v; });
    for (i = 0; i < 10; ++i)
        *d[i] = Wrap16(ScaledValue(*d[i], factor));
    dst.ExtraValue = Wrap8(ScaledValue(src.ExtraValue, factor));
}

void ClearEnchantRecord(TEnchantRecord& e) {
    // The colour outlives the reset; all other fields return to their defaults.
    TBlendColor keep = e.Color;
    e = TEnchantRecord{};
    e.Color = keep;
}

void TItemBoxSlot::Read(rtl::TRecordReader& r) {
    ItemId = r.ReadU16();
    Count = r.ReadU8();
    Spare = r.ReadU8();
}

void TItemBoxSlot::Write(rtl::TRecordWriter& w) const {
    w.WriteU16(ItemId);
    w.WriteU8(Count);
    w.WriteU8(Spare);
}

void TItemBoxObject::Clear() {
    Slots.Fill(TItemBoxSlot{});
}

int32_t TItemBoxObject::FindSlot(int32_t itemId) const {
    // Stays 0 when no slot is empty, which makes the negated result 0 for a full box. The search
    // goes on past an empty slot because the item may sit further down. Searching for item 0 would
    // return an empty slot as a positive match.
    int32_t firstEmpty = 0;
    for (int32_t i = 1; i <= SlotCount; ++i) {
        if (Slots[i].ItemId == itemId) return i;
        if (firstEmpty == 0 && Slots[i].ItemId == 0) firstEmpty = i;
    }
    return -firstEmpty;
}

void TItemBoxObject::AddItem(int32_t itemId, int32_t delta) {
    // Item 0 marks an empty slot and is no item; numbers past the table cannot be stored.
    if (itemId <= 0 || itemId > MaxItemId) return;
    int32_t slot = FindSlot(itemId);
    // Absent item and full box: the change is dropped without notice.
    if (slot == 0) return;
    if (slot < 0) {
        slot = -slot;
        // A new slot starts from nothing, whatever count an empty slot was left with.
        Slots[slot] = TItemBoxSlot{static_cast<uint16_t>(itemId), 0, 0};
    }
    // Worked out in 32 bits before narrowing: 95 plus 10 is stored as 99, and 3 minus 5 empties
    // the slot. A negative delta for an absent item claims a slot and clears it again at once.
    int32_t count = Slots[slot].Count + delta;
    if (count <= 0)
        Slots[slot] = TItemBoxSlot{};
    else
        Slots[slot].Count = static_cast<uint8_t>(std::min(count, MaxCount));
}

void TItemBoxObject::ReorderByList(const std::vector<int32_t>& itemIds) {
    // Slots are copied out before Clear wipes them. Each number should be listed once, as a
    // repeated one would copy its slot again.
    std::vector<TItemBoxSlot> kept;
    for (int32_t id : itemIds) {
        for (int32_t i = 1; i <= SlotCount; ++i) {
            if (Slots[i].ItemId == id) {
                kept.push_back(Slots[i]);
                break;
            }
        }
    }
    Clear();
    for (size_t i = 0; i < kept.size() && i < size_t(SlotCount); ++i)
        Slots[int32_t(i) + 1] = kept[i];
}

namespace {
// Ascending item numbers, which SortByTable uses as its order. The name pointers are borrowed and
// must stay valid until sorting is done.
std::vector<std::pair<int32_t, const std::string*>> ExistingItems(const TItemNameLookup& names) {
    std::vector<std::pair<int32_t, const std::string*>> items;
    for (int32_t id = 1; id <= TItemBoxObject::MaxItemId; ++id)
        if (const std::string* name = names(id)) items.emplace_back(id, name);
    return items;
}

std::vector<int32_t> Ids(const std::vector<std::pair<int32_t, const std::string*>>& items) {
    std::vector<int32_t> ids;
    for (const auto& item : items)
        ids.push_back(item.first);
    return ids;
}
} // namespace

// Sorts the names of the whole item table, not the box's content; numbers the box lacks are
// skipped when reordering. A held item without a name is not listed and so loses its slot.
void TItemBoxObject::SortByName(const TItemNameLookup& names) {
    auto items = ExistingItems(names);
    // Items with equal names stay in number order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return rtl::SjisCompareText(*a.second, *b.second) < 0; });
    ReorderByList(Ids(items));
}

void TItemBoxObject::SortByTable(const TItemNameLookup& names) {
    ReorderByList(Ids(ExistingItems(names)));
}

} // namespace core
