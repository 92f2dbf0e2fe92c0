#include "field/uMapInfo.h"

#include "core/uDataTextFile.h"
#include "core/uError.h"
#include "game/uBattleRequest.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace field {

TMapInfo* CurrentMap = nullptr;

namespace {
constexpr int32_t kTile = 32;
// A 2D depth behind the 3D sprite and number paths (which land near 0.98), so the actors and the map number
// show over the floor.
constexpr float kFloorDepth = 1.0f;
// The stand-in map keeps the hero's feet where the whole figure shows.
constexpr float kEdgeX = 16.0f, kTopY = 48.0f;
} // namespace

TMapInfo::TMapInfo() {
    CurrentMap = this;
    CreateFieldWindows(game::PlayInfo ? game::PlayInfo->LocationWindow.get() : nullptr,
                       render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    LoadObjectSprites();
}

TMapInfo::~TMapInfo() {
    if (CurrentMap == this) CurrentMap = nullptr;
}

void TMapInfo::ClearActors() {
    Player = nullptr;
    Followers.Fill(nullptr);
    Events.Fill(nullptr);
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

void TMapInfo::LoadMap(int32_t number, bool restartMusic) {
    MapId = number;
    MapName = number == 0 ? "World" : "Map " + std::to_string(number);
    MapMusic = number == 0 ? 2 : 1;
    // No map file yet, but the demo's chip set, which the battle frees and loads again.
    ChipSetNumber = 1;
    ChipBox.Load(ChipSetNumber);
    ClearActors();
    // Each demo map has as many townspeople as its number, standing in a row, in the demo's three figures.
    for (int32_t n = 1; n <= std::min(number, 8); ++n) {
        TEventObject& e = AddActor<TEventObject>();
        e.Index = n;
        e.Position.X = float(80 + n * 64);
        e.Position.Y = 120.0f;
        e.SetGraphic((n - 1) % 3 + 1);
        Events[n] = &e;
    }
    Player = &AddActor<TCharaObject>();
    Player->SetGraphic(PlayerGraphic(-1));
    Player->Position.X = float(EntryX);
    Player->Position.Y = float(EntryY);
    Player->Direction = EntryFacing;
    Player->Layer = EntryLayer;
    EncounterMax = 300 + rtl::Random(300);
    EncounterCountdown = EncounterMax;
    // The map's song goes on when it is already playing, unless a restart is asked for.
    if (game::PlayInfo && game::PlayInfo->Music) {
        if (restartMusic) game::PlayInfo->Music->StopBGM();
        game::PlayInfo->Music->PlayBGM(MusicNumber());
    }
}

void TMapInfo::SetFade(const TFadeFields& fade) {
    FadeActive = fade.Active;
    FadeKind = fade.Kind;
    FadeTarget = fade.Target;
    FadeStep = fade.Step;
    FadeColor = fade.Color;
}

void TMapInfo::LoadMapFile(const std::string& path) {
    ClearMapFile();
    const std::unique_ptr<core::TDataTextFile> file = core::LoadTextFile(path);
    if (!file) return;
    core::TErrorScope scope(this, "LoadMapFile", core::DataFileErrorMessage());
    ReadMapFile(*this, *file);
}

void TMapInfo::LoadObjectSprites() {
    // Also fills the cache's field slot, through which the message windows find their prompt.
    ObjectSprites = game::LoadFieldObjectSet();
}

void TMapInfo::UpdateEvents() {
    if (Loading) return;
    // The event pass releases the input block the root object sets after a scene change.
    InputBlocked = false;
    if (DemoEvent && DemoEvent->Run(*this)) DemoEvent.reset();
}

void TMapInfo::RefreshEventPages() {
    for (TEventObject* e : Events)
        if (e) e->ActivePage = 1;
}

int32_t TMapInfo::PlayerGraphic(int32_t preset) const {
    auto* play = game::PlayInfo;
    if (preset < 0 && play) preset = play->CurrentPartyPreset;
    int32_t n = 0;
    if (preset >= 1 && preset <= 3 && play)
        n = play->PartyPresets[preset].Members[1];
    else if (Player)
        n = Player->Graphic;
    return n == 0 ? 1 : n;
}

int32_t TMapInfo::MusicNumber() const {
    return MapMusic;
}

int32_t TMapInfo::EventCount() const {
    int32_t count = 0;
    for (const TEventObject* e : Events)
        count += e ? 1 : 0;
    return count;
}

void TMapInfo::Step() {
    const bool draw = !game::PlayInfo || game::PlayInfo->IsDrawFrame();
    UpdateEvents();
    // The windows' CurrentMessageWindow is this scene's SubWindow: the first window that takes the input.
    if (!Frozen && !Busy && !InputBlocked && !RouteWindowInput()) Input();
    if (!Frozen) {
        ProcessWalkQueues();
        Update();
    }
    if (draw) Draw();
    // Every frame: the windows count their delays in their updates.
    StepWindows();
}

void TMapInfo::Input() {
    auto* in = game::MainInput;
    auto* play = game::PlayInfo;
    if (!in || !play || !Player) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    if (Player->WalkQueue.empty()) Player->Walk(in->Direction, Player->Speed);

    if (in->ButtonPressed(0, 3600)) {
        game::TBattleRequest request;
        int32_t active[4], reserve[4];
        for (int32_t k = 1; k <= 4; ++k) {
            active[k - 1] = play->Party.Active[k];
            reserve[k - 1] = play->Party.Reserve[k];
        }
        game::FillPartySlots(request, std::span<const int32_t, 4>(active), std::span<const int32_t, 4>(reserve));
        game::FillEnemySlots(request, play->EnemyParties[1]);
        game::SetEncounterRules(request, 1);
        play->RequestBattle(request);
    } else if (in->ButtonPressed(1, 3600)) {
        play->MapChangeTarget = MapId % 3 + 1;
        play->MapChangeRequest = 1;
    } else if (in->ButtonPressed(2, 3600) && !DemoEvent) {
        DemoEvent = std::make_unique<game::TWindowDemoEvent>();
    } else if (in->ButtonPressed(5, 3600) && play->StatusInfo) {
        game::MenuController = 1;
        play->ActiveChild = play->StatusInfo.get();
        play->StatusInfo->Open();
    }
}

void TMapInfo::Update() {
    ++Frames;
    // Each pass over every actor in list order: the frame's marks, the moves, the animation.
    for (const auto& a : Actors) {
        a->BumpedActor = nullptr;
        a->Blocked = false;
        a->Bumped = false;
    }
    for (const auto& a : Actors) {
        a->Moved = false;
        a->ApplyVelocity();
    }
    for (const auto& a : Actors)
        a->Update();
    if (Player) {
        Player->Position.X = std::clamp(Player->Position.X, kEdgeX, 640.0f - kEdgeX);
        Player->Position.Y = std::clamp(Player->Position.Y, kTopY, 480.0f);
    }
    if (FollowPlayer) {
        ScrollX = 0;
        ScrollY = 0;
    }
}

void TMapInfo::Draw() {
    using render::MakeColor;
    // A floor of tiles whose colour tells the maps apart.
    const uint8_t hue = uint8_t(40 + (MapId * 53) % 120);
    for (int32_t ty = 0; ty < 480 / kTile; ++ty)
        for (int32_t tx = 0; tx < 640 / kTile; ++tx) {
            const uint8_t shade = ((tx + ty) & 1) ? hue : uint8_t(hue + 16);
            render::FillRect(core::TRect{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile},
                             MakeColor(1, 255, uint8_t(shade / 2), shade, uint8_t(shade / 2)), kFloorDepth);
        }
    // The sprite path with white material; the actors from the top of the screen down.
    render::SetDefaultView();
    render::SetWorldTranslation(0, 0, 0);
    render::SetMaterialColor(render::ColorWhite);
    render::SetBlendMode(1);
    DrawList.clear();
    for (const auto& a : Actors)
        DrawList.push_back(a.get());
    std::sort(DrawList.begin(), DrawList.end(), [](const TCharaObject* a, const TCharaObject* b) {
        return a->Position.Y != b->Position.Y ? a->Position.Y < b->Position.Y : a->ActorIndex < b->ActorIndex;
    });
    for (TCharaObject* a : DrawList)
        a->Put();
    render::DrawNumber(8, 8, MapId, 3, 16, MakeColor(1, 255, 255, 255, 255));
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

void TMapInfo::KeyDown(uint16_t key) {
    if (key == 123 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

} // namespace field
