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

namespace {
constexpr int32_t kTile = 32;
// 2D depths behind the 3D number path (which lands near 0.98), so the map number shows over the floor.
constexpr float kFloorDepth = 1.0f;
constexpr float kActorDepth = 0.99f;
} // namespace

TMapInfo::TMapInfo() {
    CreateFieldWindows(game::PlayInfo ? game::PlayInfo->LocationWindow.get() : nullptr,
                       render::TGraphicSetHandle::OfSlot(render::TSetSlot::FieldObjects));
    LoadObjectSprites();
}

TMapInfo::~TMapInfo() = default;

void TMapInfo::LoadMap(int32_t number, bool restartMusic) {
    MapId = number;
    MapName = number == 0 ? "World" : "Map " + std::to_string(number);
    MapMusic = number == 0 ? 2 : 1;
    // No map file yet, but the demo's chip set, which the battle frees and loads again.
    ChipSetNumber = 1;
    ChipBox.Load(ChipSetNumber);
    Actors.clear();
    Player = nullptr;
    Events.Fill(nullptr);
    // Each demo map has as many events as its number, standing in a row.
    for (int32_t n = 1; n <= std::min(number, 8); ++n) {
        auto e = std::make_unique<TEventObject>();
        e->Index = n;
        e->Position = core::TVec3{float(80 + n * 64), 120.0f, 0};
        e->Direction = 2;
        e->SetGraphic(n);
        Events[n] = e.get();
        Actors.push_back(std::move(e));
    }
    auto player = std::make_unique<TCharaObject>();
    Player = player.get();
    Actors.push_back(std::move(player));
    Player->Position = core::TVec3{float(EntryX), float(EntryY), 0};
    Player->Direction = EntryFacing;
    Player->Layer = EntryLayer;
    Player->SetGraphic(PlayerGraphic(-1));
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
    if (!Frozen) Update();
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
    const int32_t d = in->Direction;
    const float speed = Player->Speed;
    Player->Velocity = core::TVec3{};
    if (d == 3 || d == 6 || d == 9) Player->Velocity.X = speed;
    if (d == 1 || d == 4 || d == 7) Player->Velocity.X = -speed;
    if (d >= 1 && d <= 3) Player->Velocity.Y = speed;
    if (d >= 7 && d <= 9) Player->Velocity.Y = -speed;
    if (d != 0 && d != 5) Player->Direction = uint32_t(d);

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
    if (!Player) return;
    Player->Update();
    Player->Position.X = std::clamp(Player->Position.X, 0.0f, 640.0f - kTile);
    Player->Position.Y = std::clamp(Player->Position.Y, 0.0f, 480.0f - kTile);
    for (TEventObject* e : Events)
        if (e) e->Update();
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
    for (const TEventObject* e : Events) {
        if (!e) continue;
        const int32_t x = int32_t(rtl::Trunc(e->Position.X)), y = int32_t(rtl::Trunc(e->Position.Y));
        render::FillRect(core::TRect{x, y, x + 24, y + 24}, MakeColor(1, 255, 220, 200, 80), kActorDepth);
    }
    const int32_t px = int32_t(rtl::Trunc(Player->Position.X)), py = int32_t(rtl::Trunc(Player->Position.Y));
    render::FillRect(core::TRect{px, py, px + kTile, py + kTile}, MakeColor(1, 255, 240, 80, 100), kActorDepth);
    render::DrawNumber(8, 8, MapId, 3, 16, MakeColor(1, 255, 255, 255, 255));
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

void TMapInfo::KeyDown(uint16_t key) {
    if (key == 123 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

} // namespace field
