/*
 * Runs the root of the camp menu and passes the frame to a child once one has taken over. The
 * constructor loads the shared pictures, then builds the windows and the eight screens. While
 * ActiveChild is this object, a frame is input, update and draw here; otherwise it is the child's
 * Step. A choice either puts the character panels in charge or starts a fade-out that remembers
 * its goal in ChosenEntry, and EnterChosenScreen makes the switch when the fade is through. Open
 * resets the fade, the targets and the slide-in for a new showing.
 */
#include "menu/uStatusInfo.h"

#include "core/Folders.h"
#include "core/uGeometry.h"
#include "field/uMapInfo.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStEquipManager.h"
#include "menu/uStItemScreen.h"
#include "menu/uStMagicScreen.h"
#include "menu/uStPartyManager.h"
#include "menu/uStPlayerInfo.h"
#include "menu/uStSettingManager.h"
#include "menu/uStSkillScreen.h"
#include "menu/uStStatusManager.h"
#include "menu/uStSystemManager.h"
#include "menu/uStTargetInfo.h"
#include "menu/uStWindows.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <string>

namespace menu {

TStatusInfo* StatusInfo = nullptr;
bool MenuOwnerMode = false;

namespace {
// Logical buttons of the root with their wait: once per press.
constexpr int32_t OncePerPress = 4000;
constexpr uint16_t KeyF12 = 123;

// Maps 146 to 149 have no item use.
bool ItemsBarred() {
    // Without game data or a current map nothing is barred.
    const auto* play = game::PlayInfo;
    return play && play->Map && play->Map->MapId >= 146 && play->Map->MapId <= 149;
}
} // namespace

TStatusInfo::TStatusInfo() {
    // Published first, so the constructors of the windows and screens below can already reach the
    // camp menu through the global.
    StatusInfo = this;
    MenuOwnerMode = false;
    // Loaded before the guide is built, because the guide measures its icon widths from this set.
    LoadObjectSprites();
    LoadFaces();
    TMenuPictures pictures(render::WindowPieceArchive);
    for (int32_t i = 1; i <= MenuEntryCount; ++i)
        Entries[i] = std::make_unique<TStMenuObject>(i, pictures);
    ComboFrameLeft = pictures.Load("combobox_frame-left");
    ComboFrameRight = pictures.Load("combobox_frame-right");
    ActiveChild = this;
    Guide = std::make_unique<TStControlGuide>(32, 436, Sprites);
    // The global only borrows the guide; the destructor clears it if it still points to this one.
    ControlGuide = Guide.get();
    PlayerInfoManager = std::make_unique<TStPlayerInfoManager>(*this);
    PlayInfoWindow = std::make_unique<TStPlayInfoWindow>(488, 360, pictures);
    TargetInfoManager = std::make_unique<TStTargetInfoManager>(*this);
    ItemManager = std::make_unique<TStItemManager>();
    MagicManager = std::make_unique<TStMagicManager>();
    SkillManager = std::make_unique<TStSkillManager>();
    EquipManager = std::make_unique<TStEquipManager>();
    StatusManager = std::make_unique<TStStatusManager>();
    SettingManager = std::make_unique<TStSettingManager>();
    PartyManager = std::make_unique<TStPartyManager>();
    SystemManager = std::make_unique<TStSystemManager>();
    // Runs after the eight screens exist: ManagerOfEntry returns null for one not yet built, and
    // the result is used unchecked.
    for (int32_t entry = 1; entry <= MenuEntryCount; ++entry)
        ManagerOfEntry(entry)->Root = this;
    SubTag = std::make_unique<TStSubTag>(488, 32);
    EntryCursor = 1;
    Fade.FadeCounter = 0;
}

TStatusInfo::~TStatusInfo() {
    // May point to this object or to a screen it owns, so it is dropped before the members are
    // destroyed.
    ActiveChild = nullptr;
    if (ControlGuide == Guide.get()) ControlGuide = nullptr;
    if (StatusInfo == this) StatusInfo = nullptr;
}

void TStatusInfo::LoadFaces() {
    const auto* play = game::PlayInfo;
    TMenuPictures faces("status\\face.spr");
    for (int32_t c = 1; c <= 12; ++c) {
        const game::TPlayerDataObject* chara = play ? play->Characters[c].get() : nullptr;
        // A character without data keeps null pictures, so whoever draws the names or faces has to
        // expect null.
        if (!chara) continue;
        NamePictures[c] = chara->NameTexture.get();
        NamePictures32[c] = chara->NameTextureLarge.get();
        FacePictures[c] = faces.Load(std::to_string(c));
    }
}

void TStatusInfo::LoadObjectSprites() {
    auto* play = game::PlayInfo;
    if (!play || !play->SurfaceBox) return;
    // Goes in as true and comes back false when the set is new in the cache; only then are the
    // frame table and the pictures read. The slot is filled in both cases.
    bool reuse = true;
    ObjectSprites = play->SurfaceBox->GetGraphicSet(core::SprDir + "status\\object1", reuse);
    if (!reuse && render::LoadFrameTable(*ObjectSprites, core::DataDir + "status\\object1"))
        ObjectSprites->LoadTextures();
    play->SurfaceBox->FillSlot(render::TSetSlot::MenuObjects, ObjectSprites);
}

void TStatusInfo::AttachObjectSprites() {
    // Every camp window finds the set through the menu slot at draw time; only measurements are taken again.
    if (Guide) Guide->AttachIcons();
}

// Null for a number outside 1..8, which includes BackToField.
TStManagementObject* TStatusInfo::ManagerOfEntry(int32_t entry) const {
    switch (entry) {
    case ItemEntry:
        return ItemManager.get();
    case MagicEntry:
        return MagicManager.get();
    case SkillEntry:
        return SkillManager.get();
    case EquipEntry:
        return EquipManager.get();
    case StatusEntry:
        return StatusManager.get();
    case SettingEntry:
        return SettingManager.get();
    case PartyEntry:
        return PartyManager.get();
    case SystemEntry:
        return SystemManager.get();
    default:
        return nullptr;
    }
}

void TStatusInfo::Open() {
    Fade.Open();
    ActiveChild = this;
    MultiPlayer = CountHumanControllers() >= 2;
    PlayerInfoManager->Page = 1;
    PlayerInfoManager->Cursor = 1;
    // Sets the targets only; the loop below puts the entries at the right edge, from where they
    // ease in. Entry 1 starts without delay, entry 8 seven frames later.
    LayoutEntries(0);
    for (int32_t i = 1; i <= MenuEntryCount; ++i) {
        TStMenuObject& entry = *Entries[i];
        entry.Position = core::TVec3{640.0f, float(32 * i), 0.0f};
        entry.StartDelay = i - 1;
        entry.FrameCounter = 0;
    }
}

void TStatusInfo::UpdateEntries() {
    for (auto& entry : Entries)
        entry->Update();
    // Decided again on each update, so the entry follows a change of map.
    Entries[ItemEntry]->Enabled = !ItemsBarred();
}

void TStatusInfo::DrawEntries(int32_t n) {
    for (const auto& entry : Entries)
        if (entry->Index != n) entry->Draw(false);
    // Drawn last to lie over its neighbours. With BackToField no entry is drawn as chosen.
    if (Entries.InRange(n)) Entries[n]->Draw(true);
}

// Changes targets, not positions; the entries ease there in their own Update. With EntryCursor 3,
// n = 0 gives entry 3 the target (480, 96) and entry 4 (512, 128); n = 7 sends entry 7 to (480,
// 440) and entry 3 to (640, 96).
void TStatusInfo::LayoutEntries(int32_t n) {
    for (int32_t i = 1; i <= MenuEntryCount; ++i) {
        core::TVec3& target = Entries[i]->TargetPosition;
        const float row = float(32 * i);
        if (n == BackToField)
            target = core::TVec3{700.0f, row, 0.0f};
        else if (n == 0)
            target = core::TVec3{i == EntryCursor ? 480.0f : 512.0f, row, 0.0f};
        else if (i == n)
            target = core::TVec3{480.0f, 440.0f, 0.0f};
        else
            target = core::TVec3{640.0f, row, 0.0f};
    }
}

void TStatusInfo::SnapEntries(int32_t n) {
    LayoutEntries(n);
    for (auto& entry : Entries)
        entry->Snap();
}

bool TStatusInfo::TakeMenu(int32_t slot) {
    if (slot > 4) slot = 1;
    // A slot above 4 has become 1 by now and is refused here. While another controller than 1
    // holds the menu, no further one can take it.
    if (game::MenuController != 1 || slot == 1 || slot == game::MenuController || !game::InputData.InRange(slot))
        return false;
    input::TInputData* in = game::InputData[slot];
    if (!in) return false;
    in->PollOwnDevice();
    in->UpdateButtons();
    if (!in->PhysicalButtonPressed(0, MenuButtonWait)) return false;
    game::MenuController = slot;
    MenuOwnerMode = false;
    return true;
}

int32_t TStatusInfo::CountHumanControllers() const {
    const auto* play = game::PlayInfo;
    if (!play) return 0;
    int32_t count = 0;
    for (int32_t place = 1; place <= 4; ++place)
        if (play->Party.Active[place] != 0 && play->Party.Control[place] == 1) ++count;
    return count;
}

void TStatusInfo::KeyDown(uint16_t key) {
    if (key == KeyF12 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TStatusInfo::Step() {
    // The menus draw in the order of their calls, as they do after the frame-rate display of the frame before has
    // switched the depth test off; set here, so the option does not change what covers what.
    if (render::HasDevice()) render::Device().SetRenderState(platform::gfx::RenderState::ZEnable, 0);
    // If Input hands over to a child, the root still updates and draws this frame; the child's
    // first Step comes with the next one.
    if (ActiveChild == this) {
        Input();
        Update();
        Draw();
    } else if (ActiveChild) {
        ActiveChild->Step();
    }
    // Tested after either branch, so a fade that has counted to 8 makes the switch no matter who
    // ran the frame.
    if (Fade.Closing && Fade.CloseCounter > 7) EnterChosenScreen();
    if (game::PlayInfo) game::PlayInfo->DrawFrameRate();
}

void TStatusInfo::Input() {
    input::TInputData* in = game::MainInput;
    if (!in) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    // The controller is still polled during the fade-out, but nothing is answered, so a second
    // press cannot replace ChosenEntry.
    if (Fade.Closing) return;
    if (in->DirectionRepeat(20, 2) && core::CycleVertical(EntryCursor, 1, MenuEntryCount, in->Direction))
        PlayMenuSound(SoundCursor);
    if (in->ButtonPressed(ButtonDecide, OncePerPress)) {
        Decide();
    } else if (in->ButtonPressed(ButtonCancel, OncePerPress)) {
        Cancel();
    } else if (in->ButtonPressed(ButtonSubmenu, OncePerPress)) {
        AllPlacesToCpu();
    } else {
        // Reached only when none of the three buttons was answered. TogglePlace sets
        // MenuController back to 1, so two places can switch in the same frame.
        for (int32_t place = 2; place <= 4; ++place)
            if (TakeMenu(place)) TogglePlace(place);
    }
}

void TStatusInfo::Decide() {
    if (!Entries[EntryCursor]->Enabled) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    game::MenuController = 1;
    PlayMenuSound(SoundDecide);
    // Entries 2 to 6 need a character first: the panels take over without a fade and keep the
    // wanted screen in TargetManager. Items, party and system close at once.
    if (EntryCursor >= MagicEntry && EntryCursor <= SettingEntry) {
        PlayerInfoManager->TargetManager = ManagerOfEntry(EntryCursor);
        ActiveChild = PlayerInfoManager.get();
    } else {
        CloseTowards(EntryCursor);
    }
}

void TStatusInfo::CloseTowards(int32_t entry) {
    Fade.StartClosing();
    ChosenEntry = entry;
    LayoutEntries(entry);
}

void TStatusInfo::Cancel() {
    PlayMenuSound(SoundCancel);
    CloseTowards(BackToField);
}

void TStatusInfo::AllPlacesToCpu() {
    PlayMenuSound(SoundCancel);
    if (auto* play = game::PlayInfo)
        for (int32_t place = 2; place <= 4; ++place)
            play->Party.Control[place] = 2;
    // Only place 1 can still be counted, so this comes out false.
    MultiPlayer = CountHumanControllers() >= 2;
}

void TStatusInfo::TogglePlace(int32_t place) {
    game::MenuController = 1;
    PlayMenuSound(SoundDecide);
    if (auto* play = game::PlayInfo) {
        uint8_t& control = play->Party.Control[place];
        // A value other than 1 becomes 1, so a place that is not on its own controller always gets
        // it.
        control = control == 1 ? 2 : 1;
    }
    MultiPlayer = CountHumanControllers() >= 2;
}

void TStatusInfo::Update() {
    Fade.Update();
    // Laid out anew each frame because Input may have moved EntryCursor, whose entry stands out at
    // x 480.
    LayoutEntries(Fade.Closing ? ChosenEntry : 0);
    UpdateEntries();
}

void TStatusInfo::Draw() {
    if (render::HasDevice()) {
        platform::gfx::Device& device = render::Device();
        // Clamping keeps filtered picture edges from picking up texels of the opposite side.
        device.SetSamplerState(0, platform::gfx::SamplerState::AddressU, platform::gfx::AddressClamp);
        device.SetSamplerState(0, platform::gfx::SamplerState::AddressV, platform::gfx::AddressClamp);
    }
    PlayerInfoManager->Draw();
    PlayInfoWindow->Draw();
    // Drawn over the panels and the play-info window but under the entries, so the fade does not
    // cover them.
    Fade.Draw();
    DrawEntries(EntryCursor);
}

void TStatusInfo::EnterChosenScreen() {
    // Cleared first; otherwise Step would enter the screen again on the next frame.
    Fade.Closing = false;
    auto* play = game::PlayInfo;
    if (ChosenEntry == BackToField) {
        if (!play || !play->Map) return;
        play->ActiveChild = play->Map.get();
        // The figure is chosen again from the current party preset, so a preset changed in the
        // meantime shows on the map.
        if (play->Map->Player) play->Map->Player->SetGraphic(play->Map->PlayerGraphic(play->CurrentPartyPreset));
        return;
    }
    TStManagementObject* screen = ManagerOfEntry(ChosenEntry);
    if (!screen) return;
    ActiveChild = screen;
    // Set before Open, so the screen can already read its mode there. Items, equipment and status
    // are left as they are.
    if (ChosenEntry == MagicEntry || ChosenEntry == SkillEntry || ChosenEntry >= SettingEntry)
        screen->ScreenMode = CampScreenMode;
    screen->Open();
}

} // namespace menu
