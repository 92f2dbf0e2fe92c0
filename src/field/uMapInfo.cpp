/*
 * Runs the field scene of towns and dungeons. LoadMap rebuilds what hangs on the map in a fixed
 * order: the old sprites, chips and actors go first, then come the map file, chip set, events,
 * player, view and a first event pass. After that Step drives the frame: input, event pass and
 * actors' movement, then view and drawing, so that the picture shows the positions just reached.
 * Actors owns the actors; Player, Followers, Events and LayerObjects point into it and must be
 * cleared with it.
 */
#include "field/uMapInfo.h"

#include "core/Folders.h"
#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "game/uBattleRequest.h"
#include "game/uFieldWindowEvents.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

TMapInfo* CurrentMap = nullptr;

namespace {
// A press fires once; holding the button does not repeat it.
constexpr int32_t OncePerPress = 4000;
// Running is this much faster than walking.
constexpr float RunFactor = 1.75f;
// The logical buttons of the field.
constexpr int32_t ButtonAction = 0, ButtonMenu = 1, ButtonRun = 2, ButtonPartyEvent = 3;
// Option DashMode 3 keeps the run toggle in this switch.
constexpr int32_t RunSwitch = 1019;
constexpr int32_t FollowerCount = 12;
} // namespace

TMapInfo::TMapInfo() {
    CurrentMap = this;
    for (auto& list : LayerObjects)
        list.reserve(64);
    // The windows get a handle to the cache slot rather than a set; LoadObjectSprites fills that
    // slot right after, and again when LoadMap has cleared the cache.
    CreateFieldWindows(game::PlayInfo ? game::PlayInfo->LocationWindow.get() : nullptr,
                       render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    LoadObjectSprites();
}

TMapInfo::~TMapInfo() {
    // A newer scene may have taken over CurrentMap, and its pointer must survive the end of this
    // one.
    if (CurrentMap == this) CurrentMap = nullptr;
}

void TMapInfo::ClearActors() {
    // The plain pointers go before Actors, which owns what they point to, so none is left
    // dangling.
    Player = nullptr;
    Followers.Fill(nullptr);
    Events.Fill(nullptr);
    for (auto& list : LayerObjects)
        list.clear();
    DrawList.clear();
    Actors.clear();
}

void TMapInfo::ProcessWalkQueues() {
    if (Player) Player->ProcessWalkQueue();
    for (TEventObject* e : Events)
        if (e) e->ProcessWalkQueue();
    for (TCharaObject* f : Followers)
        if (f) f->ProcessWalkQueue();
}

void TMapInfo::SetFade(const TFadeFields& fade) {
    FadeActive = fade.Active;
    FadeKind = fade.Kind;
    FadeTarget = fade.Target;
    FadeStep = fade.Step;
    FadeColor = fade.Color;
}

void TMapInfo::LoadMapFile(const std::string& path) {
    // Cleared before the file is opened, so a missing file leaves an empty map and not the
    // previous one; ReadMapFile, which clears too, is not reached then.
    ClearMapFile();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadMapFile", core::DataFileErrorMessage());
    ReadMapFile(*this, *file);
}

void TMapInfo::LoadBackground() {
    Background.reset();
    if (BackgroundNumber == 0 || core::HaltRequested) return;
    const std::string path = core::SprDir + "map\\bg\\bg" + std::to_string(BackgroundNumber) + ".spr";
    auto picture = std::make_unique<render::Texture>();
    if (render::TSpriteArchive(path).LoadTexture(*picture, "bg"))
        Background = std::move(picture);
    else
        core::ReportFileNotFound(path + " (bg)");
}

void TMapInfo::LoadObjectSprites() {
    // Also fills the cache's field slot, through which the message windows find their prompt.
    ObjectSprites = game::LoadFieldObjectSet();
}

void TMapInfo::ResetEventState() {
    RunningEvent = 0;
    CurrentMessageWindow = nullptr;
    if (SelectWindow) {
        SelectWindow->Active = false;
        SelectWindow->Shown = false;
        SelectWindow->Open = false;
        SelectWindow->Owner = nullptr;
    }
    // The messages are only marked done here and the windows keep their owners; DropWindowContents
    // cuts that link on a map change.
    for (game::TMessageWindow* w : {MessageWindow1.get(), MessageWindow2.get()})
        if (w && w->Owner) w->Owner->Done = true;
    InputBlocked = false;
    FollowPlayer = 1;
}

// Needs the windows the constructor made; only LocationWindow is tested, as it is null when the
// scene was made without a root object.
void TMapInfo::DropWindowContents() {
    // What the windows showed belongs to the map left behind.
    for (game::TMessageWindow* w : {MessageWindow1.get(), MessageWindow2.get()})
        w->Owner = nullptr;
    SelectWindow->Owner = nullptr;
    SelectWindow->Open = false;
    SelectWindow->Shown = false;
    NoticeWindow->Owner = nullptr;
    NoticeWindow->Text.clear();
    NoticeWindow->Shown = false;
    NoticeWindow->Active = false;
    if (LocationWindow && LocationWindow->Shown) LocationWindow->Shown = false;
}

void TMapInfo::LoadMap(int32_t number, bool restartMusic) {
    game::TPlayInfo* play = game::PlayInfo;
    if (render::TSurfaceBox* cache = render::TSurfaceBox::Current()) cache->ClearGraphicSets();
    ChipBox.Clear();
    ClearActors();

    const std::string n = std::to_string(number);
    LoadMapFile(core::DataDir + "map\\map\\map" + n);
    // The chip set's number comes from the header just read, so this cannot move above
    // LoadMapFile.
    ChipBox.Load(ChipSetNumber);
    LoadBackground();

    ResetEventState();
    // The old map's monitor would watch the new map in the first pass below.
    EventMonitor.reset();
    LoadEventFile(core::DataDir + "map\\event\\event" + n);
    DropWindowContents();

    // The cache was cleared: the field's set and the camp menu's are loaded into it again.
    LoadObjectSprites();
    if (play && play->StatusInfo) {
        play->StatusInfo->LoadObjectSprites();
        play->StatusInfo->AttachObjectSprites();
    }
    // The range comes from the new map's encounter line: 10 to 20 gives a multiple of 3 from 30 to
    // 60.
    EncounterCountdown = DrawEncounterCountdown();

    MakePlayerAndFollowers();

    ScrollView();
    UpdateEvents();
    EventMonitor = MakeEventMonitor(MapId);
    // EventMusic is looked at after the first event pass, so a song an event has started by then
    // is left playing.
    if (EventMusic < 0 && play && play->Music) {
        if (restartMusic) play->Music->StopBGM();
        play->Music->PlayBGM(MusicNumber());
    }
}

void TMapInfo::MakePlayerAndFollowers() {
    Player = &AddActor<TCharaObject>();
    for (int32_t f = 1; f <= FollowerCount; ++f) {
        Followers[f] = &AddActor<TCharaObject>();
        Followers[f]->Visible = false;
    }
    // For preset 0 PlayerGraphic reads the actor made above, as ClearActors has already dropped
    // the old player.
    Player->SetGraphic(PlayerGraphic(-1));
    Player->Position.X = float(EntryX);
    Player->Position.Y = float(EntryY);
    Player->Direction = EntryFacing;
    Player->Layer = EntryLayer;
}

int32_t TMapInfo::PlayerGraphic(int32_t preset) const {
    const game::TPlayInfo* play = game::PlayInfo;
    if (preset == -1) preset = play ? play->CurrentPartyPreset : 0;
    int32_t n = 0;
    if (preset >= 1 && preset <= 3 && play)
        n = play->PartyPresets[preset].Members[1];
    else if (preset == 0 && Player)
        n = Player->Graphic;
    return n == 0 ? 1 : n;
}

int32_t TMapInfo::MusicNumber() const {
    const game::TPlayInfo* play = game::PlayInfo;
    if (MapId == 50 && play && play->Switches[74] != 0) return 2;
    return MapMusic;
}

int32_t TMapInfo::EventCount() const {
    int32_t count = 0;
    for (const TEventObject* e : Events)
        count += e ? 1 : 0;
    return count;
}

void TMapInfo::ScrollView() {
    if (FollowPlayer) {
        if (!Player) return;
        ScrollX = int32_t(rtl::Trunc(Player->Position.X)) - 320;
        ScrollY = int32_t(rtl::Trunc(Player->Position.Y)) - 240;
        // A map of 50 cells is 1600 pixels wide, so with the player at x 1500 the view wants 1180
        // and is held at 960.
        if (Wrap != 1) {
            // The far edge first, so a map narrower than the screen shows its near edge at 0.
            ScrollX = std::max(std::min(ScrollX, PixelWidth - 640), 0);
            ScrollY = std::max(std::min(ScrollY, PixelHeight - 480), 0);
        }
    } else if (ScrollFrames > 0) {
        // A scripted scroll is not held to the map's edges, and when its frames run out the view
        // stays put while FollowPlayer is 0.
        ScrollX += ScrollStepX;
        ScrollY += ScrollStepY;
        --ScrollFrames;
    }
}

void TMapInfo::MoveView(int32_t mode, int32_t x, int32_t y, int32_t frames) {
    switch (mode) {
    case 0:
        FollowPlayer = 1;
        break;
    case 1: {
        FollowPlayer = 0;
        const int32_t tx = std::max(0, x - 320), ty = std::max(0, y - 240);
        if (frames == 0) {
            ScrollX = tx;
            ScrollY = ty;
            ScrollFrames = 0;
        } else {
            // Whole pixels a frame, measured from where the view stands now: from 100 to 400 in 60
            // frames is 5.
            ScrollStepX = (tx - ScrollX) / frames;
            ScrollStepY = (ty - ScrollY) / frames;
            ScrollFrames = frames;
        }
        break;
    }
    case 2:
        FollowPlayer = 0;
        ScrollStepX = x;
        ScrollStepY = y;
        ScrollFrames = frames;
        break;
    default:
        break;
    }
}

void TMapInfo::StepFade() {
    const game::TPlayInfo* play = game::PlayInfo;
    if (play && play->MapChangeRequest) return;
    const uint8_t a = FadeColor.A;
    FadeColor = FadeKind == 1 ? core::TBlendColor{1, a, 255, 255, 255} : core::TBlendColor{1, a, 0, 0, 0};
    const int32_t target = FadeTarget, step = FadeStep;
    int32_t next = a;
    if (a < target)
        next = a + step;
    else if (a > target)
        next = a - step;
    // A step that reaches or passes the target lands on it, and this comes before the cast to a
    // byte: 250 plus 10 toward 255 would otherwise wrap to 4.
    if ((a <= target && next >= target) || (a >= target && next <= target)) {
        next = target;
        FadeActive = false;
    }
    FadeColor.A = uint8_t(next);
}

void TMapInfo::Step() {
    game::TPlayInfo* play = game::PlayInfo;
    // Cleared here and not in Input, which is skipped when a window takes the frame's input;
    // otherwise an old press would still count.
    ActionPressed = false;
    const bool drawn = !play || play->IsDrawFrame();
    if (!RouteWindowInput()) Input();
    if (!Frozen) {
        UpdateEvents();
        ProcessWalkQueues();
        Update();
    }
    ScrollView();
    if (drawn) Draw();
    // Comes after Update, which renews Moved for the frame. If Input has opened the camp menu,
    // ActiveChild has changed by now and the frame counts no step.
    if (play && play->ActiveChild == this) CountEncounter();
    const core::TRect screen{0, 0, 640, 480};
    render::FillRect(screen, Tint, 0.0f);
    if (FadeActive) StepFade();
    // The place name shows under the fade, the event windows over it.
    StepLocationWindow();
    render::FillRect(screen, FadeColor, 0.0f);
    StepEventWindows();
    if (play) play->DrawFrameRate();
}

input::TInputData* TMapInfo::PollFieldInput() {
    if (Busy) return nullptr;
    if (ActiveChild) {
        ActiveChild->Input();
        return nullptr;
    }
    input::TInputData* in = game::MainInput;
    if (!in) return nullptr;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    return InputBlocked ? nullptr : in;
}

void TMapInfo::Input() {
    input::TInputData* in = PollFieldInput();
    game::TPlayInfo* play = game::PlayInfo;
    if (!in) return;

    ActionPressed = in->ButtonPressed(ButtonAction, OncePerPress);
    bool walk = true;
    if (in->ButtonPressed(ButtonMenu, OncePerPress) && play && play->StatusInfo) {
        OpenCampMenu(*in);
        walk = false;
    }
    // Button 3 starts the party's event on the maps of a split party, and the event of the two maps that have one.
    if (in->ButtonPressed(ButtonPartyEvent, OncePerPress)) {
        static constexpr int32_t PartyMaps[] = {85, 86, 102, 103, 104, 113, 114, 115, 117, 118, 119};
        const int32_t id = CurrentMap ? CurrentMap->MapId : MapId;
        if (std::ranges::find(PartyMaps, id) != std::end(PartyMaps) && play && play->CurrentPartyPreset != 0) {
            // Stops the player at once; otherwise Update would go on applying the velocity left
            // from the last frame.
            if (Player) Player->Velocity.X = Player->Velocity.Y = 0;
            if (RunningEvent == 0) {
                RunningEvent = 100;
                RunningPage = 1;
            }
            return;
        }
        if (id == 76 || id == 205) {
            RunningEvent = 32;
            RunningPage = 1;
            return;
        }
    }
    if (!Player) return;

    float speed = 4.0f;
    const int32_t dashMode = play ? play->Options.DashMode : game::TOptions{}.DashMode;
    if (dashMode >= 1 && dashMode <= 3) {
        const bool held = in->Logical[ButtonRun]->Down;
        bool run = false;
        if (dashMode == 1) {
            run = held;
        } else if (dashMode == 2) {
            run = !held;
        } else if (play) {
            if (in->ButtonPressed(ButtonRun, OncePerPress))
                play->Switches[RunSwitch] = play->Switches[RunSwitch] != 0 ? 0 : 1;
            run = play->Switches[RunSwitch] != 0;
        }
        // Kept on the actor because CountEncounter reads it later in the frame. With a Speed of 4
        // the run below goes at 4 * 1.75 = 7.
        Player->Running = run;
        speed = run ? Player->Speed * RunFactor : Player->Speed;
    }
    // Queued steps go first: the controller walks the player only while the queue is empty.
    if (walk && Player->WalkQueue.empty()) Player->Walk(in->Direction, speed);
}

void TMapInfo::OpenCampMenu(input::TInputData& in) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play || !play->StatusInfo) return;
    game::MenuController = 1;
    play->ActiveChild = play->StatusInfo.get();
    play->StatusInfo->Open();
    // Drops the press that opened the menu, so that the menu does not take it as its own.
    in.ResetButtons();
}

// Three passes, so that all marks are cleared before the first actor moves, and all velocities are
// applied before the first actor's own Update. LayerObjects is empty during the moves and fills up
// only in the last pass.
void TMapInfo::Update() {
    for (auto& list : LayerObjects)
        list.clear();
    for (const auto& a : Actors) {
        a->BumpedActor = nullptr;
        a->Blocked = false;
        a->Bumped = false;
    }
    for (const auto& a : Actors) {
        a->Moved = false;
        a->ApplyVelocity();
    }
    for (const auto& a : Actors) {
        a->Update();
        // Listed after its Update, so a layer changed there counts at once; an actor on a layer
        // outside 1..5 is in no list.
        if (LayerObjects.InRange(a->Layer)) LayerObjects[a->Layer].push_back(a.get());
    }
}

void TMapInfo::KeyDown(uint16_t key) {
    game::TPlayInfo* play = game::PlayInfo;
    if (!play) return;
    switch (key) {
    case 118: // F7
        for (int32_t item : {60, 61, 62})
            play->ItemBox.AddItem(item, 99);
        break;
    case 123: // F12
        // Only raises a request; the scene itself is left as it is here.
        play->ReturnToTitleRequest = 1;
        break;
    default:
        break;
    }
}

} // namespace field
