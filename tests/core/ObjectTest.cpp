/*
 * Checks the item box, the arithmetic and file layout of the value blocks, the clearing of an
 * enchant record and the start values of a primitive. The box has 256 slots counted from 1, where
 * item number 0 marks an empty slot; adding and sorting keep to that rule. The block tests preset
 * the result with odd values, so a field the arithmetic should leave alone shows any change. Each
 * test builds its own objects and shares no state with the others.
 */
#include "core/uObject.h"

#include <gtest/gtest.h>
#include <map>

using namespace core;

namespace {
// Fills slots from 1 in the order given, so a {0, 0} pair leaves a gap at that place. The count is
// cast to 8 bits, so values above 255 would wrap.
TItemBoxObject BoxOf(std::initializer_list<std::pair<int, int>> slots) {
    TItemBoxObject box;
    int i = 1;
    for (auto [id, count] : slots)
        box.Slots[i++] = TItemBoxSlot{uint16_t(id), uint8_t(count), 0};
    return box;
}

// Slot i holds item i, except that slot 9 holds item 300. The box therefore has no empty slot and
// no item 9, the one case where a search finds neither.
TItemBoxObject FullBox() {
    TItemBoxObject box;
    for (int i = 1; i <= 256; ++i)
        box.Slots[i] = TItemBoxSlot{uint16_t(i), 1, 0};
    box.Slots[9] = TItemBoxSlot{300, 1, 0}; // item 9 is absent
    return box;
}
} // namespace

// The sign tells the outcomes apart: 3 is the slot that holds the item, -2 means absent with slot
// 2 the first empty one, and 0 means absent with no room. Item 7 is found although an empty slot
// comes before it, so the search must not stop at a gap.
TEST(ItemBox, FindSlotGivesTheSlotTheFirstEmptyOrZero) {
    auto box = BoxOf({{3, 1}, {0, 0}, {7, 2}});
    EXPECT_EQ(box.FindSlot(7), 3);
    EXPECT_EQ(box.FindSlot(9), -2);
    EXPECT_EQ(FullBox().FindSlot(9), 0);
}

TEST(ItemBox, AddItemClampsEmptiesAndIgnoresAFullBox) {
    TItemBoxObject box;
    // Counts are limited to 99, so 150 is cut. Taking 200 away then goes below zero, which empties
    // the slot entirely, item number included.
    box.AddItem(5, 150);
    EXPECT_EQ(box.Slots[1], (TItemBoxSlot{5, 99, 0}));
    box.AddItem(5, -200);
    EXPECT_EQ(box.Slots[1], TItemBoxSlot{});

    auto full = FullBox();
    auto before = full.Slots;
    full.AddItem(9, 1);
    EXPECT_EQ(full.Slots.Items, before.Items);
}

TEST(ItemBox, ANewSlotStartsFromZeroAndItemZeroIsNoItem) {
    TItemBoxObject box;
    box.Slots[1] = TItemBoxSlot{0, 40, 0}; // an "empty" slot with a leftover count, as a damaged save may have
    // The count must start from zero here; adding to the leftover 40 would give 41.
    box.AddItem(4, 1);
    EXPECT_EQ(box.Slots[1], (TItemBoxSlot{4, 1, 0}));
    box.AddItem(0, 5);
    // Both 0 and 513 are refused as item numbers. Slot 2 is the next free one and would show
    // either of them.
    box.AddItem(513, 5);
    EXPECT_EQ(box.Slots[2], TItemBoxSlot{});
}

TEST(ItemBox, SortsAreContiguousAndDropDuplicatesAndUnknownItems) {
    std::map<int, std::string> names = {{1, "Potion"}, {2, "antidote"}, {3, "Elixir"}, {4, "ether"}};
    // Returns a pointer into the map, or null for an unknown item, which the sorts take as a
    // reason to drop the slot. The map must outlive the calls.
    TItemNameLookup lookup = [&](int32_t id) -> const std::string* {
        auto it = names.find(id);
        return it == names.end() ? nullptr : &it->second;
    };
    // Holds a gap, the unknown item 77 and item 1 twice. The second stack of 9 is dropped and not
    // added to the first, so item 1 ends with a count of 3.
    auto box = BoxOf({{1, 3}, {0, 0}, {4, 2}, {1, 9}, {77, 1}, {2, 5}, {3, 1}});
    // Copied before the first sort, which works in place and would leave no gap, duplicate or
    // unknown item for the second one.
    auto byTable = box;

    box.SortByName(lookup);
    EXPECT_EQ(box.Slots[1], (TItemBoxSlot{2, 5, 0})); // antidote
    EXPECT_EQ(box.Slots[2], (TItemBoxSlot{3, 1, 0})); // Elixir
    EXPECT_EQ(box.Slots[3], (TItemBoxSlot{4, 2, 0})); // ether
    EXPECT_EQ(box.Slots[4], (TItemBoxSlot{1, 3, 0})); // Potion: the first slot of item 1 wins
    for (int i = 5; i <= 256; ++i)
        EXPECT_EQ(box.Slots[i], TItemBoxSlot{}) << i;

    byTable.SortByTable(lookup);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(byTable.Slots[i].ItemId, i);
    EXPECT_EQ(byTable.Slots[5], TItemBoxSlot{});
}

TEST(Blocks, VitalArithmeticLeavesSpAndTheSpareWord) {
    TVitalBlock a, b, r;
    a.MaxHP = 500;
    b.MaxHP = 120;
    a.Params[1] = 32767;
    b.Params[1] = 1;
    r.SP = 77;
    r.Params[0] = 5;
    // 500 - 120 gives 380, while SP and parameter 0 keep the values set in r beforehand, as
    // neither takes part in the arithmetic.
    SubVitalBlock(a, b, r);
    EXPECT_EQ(r.MaxHP, 380);
    EXPECT_EQ(r.SP, 77);
    EXPECT_EQ(r.Params[0], 5);
    AddVitalBlock(a, b, r);
    // Parameters are 16 bits wide and wrap: 32767 + 1 becomes -32768.
    EXPECT_EQ(r.Params[1], -32768);
    AddVitalBlock(r, r, r); // the result may alias both inputs
    // The sum before was 500 + 120 = 620, and adding the block to itself doubles it.
    EXPECT_EQ(r.MaxHP, 1240);

    TVitalBlock src, dst;
    src.MaxHP = 101;
    src.SP = 9;
    src.HP = 10;
    // Scaling differs from adding in that SP is copied from the source. 101 * 0.5 is 50.5 and
    // becomes 50.
    ScaleVitalBlock(src, dst, 0.5f);
    EXPECT_EQ(dst.MaxHP, 50);
    EXPECT_EQ(dst.SP, 9);
    ScaleVitalBlock(src, dst, 0.7f);
    EXPECT_EQ(dst.HP, 7); // single precision: 10 * 0.7f rounds to exactly 7
}

TEST(Blocks, StatArithmeticWrapsAndKeepsTheSpares) {
    TStatBlock a, b, r;
    a.Attack = 32767;
    b.Attack = 1;
    a.ExtraValue = 250;
    b.ExtraValue = 10;
    a.Spare1 = 11;
    r.Spare1 = 3;
    r.Spare2 = 4;
    r.SpareByte = 6;
    AddStatBlock(a, b, r);
    EXPECT_EQ(r.Attack, -32768);
    // ExtraValue is a single byte: 250 + 10 = 260 wraps to 4.
    EXPECT_EQ(r.ExtraValue, 4);
    EXPECT_EQ(r.Spare1, 3);
    EXPECT_EQ(r.Spare2, 4);
    EXPECT_EQ(r.SpareByte, 6);
    SubStatBlock(b, a, r);
    EXPECT_EQ(r.Attack, -32766);

    TStatBlock src, dst;
    src.Attack = -3;
    src.MagicCritical = 7;
    ScaleStatBlock(src, dst, 1.5f);
    // -4.5 becomes -4 and 10.5 becomes 10, so the fraction does not push either result away from
    // zero.
    EXPECT_EQ(dst.Attack, -4);
    EXPECT_EQ(dst.MagicCritical, 10);
}

TEST(Blocks, RecordsReadAndWriteTheirFileLayout) {
    TVitalBlock v;
    v.HP = 1;
    v.SP = -2;
    v.Params[0] = 3;
    v.Params[6] = 4;
    rtl::TRecordWriter w;
    v.Write(w);
    TStatBlock s;
    s.MagicCritical = 9;
    s.ExtraValue = 8;
    s.Write(w);
    ASSERT_EQ(w.Bytes.size(), 32u + 26u);
    // -2 is 0xFFFE and the low byte comes first. Four 32-bit values fill bytes 0 to 15, SP
    // follows, and the parameters start at 18, which puts parameter 6 at 18 + 12 = 30.
    EXPECT_EQ(w.Bytes[16], 0xFE); // SP right after the four 32-bit values
    EXPECT_EQ(w.Bytes[30], 4);    // parameter 6 last
    EXPECT_EQ(w.Bytes[32 + 22], 9);
    EXPECT_EQ(w.Bytes[32 + 24], 8);
    rtl::TRecordReader r(w.Bytes);
    TVitalBlock v2;
    TStatBlock s2;
    v2.Read(r);
    s2.Read(r);
    EXPECT_EQ(v2, v);
    EXPECT_EQ(s2, s);
}

TEST(Blocks, ClearEnchantRecordKeepsTheColour) {
    TEnchantRecord e;
    e.Kind = 3;
    e.HealBonus = 0.5f;
    e.Ailments[16] = 9;
    e.Stats.Attack = 5;
    // Set to values other than zero, because clearing by assigning a fresh record would lose them
    // unnoticed if they were the defaults.
    e.Color = TBlendColor{1, 2, 3, 4, 5};
    ClearEnchantRecord(e);
    EXPECT_EQ(e.Kind, 0);
    EXPECT_EQ(e.HealBonus, 0.0f);
    EXPECT_EQ(e.Ailments[16], 0);
    EXPECT_EQ(e.Stats, TStatBlock{});
    EXPECT_EQ(e.Color, (TBlendColor{1, 2, 3, 4, 5}));
}

namespace {
// The smallest usable primitive, with empty overrides, so the test sees only what the base class
// sets up. ClassName must give the bare name, without the unnamed namespace around it.
class TSprite : public TPrimitiveObject {
public:
    void Update() override {}
    void Put() override {}
};
} // namespace

TEST(Objects, APrimitiveStartsVisibleAtScaleOne) {
    TSprite s;
    EXPECT_TRUE(s.Visible);
    EXPECT_FALSE(s.Finished);
    EXPECT_EQ(s.ScaleX, 1.0f);
    EXPECT_EQ(s.ScaleY, 1.0f);
    EXPECT_EQ(s.Position, TVec3{});
    EXPECT_EQ(s.ClassName(), "TSprite");
}
