// The item screen in process: what each item does when used here (on the test's own item lines), the target
// choice with its sounds, consumption and closing, item 70 and its help line, the rearrangement by hand with its
// cancels, the sorts and the three buttons asked in one frame.
#include "ScreenFixture.h"

#include "core/uDataTextFile.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStItemScreen.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStatusInfo.h"
#include "rtl/SjisText.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using game::TPlayerDataObject;

// Drives the item screen through simulated buttons and checks the item box, characters, switches
// and screen state afterwards. A test usually puts its own item lines over the demo's where it
// needs them, fills the box, opens the screen, then taps and reads the result; the effect table
// skips the screen and calls the item manager directly. In these tests button 0 decides, 1 cancels
// and 3 opens the sub-menu, while sounds 2 and 4 stand for an accepted and a refused use. Item
// lines must be in place before the use or the opening that depends on them.
class ItemScreen : public kvtest::ScreenTest {
protected:
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    menu::TStItemManager& Items() const { return *Camp().ItemManager; }
    menu::TStItemListWindow& List() const { return *Items().ListWindow; }
    TPlayerDataObject& Chara(int32_t c) const { return *Play().Characters[c]; }

    // Item lines of the test (UTF-8) read over the demo's, with their name textures.
    void ReadItemLines(const char* lines) const {
        // The lines are read first because the name textures are made from the names they bring.
        Play().ReadItems(core::TDataTextFile(rtl::SJ(lines)));
        Play().CreateNameTextures();
    }
    void Box(std::initializer_list<std::pair<int32_t, int32_t>> items) const {
        // Emptying the box first lets the pairs land in slots 1, 2, 3 in the order given, which
        // the tests count on when they read Slot(n).
        Play().ItemBox.Clear();
        for (const auto& [item, count] : items)
            Play().ItemBox.AddItem(item, count);
    }
    const core::TItemBoxSlot& Slot(int32_t n) const { return Play().ItemBox.Slots[n]; }
};

// Kinds: 1 used up, 2 a book of spell 5 (allowed to all), 0 the setting item, 10 equipment.
constexpr const char* UseLines = "1|a|t|1 1 0 0 0 1 0\n"
                                 "2|b|t|1 1 0 0 0 1 0\n"
                                 "3|c|t|1 1 0 0 0 1 0\n"
                                 "5|d|t|1 1 0 0 0 1 0\n"
                                 "6|e|t|1 1 0 0 0 1 0\n"
                                 "7|f|t|1 1 0 0 0 1 0\n"
                                 "19|g|t|1 1 0 0 0 1 0\n"
                                 "60|h|t|1 2 0 0 0 1 0\n"
                                 "61|i|t|1 2 0 0 0 1 0\n"
                                 "62|j|t|1 2 0 0 0 1 0\n"
                                 "70|k|t|0 2 0 0 0 1 0\n"
                                 "81|l|t|2 2 0 0 0 1 0|5\n"
                                 "20|m|t|10 1 0 0 0 1 0|0 0 0 0 0 0|0 0 0 0 0 0 0 0 0 0 0 0 0|0 0 0 0 0 0 0|"
                                 "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// All rows run one after another on character 1, so experience and anything a row does not set
// again carries over. Expectations are therefore worked out from a snapshot taken in each row, not
// from fixed numbers.
TEST_F(ItemScreen, UseItemIsOneTableOfEffects) {
    ReadItemLines(UseLines);
    struct TState {
        int32_t HP, MP;
        uint32_t Experience;
        uint8_t Switch;
        int32_t KnowsSpell;
    };
    struct TCase {
        const char* Name;
        int32_t Item;
        // Runs before the snapshot, so what it sets up is not counted as an effect of the item.
        std::function<void(TPlayerDataObject&)> Prepare;
        bool Succeeds;
        // What the use changed, from the state before it.
        std::function<TState(const TState&, const TPlayerDataObject&)> Expected;
    };
    const auto same = [](const TState& s, const TPlayerDataObject&) { return s; };
    const auto hurt = [](TPlayerDataObject& c) {
        c.HP = 100;
        c.MP = 10;
    };
    const auto full = [](TPlayerDataObject& c) {
        c.HP = c.MaxHP();
        c.MP = c.MaxMP();
    };
    const auto healed = [](int32_t hp, int32_t mp) {
        // Captured by value, since the returned function outlives the parameters hp and mp.
        return [=](const TState& s, const TPlayerDataObject& c) {
            TState e = s;
            // The gain is capped at the maximum: from 100 HP a potion gives 5100, or MaxHP() if
            // that is lower.
            e.HP = std::min(s.HP + hp, c.MaxHP());
            e.MP = std::min(s.MP + mp, c.MaxMP());
            return e;
        };
    };
    // A level gained raises HP and MP with the maxima.
    const auto learned = [](uint32_t n) {
        // HP and MP are taken from the character after the use, so for the fruits the comparison
        // rests on experience, switch and spell.
        return [=](const TState& s, const TPlayerDataObject& c) {
            return TState{c.HP, c.MP, s.Experience + n, s.Switch, s.KnowsSpell};
        };
    };
    // Row order matters. "ether at full MP" sets MP alone and keeps the HP of the row before it,
    // and the row that fills the spell entries leaves them full, so a row that needs a free entry
    // must stand before it.
    const TCase cases[] = {
        {"potion", 1, hurt, true, healed(5000, 0)},
        {"potion at full HP", 1, full, false, same},
        {"high potion", 2, hurt, true, healed(20000, 0)},
        {"third potion", 3, hurt, true, healed(50000, 0)},
        {"ether", 5, hurt, true, healed(0, 500)},
        {"ether at full MP", 5, [](TPlayerDataObject& c) { c.MP = c.MaxMP(); }, false, same},
        {"high ether", 6, hurt, true, healed(0, 2000)},
        {"elixir", 19, hurt, true,
         [](const TState& s, const TPlayerDataObject& c) {
             return TState{c.MaxHP(), c.MaxMP(), s.Experience, s.Switch, s.KnowsSpell};
         }},
        {"elixir with only MP down", 19, [](TPlayerDataObject& c) { c.HP = c.MaxHP(), c.MP = 0; }, true,
         [](const TState& s, const TPlayerDataObject& c) {
             return TState{c.MaxHP(), c.MaxMP(), s.Experience, s.Switch, s.KnowsSpell};
         }},
        {"elixir at full HP and MP", 19, full, false, same},
        {"large fruit", 60, full, true, learned(10000)},
        {"small fruit", 61, full, true, learned(500)},
        {"middle fruit", 62, full, true, learned(2000)},
        {"setting bell", 70, full, true,
         [](const TState& s, const TPlayerDataObject&) {
             // The switch starts at 0 in each row, so one use must leave it at 1 and change
             // nothing else.
             TState e = s;
             e.Switch = 1;
             return e;
         }},
        {"a new spell from the book", 81, [](TPlayerDataObject& c) { c.SetMagic(5, false); }, true,
         [](const TState& s, const TPlayerDataObject&) {
             TState e = s;
             e.KnowsSpell = 1;
             return e;
         }},
        {"a spell already learned", 81, [](TPlayerDataObject& c) { c.SetMagic(5, true); }, false, same},
        {"a book without a free spell entry", 81,
         [](TPlayerDataObject& c) {
             // The ids run from 100 to 199: they fit a uint8_t and never equal 5, so the book is
             // refused for lack of room and not because its spell is known.
             for (int32_t i = 1; i <= TPlayerDataObject::MagicSlotCount; ++i)
                 c.Magic[i] = game::TMagicSlot{uint8_t(100 + i % 100), true};
         },
         false, same},
        {"a use item without an effect", 7, hurt, false, same},
        {"an equipment item", 20, hurt, false, same},
        {"no item", 400, hurt, false, same},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlayerDataObject& chara = Chara(1);
        // Cleared before the snapshot, or the 1 left by the setting bell would reach the rows
        // after it.
        Play().Switches[1023] = 0;
        c.Prepare(chara);
        const TState before{chara.HP, chara.MP, chara.Experience, Play().Switches[1023], chara.FindMagic(5) != 0};
        EXPECT_EQ(Items().UseItem(c.Item, 1), c.Succeeds);
        // Worked out after the use, so the maxima it reads already include a level gained.
        const TState want = c.Expected(before, chara);
        EXPECT_EQ(chara.HP, want.HP);
        EXPECT_EQ(chara.MP, want.MP);
        EXPECT_EQ(chara.Experience, want.Experience);
        EXPECT_EQ(Play().Switches[1023], want.Switch);
        EXPECT_EQ(chara.FindMagic(5) != 0, want.KnowsSpell != 0);
        // Forgets what the book taught, so the next row does not start with spell 5.
        chara.SetMagic(5, false);
    }
}

TEST_F(ItemScreen, TheLastPotionIsUsedUpShowsZeroAndGivesTheListBack) {
    Join({1, 2});
    // Only the second target is hurt here, which is why the cursor must move to it before the
    // decide.
    Chara(2).HP = 100;
    Box({{1, 1}});
    EnterScreen(menu::ItemEntry);
    EXPECT_EQ(Items().GuideState, 1);
    Tap(0);
    menu::TStTargetInfoManager& targets = *Camp().TargetInfoManager;
    ASSERT_EQ(Items().ActiveChild, &targets);
    EXPECT_EQ(targets.TargetCount, 2);
    EXPECT_EQ(List().InputFocus, &Items()) << "the list stands still";
    EXPECT_EQ(Items().Popup->Number, 1);
    EXPECT_EQ(Items().GuideState, 2);
    Move(6);
    ASSERT_EQ(targets.Cursor, 2);
    // Drops the sound of the cursor move, so the next check can hear only the decide.
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_EQ(Chara(2).HP, std::min(5100, Chara(2).MaxHP()));
    // Shows that HP really rose, which the line above would not do if the maximum were 100.
    EXPECT_GT(Chara(2).HP, 100);
    EXPECT_EQ(Slot(1), core::TItemBoxSlot{}) << "used up";
    EXPECT_EQ(Items().Popup->Number, 0);
    EXPECT_EQ(Items().ActiveChild, &List());
    // A null focus means the list handles its own input again; during the choice it pointed at the
    // item manager.
    EXPECT_EQ(List().InputFocus, nullptr);
}

// No HP is set here: the test needs the fixture's character to start at full HP.
TEST_F(ItemScreen, AHealingItemOnAFullCharacterBuzzesAndKeepsTheChoiceOpen) {
    Box({{1, 3}});
    EnterScreen(menu::ItemEntry);
    Tap(0);
    ForgetSound();
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Slot(1).Count, 3) << "nothing consumed";
    EXPECT_EQ(Items().ActiveChild, Camp().TargetInfoManager.get());
    Tap(1);
    EXPECT_EQ(Items().ActiveChild, &List()) << "cancel gives the list back";
    EXPECT_EQ(List().InputFocus, nullptr);
}

TEST_F(ItemScreen, ABookOffersTheAllowedOnlyAndThoseWhoKnowItAreGreyAndRefused) {
    // Allowed to characters 1, 4 and 10 (code 20).
    ReadItemLines("81|l|t|2 2 0 0 20 1 0|5\n");
    // Of the three who joined, the book allows 1 and 4. Character 2 is left out without a gap, so
    // character 4 becomes target 2.
    Join({1, 2, 4});
    Chara(1).SetMagic(5, true);
    Chara(4).SetMagic(5, false);
    Box({{81, 2}});
    EnterScreen(menu::ItemEntry);
    Tap(0);
    menu::TStTargetInfoManager& targets = *Camp().TargetInfoManager;
    ASSERT_EQ(targets.TargetCount, 2);
    EXPECT_EQ(targets.TargetCharacters[1], 1);
    EXPECT_EQ(targets.TargetCharacters[2], 4);
    EXPECT_FALSE(targets.Targets[1]->Enabled);
    EXPECT_EQ(targets.Targets[1]->Mark, menu::MarkLearned);
    EXPECT_TRUE(targets.Targets[2]->Enabled);
    ForgetSound();
    // The cursor starts on target 1, the grey one, so this decide must be refused and the count
    // stay at 2.
    Tap(0);
    EXPECT_EQ(LastSound(), 4);
    EXPECT_EQ(Slot(1).Count, 2);
    Move(6);
    Tap(0);
    EXPECT_EQ(LastSound(), 2);
    EXPECT_NE(Chara(4).FindMagic(5), 0);
    EXPECT_EQ(Slot(1).Count, 1) << "a book is used up";
    EXPECT_FALSE(targets.Targets[2]->Enabled) << "the marks follow the use";
}

TEST_F(ItemScreen, ItemsOfNoMenuClassOrWithoutAllowedMembersOnlySoundTheDecide) {
    // The key has no menu class; the second book is allowed to character 2 alone, who has not joined.
    ReadItemLines("82|l|t|2 2 0 0 2 1 0|5\n");
    Box({{90, 1}, {82, 1}});
    EnterScreen(menu::ItemEntry);
    for (int32_t slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        ForgetSound();
        Tap(0);
        EXPECT_EQ(LastSound(), 2);
        EXPECT_EQ(Items().ActiveChild, &List());
        // Steps from slot 1 to slot 2 for the second pass; the sound of this move is forgotten at
        // the start of that pass.
        Move(6);
    }
}

TEST_F(ItemScreen, ItemSeventyTogglesItsSwitchAtOnceAndItsHelpLineFollows) {
    Box({{70, 1}});
    EnterScreen(menu::ItemEntry);
    const std::string text = Play().Items[70]->Text;
    // The switch works in reverse of the text: 0 shows あり and 1 shows なし.
    EXPECT_EQ(Items().InfoWindow->Text, text + rtl::SJ("　現在の設定：あり"));
    Tap(0);
    EXPECT_EQ(Play().Switches[1023], 1);
    EXPECT_EQ(Items().ActiveChild, &List()) << "no choice";
    EXPECT_EQ(Slot(1).Count, 1) << "nothing consumed";
    EXPECT_EQ(Items().InfoWindow->Text, text + rtl::SJ("　現在の設定：なし"));
    Tap(0);
    EXPECT_EQ(Play().Switches[1023], 0);
    Move(6);
    EXPECT_EQ(Items().InfoWindow->Text, "") << "an empty slot";
}

TEST_F(ItemScreen, RearrangingSwapsTwoSlotsAndItsCancelsStepBackOneAtATime) {
    Box({{1, 2}, {3, 1}});
    EnterScreen(menu::ItemEntry);
    Tap(3);
    ASSERT_EQ(Items().ActiveChild, Items().SubMenu.get());
    EXPECT_EQ(Items().GuideState, 3);
    Tap(0);
    EXPECT_EQ(List().Mode, menu::ItemListRearranging);
    EXPECT_EQ(Items().ActiveChild, &List());
    EXPECT_EQ(Items().GuideState, 4);
    // With itself: nothing changes and the mark is cleared.
    Tap(0);
    // Slots count from 1, so 0 is free to mean that no slot is marked.
    EXPECT_EQ(List().MarkedSlot, 1);
    Tap(0);
    EXPECT_EQ(List().MarkedSlot, 0);
    EXPECT_EQ(Slot(1), (core::TItemBoxSlot{1, 2, 0}));
    // Slot 1 with slot 2, item and count.
    Tap(0);
    Move(6);
    Tap(0);
    EXPECT_EQ(Slot(1), (core::TItemBoxSlot{3, 1, 0}));
    EXPECT_EQ(Slot(2), (core::TItemBoxSlot{1, 2, 0}));
    // Cancel drops a mark, then leaves the rearrangement, then closes the screen.
    Tap(0);
    Tap(1);
    EXPECT_EQ(List().MarkedSlot, 0);
    EXPECT_EQ(List().Mode, menu::ItemListRearranging);
    Tap(1);
    EXPECT_EQ(List().Mode, menu::ItemListNormal);
    EXPECT_FALSE(Items().Fade.Closing);
    Tap(1);
    EXPECT_TRUE(Items().Fade.Closing);
    // Closing is a fade; the camp menu becomes its own active child only once these frames have
    // run.
    Frames(8);
    EXPECT_EQ(Camp().ActiveChild, &Camp());
}

TEST_F(ItemScreen, TheSubMenuSortsByNameAndByItemNumber) {
    // By name the items stand 2, 3, 1 and by number 1, 2, 3, so the two sorts cannot be taken for
    // each other.
    ReadItemLines("1|ウ|t|1 1 0 0 0 1 0\n2|ア|t|1 1 0 0 0 1 0\n3|イ|t|1 1 0 0 0 1 0\n");
    Box({{2, 1}, {3, 2}, {1, 3}});
    EnterScreen(menu::ItemEntry);
    const auto items = [&] { return std::vector<int32_t>{Slot(1).ItemId, Slot(2).ItemId, Slot(3).ItemId}; };
    Tap(3);
    Move(2);
    Tap(0);
    EXPECT_EQ(items(), (std::vector<int32_t>{2, 3, 1})) << "by name: ア, イ, ウ";
    // The same three inputs as before now reach the other sort, so this pass depends on the one
    // above and cannot run alone.
    Tap(3);
    Move(2);
    Tap(0);
    EXPECT_EQ(items(), (std::vector<int32_t>{1, 2, 3}));
    // Item 1 came from slot 3 with a count of 3 and must bring it along to slot 1.
    EXPECT_EQ(Slot(1).Count, 3) << "the counts go with their items";
    Tap(3);
    Tap(1);
    EXPECT_EQ(Items().ActiveChild, &List()) << "cancel leaves the box as it is";
    EXPECT_EQ(items(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ItemScreen, AllThreeButtonsAreAskedInOneFrame) {
    Box({{70, 1}});
    EnterScreen(menu::ItemEntry);
    // Both buttons go down before a single frame runs. Item 70 suits this because its decide opens
    // no target choice, so the active child shows the sub-menu's answer and the switch shows the
    // decide's.
    Hold(0);
    Hold(3);
    Frames(1);
    ReleaseAll();
    Frames(1);
    EXPECT_EQ(Play().Switches[1023], 1) << "the decide";
    EXPECT_EQ(Items().ActiveChild, Items().SubMenu.get()) << "and the sub-menu";
}

TEST_F(ItemScreen, OpeningAgainLeavesARearrangementAndKeepsTheCursor) {
    Box({{1, 1}});
    EnterScreen(menu::ItemEntry);
    // The list has two columns, so one row down leads from index 1 to 3, an empty slot where the
    // cursor may rest.
    Move(2);
    List().Mode = menu::ItemListRearranging;
    // The first cancel leaves the rearrangement and the second starts the closing, which the eight
    // frames then finish.
    Tap(1);
    Tap(1);
    Frames(8);
    EnterScreen(menu::ItemEntry);
    EXPECT_EQ(List().Mode, menu::ItemListNormal);
    EXPECT_EQ(List().CurrentIndex, 3);
}

} // namespace
