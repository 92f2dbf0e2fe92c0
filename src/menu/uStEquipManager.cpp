/*
 * Lets the player change one character's equipment and compare the values before deciding. Focus
 * runs along a chain of three windows: the character strip, the parameter window with the slots,
 * and the list of candidates. Decide moves one window on, Cancel one back, and Cancel on the strip
 * starts the closing fade. The manager sends input to the focused window only, while all windows
 * are updated and drawn on each Step. The list works on box slots, the parameter window on item
 * numbers, and PreviewRow translates between them. RefreshCharacter has to run after the character
 * changes, since the windows keep their own copies of the PlayerData pointer.
 */
#include "menu/uStEquipManager.h"

#include "core/uStateDump.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStEquipRules.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <array>
#include <cstdlib>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
// State 1 belongs to the parameter window, 2 to the strip and 3 to the list, as Update chooses
// them by focus.
constexpr TGuideLine EquipGuide[] = {
    {1, "装備箇所決定", GuideIconDecide, 0},      {1, "キャラクター選択", GuideIconCancel, 0},
    {1, "表示方法切り替え", GuideIconSubmenu, 1}, {2, "決定", GuideIconDecide, 0},
    {2, "メニューに戻る", GuideIconCancel, 0},    {3, "決定", GuideIconDecide, 0},
    {3, "キャンセル", GuideIconCancel, 0},        {3, "表示方法切り替え", GuideIconSubmenu, 1},
    {3, "ページスクロール", GuideIconPage, 1},
};

constexpr core::TBlendColor LightBlue{1, 255, 128, 192, 255};
constexpr core::TBlendColor LightRed{1, 255, 255, 128, 128};

constexpr TListLayout EquipListLayout{
    320, 80, 296, 320, false, 1, 13, 256, 243, 16, 20, 0, 22.4, {{{"Name", 16, 0}, {"Num.", 252, 0}}}, 310, 24, 285};

void Number(int32_t x, int32_t y, int32_t value, int32_t digits, const core::TBlendColor& colour = ColorWhite) {
    render::DrawNumber(x, y, value, digits, NumberFont16i, colour);
}

// Light blue above, light red below, white for the same value.
const core::TBlendColor& CompareColour(int32_t preview, int32_t now) {
    // A preview of 12 against 10 now is light blue, 8 against 10 light red.
    return preview > now ? LightBlue : preview < now ? LightRed : ColorWhite;
}

// Null without PlayInfo, for a number outside the table and for an empty table place, so callers
// test the result.
const game::TItemDataObject* ItemData(int32_t item) {
    const auto* play = game::PlayInfo;
    return play && play->Items.InRange(item) ? play->Items[item].get() : nullptr;
}

std::string ItemText(int32_t item) {
    const game::TItemDataObject* data = ItemData(item);
    return data ? data->Text : std::string();
}

int32_t ParamView() {
    // Only 2 selects the short view; the drawing code treats any other value as the detailed one.
    return game::PlayInfo ? game::PlayInfo->Options.EquipParamView : 1;
}

} // namespace

// ---- the parameter window ----

TStEquipParameterWindow::TStEquipParameterWindow(TStEquipManager& owner, TMenuPictures& pictures)
    : game::TWindowObject(24, 80, 296, 320, false), Owner(owner) {
    Shown = true;
    DetailPicture = pictures.Load("window_equip-parameter");
    ShortPicture = pictures.Load("window_equip-parameter2");
}

TStEquipParameterWindow::~TStEquipParameterWindow() = default;

// A negative value means no preview and leaves only the present values. 0 is a real preview:
// ItemOf gives it for an empty row, and the values are then calculated with item 0 in the slot.
void TStEquipParameterWindow::PreviewVital(int32_t value) {
    PreviewItem = value;
    // Both flags drop first, so each early return leaves the preview switched off; the drawing
    // code reads the flags before it shows old preview numbers.
    HasPreview = HasDelta = false;
    VitalNow = core::TVitalBlock{};
    if (!PlayerData) return;
    PlayerData->CalcBattleStatus(VitalNow);
    if (value < 0) return;
    CalcWithItemInSlot(*PlayerData, CurrentSlot, value, VitalPreview, &game::TPlayerDataObject::CalcBattleStatus);
    HasPreview = HasDelta = true;
}

void TStEquipParameterWindow::PreviewStats(int32_t value) {
    PreviewItem = value;
    HasPreview = HasDelta = false;
    StatsNow = core::TStatBlock{};
    if (!PlayerData) return;
    if (value >= 0)
        CalcWithItemInSlot(*PlayerData, CurrentSlot, value, StatsPreview, &game::TPlayerDataObject::CalcEquipStatus);
    // Now last, so that the element and ailment values the call fills are those of what the character wears.
    PlayerData->CalcEquipStatus(StatsNow);
    if (value < 0) return;
    // The detailed view shows a positive difference with the up arrow in light blue, a negative
    // one with the down arrow in light red.
    core::SubStatBlock(StatsPreview, StatsNow, StatsDelta);
    HasPreview = HasDelta = true;
}

void TStEquipParameterWindow::Update() {
    const bool focused = Owner.FocusWindow == this;
    PulseHighlight(HighlightColor, PulseRising, focused);
    // Only the window with the focus writes the help line; otherwise this window and the list
    // would overwrite each other's text on every frame.
    if (focused && PlayerData) Owner.HelpWindow->SetText(ItemText(PlayerData->Equipment[CurrentSlot]));
}

void TStEquipParameterWindow::Input() {
    input::TInputData* in = PollMainInput();
    if (!in) return;
    // A new slot needs another list, built at once although the focus stays here. The list cursor
    // goes back to the top because the old row means nothing among the new candidates.
    if (in->DirectionRepeat(20, 2) && core::CycleVertical(CurrentSlot, 1, EquipSlotCount, in->Direction)) {
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
        Owner.ListWindow->BuildList(CurrentSlot);
        Owner.ListWindow->ToFirstRow();
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Owner.FocusWindow = Owner.ListWindow.get();
        // The list asks for a preview only when its cursor moves, so the row it stands on at entry
        // has to be previewed here.
        Owner.PreviewRow(Owner.ListWindow->CurrentIndex);
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        Owner.FocusWindow = Owner.StatusWindow.get();
        // The strip writes no help text in its input, so the last item's text is removed here.
        Owner.HelpWindow->SetText("");
    } else if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        TStEquipManager::ToggleView();
    }
}

void TStEquipParameterWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, (ParamView() == 2 ? ShortPicture : DetailPicture).get(), 0.0f, ColorWhite);
    DrawSlots();
    if (ParamView() == 2)
        DrawShort();
    else
        DrawDetail();
}

void TStEquipParameterWindow::DrawSlots() const {
    const core::TPoint at = SlotPosition(CurrentSlot);
    // Without the focus the bar stays visible in white, marking the slot whose candidates the list
    // shows.
    const core::TBlendColor& bar = Owner.FocusWindow == this ? HighlightColor : ColorWhite;
    // The bar is 196 x 20 pixels and starts 2 pixels left of and above the item name.
    render::FillRect(core::TRect{X + at.X - 2, Y + at.Y - 2, X + at.X + 194, Y + at.Y + 18}, bar, 0.0f);
    if (!PlayerData) return;
    for (int32_t k = 1; k <= EquipSlotCount; ++k)
        if (const game::TItemDataObject* item = EquippedItem(*PlayerData, k)) {
            const core::TPoint p = SlotPosition(k);
            item->DrawNameWithIcon(X + p.X, Y + p.Y, ColorWhite, ColorBlack);
        }
}

void TStEquipParameterWindow::DrawDetail() const {
    // Two groups of five rows, each 20 pixels apart, with a wider step of 24 from 188 to 212
    // between them.
    static constexpr int32_t Rows[10] = {108, 128, 148, 168, 188, 212, 232, 252, 272, 292};
    const std::array<int16_t, 10> now = StatValues(StatsNow), preview = StatValues(StatsPreview),
                                  delta = StatValues(StatsDelta);
    Texture* arrow = SetFrameTexture(Sprites, EquipArrowFrame);
    for (int32_t k = 0; k < 10; ++k) {
        const int32_t y = Y + Rows[k];
        Number(X + 97, y, now[size_t(k)], 4);
        if (HasPreview) {
            Number(X + 161, y, preview[size_t(k)], 4);
            render::DrawTexture2D(X + 161 - 12, y + 3, arrow, 0.0f, ColorWhite);
        }
        const int32_t d = delta[size_t(k)];
        // Unchanged values leave the third column empty. The sign is shown by colour and arrow, so
        // the number itself is drawn without it.
        if (HasDelta && d != 0) {
            Number(X + 225, y, std::abs(d), 4, d > 0 ? LightBlue : LightRed);
            render::DrawTexture2D(X + 275, y + 3,
                                  SetFrameTexture(Sprites, d > 0 ? EquipUpArrowFrame : EquipDownArrowFrame), 0.0f,
                                  ColorWhite);
        }
    }
}

void TStEquipParameterWindow::DrawShort() const {
    struct TShown {
        int32_t Value, Preview;
        int32_t X, PreviewX, Y, Digits;
    };
    const std::array<int16_t, 10> now = StatValues(StatsNow), preview = StatValues(StatsPreview);
    // Filled completely by the two loops below: 5 parameters and 10 stats.
    std::array<TShown, 15> shown{};
    size_t n = 0;
    // Parameters 1 and 2 in the left column, 3, 4 and 6 in the right one.
    static constexpr int32_t Params[5] = {1, 2, 3, 4, 6};
    // i = 1 is parameter 2, left at y 128. i = 4 is parameter 6, right at y 108 + 20 x 2 = 148.
    for (int32_t i = 0; i < 5; ++i) {
        const bool left = i < 2;
        shown[n++] = TShown{VitalNow.Params[Params[i]], VitalPreview.Params[Params[i]], left ? 58 : 197,
                            left ? 112 : 251,           108 + 20 * (left ? i : i - 2),  3};
    }
    // The first five stats go left, the other five right, starting again at the top: k = 7 stands
    // at x 176, y 212 + 20 x 2 = 252.
    for (int32_t k = 0; k < 10; ++k) {
        const bool left = k < 5;
        shown[n++] =
            TShown{now[size_t(k)], preview[size_t(k)], left ? 58 : 176, left ? 121 : 239, 212 + 20 * (k % 5), 4};
    }
    Texture* arrow = SetFrameTexture(Sprites, EquipArrowFrame);
    for (const TShown& s : shown) {
        Number(X + s.X, Y + s.Y, s.Value, s.Digits);
        // The preview fields are filled in either way, so this test keeps old numbers off the
        // screen.
        if (!HasPreview) continue;
        const core::TBlendColor& colour = CompareColour(s.Preview, s.Value);
        Number(X + s.PreviewX, Y + s.Y, s.Preview, s.Digits, colour);
        render::DrawTexture2D(X + s.PreviewX - 12, Y + s.Y + 3, arrow, 0.0f, ColorWhite);
    }
}

// ---- the list ----

TStEquipListWindow::TStEquipListWindow(TStEquipManager& owner) : TStListObject(EquipListLayout), Owner(owner) {
    Shown = true;
}

TStEquipListWindow::~TStEquipListWindow() = default;

// Candidates holds box slot numbers, not items, so the list must be built again whenever the box,
// the slot or the character changes. It stays empty without PlayInfo or a character. The cursor is
// left where it is; ToFirstRow moves it.
void TStEquipListWindow::BuildList(int32_t slot) {
    ListSlot = slot;
    Candidates.clear();
    const auto* play = game::PlayInfo;
    if (play && PlayerData) Candidates = EquipCandidates(*play, play->ItemBox, slot, PlayerData->CharacterNo);
}

void TStEquipListWindow::ToFirstRow() {
    TopRow = 0;
    CursorInPage = 1;
    RefreshCurrentIndex();
    // Marks the reset as already seen. Otherwise Input would take it for a cursor move and ask for
    // a preview.
    PreviousIndex = CurrentIndex;
}

int32_t TStEquipListWindow::BoxSlotOf(int32_t entry) const {
    // Entries count from 1 and the vector from 0. The result 0 stands for a row without a
    // candidate, such as entry 4 of 3.
    return entry >= 1 && entry <= CandidateCount() ? Candidates[size_t(entry - 1)] : 0;
}

int32_t TStEquipListWindow::ItemOf(int32_t entry) const {
    const int32_t slot = BoxSlotOf(entry);
    return slot != 0 && game::PlayInfo ? game::PlayInfo->ItemBox.Slots[slot].ItemId : 0;
}

void TStEquipListWindow::Update() {
    const bool focused = Owner.FocusWindow == this;
    PulseHighlight(HighlightColor, PulseRising, focused);
    // The index is worked out again before the help text uses it, so the text fits the row under
    // the cursor.
    RefreshCurrentIndex();
    PlaceScrollBar();
    if (focused) Owner.HelpWindow->SetText(ItemText(ItemOf(CurrentIndex)));
}

void TStEquipListWindow::Input() {
    input::TInputData* menu = PollMenuInput();
    if (menu) {
        MoveCursor();
        RefreshCurrentIndex();
    }
    // Compared with the last index seen, so the preview is calculated once per move and not on
    // every frame.
    if (CurrentIndex != PreviousIndex) {
        PreviousIndex = CurrentIndex;
        Owner.PreviewRow(CurrentIndex);
    }
    // The buttons are controller 1's, whichever controller moves the cursor.
    input::TInputData* in = MainInputAfterMenuPoll();
    if (!in) return;
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        Decide();
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        // Leaving without a choice drops both previews, and the parameter window shows only what
        // is worn.
        Owner.ParameterWindow->PreviewVital(-1);
        Owner.ParameterWindow->PreviewStats(-1);
        Owner.FocusWindow = Owner.ParameterWindow.get();
    } else if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        TStEquipManager::ToggleView();
    }
}

void TStEquipListWindow::Decide() {
    auto* play = game::PlayInfo;
    const int32_t boxSlot = BoxSlotOf(CurrentIndex);
    // The first slot is never left empty: its empty rows do nothing, silently.
    if (boxSlot == 0 && ListSlot == 1) return;
    // For slots other than the first, box slot 0 goes on to ChangeEquipment: choosing an empty row
    // there takes the worn item off.
    if (!play || !PlayerData) return;
    if (!ChangeEquipment(*PlayerData, ListSlot, play->ItemBox, boxSlot)) {
        // The item taken off would find no room in the box.
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    // The change altered the box, so the old slot numbers no longer hold. The two calls after it
    // calculate the present values again from the new equipment.
    BuildList(ListSlot);
    Owner.ParameterWindow->PreviewVital(-1);
    Owner.ParameterWindow->PreviewStats(-1);
    Owner.FocusWindow = Owner.ParameterWindow.get();
    PlayerData->AddHP(0);
    PlayerData->AddMP(0);
}

void TStEquipListWindow::Draw() {
    TStListObject::Draw();
    if (Owner.FocusWindow == this) DrawCursorBar(256);
    DrawCells();
    PutScrollBar();
}

void TStEquipListWindow::DrawCell(int32_t cell, int32_t entry) {
    const int32_t boxSlot = BoxSlotOf(entry);
    // Rows past the last candidate stay blank.
    if (boxSlot == 0) return;
    const core::TItemBoxSlot& s = game::PlayInfo->ItemBox.Slots[boxSlot];
    const core::TPoint c = Cells[cell];
    if (const game::TItemDataObject* item = ItemData(s.ItemId))
        item->DrawNameWithIcon(X + c.X, Y + c.Y, ColorWhite, ColorBlack);
    render::DrawNumber(X + c.X + 236, Y + c.Y + 1, s.Count, 2, 14, ColorWhite);
}

// ---- the strip ----

void TStEquipStatusWindow::Draw() {
    TStMiniStatusWindow::Draw();
    if (Owner.FocusWindow == this) DrawArrows();
}

void TStEquipStatusWindow::Input() {
    // Closing starts from this window and the focus stays here, so this test is what stops a
    // button from changing the character or the focus, or starting the close again, during the
    // fade.
    if (Owner.Fade.Closing) return;
    input::TInputData* in = PollMainInput();
    if (!in) return;
    CyclePartySlot(Owner, *in, 20, 2);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Owner.FocusWindow = Owner.ParameterWindow.get();
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        // Only starts the fade; the screen keeps running Step until HandBackWhenFaded ends it.
        Owner.Fade.StartClosing();
        if (StatusInfo) StatusInfo->LayoutEntries(0);
    }
}

// ---- the manager ----

TStEquipManager::TStEquipManager() {
    // Local to the constructor: the archive is opened for this batch of pictures and released at
    // the end, while the loaded pictures belong to the parameter window.
    TMenuPictures pictures(render::WindowPieceArchive);
    // The parameter and list windows only store the reference to the manager here. They must not
    // use its other windows while being built, as those do not exist yet.
    ParameterWindow = std::make_unique<TStEquipParameterWindow>(*this, pictures);
    ListWindow = std::make_unique<TStEquipListWindow>(*this);
    StatusWindow = std::make_unique<TStEquipStatusWindow>(*this);
    HelpWindow = std::make_unique<TStInfoWindow>(24, 400, 592, 32);
    FocusWindow = ParameterWindow.get();
}

TStEquipManager::~TStEquipManager() = default;

// PlayerData and CharacterNumber have to be set before this call, which passes them on to the
// windows. The slot chosen last is kept, so the screen opens on it again.
void TStEquipManager::Open() {
    RefreshCharacter();
    GuideState = 0;
    FocusWindow = ParameterWindow.get();
    Fade.Open();
}

void TStEquipManager::RefreshCharacter() {
    // The pointers go first, because the previews and BuildList below read the windows' own
    // copies.
    ListWindow->PlayerData = PlayerData;
    ParameterWindow->PlayerData = PlayerData;
    StatusWindow->ShowCharacter(CharacterNumber);
    ParameterWindow->PreviewVital(-1);
    ParameterWindow->PreviewStats(-1);
    ListWindow->BuildList(ParameterWindow->CurrentSlot);
}

void TStEquipManager::PreviewRow(int32_t entry) {
    // An empty row gives item 0, so it previews the slot without an item instead of switching the
    // preview off.
    const int32_t item = ListWindow->ItemOf(entry);
    ParameterWindow->PreviewVital(item);
    ParameterWindow->PreviewStats(item);
}

void TStEquipManager::ToggleView() {
    // 1 becomes 2 and any other value becomes 1. The choice lives in the game options, so it
    // outlasts this screen.
    if (auto* play = game::PlayInfo) play->Options.EquipParamView = play->Options.EquipParamView == 1 ? 2 : 1;
}

void TStEquipManager::Step() {
    // Input runs before Update and Draw, so a new focus or preview already shows in the same
    // frame. The guide steps after Update, which picks its lines, and the hand-back waits until
    // this frame is drawn.
    if (FocusWindow) FocusWindow->Input();
    Update();
    if (ControlGuide) ControlGuide->Step();
    Draw();
    HandBackWhenFaded();
}

void TStEquipManager::Update() {
    Fade.Update();
    if (StatusInfo) StatusInfo->UpdateEntries();
    ParameterWindow->Update();
    ListWindow->Update();
    StatusWindow->Update();
    HelpWindow->Update();
    // The parameter window's guide is also the fallback for any other focus.
    ChooseGuide(FocusWindow == ListWindow.get() ? 3 : FocusWindow == StatusWindow.get() ? 2 : 1, EquipGuide);
}

void TStEquipManager::Draw() {
    ParameterWindow->Draw();
    ListWindow->Draw();
    StatusWindow->Draw();
    HelpWindow->Draw();
    // Comes after the four windows, so whatever the base class draws lies over them.
    TStManagementObject::Draw();
    if (StatusInfo) StatusInfo->DrawEntries(EquipEntry);
}

void TStEquipManager::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    const char* focus = FocusWindow == ListWindow.get()     ? "list"
                        : FocusWindow == StatusWindow.get() ? "strip"
                                                            : "parameter";
    out.Add(prefix + ".focus", focus);
    out.Add(prefix + ".slot", ParameterWindow->CurrentSlot);
    out.Add(prefix + ".list_slot", ListWindow->ListSlot);
    out.Add(prefix + ".current_index", ListWindow->CurrentIndex);
    std::vector<int32_t> items;
    // Written as item numbers in list order, not as the box slots the list stores.
    for (int32_t entry = 1; entry <= ListWindow->CandidateCount(); ++entry)
        items.push_back(ListWindow->ItemOf(entry));
    out.AddList(prefix + ".candidates", items);
    out.Add(prefix + ".view", ParamView());
    out.Add(prefix + ".preview_item", ParameterWindow->PreviewItem);
    const std::array<int16_t, 10> now = StatValues(ParameterWindow->StatsNow);
    out.AddList(prefix + ".stats_now", std::vector<int32_t>(now.begin(), now.end()));
    // The preview block still holds old values while no preview is active, so it is written only
    // with the flag set.
    if (ParameterWindow->HasPreview) {
        const std::array<int16_t, 10> preview = StatValues(ParameterWindow->StatsPreview);
        out.AddList(prefix + ".stats_preview", std::vector<int32_t>(preview.begin(), preview.end()));
    }
}

} // namespace menu
