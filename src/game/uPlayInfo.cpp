/*
 * Holds the state of the running game and steps its one active screen each frame. Step runs
 * ActiveChild, then a running transition, and only afterwards acts on the flags scenes have raised
 * for battles, map changes and the title, so those swaps happen once the active screen has
 * returned. Battles start and end behind a transition whose completion exchanges the scenes. The
 * screens are owned here while ActiveChild merely points at one, so whoever frees a screen must
 * repoint it. Clearing the shared sprite cache obliges the code to load the sprites of surviving
 * screens again.
 */
#include "game/uPlayInfo.h"

#include "battle/uBChrScript.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "field/uFieldInfo.h"
#include "field/uMapInfo.h"
#include "game/uFieldWindow.h"
#include "game/uMain.h"
#include "game/uTitleInfo.h"
#include "menu/uPartyInfo.h"
#include "menu/uShopInfo.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemManager.h"
#include "menu/uStatusInfo.h"
#include "menu/uTraining.h"
#include "platform/gfx/Device.h"
#include "platform/system/Application.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace game {

TPlayInfo* PlayInfo = nullptr;

namespace {
// The option bytes with their ranges, in file order.
struct TOptionRange {
    // A pointer to member lets reading, writing and range checking share one table.
    uint8_t TOptions::*Field;
    uint8_t Low, High;
};
// Read and Write walk these rows in turn, so inserting or moving one shifts the later bytes of a
// stored record. Spare4 accepts the full byte range and is therefore never reset.
constexpr TOptionRange kOptionRanges[] = {
    {&TOptions::FrameSkip, 1, 6},         {&TOptions::ShowSilhouettes, 1, 2},  {&TOptions::DashMode, 1, 3},
    {&TOptions::NamePlatePosition, 1, 4}, {&TOptions::Spare4, 0, 255},         {&TOptions::SaveConfirm, 1, 2},
    {&TOptions::ShowControlGuide, 1, 2},  {&TOptions::ShowFrameRate, 1, 2},    {&TOptions::Difficulty, 1, 3},
    {&TOptions::EscapeGuard, 1, 2},       {&TOptions::DamageDisplay, 1, 3},    {&TOptions::MusicVolume, 1, 11},
    {&TOptions::SoundVolume, 1, 11},      {&TOptions::WalkAvoidance, 1, 3},    {&TOptions::MagicDoubleTap, 1, 2},
    {&TOptions::SkipLoadTab, 1, 2},       {&TOptions::EquipCompareMode, 1, 2}, {&TOptions::EquipParamView, 1, 2},
    {&TOptions::WorldMapBlur, 1, 3},      {&TOptions::MinimapSize, 1, 4},      {&TOptions::MagicAutoTarget, 1, 2},
};

// The order of the reads is the record layout and must match WriteControl field for field.
void ReadControl(rtl::TRecordReader& r, input::TControlSettings& c) {
    c.AttackInputType = r.ReadU8();
    c.MoveInputType = r.ReadU8();
    c.MagicInputType = r.ReadU8();
    r.ReadU8s(c.MainButtons);
    r.ReadU8s(c.Spare);
    r.ReadU8s(c.ExtraButtons);
}

void WriteControl(rtl::TRecordWriter& w, const input::TControlSettings& c) {
    w.WriteU8(c.AttackInputType);
    w.WriteU8(c.MoveInputType);
    w.WriteU8(c.MagicInputType);
    w.WriteU8s(c.MainButtons);
    w.WriteU8s(c.Spare);
    w.WriteU8s(c.ExtraButtons);
}
} // namespace

// Stores the bytes as they come, without range checks; those are made by Sanitize.
void TOptions::Read(rtl::TRecordReader& r) {
    for (const auto& o : kOptionRanges)
        this->*o.Field = r.ReadU8();
    r.ReadU8s(Spare);
    for (auto& c : Controllers)
        ReadControl(r, c);
}

void TOptions::Write(rtl::TRecordWriter& w) const {
    for (const auto& o : kOptionRanges)
        w.WriteU8(this->*o.Field);
    w.WriteU8s(Spare);
    for (const auto& c : Controllers)
        WriteControl(w, c);
}

// A value outside its inclusive range goes back to its default and is not clamped: a MusicVolume
// of 12 becomes the default volume, not 11. Of the controller settings only the three input types
// are checked.
void TOptions::Sanitize() {
    const TOptions defaults;
    for (const auto& o : kOptionRanges)
        if (this->*o.Field < o.Low || this->*o.Field > o.High) this->*o.Field = defaults.*o.Field;
    const input::TControlSettings controlDefaults;
    for (auto& c : Controllers) {
        if (c.AttackInputType < 1 || c.AttackInputType > 3) c.AttackInputType = controlDefaults.AttackInputType;
        if (c.MoveInputType < 1 || c.MoveInputType > 2) c.MoveInputType = controlDefaults.MoveInputType;
        if (c.MagicInputType < 1 || c.MagicInputType > 3) c.MagicInputType = controlDefaults.MagicInputType;
    }
}

// Six 32-bit values in the same order as in Write; a new figure has to join both lists at the same
// place.
void TPlayStatistics::Read(rtl::TRecordReader& r) {
    for (int32_t* v : {&BattleCount, &EscapeCount, &MaxComboCount, &MaxComboDamage, &MaxDamage, &DefeatCount})
        *v = r.ReadI32();
}

void TPlayStatistics::Write(rtl::TRecordWriter& w) const {
    for (int32_t v : {BattleCount, EscapeCount, MaxComboCount, MaxComboDamage, MaxDamage, DefeatCount})
        w.WriteI32(v);
}

void TPartyPreset::Read(rtl::TRecordReader& r) {
    MapNumber = r.ReadI16();
    X = r.ReadI32();
    Y = r.ReadI32();
    Layer = r.ReadU8();
    // Carried through unchanged so that the fields after it keep their positions.
    Spare = r.ReadU8();
    for (auto& m : Members)
        m = r.ReadI16();
    MemberCount = r.ReadI16();
    ActiveCount = r.ReadI16();
}

void TPartyPreset::Write(rtl::TRecordWriter& w) const {
    w.WriteI16(MapNumber);
    w.WriteI32(X);
    w.WriteI32(Y);
    w.WriteU8(Layer);
    w.WriteU8(Spare);
    for (auto m : Members)
        w.WriteI16(m);
    w.WriteI16(MemberCount);
    w.WriteI16(ActiveCount);
}

// The global is set first so that code called during construction can already find this object.
// Loading comes before the name textures, which are created for the loaded items, spells and
// skills.
TPlayInfo::TPlayInfo() {
    PlayInfo = this;
    LoadAll();
    Party = TPartyState{};
    // Everyone starts with control value 2, and character 1, the sole member, is then given 1.
    Party.Control.Fill(2);
    Party.Joined[1] = 1;
    Party.Order[1] = 1;
    Party.MemberCount = 1;
    Party.Active[1] = 1;
    Party.Control[1] = 1;
    CreateNameTextures();
    ShipX = 0;
    ShipY = 0;
    ShipFacing = 2;
    SurfaceBox = std::make_unique<render::TSurfaceBox>();
    ItemBox.Clear();
    // Made before the first field scene, which takes it.
    LocationWindow = std::make_unique<TLocationWindow>(177, 32, 286, 44);
    Map = std::make_unique<field::TMapInfo>();
    StatusInfo = std::make_unique<menu::TStatusInfo>();
    // The music keeps pointers to the two volume bytes, so Options must stay in place; the later
    // assignment of defaults changes its values but not its address.
    Music = std::make_unique<audio::TMusicInfo>(audio::TVolumeOptions{&Options.MusicVolume, &Options.SoundVolume});
    core::ErrorHooks().StopMusic = [this] { Music->StopForReport(); };
    // Returning false tells the caller that no battle is running and no lines were added.
    core::ErrorHooks().DumpBattle = [this](std::vector<std::string>& lines) {
        if (!Battle) return false;
        Battle->DumpObjects(lines);
        return true;
    };
    // Spells and items read their whole battle scripts.
    SetActionScriptLoader(battle::LoadActionScript);
    // The title is not yet the active child; DDDDInit makes it so once configuration and the
    // system file are loaded.
    Title = std::make_unique<TTitleInfo>();
    Transition.reset();
    PlayTime = TPlayTime{};
    Options = TOptions{};
    FrameCount = 0;
    ShuttingDown = 0;
    ReturnToTitleRequest = 0;
    // Step runs the scenes only while this switch is 0, so it needs a value before the first
    // frame.
    Switches[0] = 0;
    platform::Application().EnableTimer(true);
}

// ActiveChild and the report hooks are cleared first, because they lead to screens, music and
// battle objects freed below.
TPlayInfo::~TPlayInfo() {
    ActiveChild = nullptr;
    core::ErrorHooks().StopMusic = nullptr;
    core::ErrorHooks().DumpBattle = nullptr;
    // The battle goes before the sprite cache and the map, whose pictures its actors still refer to.
    Battle.reset();
    SurfaceBox.reset();
    Map.reset();
    Music.reset();
    StatusInfo.reset();
    Shop.reset();
    Training.reset();
    Transition.reset();
    PartyScreen.reset();
    LocationWindow.reset();
    Title.reset();
    platform::Application().EnableTimer(false);
    if (PlayInfo == this) PlayInfo = nullptr;
}

// One frame of the game. The scene is always cleared, stepped and drawn, and only the final
// Present can be skipped. After a halt request nothing runs any more.
void TPlayInfo::Step() {
    if (core::HaltRequested) return;
    FrameCount += 1;
    auto& device = D3DDevice();
    device.BeginScene();
    device.Clear(platform::gfx::ClearTarget | platform::gfx::ClearZBuffer, 0xFF000000u, 1.0f, 0);
    Music->Update();
    if (Switches[0] == 0) {
        if (ActiveChild) ActiveChild->Step();
        // A finished shop is freed here, after its own Step has returned, and ReturnTo is read
        // before the object goes. Training below works the same way.
        if (Shop && ActiveChild == Shop.get() && Shop->Finished) {
            ActiveChild = Shop->ReturnTo;
            Shop.reset();
        }
        if (Training && ActiveChild == Training.get() && Training->Finished) {
            ActiveChild = Training->ReturnTo;
            Training.reset();
        }
        if (Transition) {
            Transition->Step();
            if (Transition->Finished) {
                // The completion is moved out and the transition freed before the call, because
                // StartBattle and EndBattle install a new Transition. Calling it in place would
                // destroy the function while it runs, and resetting afterwards would discard the
                // new one.
                auto completion = std::move(Transition->OnFinished);
                Transition.reset();
                if (completion) completion();
            }
        }
        // One request is served per frame, battle start before battle end before map change. While
        // a start waits for a running transition, the map is kept frozen and the others wait too.
        if (BattleStartRequest) {
            if (Map) Map->Frozen = true;
            if (!Transition) {
                BattleStartRequest = 0;
                StartCoverTransition([this] { StartBattle(); });
            }
        } else if (BattleEndRequest) {
            // A running transition keeps the request until it has finished, so the end of a battle is never lost.
            if (!Transition) {
                BattleEndRequest = 0;
                if (Map) Map->Frozen = false;
                // Both branches finish in EndBattle; only the transition covering the change
                // differs.
                if (BattleRequest.BattleType == 14 && LastBattleResult == 1) {
                    Transition = std::make_unique<TTransInfo10>(0, core::TBlendColor{1, 0, 255, 255, 255}, 1.0f, 120);
                    Transition->OnFinished = [this] { EndBattle(); };
                } else {
                    StartCoverTransition([this] { EndBattle(); });
                }
            }
        } else if (MapChangeRequest) {
            ChangeMap(MapChangeTarget);
            MapChangeRequest = 0;
        }
        // Checked after the transition's completion, so when EndBattle asks for the title after a
        // lost battle, the title is in place within the same frame.
        if (ReturnToTitleRequest) {
            ReturnToTitleRequest = 0;
            ReturnToTitle();
        }
    }
    device.EndScene();
    if (IsDrawFrame()) device.Present();
}

// Picks one of two covers with equal chance. It replaces Transition, so callers first make sure
// none is running, or that one's completion would be lost.
void TPlayInfo::StartCoverTransition(std::function<void()> completion) {
    const int32_t r = rtl::Random(2);
    if (r == 0)
        Transition = std::make_unique<TTransInfo1>(0, 4);
    else
        Transition = std::make_unique<TTransInfo2>(0, 8);
    Transition->OnFinished = std::move(completion);
}

// On the world map one frame in FrameSkip + 1 is presented: with 3, every fourth. Elsewhere 1
// presents all of them, 2 drops one in 6 (8 - 2) and 6 drops every other one. The min keeps the
// divisor from reaching 0.
bool TPlayInfo::IsDrawFrame() const {
    const int32_t s = Options.FrameSkip;
    if (field::WorldMap && ActiveChild == field::WorldMap) return FrameCount % (s + 1) == 0;
    if (s <= 1) return true;
    return FrameCount % (8 - std::min(s, 7)) != 0;
}

void TPlayInfo::DrawFrameRate() {
    if (Options.ShowFrameRate != 1 || !fMain) return;
    // With depth testing off the number lies on top of the scene whatever its depth.
    D3DDevice().SetRenderState(platform::gfx::RenderState::ZEnable, 0);
    render::DrawNumber(4, 464, fMain->FramesPerSecond, 3, 12, core::TBlendColor{1, 160, 255, 255, 255});
}

// Each call adds one second. Hours stop at 999 while minutes and seconds go on turning, so
// 999:59:59 is followed by 999:00:00.
void TPlayInfo::TickPlayTime() {
    if (++PlayTime.Seconds >= 60) {
        PlayTime.Seconds -= 60;
        if (++PlayTime.Minutes >= 60) {
            PlayTime.Minutes -= 60;
            if (PlayTime.Hours < 999) ++PlayTime.Hours;
        }
    }
}

// Added in 64 bits so the sum cannot overflow before it is clamped. Taking 150 from 100 leaves 0
// and reports nothing, so a caller that must refuse has to compare first.
void TPlayInfo::AddMoney(int32_t delta) {
    const int64_t sum = int64_t(Money) + delta;
    Money = int32_t(std::clamp<int64_t>(sum, 0, MaxMoney));
}

// Only records the wish; Step starts the battle once no transition is running. The map is marked
// busy right away and EndBattle releases it.
void TPlayInfo::RequestBattle(const TBattleRequest& request) {
    BattleRequest = request;
    BattleStartRequest = 1;
    if (Map) Map->Busy = true;
}

// The entry fields are set on the present map because ChangeMap carries them over to the one it
// loads.
void TPlayInfo::NewGame() {
    Title.reset();
    ResetNewGameData();
    Map->EntryX = 400;
    Map->EntryY = 400;
    Map->EntryLayer = 1;
    Map->EntryFacing = 2;
    ChangeMap(1);
}

// Two levels have to be pointed: the status screen becomes the active child here, and the system
// manager becomes the active child within it.
void TPlayInfo::OpenLoad() {
    Title.reset();
    ActiveChild = StatusInfo.get();
    StatusInfo->ActiveChild = StatusInfo->SystemManager.get();
    StatusInfo->SystemManager->OpenLoadFromTitle();
}

void TPlayInfo::OpenConfig() {
    Title.reset();
    ActiveChild = StatusInfo.get();
    StatusInfo->ActiveChild = StatusInfo->SystemManager.get();
    StatusInfo->SystemManager->OpenConfigFromTitle();
}

// Map 0 needs a TFieldInfo and other numbers a TMapInfo. The object is replaced when entering 0 or
// leaving it; between two ordinary maps the same object loads the new number. What must survive is
// therefore copied into locals first.
void TPlayInfo::ChangeMap(int32_t n) {
    field::TMapInfo& old = *Map;
    const int32_t entryX = old.EntryX, entryY = old.EntryY;
    const uint8_t layer = old.EntryLayer, facing = old.EntryFacing;
    const int32_t oldCountdown = old.EncounterCountdown, oldMax = old.EncounterMax;
    const bool hasPlayer = old.Player != nullptr;
    const bool visible = hasPlayer && old.Player->Visible;
    const field::TMapInfo::TFadeFields fade = old.Fade();
    // A place name still on show belongs to the map being left.
    if (LocationWindow && LocationWindow->Shown) LocationWindow->Shown = false;

    if (n == 0) {
        // Freed before its successor is built, so the two never exist together. From here on old
        // refers to a destroyed object and only the copies may be used.
        Map.reset();
        Map = std::make_unique<field::TFieldInfo>();
        fMain->Setup3DStates();
    } else if (old.MapId == 0) {
        Map.reset();
        Map = std::make_unique<field::TMapInfo>();
        fMain->Setup3D();
    }
    Map->EntryX = entryX;
    Map->EntryY = entryY;
    Map->EntryLayer = layer;
    Map->EntryFacing = facing;
    Map->SetFade(fade);
    Map->LoadMap(n, false);
    // LoadMap has set a fresh countdown, which is now scaled by how much of the old one was left.
    Map->EncounterCountdown = CarriedEncounterCountdown(oldCountdown, oldMax, Map->EncounterCountdown);
    if (hasPlayer && Map->Player) Map->Player->Visible = visible;
    ActiveChild = Map.get();
    Map->InputBlocked = true;
    Map->RefreshEventPages();
}

// The share left on the old map plus a tenth, at most 1, is applied to the new countdown. With 50
// of 100 left and a new value of 80 the scale is 0.6 and the result 48; with 95 of 100 the full 80
// stays. An old maximum of 0 also keeps the full value and avoids the division.
int32_t CarriedEncounterCountdown(int32_t oldCountdown, int32_t oldMax, int32_t newCountdown) {
    const float fraction = oldMax == 0 ? 1.0f : float(oldCountdown) / float(oldMax);
    // The tenth keeps its full precision until the sum is rounded to a Single.
    const float scale = std::min(float(fraction + 0.1L), 1.0f);
    return int32_t(rtl::Round(float(float(newCountdown) * scale)));
}

void TPlayInfo::StartBattle() {
    BattleStartRequest = 0;
    BattleEndRequest = 0;
    // Emptying the shared cache takes the pictures from the surviving map and status screen too,
    // hence the loads that follow, all before the battle is built.
    SurfaceBox->ClearGraphicSets();
    // The battle borrows the field's message windows: the field's slot, where they find their prompt, is filled
    // again from the emptied cache.
    Map->LoadObjectSprites();
    // The chip pictures are the chips' own: they are freed while the battle runs.
    Map->ChipBox.Clear();
    StatusInfo->LoadObjectSprites();
    StatusInfo->AttachObjectSprites();
    fMain->Setup3DStates();
    Battle = std::make_unique<battle::TBattleInfo>();
    Battle->Setup(BattleRequest);
    ActiveChild = Battle.get();
    Transition = std::make_unique<TTransInfo1>(1, 4);
    // Counted at the start, so lost battles are included as well.
    Statistics.BattleCount += 1;
}

void TPlayInfo::EndBattle() {
    BattleStartRequest = 0;
    BattleEndRequest = 0;
    // A defeat that ends the game only raises the request; Step then calls ReturnToTitle, which
    // discards the map, so none of the restoring below is needed.
    if (LastBattleResult == 2 && BattleRequest.GameOverOnDefeat) {
        ReturnToTitleRequest = 1;
        ActiveChild = nullptr;
        Battle.reset();
        return;
    }
    // Empty slots hold 0 and are passed over. Only the four active places are credited, and a
    // defeat that ended the game has already left above.
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t c = Party.Active[k];
        if (c >= 1 && c <= 12 && Characters[c]) Characters[c]->BattlesFought += 1;
    }
    ActiveChild = nullptr;
    // The battle goes before the cache is emptied, since its actors refer to cached pictures.
    Battle.reset();
    SurfaceBox->ClearGraphicSets();
    // The cache was cleared: every actor of the field, events too, takes its graphic again.
    for (const auto& actor : Map->Actors)
        actor->SetGraphic(actor->Graphic);
    Map->ChipBox.Load(Map->ChipSetNumber);
    Map->LoadObjectSprites();
    StatusInfo->LoadObjectSprites();
    StatusInfo->AttachObjectSprites();
    StatusInfo->PlayerInfoManager->RefreshMembers();
    if (Map->MapId == 0)
        fMain->Setup3DStates();
    else
        fMain->Setup3D();
    ActiveChild = Map.get();
    Map->RefreshEventPages();
    Map->InputBlocked = true;
    Map->Busy = false;
    if (Map->MapId != 0 && Map->Player) Map->Player->SetGraphic(Map->PlayerGraphic(CurrentPartyPreset));
    // An EventMusic of 0 or more stops the battle's music here; a negative one lets the map's own
    // number play.
    if (Map->EventMusic >= 0)
        Music->StopBGM();
    else
        Music->PlayBGM(Map->MusicNumber());
    Transition = std::make_unique<TTransInfo1>(1, 4);
    Music->SoundsMuted = false;
}

// ActiveChild is cleared before its target is freed, and the battle goes before the map. Dropping
// the transition also drops its completion, so a battle waiting behind it cannot start on the
// title. A fresh map is made because NewGame and ChangeMap use Map without a check.
void TPlayInfo::ReturnToTitle() {
    Music->PlayBGM(0);
    ActiveChild = nullptr;
    Battle.reset();
    Transition.reset();
    Map.reset();
    PartyScreen.reset();
    // Nothing of the game left behind may act on the new title.
    Shop.reset();
    Training.reset();
    BattleStartRequest = 0;
    BattleEndRequest = 0;
    MapChangeRequest = 0;
    Music->SoundsMuted = false;
    Map = std::make_unique<field::TMapInfo>();
    Title.reset();
    Title = std::make_unique<TTitleInfo>();
    ActiveChild = Title.get();
}

// Replaces only the title and presets its cursor; map, music and requests stay as they are, unlike
// in ReturnToTitle.
void TPlayInfo::ShowTitle(int32_t cursor) {
    Title.reset();
    auto title = std::make_unique<TTitleInfo>();
    title->Cursor = cursor;
    Title = std::move(title);
    ActiveChild = Title.get();
}

void TPlayInfo::PartyOfCharacterOne() {
    // Reserve and Control keep their values.
    Party.Joined.Fill(0);
    Party.Order.Fill(0);
    Party.Active.Fill(0);
    Party.Joined[1] = 1;
    Party.Order[1] = 1;
    Party.Active[1] = 1;
    Party.MemberCount = 1;
}

void TPlayInfo::ResetNewGameData() {
    LoadCharacters();
    // Indexed by character number, with entry 0 unused. The level is granted as experience:
    // character 1 receives ExpTable[5] and character 12 ExpTable[14].
    static constexpr uint8_t kStartLevels[13] = {0, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 14};
    static constexpr uint8_t kDistances[13] = {0, 1, 3, 1, 1, 1, 3, 1, 1, 2, 1, 3, 2};
    for (int32_t n = 1; n <= 12; ++n) {
        TPlayerDataObject* c = Characters[n].get();
        if (!c) continue;
        c->Experience = 0;
        c->AddExperience(ExpTable[kStartLevels[n]]);
        c->ClearForNewGame();
        c->BattleSettings.Distance = kDistances[n];
    }
    // Follows the loop because ClearForNewGame has to come before this equipment, magic and skill
    // are given. Each shortcut holds the number learned on the line above it.
    if (TPlayerDataObject* first = Characters[1].get()) {
        first->Equipment[1] = 200;
        first->Equipment[2] = 350;
        first->Equipment[3] = 400;
        first->Equipment[4] = 0;
        first->SetMagic(1, true);
        first->BattleSettings.MagicShortcuts[1] = 1;
        first->SetMagic(30, true);
        first->BattleSettings.MagicShortcuts[2] = 30;
        first->SetSkill(11, true);
        first->BattleSettings.SkillShortcuts[1] = 11;
    }
    PartyOfCharacterOne();
    StatusInfo->PlayerInfoManager->RefreshMembers();
    // Starts at 1, leaving switch 0 alone, since that one decides whether Step runs the scenes.
    for (int32_t s = 1; s <= 1024; ++s)
        Switches[s] = 0;
    Variables.Fill(0);
    ItemBox.Clear();
    ItemBox.AddItem(1, 5);
    Money = 0;
    PlayTime = TPlayTime{};
    ClearStatistics();
}

// Starts the story again without reloading the characters, so their experience stays. Money and
// play time are not touched either.
void TPlayInfo::ResetKeepingGrowth() {
    for (auto& c : Characters) {
        if (!c) continue;
        // Worn items go back to the box before the slots are emptied, so nothing is lost when
        // character 1 is given the starting set.
        for (auto& item : c->Equipment) {
            if (item != 0) ItemBox.AddItem(item, 1);
            item = 0;
        }
    }
    if (TPlayerDataObject* first = Characters[1].get()) {
        first->Equipment[1] = 200;
        first->Equipment[2] = 350;
        first->Equipment[3] = 400;
        first->Equipment[4] = 0;
    }
    PartyOfCharacterOne();
    StatusInfo->PlayerInfoManager->RefreshMembers();
    // Switches 800 to 899 and, in the next loop, variable 51 carry over into the new round.
    for (int32_t s = 1; s <= 1024; ++s)
        if (s < 800 || s > 899) Switches[s] = 0;
    for (int32_t v = 1; v <= 128; ++v)
        if (v != 51) Variables[v] = 0;
    static constexpr int32_t kDroppedItems[] = {50,  51,  52,  53,  54,  55,  56,  57,  219, 229, 239,
                                                257, 258, 259, 269, 284, 299, 309, 319, 328, 329, 510};
    // Runs after the equipment has returned to the box, so a listed item that was being worn is
    // removed too. The whole slot is emptied, whatever its quantity.
    for (auto& slot : ItemBox.Slots)
        if (std::find(std::begin(kDroppedItems), std::end(kDroppedItems), slot.ItemId) != std::end(kDroppedItems))
            slot = core::TItemBoxSlot{};
    ClearStatistics();
    for (auto& c : Characters) {
        if (!c) continue;
        c->BattlesFought = 0;
        c->EnemiesDefeated = 0;
    }
    ShipX = 0;
    ShipY = 0;
    ShipFacing = 2;
}

void TPlayInfo::ClearStatistics() {
    Statistics = TPlayStatistics{};
}

// Numbers outside 1 to 3 change nothing. Only the membership is applied; the preset's map and
// position are not used here, and Control keeps its values.
void TPlayInfo::ApplyPartyPreset(int32_t n) {
    if (n < 1 || n > 3) return;
    Party.Joined.Fill(0);
    Party.Order.Fill(0);
    Party.Active.Fill(0);
    Party.MemberCount = 0;
    CurrentPartyPreset = uint8_t(n);
    const TPartyPreset& preset = PartyPresets[n];
    for (int32_t i = 1; i <= std::min<int32_t>(preset.MemberCount, 12); ++i) {
        const int32_t c = preset.Members[i];
        if (c < 1 || c > 12) continue; // a damaged preset never writes outside the party
        Party.Joined[c] = 1;
        Party.Order[i] = uint8_t(c);
        Party.MemberCount += 1;
        // An entry takes the same place in Active as in Order, limited to four: an ActiveCount of
        // 5 still fills only places 1 to 4.
        if (i <= preset.ActiveCount && i <= 4) Party.Active[i] = uint8_t(c);
    }
    StatusInfo->PlayerInfoManager->RefreshMembers();
}

// Looks at all joined members, not just the active ones, and counts slots, so one character
// wearing the item twice adds 2. Item 0 gives 0, because empty slots hold that number.
int32_t TPlayInfo::CountEquippedInParty(int32_t item) const {
    int32_t count = 0;
    for (int32_t n = 1; n <= 12; ++n) {
        if (!Party.Joined[n] || !Characters[n]) continue;
        for (auto slot : Characters[n]->Equipment)
            count += (item != 0 && slot == item) ? 1 : 0;
    }
    return count;
}

bool TPlayInfo::IsActiveMember(int32_t chara) const {
    // Rejecting 0 here keeps empty active places from matching.
    if (chara < 1 || chara > 12) return false;
    for (int32_t k = 1; k <= 4; ++k)
        if (Party.Active[k] == chara) return true;
    return false;
}

// Called after a change of screen mode. The window texts are rendered again only if the status
// screen and its system manager exist.
void TPlayInfo::RedrawNameTextures() {
    for (auto& character : Characters)
        if (character) character->RedrawNameTextures();
    for (auto& item : Items)
        if (item) item->RedrawNameTexture();
    for (auto& magic : Magics)
        if (magic) magic->RedrawNameTexture();
    for (auto& skill : Skills)
        if (skill) skill->RedrawNameTexture();
    if (StatusInfo && StatusInfo->SystemManager) StatusInfo->SystemManager->ConfigWindow->RenderTexts();
}

// Runs once, from the constructor, and passes over empty table entries. Later redraws go through
// RedrawNameTextures, which covers the characters as well.
void TPlayInfo::CreateNameTextures() {
    for (auto& item : Items)
        if (item) item->CreateNameTexture();
    for (auto& magic : Magics)
        if (magic) magic->CreateNameTexture();
    for (auto& skill : Skills)
        if (skill) skill->CreateNameTexture();
}

} // namespace game
