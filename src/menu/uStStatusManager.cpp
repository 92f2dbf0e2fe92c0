/*
 * Shows one party member as fixed windows over full-screen pictures and turns its pages with a
 * button. RefreshCharacter hands the character record to each window and rebuilds what some of
 * them keep: the parameters, the battle values, the two charts and the name texture. Drawing then
 * uses those stored results, while the basic and equipment windows read the record afresh at each
 * draw. A frame runs input, update, draw and the hand-back after the fade. A change of PlayerData
 * or CharacterNumber shows only after RefreshCharacter has run.
 */
#include "menu/uStStatusManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStEquipRules.h"
#include "menu/uStMiniStatus.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <algorithm>
#include <array>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr TGuideLine StatusGuide[] = {{1, "メニューに戻る", GuideIconCancel, 0},
                                      {1, "表示切り替え", GuideIconSubmenu, 1}};
constexpr core::TBlendColor BaseTint{1, 210, 255, 255, 255};
constexpr const char* CharacterArchive = "status\\status-chr.spr";

void Number(int32_t x, int32_t y, int32_t value, int32_t digits) {
    render::DrawNumber(x, y, value, digits, NumberFont16i, ColorWhite);
}
} // namespace

// ---- the windows ----

TStStatusWindow::TStStatusWindow(int32_t x, int32_t y, int32_t width, int32_t height, TMenuPictures& pictures,
                                 const char* picture, Texture* basePicture)
    : game::TWindowObject(x, y, width, height, false), BasePicture(basePicture) {
    Shown = true;
    Picture = pictures.Load(picture);
}

TStStatusWindow::~TStStatusWindow() = default;

void TStStatusWindow::Draw() {
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture, BaseTint, 0.0f);
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    // Without a record just the frame is drawn, so the DrawValues overrides can dereference
    // PlayerData without a test of their own.
    if (PlayerData) DrawValues();
}

TStStatusBasicWindow::TStStatusBasicWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusWindow(16, 96, 220, 140, pictures, "window_status-basic", basePicture) {}

void TStStatusBasicWindow::DrawValues() const {
    const game::TPlayerDataObject& c = *PlayerData;
    const int32_t maxHP = c.MaxHP(), maxMP = c.MaxMP();
    Number(X + 52, Y + 10, c.Level, 3);
    // HP and MP are shown at a tenth of the stored value with the remainder dropped: 1239 reads
    // 123, and 9 reads 0. The gauges work from the undivided values.
    Number(X + 52, Y + 34, c.HP / 10, 5);
    Number(X + 124, Y + 34, maxHP / 10, 5);
    DrawGauge(Sprites, 1, X + 55, Y + 52, GaugeWidth(c.HP, maxHP, 130), 2, ColorWhite);
    Number(X + 52, Y + 61, c.MP / 10, 5);
    Number(X + 124, Y + 61, maxMP / 10, 5);
    DrawGauge(Sprites, 2, X + 55, Y + 79, GaugeWidth(c.MP, maxMP, 130), 2, ColorWhite);
    // The total fits nine digits; beyond that the number font draws nothing.
    Number(X + 96, Y + 88, int32_t(std::min<uint32_t>(c.Experience, 999999999u)), 9);
    // One call gives both the number and the gauge's width, so the two come from the same
    // calculation.
    const TExperienceShown experience = ExperienceShown(c, 106);
    Number(X + 96, Y + 114, experience.Needed, 9);
    DrawGauge(Sprites, 4, X + 97, Y + 107, experience.Width, 4, ColorWhite);
}

TStStatusBParaWindow::TStStatusBParaWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusWindow(64, 302, 128, 118, pictures, "window_status-bpara", basePicture) {}

void TStStatusBParaWindow::Refresh() {
    // Starts from a fresh block, so nothing of the previous character remains when there is no
    // record.
    Vital = core::TVitalBlock{};
    if (PlayerData) PlayerData->CalcBattleStatus(Vital);
}

void TStStatusBParaWindow::DrawValues() const {
    // Parameter 5 is not shown.
    constexpr int32_t shown[5] = {1, 2, 3, 4, 6};
    // The fifth line (k = 4) takes parameter 6 and sits at Y + 90, directly under parameter 4, so
    // the skipped parameter leaves no gap.
    for (int32_t k = 0; k < 5; ++k)
        Number(X + 59, Y + 10 + 20 * k, Vital.Params[shown[k]], 4);
}

TStStatusEParaWindow::TStStatusEParaWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusWindow(368, 96, 256, 144, pictures, "window_status-epara", basePicture) {}

void TStStatusEParaWindow::Refresh() {
    Stats = core::TStatBlock{};
    if (PlayerData) PlayerData->CalcEquipStatus(Stats);
}

void TStStatusEParaWindow::DrawValues() const {
    const std::array<int16_t, 10> values = StatValues(Stats);
    // Two columns of five: k = 7 goes to the right column at X + 187, third line, Y + 36 + 40 = Y
    // + 76.
    for (int32_t k = 0; k < 10; ++k)
        Number(X + (k < 5 ? 66 : 187), Y + 36 + 20 * (k % 5), values[size_t(k)], 4);
}

TStStatusEquipWindow::TStStatusEquipWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusWindow(368, 320, 256, 100, pictures, "window_status-equip", basePicture) {}

void TStStatusEquipWindow::DrawValues() const {
    // Slots 1..4 stand at Y + 10, 31, 52 and 73. A slot without an item leaves its line blank and
    // the others do not move up.
    for (int32_t slot = 1; slot <= 4; ++slot)
        if (const game::TItemDataObject* item = EquippedItem(*PlayerData, slot))
            item->DrawNameWithIcon(X + 51, Y + 21 * slot - 11, ColorWhite, ColorBlack);
}

// Look is kept as a reference, so the look passed in must outlive the window.
TStStatusChartWindow::TStStatusChartWindow(int32_t x, int32_t y, TMenuPictures& pictures, const char* picture,
                                           Texture* basePicture, const TRadarChartLook& look)
    : TStStatusWindow(x, y, 256, 224, pictures, picture, basePicture), Look(look) {}

// Draws what the last Refresh built; a changed bonus does not show until the chart is built again.
void TStStatusChartWindow::DrawValues() const {
    Chart.Draw(Look, X, Y);
}

TStStatusElementWindow::TStStatusElementWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusChartWindow(16, 144, pictures, "window_status-element", basePicture, AttributeChart) {}

// The bonuses count from 1 and the chart's values from 0. Without a record the chart is built from
// six zeros, which replaces the previous character's shape.
void TStStatusElementWindow::Refresh() {
    std::array<int32_t, 6> values{};
    if (PlayerData)
        for (int32_t j = 1; j <= 6; ++j)
            values[size_t(j - 1)] = PlayerData->AttributeBonus[j];
    Chart.Build(Look, values);
}

TStStatusResistanceWindow::TStStatusResistanceWindow(TMenuPictures& pictures, Texture* basePicture)
    : TStStatusChartWindow(368, 144, pictures, "window_status-resistance", basePicture, ResistanceChart) {}

// Works as the attribute chart does, with entries 1..7 of ResistBonus going to values[0..6].
void TStStatusResistanceWindow::Refresh() {
    std::array<int32_t, 7> values{};
    if (PlayerData)
        for (int32_t j = 1; j <= 7; ++j)
            values[size_t(j - 1)] = PlayerData->ResistBonus[j];
    Chart.Build(Look, values);
}

// The width is 0 until Refresh measures a name. At twelve pixels per byte the 480-pixel texture
// has room for 40 bytes.
TStStatusNameWindow::TStStatusNameWindow(TMenuPictures& pictures)
    : game::TWindowObject(16, 16, 0, 26, false), NameTexture(NewMenuTexture(480, 32)) {
    Shown = true;
    BasePicture = pictures.Load("window_name_base");
}

TStStatusNameWindow::~TStStatusNameWindow() = default;

void TStStatusNameWindow::Refresh() {
    // The width counts bytes, not characters: three two-byte characters are 6 bytes, so 72 pixels.
    // No record gives an empty name and width 0.
    const std::string name = PlayerData ? PlayerData->SecondName : std::string();
    // Font24 advances twelve pixels per byte.
    Width = 12 * int32_t(name.size());
    RenderMenuText(*NameTexture, game::Font24, 0, 0, name);
}

void TStStatusNameWindow::Draw() {
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(), ColorWhite, 0.0f);
    render::DrawLabel2D(X, Y, NameTexture.get(), ColorWhite, ColorBlack);
}

// ---- the manager ----

TStStatusManager::TStStatusManager() {
    // The loader is needed only during construction; the windows keep the textures they load, not
    // the loader.
    TMenuPictures pictures(render::WindowPieceArchive);
    BasePicture = pictures.Load("window_base");
    // Six windows borrow this one texture as a raw pointer. BasePicture is declared before them in
    // the class, so it is destroyed after them.
    Texture* base = BasePicture.get();
    BasicWindow = std::make_unique<TStStatusBasicWindow>(pictures, base);
    BParaWindow = std::make_unique<TStStatusBParaWindow>(pictures, base);
    EParaWindow = std::make_unique<TStStatusEParaWindow>(pictures, base);
    EquipWindow = std::make_unique<TStStatusEquipWindow>(pictures, base);
    ElementWindow = std::make_unique<TStStatusElementWindow>(pictures, base);
    ResistanceWindow = std::make_unique<TStStatusResistanceWindow>(pictures, base);
    NameWindow = std::make_unique<TStStatusNameWindow>(pictures);
    BackPicture = pictures.Load("status-back");
    // A blank picture stands here until RefreshCharacter loads one, so Draw has a texture from the
    // start.
    CharacterPicture = NewMenuTexture(640, 480);
    Page = 1;
}

TStStatusManager::~TStStatusManager() = default;

// PlayerData and CharacterNumber must be set before this call, because RefreshCharacter reads
// both.
void TStStatusManager::Open() {
    Page = 1;
    RefreshCharacter();
    GuideState = 0;
    Fade.Open();
}

void TStStatusManager::RefreshCharacter() {
    for (TStStatusWindow* w :
         std::initializer_list<TStStatusWindow*>{BasicWindow.get(), BParaWindow.get(), EParaWindow.get(),
                                                 EquipWindow.get(), ElementWindow.get(), ResistanceWindow.get()})
        w->PlayerData = PlayerData;
    NameWindow->PlayerData = PlayerData;
    // Number 12 loads "chr12", while 0 or 13 gives a blank texture. Either assignment frees the
    // picture shown before.
    if (CharacterNumber >= 1 && CharacterNumber <= 12)
        CharacterPicture = TMenuPictures(CharacterArchive).Load("chr" + std::to_string(CharacterNumber));
    else
        CharacterPicture = NewMenuTexture(640, 480);
    // The basic and equipment windows have nothing to rebuild and are missing here. With the
    // charts ahead of EParaWindow they would be built from the bonuses of an earlier calculation.
    BParaWindow->Refresh();
    EParaWindow->Refresh();
    ElementWindow->Refresh();
    ResistanceWindow->Refresh();
    NameWindow->Refresh();
}

// Input comes before Update, so a cancel starts the fade's closing in the same frame in which the
// fade is next updated.
void TStStatusManager::Step() {
    Input();
    Update();
    Draw();
    HandBackWhenFaded();
}

void TStStatusManager::Input() {
    // Once the fade is closing no input is taken, so a second cancel cannot start it again and the
    // page cannot turn.
    if (Fade.Closing) return;
    input::TInputData* in = PollMainInput();
    if (!in) return;
    CyclePartySlot(*this, *in, 40, 20);
    // Cancel is tested first: when both buttons are pressed in one frame, the screen closes and
    // the page stays.
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        Fade.StartClosing();
        if (StatusInfo) StatusInfo->LayoutEntries(0);
    } else if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        // The pages run 1, 2, 0, 1: from page 2, (2 + 1) % 3 = 0.
        Page = (Page + 1) % PageCount;
    }
}

void TStStatusManager::Update() {
    Fade.Update();
    ChooseGuide(1, StatusGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

// Painted from back to front. Page 0 matches neither branch below, which leaves the pictures, the
// guide and the name without the value windows.
void TStStatusManager::Draw() {
    render::DrawTexture2D(0, 0, BackPicture.get(), 0.0f, ColorWhite);
    render::DrawTexture2D(0, 0, CharacterPicture.get(), 0.0f, ColorWhite);
    if (ControlGuide) ControlGuide->Step();
    NameWindow->Draw();
    if (Page == 1) {
        BasicWindow->Draw();
        BParaWindow->Draw();
        EParaWindow->Draw();
        EquipWindow->Draw();
    } else if (Page == 2) {
        ElementWindow->Draw();
        ResistanceWindow->Draw();
    }
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(StatusEntry);
}

void TStStatusManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    out.Add(prefix + ".page", Page);
    // Taken from the name window and not from the manager's own PlayerData, so it reports the
    // record last handed out by RefreshCharacter; 0 means none.
    out.Add(prefix + ".player_data", NameWindow->PlayerData ? NameWindow->PlayerData->CharacterNo : 0);
}

} // namespace menu
