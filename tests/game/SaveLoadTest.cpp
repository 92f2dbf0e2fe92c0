/*
 * Saves a headless game into numbered slots, then reads the raw bytes or changes the game, loads
 * the slot and compares. A slot is a row of 256-byte records: the version in record 0, play data
 * in record 1, the switches in record 3, the map in record 37 and the player in record 38. The
 * player's walk orders come next, one record each, and then every event followed by its own
 * orders, so the number of orders moves all later records. Further tests damage single bytes and
 * expect a refusal that leaves the game as it was, and cover older layouts and the system file
 * with the options.
 */
#include "core/Folders.h"
#include "core/uError.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uSaveLoad.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/system/Application.h"
#include "platform/system/Clock.h"
#include "platform/system/MessageBox.h"
#include "rtl/SjisText.h"
#include "support/HeadlessGame.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using namespace game;

namespace {
// A demo map whose events are three in a row, in the demo's three figures, in place of those of its event file:
// the save files keep a record of each event.
class TThreeEventMap : public field::TMapInfo {
public:
    void LoadEventFile(const std::string& path) override {
        TMapInfo::LoadEventFile(path);
        // Events is emptied together with Actors, for its entries would otherwise still point at
        // actors that have left the list.
        Events.Fill(nullptr);
        Actors.clear();
        for (int32_t n = 1; n <= 3; ++n) {
            field::TEventObject& e = AddActor<field::TEventObject>();
            e.Index = n;
            // The events stand 64 apart, at x 144, 208 and 272. Each has the graphic of its own
            // number, which the tests on graphics and actions rely on.
            e.Position = core::TVec3{float(80 + n * 64), 120.0f, 0.0f};
            e.SetGraphic(n);
            Events[n] = &e;
        }
    }
};

// A headless game on a copy of the demo tree, standing on the dungeon (map 2) with three events. Changes between
// the town and the dungeon keep the scene object, and with it the events of every map it loads.
class SaveFiles : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start();
        auto map = std::make_unique<TThreeEventMap>();
        map->LoadMap(2, false);
        // The three-event map replaces the scene object that Start() left, and ChangeMap(2) then
        // enters the dungeon through the game's own path while keeping this object.
        PlayInfo->Map = std::move(map);
        PlayInfo->ChangeMap(2);
    }

    // A game state that touches every record.
    void FillState() {
        TPlayInfo& p = *PlayInfo;
        p.Money = 123456;
        p.Party.Joined[3] = 1;
        p.Party.Order[2] = 3;
        p.Party.Active[2] = 3;
        // Character 5 is put in reserve without having joined. The load brings the number back all
        // the same, so the party arrays are not checked against each other there.
        p.Party.Reserve[1] = 5;
        p.Party.MemberCount = 2;
        p.PlayTime = TPlayTime{12, 34, 56};
        p.Options.FrameSkip = 3;
        p.Options.Controllers[2].MainButtons[0] = 7;
        p.Statistics.MaxDamage = 9999;
        p.CurrentPartyPreset = 2;
        p.PartyPresets[2].MapNumber = 5;
        p.PartyPresets[2].Members[1] = 3; // a figure of the demo's, which the loaded map gives the player
        p.PartyPresets[2].MemberCount = 1;
        p.ShipX = 700;
        p.ShipY = -3;
        p.ShipFacing = 8;
        // These switches sit at the edges of the packed bits: 1 is bit 0 of byte 0, 9 is bit 0 of
        // byte 1 and 1024 is bit 7 of byte 127.
        p.Switches[1] = 1;
        p.Switches[9] = 1;
        p.Switches[1024] = 1;
        p.Variables[1] = -5;
        p.Variables[128] = 32000;
        p.ItemBox.AddItem(7, 3);
        // The slot is filled directly because AddItem picks the slot itself: the three of item 7
        // land in slot 1.
        p.ItemBox.Slots[256] = core::TItemBoxSlot{512, 99, 0};
        field::TMapInfo& map = *p.Map;
        map.EntryX = 64;
        map.Tint = core::TBlendColor{1, 80, 10, 20, 30};
        map.FadeActive = true;
        map.FadeColor = core::TBlendColor{2, 9, 8, 7, 6};
        map.EncountersOff = 1;
        map.Player->Position = core::TVec3{100.5f, 200.25f, 0};
        map.Player->FrameTotal = 77;
        map.Player->Speed = 3.5f;
        // Each order adds a record to the file, so a slot saved from this state is two records
        // longer than a plain one. They are of different types to show that type and order both
        // survive.
        map.Player->WalkQueue.push_back(std::make_unique<field::TWalkStep>(map.Player, 6, 40));
        map.Player->WalkQueue.push_back(std::make_unique<field::TWalkDest>(map.Player, 320, -16));
        map.Events[2]->Position.X = 333;
        map.Events[2]->Visible = false;
        p.Characters[1]->Level = 42;
        p.Characters[1]->Experience = 987654;
        p.Characters[12]->Growth.MaxHP = 31;
        p.Characters[3]->Equipment[2] = 350;
        p.Characters[3]->BattleSettings.Distance = 3;
        p.Characters[3]->BattlesFought = 17;
    }

    // The slot number goes into the name without leading zeros, so slot 10 is save/save10.dat.
    std::string SlotBytes(int slot) { return Tree.Read("save/save" + std::to_string(slot) + ".dat"); }
};
} // namespace

TEST_F(SaveFiles, AGameOnAMapWithThreeEventsHoldsSixtySixRecords) {
    ASSERT_TRUE(SaveGame(1));
    const std::string bytes = SlotBytes(1);
    // Records 38 to 41 are the player and the three events, none with a walk order. That makes 42
    // records up to the last event, and 24 more follow: 42 + 24 = 66, or 16896 bytes.
    EXPECT_EQ(bytes.size(), 66u * 256u);
    // A length byte stands before the text. The literal is split because in "\x031.1" the digits
    // after \x would be read as one escape, 031, and the length 4 is given so that exactly these
    // bytes are compared.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                              "1.1",
                                              4));
    // Saving a slot writes the system file as well, as a single record.
    EXPECT_TRUE(std::filesystem::exists(Tree.Path() / "save/savesys.dat"));
    EXPECT_EQ(Tree.Read("save/savesys.dat").size(), 256u);
}

TEST_F(SaveFiles, SwitchesAreBitsOfRecordThree) {
    // Switch n is bit (n - 1) % 8 of byte (n - 1) / 8. For 9 that is 8 / 8 = 1 with bit 0, and for
    // 1024 it is 1023 / 8 = 127 with bit 7.
    PlayInfo->Switches[9] = 1;
    PlayInfo->Switches[1024] = 1;
    ASSERT_TRUE(SaveGame(2));
    const std::string bytes = SlotBytes(2);
    EXPECT_EQ(uint8_t(bytes[3 * 256 + 1]), 0x01) << "switch 9: bit 0 of byte 1";
    // Without the cast, a signed char would turn 0x80 into -128 and the comparison would fail.
    // Comparing the whole byte also shows that its other seven bits are clear.
    EXPECT_EQ(uint8_t(bytes[3 * 256 + 127]), 0x80) << "switch 1024: bit 7 of byte 127";
}

TEST_F(SaveFiles, AnEventRecordHoldsItsNumberPagesAndActivePageWithNoneBelowPageOne) {
    field::TMapInfo& map = *PlayInfo->Map;
    EXPECT_EQ(field::TEventObject{}.ActivePage, -1) << "no page is in force before the first choice";
    // The saved byte has no room for a negative page, so -1 and 0 are both stored as 0, while 2
    // stays 2.
    const int32_t active[] = {-1, 0, 2};
    for (int32_t n = 1; n <= 3; ++n) {
        map.Events[n]->ActivePage = active[n - 1];
        map.Events[n]->PageCount = 4;
    }
    map.Events[3]->ObjectEvent = true;
    ASSERT_TRUE(SaveGame(4));
    const std::string bytes = SlotBytes(4);
    struct TExpected {
        int32_t Event;
        uint8_t ActivePage, ObjectEvent;
    };
    for (const TExpected& e : {TExpected{1, 0, 0}, TExpected{2, 0, 0}, TExpected{3, 2, 1}}) {
        // Event 1 is in record 39. The sum holds only while neither the player nor an earlier
        // event has walk orders, as is the case here.
        const size_t record = size_t(38 + e.Event) * 256;
        EXPECT_EQ(uint8_t(bytes[record + 172]), e.Event);
        EXPECT_EQ(uint8_t(bytes[record + 174]), 4) << "page count";
        EXPECT_EQ(uint8_t(bytes[record + 178]), e.ActivePage) << "event " << e.Event;
        EXPECT_EQ(uint8_t(bytes[record + 179]), e.ObjectEvent) << "event " << e.Event;
    }
}

TEST_F(SaveFiles, LoadingBindsTheCampMenuPanelsToTheLoadedParty) {
    FillState();
    ASSERT_TRUE(SaveGame(5));
    // The reset leaves the second panel without a character, so the binding found after the load
    // can only come from the load itself.
    PlayInfo->ResetNewGameData();
    auto& panels = *PlayInfo->StatusInfo->PlayerInfoManager;
    ASSERT_EQ(panels.Panels[2]->PlayerData, nullptr) << "the new game's party is character 1 alone";
    ASSERT_TRUE(LoadGame(5));
    EXPECT_EQ(panels.Panels[1]->PlayerData, PlayInfo->Characters[PlayInfo->Party.Order[1]].get());
    // FillState put character 3 second in the party. The panel must point at the game's own
    // character object and not at a copy, or the menu would show stale values.
    EXPECT_EQ(panels.Panels[2]->PlayerData, PlayInfo->Characters[3].get());
    EXPECT_EQ(panels.Panels[2]->PlaceNumber, 2);
    EXPECT_EQ(panels.Panels[2]->FacePicture, PlayInfo->StatusInfo->FacePictures[3].get());
}

TEST_F(SaveFiles, LoadingRestoresWhatWasSaved) {
    FillState();
    ASSERT_TRUE(SaveGame(3));
    EXPECT_EQ(SlotBytes(3).size(), 68u * 256u) << "the player's two walk orders take two records";

    // Change everything, then load.
    PlayInfo->ResetNewGameData();
    // The options are cleared separately, so that the checks on them below depend on what the load
    // brings back.
    PlayInfo->Options = TOptions{};
    // With the town entered, the load has to change the map as well as fill in its fields.
    PlayInfo->ChangeMap(1);
    // This value is there to be overwritten: the load sets Control[2] to 2, whatever the running
    // game held.
    PlayInfo->Party.Control[2] = 1;
    ASSERT_TRUE(LoadGame(3));

    TPlayInfo& p = *PlayInfo;
    EXPECT_EQ(p.Money, 123456);
    EXPECT_EQ(p.Party.Active[2], 3);
    EXPECT_EQ(p.Party.Reserve[1], 5);
    EXPECT_EQ(p.Party.MemberCount, 2);
    EXPECT_EQ(p.Party.Control[1], 1);
    EXPECT_EQ(p.Party.Control[2], 2) << "slots 2..4 go back to the behaviour rules";
    EXPECT_EQ(p.PlayTime, (TPlayTime{12, 34, 56}));
    EXPECT_EQ(p.Options.FrameSkip, 3);
    EXPECT_EQ(p.Options.Controllers[2].MainButtons[0], 7);
    // The mapping has to reach the input devices too. Restoring Options alone would leave the old
    // buttons in force until something else applied them.
    EXPECT_EQ(InputData[2]->LogicalMap[0], 7) << "the controllers get the saved mapping";
    EXPECT_EQ(p.Statistics.MaxDamage, 9999);
    EXPECT_EQ(p.CurrentPartyPreset, 2);
    EXPECT_EQ(p.PartyPresets[2].MapNumber, 5);
    EXPECT_EQ(p.PartyPresets[2].Members[1], 3);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
    EXPECT_EQ(p.ShipX, 700);
    EXPECT_EQ(p.ShipY, -3);
    EXPECT_EQ(p.ShipFacing, 8);
    EXPECT_EQ(p.Switches[1], 1);
    EXPECT_EQ(p.Switches[9], 1);
    EXPECT_EQ(p.Switches[1024], 1);
    EXPECT_EQ(p.Switches[2], 0);
    EXPECT_EQ(p.Variables[1], -5);
    EXPECT_EQ(p.Variables[128], 32000);
    // Item 7 in slot 1 shows that the saved box replaces the current one. Had the two been merged,
    // the new game's item 1 would still hold that slot.
    EXPECT_EQ(p.ItemBox.FindSlot(7), 1) << "item 1 of the new game is gone; the saved box is back";
    EXPECT_EQ(p.ItemBox.Slots[256], (core::TItemBoxSlot{512, 99, 0}));

    field::TMapInfo& map = *p.Map;
    EXPECT_EQ(map.MapId, 2);
    // The active child must be the map that was loaded, or the game would go on running another
    // scene.
    EXPECT_EQ(p.ActiveChild, p.Map.get());
    EXPECT_EQ(map.EntryX, 64);
    EXPECT_EQ(map.Tint, (core::TBlendColor{1, 80, 10, 20, 30}));
    EXPECT_TRUE(map.FadeActive);
    EXPECT_EQ(map.FadeColor, (core::TBlendColor{2, 9, 8, 7, 6}));
    EXPECT_EQ(map.EncountersOff, 1);
    EXPECT_EQ(map.Player->Position, (core::TVec3{100.5f, 200.25f, 0}));
    EXPECT_EQ(map.Player->FrameTotal, 77);
    EXPECT_EQ(map.Player->Speed, 3.5f);
    ASSERT_EQ(map.Player->WalkQueue.size(), 2u);
    // The queue holds its orders through a common base, so the casts check that each record came
    // back as its own type and in its old place.
    auto* step = dynamic_cast<field::TWalkStep*>(map.Player->WalkQueue[0].get());
    auto* dest = dynamic_cast<field::TWalkDest*>(map.Player->WalkQueue[1].get());
    ASSERT_TRUE(step && dest);
    EXPECT_EQ(step->Direction, 6);
    EXPECT_EQ(step->Frames, 40);
    EXPECT_EQ(dest->TargetX, 320);
    EXPECT_EQ(dest->TargetY, -16);
    EXPECT_EQ(map.Events[2]->Position.X, 333.0f);
    EXPECT_FALSE(map.Events[2]->Visible);
    EXPECT_EQ(p.Characters[1]->Level, 42);
    EXPECT_EQ(p.Characters[1]->Experience, 987654u);
    EXPECT_EQ(p.Characters[12]->Growth.MaxHP, 31);
    EXPECT_EQ(p.Characters[3]->Equipment[2], 350);
    EXPECT_EQ(p.Characters[3]->BattleSettings.Distance, 3);
    EXPECT_EQ(p.Characters[3]->BattlesFought, 17);
}

TEST_F(SaveFiles, TheWorldMapKeepsTheShipsPositionAndFacingParkedAndAboard) {
    for (bool aboard : {false, true}) {
        SCOPED_TRACE(aboard ? "aboard" : "parked");
        TPlayInfo& p = *PlayInfo;
        // Where the ship was left: the next world map puts it there.
        p.ShipX = 700;
        p.ShipY = 800;
        p.ShipFacing = 4;
        // Map 0 is the world map. Entering it creates the ship from the three values set above.
        p.ChangeMap(0);
        ASSERT_NE(field::WorldMap, nullptr);
        field::TFieldCharaObject& ship = *field::WorldMap->Ship;
        EXPECT_EQ(ship.Position, (core::TVec3{700, 800, 0}));
        EXPECT_EQ(ship.Direction, 4u);
        if (aboard) {
            // Under way, the ship is the player actor and its place is the player's record.
            field::EventProgramBoardShip();
            // These values differ from ShipX, ShipY and ShipFacing on purpose, so the position
            // after the load tells which source was used: 500.5 from the player's record when
            // aboard, 700 from the ship's own values when parked.
            ship.Position = core::TVec3{500.5f, 600.25f, 10};
            ship.Direction = 6;
        }
        ASSERT_TRUE(SaveGame(1));
        // The ship's values and switch 253 are wiped and the world map is left, so that whatever
        // is found after the load was read from the slot.
        p.ShipX = p.ShipY = 0;
        p.ShipFacing = 2;
        p.Switches[253] = 0;
        p.ChangeMap(1);
        ASSERT_TRUE(LoadGame(1));

        ASSERT_NE(field::WorldMap, nullptr);
        const field::TFieldInfo& world = *field::WorldMap;
        EXPECT_EQ(world.AboardShip, aboard);
        // Aboard, player and ship must be one and the same object. Two objects at the same place
        // would not do, since moving the player would leave the ship behind.
        EXPECT_EQ(world.Player == world.Ship, aboard);
        // Switch 253 follows the ship: boarding turns it on, and the parked case must come back
        // with it off.
        EXPECT_EQ(p.Switches[253], aboard ? 1 : 0);
        const field::TFieldCharaObject& loaded = *world.Ship;
        EXPECT_EQ(loaded.Position.X, aboard ? 500.5f : 700.0f);
        EXPECT_EQ(loaded.Position.Y, aboard ? 600.25f : 800.0f);
        EXPECT_EQ(loaded.Direction, aboard ? 6u : 4u);
        EXPECT_TRUE(loaded.Visible);
        if (aboard) {
            EXPECT_EQ(loaded.BoardFade, 1.0f) << "under way at once, with no fade";
            ASSERT_NE(world.WalkingFigure, nullptr);
            EXPECT_FALSE(world.WalkingFigure->Visible);
        }
        // The world map is left here so that the second pass enters it afresh and places the ship
        // from the values set at its top.
        p.ChangeMap(3);
    }
}

TEST_F(SaveFiles, LoadingKeepsTheSavedActionOfAnActorWhoseGraphicIsSetAgain) {
    // The player's graphic is put back before SetGraphic, so its action survives even when the map's default
    // graphic differs; an event's graphic is set again only when it differs, and then its action restarts.
    struct Case {
        const char* Who;
        int32_t Event; // 0 the player
        int32_t Graphic;
        uint32_t Action;
        int32_t Step, Counter;
    } cases[] = {
        {"player, graphic other than the map's", 0, 3, 5, 3, 9},
        {"player, the map's own graphic", 0, 1, 5, 3, 9},
        {"event 2, its own graphic", 2, 2, 5, 3, 9},
        {"event 2, another graphic", 2, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Entering the dungeon again gives every row fresh actors, so nothing set for the row
        // before carries over.
        PlayInfo->ChangeMap(2);
        field::TMapInfo& saved = *PlayInfo->Map;
        field::TCharaObject& actor = c.Event == 0 ? *saved.Player : *saved.Events[c.Event];
        // The graphic is written as a plain field and the three action values after it, so the
        // save holds exactly this mix. Event 2 loads with graphic 2, so in the last row the saved
        // 3 differs, SetGraphic runs, and 5, 3 and 9 come back as 0, 0 and 0.
        actor.Graphic = c.Graphic;
        actor.Action = 5;
        actor.ActionStep = 3;
        actor.FrameCounter = 9;
        ASSERT_TRUE(SaveGame(10)) << c.Who;
        PlayInfo->ChangeMap(1);
        ASSERT_TRUE(LoadGame(10)) << c.Who;
        // The map is fetched anew after the load and the actors with it, since those from before
        // the map changes may no longer exist.
        field::TMapInfo& loaded = *PlayInfo->Map;
        field::TCharaObject& back = c.Event == 0 ? *loaded.Player : *loaded.Events[c.Event];
        EXPECT_EQ(back.Graphic, c.Graphic) << c.Who;
        EXPECT_EQ(back.Action, c.Action) << c.Who;
        EXPECT_EQ(back.ActionStep, c.Step) << c.Who;
        EXPECT_EQ(back.FrameCounter, c.Counter) << c.Who;
    }
}

TEST_F(SaveFiles, TheDungeonsSceneFieldsGoRoundASaveAndALoad) {
    // The view under a script's control, the entry, the tint, a fade under way, the encounters and the player's
    // place on the dungeon.
    field::TMapInfo& map = *PlayInfo->Map;
    map.FollowPlayer = 0;
    map.ScrollX = 123;
    map.ScrollY = -45;
    map.EntryX = 640;
    map.EntryY = 100;
    map.EntryFacing = 8;
    map.EntryLayer = 1;
    map.Tint = core::TBlendColor{1, 60, 0, 0, 48};
    // In order: active, kind 1, target 200, step 5 and the colour. All five are checked again
    // after the load.
    map.SetFade({true, 1, 200, 5, core::TBlendColor{1, 30, 255, 255, 255}});
    map.EncountersOff = 1;
    map.EncounterCountdown = 33;
    map.Player->Position = core::TVec3{560.0f, 336.0f, 0.0f};
    map.Player->Direction = 4;
    ASSERT_TRUE(SaveGame(12));

    // The town, with all of them otherwise.
    PlayInfo->ChangeMap(1);
    // The reference taken in the dungeon still holds, because town and dungeon share one scene
    // object. These lines therefore change the town's fields.
    map.FollowPlayer = 1;
    map.Tint = core::TBlendColor{};
    map.SetFade({});
    map.EncountersOff = 0;
    ASSERT_TRUE(LoadGame(12));
    field::TMapInfo& loaded = *PlayInfo->Map;
    EXPECT_EQ(loaded.MapId, 2);
    // The chips and the background are not among the values set above. Finding them shows that the
    // load reads the map's own files and does not just copy saved fields over the town.
    EXPECT_EQ(loaded.ChipBox.ChipCount(), 21);
    EXPECT_NE(loaded.Background, nullptr);
    // The view is where it was saved; the event pass that ends the load finds no event running and gives the
    // view back to the player.
    EXPECT_EQ((std::array{loaded.ScrollX, loaded.ScrollY, int32_t(loaded.FollowPlayer)}), (std::array{123, -45, 1}));
    // The running game can no longer show what was saved here, as the view has gone back to the
    // player, so the byte itself is read: FollowPlayer is byte 10 of the map's record.
    EXPECT_EQ(uint8_t(SlotBytes(12)[37 * 256 + 10]), 0) << "saved with the script's view";
    EXPECT_EQ((std::array{loaded.EntryX, loaded.EntryY, int32_t(loaded.EntryFacing), int32_t(loaded.EntryLayer)}),
              (std::array{640, 100, 8, 1}));
    EXPECT_EQ(loaded.Tint, (core::TBlendColor{1, 60, 0, 0, 48}));
    EXPECT_TRUE(loaded.FadeActive);
    EXPECT_EQ((std::array{loaded.FadeKind, loaded.FadeTarget, loaded.FadeStep}), (std::array<uint8_t, 3>{1, 200, 5}));
    EXPECT_EQ(loaded.FadeColor, (core::TBlendColor{1, 30, 255, 255, 255}));
    EXPECT_EQ(loaded.EncountersOff, 1);
    EXPECT_EQ(loaded.EncounterCountdown, 33);
    EXPECT_EQ((std::array{loaded.Player->Position.X, loaded.Player->Position.Y}), (std::array{560.0f, 336.0f}));
    EXPECT_EQ(loaded.Player->Direction, 4u);
    // A flag left on would mean that the load had stopped halfway.
    EXPECT_FALSE(loaded.Loading);
    EXPECT_EQ(PlayInfo->Music->CurrentBgm, 3);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(SaveFiles, ARoundTripKeepsTheActorsWithTheirActionsGraphicsFlagBytesAndWalkOrders) {
    // The player and events 1 and 3 of the dungeon, each in its own graphic so that loading keeps its action.
    struct TActor {
        int32_t Event; // 0 the player
        float X, Y;
        int32_t Graphic;
        uint32_t Action, Facing;
        int32_t Step, Counter, Total;
        uint8_t Layer, Looping, PassThrough, Immobile;
        bool Visible;
    } actors[] = {
        {0, 150.25f, 99.5f, 3, 6, 6, 1, 5, 321, 2, 0, 1, 1, true},
        {1, 40.0f, 300.0f, 1, 12, 2, 0, 17, 9, 1, 1, 0, 0, false},
        {3, -8.0f, 1000.75f, 3, 14, 4, 0, 2, 4000, 3, 2, 5, 9, true},
    };
    field::TMapInfo& map = *PlayInfo->Map;
    // The same lookup serves the map before the save and the one after the load, so each row of
    // the table is written to and compared with the same actor.
    const auto actorOf = [](field::TMapInfo& m, int32_t event) -> field::TCharaObject& {
        return event == 0 ? *m.Player : *m.Events[event];
    };
    for (const TActor& a : actors) {
        field::TCharaObject& c = actorOf(map, a.Event);
        // The graphic goes first, because setting one restarts the action and would undo
        // SetAction.
        c.SetGraphic(a.Graphic);
        c.SetAction(a.Action, a.Step);
        c.Position.X = a.X;
        c.Position.Y = a.Y;
        c.Direction = a.Facing;
        c.FrameCounter = a.Counter;
        c.FrameTotal = a.Total;
        c.Layer = a.Layer;
        c.Looping = a.Looping;
        c.PassThrough = a.PassThrough;
        c.Immobile = a.Immobile;
        c.Visible = a.Visible;
        c.LastState = c.CurrentMotion();
        // The previous position is moved 4 to the left to differ from the current one. For the
        // player it is 146.25 against 150.25, so a load that filled both from one field would be
        // noticed.
        c.LastState.Position.X -= 4;
    }
    field::TCharaObject& player = *map.Player;
    player.WalkQueue.push_back(std::make_unique<field::TWalkStep>(&player, 4, 12));
    // The chase points at another actor. It still takes up a record in the file, though the load
    // does not bring it back.
    player.WalkQueue.push_back(std::make_unique<field::TWalkChase>(&player, map.Events[1]));
    player.WalkQueue.push_back(std::make_unique<field::TWalkDest>(&player, 300, 40));
    // A counter of 7 lets the test tell a restored counter from one that starts again at 0.
    for (auto& order : player.WalkQueue)
        order->Counter = 7;
    map.Events[3]->WalkQueue.push_back(std::make_unique<field::TWalkDest>(map.Events[3], 10, -20));
    ASSERT_TRUE(SaveGame(6));

    // The player's record, its three walk records, then events 1, 2 and 3.
    const std::string bytes = SlotBytes(6);
    // The player is record 38 and its orders are 39 to 41, which puts event 1 at 42, event 2 at 43
    // and event 3 at 44. Event 3's own order follows at 45 and moves none of these.
    for (auto [a, record] : {std::pair{&actors[0], 38}, std::pair{&actors[1], 42}, std::pair{&actors[2], 44}}) {
        const size_t at = size_t(record) * 256;
        // The three flags are neighbouring bytes and are kept as numbers, not cut down to 0 or 1:
        // event 3 has 2, 5 and 9.
        EXPECT_EQ((std::array{uint8_t(bytes[at + 161]), uint8_t(bytes[at + 162]), uint8_t(bytes[at + 163])}),
                  (std::array{a->Looping, a->PassThrough, a->Immobile}))
            << "Looping, PassThrough and Immobile of actor " << a->Event;
    }

    PlayInfo->ChangeMap(1);
    ASSERT_TRUE(LoadGame(6));
    ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    field::TMapInfo& loaded = *PlayInfo->Map;
    for (const TActor& a : actors) {
        SCOPED_TRACE("actor " + std::to_string(a.Event));
        const field::TCharaObject& c = actorOf(loaded, a.Event);
        EXPECT_EQ((std::array{c.Position.X, c.Position.Y, c.LastState.Position.X}), (std::array{a.X, a.Y, a.X - 4}));
        EXPECT_EQ((std::array{c.Action, c.Direction}), (std::array{a.Action, a.Facing}));
        EXPECT_EQ((std::array{c.ActionStep, c.FrameCounter, c.FrameTotal, c.Graphic}),
                  (std::array{a.Step, a.Counter, a.Total, a.Graphic}));
        EXPECT_EQ((std::array{c.Layer, c.Looping, c.PassThrough, c.Immobile}),
                  (std::array{a.Layer, a.Looping, a.PassThrough, a.Immobile}));
        EXPECT_EQ(c.Visible, a.Visible);
        EXPECT_NE(c.Script(a.Action), nullptr) << "the character file is read again";
    }
    const auto& orders = loaded.Player->WalkQueue;
    // Three orders were saved and two come back, with the ones before and after the chase moving
    // together. The size has to be right before the elements are used.
    ASSERT_EQ(orders.size(), 2u) << "the chase is not kept";
    const auto* step = dynamic_cast<const field::TWalkStep*>(orders[0].get());
    const auto* dest = dynamic_cast<const field::TWalkDest*>(orders[1].get());
    ASSERT_TRUE(step && dest);
    EXPECT_EQ((std::array{int32_t(step->Direction), int32_t(step->Frames), dest->TargetX, dest->TargetY}),
              (std::array{4, 12, 300, 40}));
    EXPECT_EQ((std::array{step->Counter, dest->Counter}), (std::array<uint16_t, 2>{0, 0})) << "orders start again";
    // The order must belong to the loaded player, since the actor it was made for may be gone
    // after the map changes.
    EXPECT_EQ(step->Owner, loaded.Player);
    ASSERT_EQ(loaded.Events[3]->WalkQueue.size(), 1u);
    const auto* eventDest = dynamic_cast<const field::TWalkDest*>(loaded.Events[3]->WalkQueue[0].get());
    ASSERT_NE(eventDest, nullptr);
    EXPECT_EQ((std::array{eventDest->TargetX, eventDest->TargetY}), (std::array{10, -20}));
    EXPECT_TRUE(loaded.Events[2]->WalkQueue.empty());
}

TEST_F(SaveFiles, VersionsChooseTheLayout) {
    PlayInfo->Money = 777;
    ASSERT_TRUE(SaveGame(4));
    std::string bytes = SlotBytes(4);

    struct Case {
        std::string version;
        bool current;
        std::string shown;
    } cases[] = {{"1.1", true, "1.1"}, {"1.0b", true, "1.0b"}, {"1.0a", true, "1.0a"}, {"0.9", false, "1.0"}};
    for (const auto& c : cases) {
        std::string file = bytes;
        // A current file gets its first 9 bytes rewritten: a length byte, the text and zeros up to
        // 8 characters, so "1.0b" is 4, four characters and four zeros. "0.9" is written nowhere:
        // a file without the version record is recognised by that lack and is shown as "1.0".
        if (!c.current)
            file = file.substr(256); // the older layout lacks the version record
        else
            file.replace(0, 9,
                         std::string(1, char(c.version.size())) + c.version + std::string(8 - c.version.size(), '\0'));
        Tree.Write("save/save5.dat", file);
        TSaveSlotInfo info;
        ASSERT_TRUE(ReadSaveSummary(5, info)) << c.version;
        EXPECT_EQ(info.Version, c.shown);
        EXPECT_EQ(info.Money, 777) << c.version;
        EXPECT_EQ(info.Members[0], 1);
        // The summary has been read by now without touching the game. Money is cleared so that the
        // 777 below must come from the load.
        PlayInfo->Money = 0;
        ASSERT_TRUE(LoadGame(5)) << c.version;
        EXPECT_EQ(PlayInfo->Money, 777) << c.version;
    }
}

TEST_F(SaveFiles, TheOlderLayoutTurnsWeakFogOffOnceTheMapIsEntered) {
    PlayInfo->Options.WorldMapBlur = 2;
    // Saved while no song plays, so the slot names no song and stays readable without them.
    PlayInfo->Music->PlayBGM(0);
    ASSERT_TRUE(SaveGame(6));
    // Cutting off the first record turns the slot into the older layout.
    Tree.Write("save/save6.dat", SlotBytes(6).substr(256));
    // Without songs, entering the map reports its song: the box shows the options as the map is entered.
    std::filesystem::remove_all(Tree.Path() / "data/music");
    // Songs can be loose files or part of "music.exd", so both have to go before the map's song is
    // reported as missing.
    std::filesystem::remove(Tree.Path() / "data/music.exd");
    std::vector<int> blurWhileEntering;
    platform::SetMessageBoxHandler(
        [&](const std::string&) { blurWhileEntering.push_back(PlayInfo->Options.WorldMapBlur); });
    const bool loaded = LoadGame(6);
    // The usual handler goes back before the ASSERT. The other one refers to a local list, and a
    // failed ASSERT would leave the test with that handler still in place.
    platform::SetMessageBoxHandler([this](const std::string& text) { Boxes.push_back(text); });
    ASSERT_TRUE(loaded);
    // The list has one entry, so exactly one box came up. The change from 2 to 3 is made after the
    // map is entered, or a 3 would stand here.
    EXPECT_EQ(blurWhileEntering, (std::vector<int>{2})) << "the saved option stands while the map is entered";
    EXPECT_EQ(PlayInfo->Options.WorldMapBlur, 3);
}

TEST_F(SaveFiles, ADamagedSlotIsUnreadableAndChangesNothing) {
    FillState();
    ASSERT_TRUE(SaveGame(7));
    const std::string good = SlotBytes(7);
    std::string tooManyEvents = good;
    // The count is stored low byte first, so FF 7F reads as 0x7FFF, or 32767. Record 37 is the
    // map's.
    tooManyEvents[37 * 256 + 40] = char(0xFF); // EventCount 0x7FFF > 256
    tooManyEvents[37 * 256 + 41] = char(0x7F);
    std::string badParty = good;
    badParty[256 + 4] = 9; // Joined[1] must be 0 or 1
    // The first cut falls inside record 3 and the second after record 39, where event 1 ends. 5000
    // bytes are no whole number of records, and the last file is empty. The other two have the
    // full length and one bad value each.
    const std::string files[] = {
        good.substr(0, 1000), good.substr(0, 40 * 256), std::string(5000, '\x5A'), tooManyEvents, badParty, ""};
    // The slot holds 123456, so a load that wrote even part of its data before finding the damage
    // would show up here.
    PlayInfo->Money = 5;
    for (const auto& f : files) {
        Tree.Write("save/save8.dat", f);
        EXPECT_FALSE(LoadGame(8)) << f.size();
        EXPECT_EQ(PlayInfo->Money, 5) << "nothing of the game changed";
        TSaveSlotInfo info;
        // The summary must fail for the empty file and for the bad party in record 1. Nothing is
        // required of it for the others, whose damage may lie beyond what it reads.
        if (f.size() < 512 || f == badParty) {
            EXPECT_FALSE(ReadSaveSummary(8, info)) << f.size();
        }
    }
    EXPECT_FALSE(LoadGame(9)) << "a slot without a file";
    EXPECT_EQ(ReadSaveVersion(9), "");
    EXPECT_TRUE(Boxes.empty()) << "damaged slots are no failure reports";
}

TEST_F(SaveFiles, ASongThatIsNotThereOrAPositionThatIsNoNumberMakesTheSlotUnreadable) {
    ASSERT_TRUE(SaveGame(10));
    const std::string good = SlotBytes(10);
    // Makes a copy of the intact slot with one value overwritten. The type of the value decides
    // how many bytes change, which is why the songs are given as int32_t.
    auto with = [&](size_t offset, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    // The song is at byte 480, in the record of the party and the money, while the actors start at
    // bytes 9728 and 9984. A bad song therefore spoils the summary too, and a bad position in an
    // actor's record does not.
    constexpr size_t music = 256 + 224, player = 38 * 256, firstEvent = 39 * 256;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::string bytes;
        bool summaryReadable;
        const char* damage;
    } cases[] = {
        {"song 4, which the demo tree lacks", with(music, int32_t(4)), false, "song 4 is not in the data tree"},
        {"song 99", with(music, int32_t(99)), false, "song 99"},
        {"song -1", with(music, int32_t(-1)), false, "song -1"},
        {"the player's x is NaN", with(player + 8, nan), true, "not a finite number"},
        {"the player's vertical speed is infinite", with(player + 24, inf), true, "not a finite number"},
        {"the player's acceleration is infinite", with(player + 40, -inf), true, "not a finite number"},
        {"the player's previous position is NaN", with(player + 84 + 4, nan), true, "not a finite number"},
        {"the player's previous velocity is NaN", with(player + 84 + 12, nan), true, "not a finite number"},
        {"the player's speed is NaN", with(player + 168, nan), true, "the speed is not a finite number"},
        {"event 1's z is infinite", with(firstEvent + 16, inf), true, "not a finite number"},
    };
    // The span only looks into the string, so the string has to outlive its use. Both "good" and
    // the rows of the table do.
    auto bytesOf = [](const std::string& s) { return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    // The intact slot must pass first, so that each refusal below is due to the one value that was
    // changed.
    EXPECT_EQ(SaveSlotDamage(bytesOf(good)), std::nullopt);
    PlayInfo->Money = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A slot without damage turns into an empty text here. None of the expected words is found
        // in it, so a missed fault fails the check as well.
        EXPECT_NE(SaveSlotDamage(bytesOf(c.bytes)).value_or("").find(c.damage), std::string::npos);
        Tree.Write("save/save11.dat", c.bytes);
        EXPECT_FALSE(LoadGame(11));
        EXPECT_EQ(PlayInfo->Money, 5) << "nothing of the game changed";
        TSaveSlotInfo info;
        EXPECT_EQ(ReadSaveSummary(11, info), c.summaryReadable);
    }
    // Songs that are there, as a loose file (1) or in "music.exd" (2, 3 and 11), and no song at all (the map's own
    // plays then).
    for (int32_t song : {1, 2, 3, 11, 0}) {
        SCOPED_TRACE(song);
        Tree.Write("save/save11.dat", with(music, song));
        EXPECT_TRUE(LoadGame(11));
        // With song 0 the map chooses what plays, so no number is expected.
        if (song != 0) {
            EXPECT_EQ(PlayInfo->Music->CurrentBgm, song);
        }
    }
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(SaveFiles, TheSystemFileCarriesTheOptionsAndDamagedValuesGiveDefaults) {
    PlayInfo->Options.FrameSkip = 4;
    PlayInfo->Options.MusicVolume = 11;
    PlayInfo->Options.Controllers[1].ExtraButtons[3] = 6;
    ASSERT_TRUE(SaveSystemFile());
    PlayInfo->Options = TOptions{};
    ASSERT_TRUE(LoadSystemFile());
    EXPECT_EQ(PlayInfo->Options.FrameSkip, 4);
    EXPECT_EQ(PlayInfo->Options.MusicVolume, 11);
    // Loading the system file passes the buttons on to the devices. ExtraButtons[3] arrives at
    // place 15, which is 12 + 3.
    EXPECT_EQ(InputData[1]->LogicalMap[15], 6);

    std::string sys = Tree.Read("save/savesys.dat");
    sys[91] = 0;              // frame skip 0 would divide by zero in the frame-skip rule
    sys[91 + 11] = char(200); // music volume out of range
    Tree.Write("save/savesys.dat", sys);
    ASSERT_TRUE(LoadSystemFile());
    EXPECT_EQ(PlayInfo->Options.FrameSkip, 1);
    // Each bad value is replaced by its own default, 200 by 8 here, and the rest of the file still
    // counts.
    EXPECT_EQ(PlayInfo->Options.MusicVolume, 8);
    EXPECT_EQ(PlayInfo->Options.Controllers[1].ExtraButtons[3], 6) << "sound values are kept";

    Tree.Write("save/savesys.dat", "short");
    // A file that is too short still counts as loaded and gives the defaults, whereas a missing
    // file makes the call return false.
    ASSERT_TRUE(LoadSystemFile());
    EXPECT_EQ(PlayInfo->Options.FrameSkip, 1);
    std::filesystem::remove(Tree.Path() / "save/savesys.dat");
    EXPECT_FALSE(LoadSystemFile());
}

TEST_F(SaveFiles, ASaveFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    // A plain file now has the folder's name, so the folder cannot be created.
    Tree.Write("save", "a file in the folder's place");
    EXPECT_FALSE(SaveGame(1));
    // The count must hold before Boxes[0] is read, and it also shows that the failure is reported
    // once and not again for each file.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], rtl::SJ("セーブデータ用フォルダを作成できません"));
    // A failed save is no reason to stop: the player is told and the game runs on.
    EXPECT_FALSE(core::HaltRequested) << "play goes on";
}
