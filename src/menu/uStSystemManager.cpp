/*
 * Runs the system screen's windows and decides which of them gets input and which guide lines are
 * shown. Each opening method sets the focus, the tab and the mode flags its caller needs, then
 * starts the fade. A step passes input to FocusWindow, steps the tab strip, derives the guide from
 * the focus, draws, and hands back once the screen has faded out. The slot summaries are kept here
 * because both lists draw from them; a list shows what the last reading found.
 */
#include "menu/uStSystemManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "menu/uStControlGuide.h"
#include "menu/uStOptionTables.h"
#include "menu/uStSystemConfigWindow.h"
#include "menu/uStSystemKeyConfigWindow.h"
#include "menu/uStSystemSlots.h"
#include "menu/uStSystemTab.h"
#include "menu/uStatusInfo.h"

#include <cstdio>

namespace menu {

namespace {
// Guide states: 1 the load list, 2 the save list, 3 its confirmation, 4 the option list, 5 a control open in it, 6
// the tab strip, 7 the key assignment on a function row, 8 on "戻る" (the option list chooses 4, 5, 7 and 8). The
// load list's and the option list's cancel lead back to the title when the title opened them.
constexpr int32_t GuideLoad = 1, GuideSave = 2, GuideConfirm = 3, GuideConfig = 4, GuideControl = 5, GuideTabs = 6,
                  GuideKeyRow = 7, GuideKeyBack = 8;
constexpr TGuideLine SystemGuide[] = {
    {GuideLoad, "決定", GuideIconDecide, 0},
    {GuideLoad, "キャンセル", GuideIconCancel, 0},
    {GuideSave, "決定", GuideIconDecide, 0},
    {GuideSave, "キャンセル", GuideIconCancel, 0},
    {GuideConfirm, "決定", GuideIconDecide, 0},
    {GuideConfirm, "キャンセル", GuideIconCancel, 0},
    {GuideConfig, "設定", GuideIconDecide, 0},
    {GuideConfig, "キャンセル", GuideIconCancel, 0},
    {GuideControl, "決定", GuideIconDecide, 0},
    {GuideControl, "キャンセル", GuideIconCancel, 0},
    {GuideTabs, "決定", GuideIconDecide, 0},
    {GuideTabs, "メニューに戻る", GuideIconCancel, 0},
    {GuideKeyRow, "設定するボタンを押してください", 0, 0},
    {GuideKeyBack, "戻る", GuideIconDecide, 0},
    {GuideKeyBack, "戻る", GuideIconCancel, 0},
};
// Has lines only for the two states that Update looks up here; any other state needs the table
// above even when the title opened the screen.
constexpr TGuideLine TitleGuide[] = {
    {GuideLoad, "決定", GuideIconDecide, 0},
    {GuideLoad, "タイトルに戻る", GuideIconCancel, 0},
    {GuideConfig, "設定", GuideIconDecide, 0},
    {GuideConfig, "タイトルに戻る", GuideIconCancel, 0},
};
constexpr int32_t MapNameWidth = 512, VersionWidth = 256, TextHeight = 16;
} // namespace

// The slot textures are made once and redrawn on each reading. ShowTab comes last, when every
// window that WindowOfTab can return exists.
TStSystemManager::TStSystemManager() {
    SaveWindow = std::make_unique<TStSystemSaveWindow>(*this);
    LoadWindow = std::make_unique<TStSystemLoadWindow>(*this);
    ConfigWindow = std::make_unique<TStSystemConfigWindow>(*this);
    TabWindow = std::make_unique<TStSystemTabWindow>(*this);
    KeyConfigWindow = std::make_unique<TStSystemBKeyConfigWindow>(*this);
    for (TSystemSlot& slot : Slots) {
        slot.MapNameTexture = NewMenuTexture(MapNameWidth, TextHeight);
        slot.VersionTexture = NewMenuTexture(VersionWidth, TextHeight);
    }
    FocusWindow = TabWindow.get();
    TabWindow->ShowTab(SaveTab);
}

// Defined here because the header only declares the window classes, and unique_ptr needs the full
// types to delete them.
TStSystemManager::~TStSystemManager() = default;

core::TManagementObject* TStSystemManager::WindowOfTab(int32_t tab) const {
    switch (tab) {
    case SaveTab:
        return SaveWindow.get();
    case LoadTab:
        return LoadWindow.get();
    default:
        return ConfigWindow.get();
    }
}

void TStSystemManager::Open() {
    ReadSlotSummaries();
    FocusWindow = TabWindow.get();
    TabWindow->ShowTab(SaveTab);
    // Both flags and the difficulty option are set again because the windows outlive an opening:
    // the title sets the flags, a battle greys the option.
    LoadWindow->TitleMode = false;
    ConfigWindow->TitleMode = false;
    ConfigWindow->Available[DifficultyOption] = true;
    GuideState = 0;
    Fade.Open();
}

void TStSystemManager::OpenLoadFromTitle() {
    ReadSlotSummaries();
    FocusWindow = LoadWindow.get();
    ScreenMode = BattleScreenMode;
    TabWindow->ShowTab(LoadTab);
    LoadWindow->TitleMode = true;
    // The guide is rebuilt for this opening: another screen may have filled it since.
    GuideState = 0;
    Fade.Open();
}

void TStSystemManager::OpenConfigFromTitle() {
    FocusWindow = ConfigWindow.get();
    ScreenMode = BattleScreenMode;
    TabWindow->ShowTab(ConfigTab);
    ConfigWindow->TitleMode = true;
    MenuOwnerMode = true;
    GuideState = 0;
    Fade.Open();
}

void TStSystemManager::OpenConfigFromBattle() {
    FocusWindow = ConfigWindow.get();
    TabWindow->ShowTab(ConfigTab);
    ConfigWindow->InputFocus = ConfigWindow.get();
    ConfigWindow->TitleMode = false;
    ConfigWindow->Available[DifficultyOption] = false;
    GuideState = 0;
    Fade.Open();
}

void TStSystemManager::OpenKeyConfigFromBattle() {
    FocusWindow = ConfigWindow.get();
    TabWindow->ShowTab(ConfigTab);
    // FocusWindow stays the option list; the key assignment gets its input through that window's
    // InputFocus. Its Open binds the record of the current MenuController, so the battle must have
    // set that number before.
    ConfigWindow->InputFocus = KeyConfigWindow.get();
    KeyConfigWindow->Open();
    ConfigWindow->TitleMode = false;
    GuideState = 0;
    Fade.Open();
}

void TStSystemManager::ReadSlotSummaries() {
    for (int32_t n = 1; n <= game::SaveSlotCount; ++n) {
        TSystemSlot& slot = Slots[n];
        slot.Exists = game::ReadSaveSummary(n, slot.Info);
        if (!slot.Exists) continue;
        RenderMenuText(*slot.MapNameTexture, game::Font16, 0, 0, slot.Info.MapName);
        // Version 1.1 renders an empty text, so a slot saved again does not keep the text of its
        // earlier version.
        RenderMenuText(*slot.VersionTexture, game::Font16, 0, 0, slot.Info.Version == "1.1" ? "" : slot.Info.Version);
    }
}

// The source is one of these two lists itself; taking its own values changes nothing, so it needs
// no test.
void TStSystemManager::ShareCursor(const TStSystemSlotWindow& from) {
    SaveWindow->TakeCursor(from);
    LoadWindow->TakeCursor(from);
}

void TStSystemManager::StartClosing() {
    Fade.StartClosing();
    if (StatusInfo) StatusInfo->LayoutEntries(0);
}

void TStSystemManager::Step() {
    // Input comes first, so a focus it changes is already reflected in this step's guide and
    // drawing.
    if (FocusWindow) FocusWindow->Input();
    TabWindow->Step();
    Update();
    Draw();
    HandBackWhenFaded();
}

void TStSystemManager::Update() {
    Fade.Update();
    int32_t state = GuideTabs;
    if (FocusWindow == LoadWindow.get())
        state = GuideLoad;
    else if (FocusWindow == SaveWindow.get())
        state = SaveWindow->ConfirmationOpen() ? GuideConfirm : GuideSave;
    else if (FocusWindow == ConfigWindow.get())
        state = ConfigWindow->GuideStateNow();
    // A control open in the title's option list gives state 5, which fails both tests and so uses
    // SystemGuide.
    const bool fromTitle =
        (state == GuideLoad && LoadWindow->TitleMode) || (state == GuideConfig && ConfigWindow->TitleMode);
    if (fromTitle)
        ChooseGuide(state, TitleGuide);
    else
        ChooseGuide(state, SystemGuide);
    if (StatusInfo) StatusInfo->UpdateEntries();
}

void TStSystemManager::Draw() {
    // The list was drawn by the tab strip's step before this, so the dim covers it; the
    // confirmation is drawn after the dim to stay bright.
    if (SaveWindow->ConfirmationOpen()) {
        DrawDim();
        SaveWindow->Confirmation->Draw();
    }
    if (ControlGuide) ControlGuide->Step();
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(SystemEntry);
}

void TStSystemManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    out.Add(prefix + ".title_mode", int32_t(LoadWindow->TitleMode));
    out.Add(prefix + ".tab", TabWindow->CurrentTab);
    out.Add(prefix + ".focus", FocusWindow ? FocusWindow->ClassName() : "none");
    // One list is enough, since ShareCursor keeps both cursors equal.
    SaveWindow->DumpState(prefix, out);
    out.Add(prefix + ".confirm", int32_t(SaveWindow->ConfirmationOpen()));
    out.Add(prefix + ".confirm_cursor", SaveWindow->Confirmation->Cursor);
    for (int32_t n = 1; n <= game::SaveSlotCount; ++n) {
        // Eight characters such as ".slot.07" and the terminator fit.
        char key[16];
        std::snprintf(key, sizeof key, ".slot.%02d", n);
        const TSystemSlot& slot = Slots[n];
        out.Add(prefix + key + ".exists", int32_t(slot.Exists));
        out.Add(prefix + key + ".version", slot.Exists ? slot.Info.Version : std::string("none"));
    }
    ConfigWindow->DumpState(prefix + ".config", out);
    KeyConfigWindow->DumpState(prefix + ".config", out);
}

} // namespace menu
