// The magic and skill screens through kvrun's loop from a prepared save of Will (24 spells, the skills 11-17, a
// magic power of 15) and the wounded companion, read in the state dumps and pictures: heals on both with their
// costs, a group heal over a party at full HP, a shortcut slot filled from the pick list, the sort by name, the strip
// to the companion, a use flag with its marker and the way back; on the skill screen the sort by SP, a shortcut and
// a use flag.
#include "support/DemoRoad.h"
#include "support/PreparedSave.h"
#include "support/Scenario.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvtest::road;
using TStop = kvrun::TRunResult::TStop;

namespace {

constexpr int32_t SubmenuButton = 3;

class CommandScreenScenario : public kvtest::TScenario {
protected:
    void SetUp() override {
        TScenario::SetUp();
        kvtest::TPreparedSave save;
        kvtest::TPreparedMember will{1};
        // Spell 1 heals Trunc(15 x 1.0 + 20) = 35 shown HP, Will himself half of it: both wounds close exactly.
        will.Wound = 170;
        will.MagicPower = 150;
        will.Magic = {2, 3, 5, 6, 7, 10, 11, 31, 32, 33, 35, 36, 37, 40, 41, 42, 45, 46, 47, 50, 51, 60};
        will.Skills = {12, 13, 14, 15, 16, 17};
        kvtest::TPreparedMember companion{2};
        companion.Wound = 350;
        companion.Magic = {1, 5};
        companion.Skills = {21, 22, 23};
        save.Members = {will, companion};
        kvtest::WritePreparedSave(Tree.Dir(), 1, save);
    }

    // From the title to the screen of camp menu entry `entry` (2 or 3) with Will on it.
    static TRoad ToScreen(int32_t entry) {
        TRoad road;
        road.Then(ContinueFromSlot1).Then(OpenCampMenu).Then(Wait(10));
        // A game loaded from the title opens the camp menu on entry 1.
        for (int32_t e = 1; e < entry; ++e)
            road.Then(Walk(2, 3));
        road.Then(Tap(Confirm, 5)).Then(Tap(Confirm, 12));
        return road;
    }
};

int32_t Number(const kvtest::TStateMap& d, const std::string& key) {
    return std::stoi(d.at(key));
}

// The 16 x 16 pixels at the origin of the list's first cell, where the marker of an entry out of use shows.
std::vector<uint32_t> FirstCellMarker(const platform::gfx::Surface& frame) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 100; y < 116; ++y)
        for (int32_t x = 40; x < 56; ++x)
            pixels.push_back(frame.At(x, y));
    return pixels;
}

TEST_F(CommandScreenScenario, MagicHealsSetsAShortcutSortsAndMarksASpellOfTheCompanion) {
    TRoad road = ToScreen(2);
    const int64_t opened = road.Frame;
    road.Then(Tap(Confirm, 3)).Then(Walk(6, 3));
    const int64_t healCompanion = road.Frame + 1;
    road.Then(Tap(Confirm, 3)).Then(Walk(4, 3));
    const int64_t healWill = road.Frame + 1;
    road.Then(Tap(Confirm, 3));
    // The group heal of entry 5 over a party at full HP.
    road.Then(Tap(Cancel, 3)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 3));
    const int64_t groupHeal = road.Frame + 1;
    road.Then(Tap(Confirm, 3)).Then(Tap(Cancel, 3));
    // Shortcut slot 2 from the pick list's entry 3.
    road.Then(Tap(SubmenuButton, 3)).Then(Tap(Confirm, 3)).Then(Walk(6, 3)).Then(Tap(Confirm, 3)).Then(Walk(2, 3));
    const int64_t picking = road.Frame;
    road.Then(Tap(Confirm, 3));
    const int64_t picked = road.Frame;
    road.Then(Tap(Cancel, 3));
    // By name: the sub-menu's item 3.
    road.Then(Tap(SubmenuButton, 3)).Then(Walk(2, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 3));
    const int64_t sorted = road.Frame;
    // The strip to the companion, her use setting, entry 1 out of use.
    road.Then(Tap(Cancel, 3)).Then(Walk(6, 3));
    const int64_t companion = road.Frame;
    road.Then(Tap(Confirm, 3)).Then(Tap(SubmenuButton, 3)).Then(Walk(8, 3)).Then(Walk(8, 3)).Then(Tap(Confirm, 3));
    const int64_t useSetting = road.Frame;
    // The list kept its cursor on entry 5: up to entry 1.
    road.Then(Walk(8, 3)).Then(Walk(8, 3)).Then(Tap(Confirm, 3)).Then(Tap(Cancel, 3)).Then(Tap(Cancel, 3));
    const int64_t stripAgain = road.Frame;
    road.Then(Tap(Cancel, 12));
    const int64_t closed = road.Frame;

    const std::vector<int64_t> dumped = {opened, healCompanion, healWill,   groupHeal,  picking, picked,
                                         sorted, companion,     useSetting, stripAgain, closed};
    ASSERT_EQ(Run(road.Script, closed, {picking, companion, stripAgain}, dumped).Stop, TStop::FrameCount);

    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(o.at("menu.stack"), "TStatusInfo TStMagicManager TStMagicListWindow1");
    EXPECT_EQ(o.at("menu.screen.mode"), "1");
    EXPECT_EQ(o.at("menu.screen.character"), "1");
    EXPECT_EQ(o.at("menu.screen.spells").substr(0, 20), "1 30 2 3 5 6 7 10 11");
    EXPECT_EQ(o.at("menu.screen.magic_shortcuts"), "1 30 0 0");
    EXPECT_EQ(o.at("menu.screen.detail"), "1");

    // Spell 1 on the companion: 35 shown HP, 6 shown MP; on Will half of it.
    const kvtest::TStateMap c = Dump(healCompanion);
    EXPECT_EQ(c.at("menu.sounds"), "2:0");
    EXPECT_EQ(c.at("menu.target.characters"), "1 2");
    EXPECT_EQ(Number(c, "chara.02.hp") - Number(o, "chara.02.hp"), 350);
    EXPECT_EQ(Number(o, "chara.01.mp") - Number(c, "chara.01.mp"), 60);
    const kvtest::TStateMap w = Dump(healWill);
    EXPECT_EQ(Number(w, "chara.01.hp") - Number(o, "chara.01.hp"), 170);
    EXPECT_EQ(Number(o, "chara.01.mp") - Number(w, "chara.01.mp"), 120);
    // Spell 5 with everyone at full HP: the buzzer, nothing charged.
    const kvtest::TStateMap g = Dump(groupHeal);
    EXPECT_EQ(g.at("menu.screen.list.current_index"), "5");
    EXPECT_EQ(g.at("menu.sounds"), "4:0");
    EXPECT_EQ(g.at("chara.01.mp"), w.at("chara.01.mp"));

    const kvtest::TStateMap p = Dump(picking);
    EXPECT_EQ(p.at("menu.stack"), "TStatusInfo TStMagicManager TStMagicUseSetWindow TStMagicListWindow2");
    EXPECT_EQ(p.at("menu.screen.shortcut.slot"), "2");
    EXPECT_EQ(p.at("menu.screen.shortcut.picking"), "1");
    EXPECT_EQ(p.at("menu.screen.guide"), "7");
    EXPECT_EQ(p.at("menu.screen.pick.current_index"), "3");
    const kvtest::TStateMap k = Dump(picked);
    EXPECT_EQ(k.at("menu.screen.magic_shortcuts"), "1 2 0 0");
    EXPECT_EQ(k.at("menu.screen.shortcut.picking"), "0");

    // By the names' Shift-JIS bytes: アース.., アクアスト.., アクアスフ.., ウィンド.., エア.., クリア.., グラビ..,
    // グラン.., スリープ, ...; the empty entries after them.
    const std::string byName = "40 35 36 46 45 11 50 42 60 37 47 6 2 32 5 30 7 3 31 51 33 1 10 41 0";
    EXPECT_EQ(Dump(sorted).at("menu.screen.spells").substr(0, byName.size()), byName);

    const kvtest::TStateMap s = Dump(companion);
    EXPECT_EQ(s.at("menu.screen.focus"), "TStMagicStatusWindow");
    EXPECT_EQ(s.at("menu.screen.party_slot"), "2");
    EXPECT_EQ(s.at("menu.screen.character"), "2");
    EXPECT_EQ(s.at("menu.screen.spells").substr(0, 6), "1 5 0 ");
    EXPECT_EQ(Dump(useSetting).at("menu.screen.list.mode"), "2");
    const kvtest::TStateMap u = Dump(stripAgain);
    EXPECT_EQ(u.at("menu.screen.spell_use").substr(0, 4), "0 1 ");
    EXPECT_EQ(u.at("menu.screen.list.mode"), "0");
    EXPECT_EQ(u.at("menu.screen.focus"), "TStMagicStatusWindow");
    EXPECT_NE(FirstCellMarker(Frame(stripAgain)), FirstCellMarker(Frame(companion))) << "the marker over the icon";

    const kvtest::TStateMap e = Dump(closed);
    EXPECT_EQ(e.at("menu.stack"), "TStatusInfo");
    EXPECT_EQ(e.at("menu.entry.2.target"), "480 64") << "the entries back in the root's column";
}

TEST_F(CommandScreenScenario, SkillsSortBySPTakeAShortcutAndAUseFlagOfTheCompanion) {
    TRoad road = ToScreen(3);
    const int64_t opened = road.Frame;
    road.Then(Tap(SubmenuButton, 3)).Then(Walk(8, 3)).Then(Tap(Confirm, 3));
    const int64_t sorted = road.Frame;
    // Shortcut slot 2 from the pick list's entry 3.
    road.Then(Tap(SubmenuButton, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 3));
    road.Then(Walk(6, 3)).Then(Tap(Confirm, 3)).Then(Walk(2, 3)).Then(Tap(Confirm, 3));
    const int64_t picked = road.Frame;
    road.Then(Tap(Cancel, 3)).Then(Tap(Cancel, 3)).Then(Walk(6, 3)).Then(Tap(Confirm, 3));
    road.Then(Tap(SubmenuButton, 3)).Then(Tap(Confirm, 3)).Then(Tap(Confirm, 3));
    const int64_t toggled = road.Frame;

    ASSERT_EQ(Run(road.Script, toggled, {}, {opened, sorted, picked, toggled}).Stop, TStop::FrameCount);
    const kvtest::TStateMap o = Dump(opened);
    EXPECT_EQ(o.at("menu.stack"), "TStatusInfo TStSkillManager");
    EXPECT_EQ(o.at("menu.screen.focus"), "TStSkillListWindow1");
    EXPECT_EQ(o.at("menu.screen.skills"), "11 12 13 14 15 16 17 0");
    // SP costs 10, 20, 30, 25, 35, 40, 100.
    const kvtest::TStateMap s = Dump(sorted);
    EXPECT_EQ(s.at("menu.screen.skills"), "11 12 14 13 15 16 17 0");
    const kvtest::TStateMap p = Dump(picked);
    EXPECT_EQ(p.at("menu.screen.skill_shortcuts"), "11 14 0 0");
    EXPECT_EQ(p.at("menu.screen.focus"), "TStSkillUseSetWindow");
    const kvtest::TStateMap t = Dump(toggled);
    EXPECT_EQ(t.at("menu.screen.character"), "2");
    EXPECT_EQ(t.at("menu.screen.list.mode"), "2");
    EXPECT_EQ(t.at("menu.screen.skills"), "21 22 23 0 0 0 0 0");
    EXPECT_EQ(t.at("menu.screen.skill_use"), "0 1 1 0 0 0 0 0");
}

} // namespace
