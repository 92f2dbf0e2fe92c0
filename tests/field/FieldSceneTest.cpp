// The field scene in the running game on the demo tree: the order of its frame and of a map load from a
// recording, what a frozen scene still does, the view, the controller (the menu and the action button, the
// dash modes), the fade, the player's graphic and the map's song, its keys, and a battle and back. (The windows
// taking its input while they show: TownWindowsTest.)
#include "ActorFixture.h"

#include "game/uFieldWindow.h"
#include "game/uFieldWindowEvents.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Device.h"
#include "rtl/Numeric.h"
#include "support/HeadlessGame.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::input::FirstPadDevice;

// What reached the scene's parts, in order, each with the colour of the screen's top-left pixel at that moment.
struct TLog {
    void Note(const std::string& what) {
        const uint32_t pixel = Device ? Device->BackBuffer().At(0, 0) & 0xFFFFFFu : 0;
        Entries.push_back(what);
        Pixels.push_back(pixel);
    }
    platform::gfx::Device* Device = nullptr;
    std::vector<std::string> Entries;
    std::vector<uint32_t> Pixels;
};

// A field window that notes its steps.
template <typename TWindow> class TNotedWindow : public TWindow {
public:
    TNotedWindow(TLog& log, std::string name, int32_t x, int32_t y, int32_t w, int32_t h)
        : TWindow(x, y, w, h), Log(log), Name(std::move(name)) {}
    void Step() override {
        Log.Note(Name);
        TWindow::Step();
    }
    TLog& Log;
    std::string Name;
};

// The field scene with its operations noted.
class TNotedMap : public field::TMapInfo {
public:
    explicit TNotedMap(TLog& log) : Log(log) {}
    void Input() override {
        Log.Note("input");
        TMapInfo::Input();
    }
    void UpdateEvents() override {
        Log.Note("events");
        TMapInfo::UpdateEvents();
    }
    void ProcessWalkQueues() override {
        Log.Note("walk queues");
        TMapInfo::ProcessWalkQueues();
    }
    void Update() override {
        Log.Note("actors");
        TMapInfo::Update();
    }
    void ScrollView() override {
        Log.Note("view");
        TMapInfo::ScrollView();
    }
    void Draw() override {
        Log.Note("draw");
        TMapInfo::Draw();
    }
    void CountEncounter() override { Log.Note("encounters"); }
    void LoadEventFile(const std::string& path) override {
        Log.Note("event file " + path.substr(path.find("map\\event")));
        OnEventFile();
        TMapInfo::LoadEventFile(path);
    }
    int32_t PlayerGraphic(int32_t preset) const override {
        Log.Note("player graphic " + std::to_string(preset));
        OnPlayerGraphic();
        return TMapInfo::PlayerGraphic(preset);
    }
    int32_t MusicNumber() const override {
        Log.Note("song");
        return TMapInfo::MusicNumber();
    }
    TLog& Log;
    std::function<void()> OnEventFile = [] {}, OnPlayerGraphic = [] {};
};

class FieldScene : public kvtest::THeadlessGame {
protected:
    void SetUp() override {
        THeadlessGame::SetUp();
        Start(&Pad);
        game::PlayInfo->NewGame();
        // The first frame's event pass releases the input block of the map change.
        StepFrames(1);
        ASSERT_TRUE(Boxes.empty()) << Boxes.front();
    }
    game::TPlayInfo& Play() const { return *game::PlayInfo; }
    field::TMapInfo& Map() const { return *game::PlayInfo->Map; }
    platform::input::TDeviceState& Pad1() { return Pad.State(FirstPadDevice); }
    // The noted scene in place of the root object's, on `map` at the player's entry.
    TNotedMap& UseNotedMap(int32_t map) {
        Log.Device = &Form->Device();
        auto noted = std::make_unique<TNotedMap>(Log);
        TNotedMap& m = *noted;
        m.EntryX = m.EntryY = 400;
        m.LoadMap(map, false);
        Play().Map = std::move(noted);
        Play().ActiveChild = &m;
        Log = TLog{&Form->Device(), {}, {}};
        return m;
    }

    platform::input::TFixedInputBackend Pad;
    TLog Log;
};

} // namespace

namespace {
class FieldView : public fieldtest::ActorMap {};
} // namespace

TEST_F(FieldView, TheViewCentresOnThePlayerWithinABoundedMapAndFollowsAScriptOtherwise) {
    struct Case {
        const char* What;
        int32_t Columns, Rows;
        bool Wrap;
        float X, Y;
        int32_t ScrollX, ScrollY;
    } cases[] = {
        {"a map narrower than the screen keeps its corner at 0", 10, 10, false, 5000.0f, 300.5f, 0, 0},
        {"at the near edges", 40, 30, false, 100.0f, 100.0f, 0, 0},
        {"inside", 40, 30, false, 700.9f, 500.2f, 380, 260},
        {"at the far edges", 40, 30, false, 1270.0f, 950.0f, 640, 480},
        {"a wrapping map goes below 0", 10, 10, true, 100.0f, 50.0f, -220, -190},
        {"and past its far edge", 10, 10, true, 310.0f, 300.0f, -10, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string row = "1";
        for (int32_t x = 1; x < c.Columns; ++x)
            row += " 1";
        Use(fieldtest::GridMap({std::vector<std::string>(size_t(c.Rows), row)}, c.Wrap));
        Map->Player = &Walker(c.X, c.Y);
        Map->FollowPlayer = 1;
        Map->ScrollView();
        EXPECT_EQ((std::array{Map->ScrollX, Map->ScrollY}), (std::array{c.ScrollX, c.ScrollY}));

        // A script moves the view by its steps for its frames, whatever the player does.
        Map->FollowPlayer = 0;
        Map->ScrollStepX = 5;
        Map->ScrollStepY = -3;
        Map->ScrollFrames = 2;
        for (int32_t f = 0; f < 4; ++f)
            Map->ScrollView();
        EXPECT_EQ((std::array{Map->ScrollX, Map->ScrollY, Map->ScrollFrames}),
                  (std::array{c.ScrollX + 10, c.ScrollY - 6, 0}));
    }
}

TEST_F(FieldScene, AFrameGoesFromTheInputToTheWindowsWithThePlaceNameUnderTheFade) {
    TNotedMap& map = UseNotedMap(1);
    // The tint and the fade cover the whole screen, each in a colour of its own.
    map.Tint = core::TBlendColor{1, 255, 255, 0, 0};
    map.FadeColor = core::TBlendColor{1, 255, 0, 0, 255};
    map.MessageWindow1 = std::make_unique<TNotedWindow<game::TMessageWindow>>(Log, "message 1", 79, 40, 582, 110);
    map.MessageWindow2 = std::make_unique<TNotedWindow<game::TMessageWindow>>(Log, "message 2", 79, 330, 582, 110);
    map.SelectWindow = std::make_unique<TNotedWindow<game::TSelectWindow>>(Log, "choice", 117, 240, 406, 108);
    map.NoticeWindow = std::make_unique<TNotedWindow<game::TNoticeWindow>>(Log, "notice", 117, 218, 406, 44);
    TNotedWindow<game::TLocationWindow> location(Log, "place name", 177, 32, 286, 44);
    map.LocationWindow = &location;

    const std::vector<std::string> order = {"input",      "events",     "walk queues", "actors",    "view",   "draw",
                                            "encounters", "place name", "message 1",   "message 2", "choice", "notice"};
    StepFrames(1);
    EXPECT_EQ(Log.Entries, order);
    EXPECT_EQ(Log.Pixels[7], 0xFF0000u) << "the place name comes after the tint";
    EXPECT_EQ(Log.Pixels[8], 0x0000FFu) << "the windows after the fade";

    // Frozen, the scene still takes its input, follows the player with its view, draws, fills its tint and fade
    // and steps its windows; no event runs and nothing moves.
    map.Frozen = true;
    Pad1().X = 1;
    map.Player->Position.X = 900;
    Log.Entries.clear();
    Log.Pixels.clear();
    StepFrames(3);
    Pad1().X = 0;
    const std::vector<std::string> frozen = {"input",     "view",      "draw",   "encounters", "place name",
                                             "message 1", "message 2", "choice", "notice"};
    EXPECT_EQ(std::vector<std::string>(Log.Entries.begin(), Log.Entries.begin() + 9), frozen);
    EXPECT_EQ(Log.Pixels[4], 0xFF0000u) << "the tint still fills the screen";
    EXPECT_EQ(Log.Pixels[5], 0x0000FFu) << "and the fade over it";
    EXPECT_EQ(map.Player->Position.X, 900.0f);
    EXPECT_EQ(map.ScrollX, 900 - 320);
    map.LocationWindow = nullptr;
}

TEST_F(FieldScene, AMapLoadClearsTheCacheLoadsTheMapReadsTheEventsResetsTheWindowsThenMakesThePlayer) {
    TNotedMap& map = UseNotedMap(1);
    render::TSurfaceBox& cache = *Play().SurfaceBox;
    // What the town left: a message shown, a notice, the place name, an event running.
    game::TMessageBinding message;
    map.MessageWindow1->Owner = &message;
    map.NoticeWindow->Text = "notice";
    map.NoticeWindow->Active = true;
    Play().LocationWindow->Shown = true;
    map.RunningEvent = 5;
    map.EntryX = 100;
    map.EntryY = 200;
    map.EntryFacing = 6;
    std::vector<std::string> atEventFile, atPlayer;
    map.OnEventFile = [&] {
        atEventFile = {std::to_string(cache.GraphicSets.size()),
                       std::to_string(map.ChipBox.ChipCount()),
                       map.Background ? "background" : "none",
                       std::to_string(map.Actors.size()),
                       std::to_string(map.RunningEvent),
                       message.Done ? "message done" : "message on",
                       map.MessageWindow1->Owner ? "bound" : "free"};
    };
    map.OnPlayerGraphic = [&] {
        atPlayer = {std::to_string(cache.GraphicSets.size()), std::to_string(map.Actors.size()),
                    map.MessageWindow1->Owner ? "bound" : "free", map.NoticeWindow->Text,
                    Play().LocationWindow->Shown ? "place name" : "no place name"};
    };
    rtl::RandSeed = 5;
    const int32_t countdown = (6 + rtl::Random(7)) * 3;
    rtl::RandSeed = 5;
    map.LoadMap(2, false);

    EXPECT_EQ(Log.Entries, (std::vector<std::string>{"event file map\\event\\event2", "player graphic -1", "view",
                                                     "events", "song"}));
    // At the event file: only the chip set's sprite set in the emptied cache, the chips and the background
    // loaded, no actor left, no event running, the message ended but still bound.
    EXPECT_EQ(atEventFile, (std::vector<std::string>{"1", "21", "background", "0", "0", "message done", "bound"}));
    // Before the player's graphic: the field's and the camp menu's sets back in the cache, the player and the
    // twelve followers made, the windows reset.
    EXPECT_EQ(atPlayer, (std::vector<std::string>{"3", "19", "free", "", "no place name"}));
    EXPECT_EQ(map.EncounterCountdown, countdown);
    EXPECT_EQ(map.Player->Graphic, 1);
    EXPECT_EQ((std::array{map.Player->Position.X, map.Player->Position.Y}), (std::array{100.0f, 200.0f}));
    EXPECT_EQ(map.Player->Direction, 6u);
    for (int32_t f = 1; f <= 12; ++f) {
        ASSERT_NE(map.Followers[f], nullptr);
        EXPECT_FALSE(map.Followers[f]->Visible);
    }
    EXPECT_EQ(map.Actors[0].get(), map.Events[1]) << "the dungeon's six events come first";
    EXPECT_EQ(map.Actors[6].get(), map.Player);
    EXPECT_EQ(map.ScrollX, 0) << "the view follows the player at once";
    EXPECT_EQ(Play().Music->CurrentBgm, 3);
    EXPECT_NE(Play().StatusInfo->ObjectSprites, nullptr) << "the camp menu's set is loaded again";
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(FieldScene, TheSongOfARunningEventOutlastsAMapLoad) {
    // An event of the town plays song 2 of its own and runs on: the pass keeps EventMusic.
    class TSingingMap : public field::TMapInfo {
    public:
        void UpdateEvents() override { EventMusic = Song; }
        int32_t Song = 2;
    };
    auto singing = std::make_unique<TSingingMap>();
    TSingingMap& map = *singing;
    Play().Map = std::move(singing);
    Play().ActiveChild = &map;
    Play().Music->PlayBGM(11);
    map.LoadMap(2, false);
    EXPECT_EQ(Play().Music->CurrentBgm, 11);
    map.Song = -1;
    map.LoadMap(2, false);
    EXPECT_EQ(Play().Music->CurrentBgm, 3);
}

TEST_F(FieldScene, TheMenuButtonOpensTheCampMenuAndTheActionButtonCountsInTheSameFrame) {
    Pad1().Buttons[0] = true;
    Pad1().Buttons[1] = true;
    Pad1().X = 1;
    const float x = Map().Player->Position.X;
    StepFrames(1);
    EXPECT_TRUE(Map().ActionPressed);
    EXPECT_EQ(Play().ActiveChild, Play().StatusInfo.get());
    EXPECT_EQ(game::MenuController, 1);
    EXPECT_EQ(Map().Player->Velocity.X, 0.0f) << "the player does not set off in the frame the menu opens";
    EXPECT_EQ(Map().Player->Position.X, x);
    EXPECT_FALSE(game::MainInput->ButtonPressed(0, 1)) << "the buttons were reset";
}

TEST_F(FieldScene, TheDashModeDecidesWhenThePlayerRuns) {
    struct Case {
        uint8_t DashMode;
        bool RunHeld, ToggleOn;
        float Speed; // x per frame
        bool Running;
    } cases[] = {
        {1, false, false, 4.0f, false}, {1, true, false, 7.0f, true},   {2, false, false, 7.0f, true},
        {2, true, false, 4.0f, false},  {3, false, false, 4.0f, false}, {3, false, true, 7.0f, true},
        {3, true, false, 7.0f, true}, // the press turns the switch on
        {3, true, true, 4.0f, false}, // and off
        {0, true, false, 4.0f, false},  {4, false, true, 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.DashMode) + (c.RunHeld ? " held" : "") + (c.ToggleOn ? " on" : ""));
        Play().Options.DashMode = c.DashMode;
        Play().Switches[1019] = c.ToggleOn ? 1 : 0;
        Map().Player->Running = false;
        Pad1().Buttons[2] = c.RunHeld;
        Pad1().X = 1;
        const float x = Map().Player->Position.X;
        StepFrames(1);
        // Several short steps make up a frame's way: the sum is a little off the speed.
        EXPECT_NEAR(Map().Player->Position.X - x, c.Speed, 0.001f);
        EXPECT_EQ(Map().Player->Running, c.Running);
        if (c.DashMode == 3) {
            EXPECT_EQ(Play().Switches[1019] != 0, c.Running);
        }
        Pad.ReleaseAll();
        StepFrames(1);
    }
    // Another mode keeps the running flag as it was.
    Play().Options.DashMode = 5;
    Map().Player->Running = true;
    Pad1().X = 1;
    StepFrames(1);
    EXPECT_TRUE(Map().Player->Running);
}

TEST_F(FieldScene, ThePlayersGraphicComesFromThePresetAndTheSongFromTheMap) {
    game::TPlayInfo& p = Play();
    p.PartyPresets[2].Members[1] = 3;
    p.PartyPresets[3].Members[1] = 0;
    Map().Player->Graphic = 2;
    struct Case {
        int32_t Preset, Current, Graphic;
    } cases[] = {
        {2, 0, 3},  // the preset's first member
        {3, 0, 1},  // none there: 1
        {0, 2, 2},  // the player's own graphic
        {-1, 2, 3}, // the current preset
        {-1, 0, 2},
    };
    for (const Case& c : cases) {
        p.CurrentPartyPreset = uint8_t(c.Current);
        EXPECT_EQ(Map().PlayerGraphic(c.Preset), c.Graphic) << c.Preset << ", current " << c.Current;
    }
    Map().Player->Graphic = 0;
    EXPECT_EQ(Map().PlayerGraphic(0), 1) << "a player without a graphic";

    struct Song {
        int32_t MapId;
        uint8_t Switch74;
        int32_t Number;
    } songs[] = {{1, 0, 1}, {50, 0, 1}, {50, 1, 2}, {51, 1, 1}};
    for (const Song& s : songs) {
        Map().MapId = s.MapId;
        p.Switches[74] = s.Switch74;
        EXPECT_EQ(Map().MusicNumber(), s.Number) << "map " << s.MapId << ", switch 74 " << int(s.Switch74);
    }
}

TEST_F(FieldScene, TheFadeMovesItsAlphaToTheTargetAndWaitsForAMapChange) {
    struct Case {
        uint8_t Kind, From, Target, Step;
        std::vector<int32_t> Alphas; // after each step while it is active
        core::TBlendColor Last;
    } cases[] = {
        {1, 0, 100, 40, {40, 80, 100}, {1, 100, 255, 255, 255}},
        {0, 200, 0, 90, {110, 20, 0}, {1, 0, 0, 0, 0}},
        {2, 250, 255, 10, {255}, {1, 255, 0, 0, 0}}, // passing the target stops at it
        {1, 7, 7, 3, {7}, {1, 7, 255, 255, 255}},
    };
    field::TMapInfo& map = Map();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.Target));
        map.FadeKind = c.Kind;
        map.FadeTarget = c.Target;
        map.FadeStep = c.Step;
        map.FadeColor = core::TBlendColor{3, c.From, 9, 9, 9};
        map.FadeActive = true;
        std::vector<int32_t> alphas;
        for (int32_t n = 0; n < 10 && map.FadeActive; ++n) {
            map.StepFade();
            alphas.push_back(map.FadeColor.A);
        }
        EXPECT_EQ(alphas, c.Alphas);
        EXPECT_FALSE(map.FadeActive);
        EXPECT_EQ(map.FadeColor, c.Last);
    }
    // A pending map change holds the fade as it is.
    map.FadeColor = core::TBlendColor{3, 50, 9, 9, 9};
    map.FadeKind = 1;
    map.FadeTarget = 255;
    map.FadeStep = 20;
    map.FadeActive = true;
    Play().MapChangeRequest = 1;
    map.StepFade();
    EXPECT_EQ(map.FadeColor, (core::TBlendColor{3, 50, 9, 9, 9}));
    Play().MapChangeRequest = 0;
    map.StepFade();
    EXPECT_EQ(map.FadeColor, (core::TBlendColor{1, 70, 255, 255, 255}));
}

TEST_F(FieldScene, TheKeysGiveTheDebugItemsAndAskForTheTitleAndNoOtherKeyActs) {
    Form->FormKeyDown(118);
    for (int32_t item : {60, 61, 62})
        EXPECT_EQ(Play().ItemBox.Slots[Play().ItemBox.FindSlot(item)].Count, 99) << item;
    // F6 and F9 stood in for a battle and a gate before events had them.
    for (uint16_t key : {117, 119, 120})
        Form->FormKeyDown(key);
    EXPECT_EQ(Play().MapChangeRequest, 0);
    EXPECT_EQ(Play().BattleStartRequest, 0);
    EXPECT_FALSE(Map().Busy);
    Form->FormKeyDown(123);
    EXPECT_EQ(Play().ReturnToTitleRequest, 1);
}

TEST_F(FieldScene, ABattleKeepsTheMapAndGivesItBackWithItsPicturesAndOneFrameWithoutInput) {
    game::TPlayInfo& p = Play();
    field::TMapInfo* map = p.Map.get();
    map->Player->Position.X = 500;
    // Asked for as an event's battle command asks.
    game::TBattleRequest request;
    field::FillRequestParty(request, p.Party);
    game::FillEnemySlots(request, p.EnemyParties[1]);
    game::SetEventBattleRules(request, 0, 1, 11, 1, true);
    p.RequestBattle(request);
    ASSERT_TRUE(map->Busy);
    for (int32_t f = 0; f < 400 && !p.Battle; ++f)
        StepFrames(1);
    ASSERT_NE(p.Battle, nullptr);
    EXPECT_TRUE(map->Frozen);
    EXPECT_EQ(map->ChipBox.ChipCount(), 0) << "the chips' pictures are freed while the battle runs";

    p.LastBattleResult = 1;
    p.BattleEndRequest = 1;
    for (int32_t f = 0; f < 400 && p.Battle; ++f)
        StepFrames(1);
    ASSERT_EQ(p.Battle, nullptr);
    EXPECT_EQ(p.Map.get(), map);
    EXPECT_EQ(p.ActiveChild, map);
    EXPECT_FALSE(map->Frozen);
    EXPECT_FALSE(map->Busy);
    EXPECT_TRUE(map->InputBlocked);
    EXPECT_EQ(map->MapId, 1);
    EXPECT_EQ(map->Player->Position.X, 500.0f);
    EXPECT_EQ(map->ChipBox.ChipCount(), 21);
    EXPECT_NE(map->ChipBox.Chip(2)->Texture, nullptr);
    bool cached = false;
    for (const auto& [path, set] : p.SurfaceBox->GraphicSets)
        cached = cached || set.get() == map->Player->Sprites;
    EXPECT_TRUE(cached) << "the player's pictures are the cache's again";

    // The first frame after the battle takes no input; the next one does.
    Pad1().X = 1;
    StepFrames(1);
    EXPECT_EQ(map->Player->Position.X, 500.0f);
    EXPECT_FALSE(map->InputBlocked);
    StepFrames(1);
    EXPECT_EQ(map->Player->Position.X, 504.0f);
    EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(FieldScene, SwitchTenTwentyThreeShowsTheSignOfSuppressedEncountersOnMapsThatHaveThem) {
    const auto corner = [&] {
        std::vector<uint32_t> pixels;
        const platform::gfx::Surface& s = Form->Device().BackBuffer();
        for (int32_t y = 448; y < 480; ++y)
            for (int32_t x = 488; x < 540; ++x)
                pixels.push_back(s.At(x, y));
        return pixels;
    };
    struct Case {
        int32_t Map;
        bool Shown;
    } cases[] = {{1, false}, {2, true}}; // the town meets no enemies, the dungeon does
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Map);
        Play().ChangeMap(c.Map);
        Play().Switches[1023] = 0;
        StepFrames(1);
        const std::vector<uint32_t> plain = corner();
        Play().Switches[1023] = 1;
        StepFrames(1);
        EXPECT_EQ(corner() != plain, c.Shown);
    }
}
