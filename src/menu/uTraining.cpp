/*
 * Runs the screen on which a character learns skills for money and, for the eighth skill, an item.
 * OpenTraining builds the screen on first use, gives it the first party member and makes it the
 * current scene. Each frame Step sends the input to FocusWindow: the list of skills to learn, the
 * list of known ones or the character strip. Deciding a skill opens the confirmation, which takes
 * over the learn list's input through InputFocus and calls Learn. RefreshCharacter then rebuilds
 * both lists and the price. A cancel on the strip sets Finished.
 */
#include "menu/uTraining.h"

#include "core/uStateDump.h"
#include "field/uMapInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStControlGuide.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <string>
#include <vector>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr uint16_t KeyF12 = 123;
constexpr int32_t BarReach = 258;

// Two titles are given; the other two of the four stay value-initialised.
constexpr std::array<TListTitle, 4> Titles{{{"Name", 16, 0}, {"SP[%]", 249, 0}}};

// Both lists share everything but position, height and rows. EntryCount equals the rows and
// LastTopRow is 0, so a list is a single page without scrolling. With 6 rows the last one starts
// at 42 + 5 * 22 = 152, inside the height of 176.
constexpr TListLayout ListLayout(int32_t x, int32_t height, int32_t rows) {
    return TListLayout{.X = x,
                       .Y = 80,
                       .Width = 296,
                       .Height = height,
                       .CaptionOn = true,
                       .Columns = 1,
                       .RowsPerPage = rows,
                       .EntryCount = rows,
                       .LastTopRow = 0,
                       .CellX = 16,
                       .CellY = 42,
                       .CellStepX = 0,
                       .CellStepY = 22,
                       .Titles = Titles};
}

// Entry 1 of guide 2 stays empty.
constexpr TGuideLine TrainingGuide[] = {
    {1, "決定", GuideIconDecide, 0},
    {1, "キャラクター選択", GuideIconCancel, 0},
    {2, "", 0, 0},
    {2, "キャラクター選択", GuideIconCancel, 0},
    {3, "キャラクター決定", GuideIconDecide, 0},
    {3, "キャンセル", GuideIconCancel, 0},
};

// Null without game data or for a number outside the table; callers test for it.
const game::TSkillDataObject* SkillRecord(int32_t n) {
    const auto* play = game::PlayInfo;
    return play && play->Skills.InRange(n) ? play->Skills[n].get() : nullptr;
}

int32_t TrainingItemCount() {
    const auto* play = game::PlayInfo;
    if (!play) return 0;
    const int32_t slot = play->ItemBox.FindSlot(TrainingItem);
    // FindSlot gives a positive slot when the item is in the box; otherwise the count is 0.
    return slot > 0 ? play->ItemBox.Slots[slot].Count : 0;
}

// SetSkill finds an entry for `skill`: the one that holds it already, or an empty one.
bool HasEntryFor(const game::TPlayerDataObject& p, int32_t skill) {
    for (const game::TSkillSlot& slot : p.Skills)
        if (slot.SkillId == skill || slot.SkillId == 0) return true;
    return false;
}
} // namespace

// Grows with the number of skills already known: none costs 0, one 1000, two 3000, three 3 * 4 *
// 500 = 6000.
int32_t TrainingPrice(int32_t known) {
    return known * (known + 1) * 500;
}

// Counts enabled entries whatever their skill number, so skills outside the character's own 1 to 8
// raise the price too.
int32_t KnownSkillCount(const game::TPlayerDataObject& p) {
    int32_t n = 0;
    for (const game::TSkillSlot& slot : p.Skills)
        n += slot.SkillId != 0 && slot.Enabled ? 1 : 0;
    return n;
}

// A skill held in a disabled entry counts as unknown. It is therefore offered again, and
// HasEntryFor accepts that same entry for it.
bool KnowsSkill(const game::TPlayerDataObject& p, int32_t skill) {
    for (const game::TSkillSlot& slot : p.Skills)
        if (slot.SkillId == skill && slot.Enabled) return true;
    return false;
}

// ---- the lists ----

TTrainingListWindow::TTrainingListWindow(TTrainingInfo& screen, const TListLayout& layout)
    : TStCommandListObject(layout), Screen(screen) {
    Shown = true;
}

const game::TSkillDataObject* TTrainingListWindow::SelectedSkill() const {
    return SkillRecord(SelectedNumber());
}

int32_t TTrainingListWindow::SelectedNumber() const {
    // 0 stands for an empty row or an index outside the list; Learn and the detail window's caller
    // rely on it.
    return Skills.InRange(CurrentIndex) ? Skills[CurrentIndex] : 0;
}

void TTrainingListWindow::Step() {
    Update();
    Draw();
    // Keeps the confirmation's highlight pulsing. Its drawing is left to the screen, which puts it
    // above the dim after both lists.
    if (InputFocus) InputFocus->Update();
}

void TTrainingListWindow::Update() {
    RefreshCurrentIndex();
    UpdateCurrentEntry();
}

void TTrainingListWindow::UpdateCurrentEntry() {
    // The focused list alone feeds the detail window. While the confirmation is open neither list
    // does, so the skill being asked about stays shown.
    if (Screen.FocusWindow == this && !Screen.ConfirmationOpen()) {
        Screen.DetailWindow->ShowSkill(SelectedSkill());
        HighlightPulse.Advance(HighlightColor.A, PulseRising);
    } else {
        // Without focus the bar holds a fixed strength instead of pulsing, and the pulse later
        // resumes downwards.
        HighlightColor.A = HeldAlpha();
        PulseRising = false;
    }
}

void TTrainingListWindow::Draw() {
    TStListObject::Draw();
    // Drawn before the cells so that the text lies on the bar. While the strip has the focus
    // neither list shows a bar.
    if (Screen.FocusWindow != Screen.Strip.get()) DrawCursorBar(BarReach);
    DrawCells();
}

void TTrainingListWindow::DrawCell(int32_t cell, int32_t entry) {
    const game::TSkillDataObject* skill = Skills.InRange(entry) ? SkillRecord(Skills[entry]) : nullptr;
    if (!skill) return;
    const int32_t x = X + Cells[cell].X, y = Y + Cells[cell].Y;
    skill->DrawName(x, y, ColorWhite, ColorBlack);
    render::DrawNumber(x + 224, y + 1, skill->SPCost, 3, 14, ColorWhite);
}

void TTrainingListWindow::Input() {
    // While the confirmation is open it gets the whole input; otherwise a press would also move or
    // decide the list beneath.
    if (InputFocus) {
        InputFocus->Input();
        return;
    }
    TStListObject::Input();
    input::TInputData* in = MenuInput();
    if (!in) return;
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait))
        Decide();
    else if (in->ButtonPressed(ButtonCancel, MenuButtonWait))
        Cancel();
    else if (in->ButtonPressed(ButtonSubmenu, MenuButtonWait))
        Submenu();
}

bool TTrainingListWindow::MoveCursor() {
    return MoveOrSwitch(0, nullptr);
}

// Directions follow the number pad: 2 is down, 8 up, 4 left and 6 right. With one column, 2 steps
// one row down, 3 two rows down and 7 two rows up. The list passes in the direction in which its
// neighbour lies; without a neighbour nothing is switched. The result says whether the cursor or
// the focus moved.
bool TTrainingListWindow::MoveOrSwitch(int32_t switchDirection, TTrainingListWindow* other) {
    input::TInputData* in = MenuInput();
    if (!in || !in->DirectionRepeat(20, 1)) return false;
    const uint8_t d = in->Direction;
    int32_t step = 0;
    switch (d) {
    case 1:
        step = 1;
        break;
    case 2:
        step = Columns;
        break;
    case 3:
        step = Columns + 1;
        break;
    case 7:
        step = -(Columns + 1);
        break;
    case 8:
        step = -Columns;
        break;
    case 9:
        step = -1;
        break;
    default:
        break;
    }
    bool moved = false;
    if (d != 4 && d != 5 && d != 6) {
        // Added without a range check, which is why NormaliseCursor follows before the function
        // returns.
        CursorInPage += step;
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
        moved = true;
    }
    NormaliseCursor();
    if (other && d == switchDirection) {
        PlayMenuSound(SoundCursor);
        Screen.FocusWindow = other;
        moved = true;
    }
    return moved;
}

void TTrainingListWindow::Cancel() {
    PlayMenuSound(SoundCancel);
    // A cancel in a list leads back to the strip; the screen itself is left from there.
    Screen.FocusWindow = Screen.Strip.get();
}

void TTrainingListWindow::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    out.Add(prefix + ".cursor", CursorInPage);
    out.Add(prefix + ".current", CurrentIndex);
    out.AddList(prefix + ".skills", Skills);
}

TTrainingListWindow1::TTrainingListWindow1(TTrainingInfo& screen)
    : TTrainingListWindow(screen, ListLayout(320, 176, 6)) {
    SetCaption(rtl::SJ("習得する特技"));
}

void TTrainingListWindow1::SetCharacter(game::TPlayerDataObject* p) {
    Character = p;
    Skills.Fill(0);
    if (!p) return;
    // A character's own skills are numbered from ten times its number: character 3 has 31 to 38.
    // If it knows 31 and 34, the list is 32, 33, 35, 36, 37 without gaps, and the rest stays 0.
    const int32_t base = 10 * p->CharacterNo;
    int32_t n = 0, known = 0;
    for (int32_t i = 1; i <= 7; ++i) {
        if (KnowsSkill(*p, base + i))
            known += 1;
        else
            Skills[++n] = base + i;
    }
    const auto* play = game::PlayInfo;
    // The eighth skill needs its switch on, at least three of the first seven known and the right
    // map, all at the time of the refresh.
    const bool masterOffered =
        play && play->Switches[MasterSkillSwitch] != 0 && known >= 3 && play->Map && play->Map->MapId == MasterSkillMap;
    if (masterOffered && !KnowsSkill(*p, base + 8)) Skills[++n] = base + 8;
}

bool TTrainingListWindow1::MoveCursor() {
    // The learned list stands to the left, at x 24 against 320, and leads back here with direction
    // 6.
    return MoveOrSwitch(4, Screen.LearnedList.get());
}

uint8_t TTrainingListWindow1::HeldAlpha() const {
    // Hides this bar while the cursor is in the learned list, but keeps it full behind the
    // confirmation.
    return Screen.FocusWindow == Screen.LearnedList.get() ? 0 : 255;
}

void TTrainingListWindow1::DecideEntry(int32_t entry) {
    const int32_t s = Skills.InRange(entry) ? Skills[entry] : 0;
    if (s == 0) return;
    // Money that exactly covers the price leaves 0 and is enough. Learn does not test the money
    // again, so this check has to come first.
    if (Screen.MoneyWindow->Remainder < 0) {
        PlayMenuSound(SoundRefusal);
        return;
    }
    PlayMenuSound(SoundDecide);
    TTrainingConfirmWindow& confirmation = *Screen.ConfirmWindow;
    const std::vector<std::string> items = {rtl::SJ("習得する"), rtl::SJ("習得しない")};
    confirmation.SetItems(2, items);
    // Starts on the refusing item, so a hasty second decide learns nothing.
    confirmation.Cursor = 2;
    InputFocus = &confirmation;
    TStPopupWindow& popup = *Screen.PopupWindow;
    // A number ending in 8, such as 38, costs the training item as well; the pop-up then shows
    // that item and how many are held.
    popup.Shown = s % 10 == 8;
    if (!popup.Shown) return;
    const auto* play = game::PlayInfo;
    const game::TItemDataObject* item =
        play && play->Items.InRange(TrainingItem) ? play->Items[TrainingItem].get() : nullptr;
    const render::TSurfaceBox* box = play ? play->SurfaceBox.get() : nullptr;
    popup.NameTexture = item ? item->NameTexture.get() : nullptr;
    popup.IconTexture = item && box && box->Icons.InRange(item->Icon) ? box->Icons[item->Icon].get() : nullptr;
    popup.Number = uint8_t(TrainingItemCount());
}

TTrainingListWindow2::TTrainingListWindow2(TTrainingInfo& screen)
    : TTrainingListWindow(screen, ListLayout(24, 256, 8)) {
    SetCaption(rtl::SJ("習得済みの特技"));
}

void TTrainingListWindow2::SetCharacter(game::TPlayerDataObject* p) {
    Character = p;
    Skills.Fill(0);
    if (!p) return;
    int32_t n = 0;
    // Takes the known skills in the order of the character's entries and closes the gaps left by
    // empty or disabled ones.
    for (const game::TSkillSlot& slot : p->Skills)
        if (slot.SkillId != 0 && slot.Enabled) Skills[++n] = slot.SkillId;
}

bool TTrainingListWindow2::MoveCursor() {
    return MoveOrSwitch(6, Screen.LearnList.get());
}

// ---- money, confirmation, strip ----

TTrainingMoneyWindow::TTrainingMoneyWindow() : TSpPictureWindow(320, 256, 296, 80, "window_skill-money") {
    ContentShown = true;
}

// Takes a snapshot that drawing, DecideEntry and Learn all use, so it must be renewed when the
// money, the character or the known skills change. Three known skills and 10000 money give a price
// of 6000 and a remainder of 4000.
void TTrainingMoneyWindow::SetCharacter(const game::TPlayerDataObject* p) {
    const int32_t known = p ? KnownSkillCount(*p) : 0;
    Money = game::PlayInfo ? game::PlayInfo->Money : 0;
    Price = TrainingPrice(known);
    Remainder = Money - Price;
}

void TTrainingMoneyWindow::DrawContent() {
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    render::DrawNumber(X + 155, Y + 8, Money, 10, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 155, Y + 31, Price, 10, NumberFont16i, ColorWhite);
    DrawMoneyAfter(X + 155, Y + 54, Remainder);
}

TTrainingConfirmWindow::TTrainingConfirmWindow(TTrainingInfo& screen) : TStSubMenuWindow(240, 160), Screen(screen) {
    const std::vector<std::string> items = {rtl::SJ("習得する"), rtl::SJ("習得しない")};
    SetItems(2, items);
    OnDecide = [this](int32_t item) {
        // The second item passes without calling Learn. If Learn fails, the refusal sounds and the
        // confirmation stays open.
        const bool ok = item != 1 || Screen.Learn();
        PlayMenuSound(ok ? SoundDecide : SoundRefusal);
        if (!ok) return;
        Screen.LearnList->InputFocus = nullptr;
        // Takes the new skill out of the learn list and brings the price up to date for the next
        // one.
        Screen.RefreshCharacter();
    };
    OnCancel = [this] {
        PlayMenuSound(SoundCancel);
        Screen.LearnList->InputFocus = nullptr;
    };
}

void TTrainingConfirmWindow::Input() {
    // The cursor follows the menu controller, while decide and cancel are read from the controller
    // fetched on the next line.
    MoveCursor();
    if (input::TInputData* in = MainInputAfterMenuPoll()) AnswerButtons(*in);
}

TTrainingStatusWindow::TTrainingStatusWindow(TTrainingInfo& screen) : Screen(screen) {}

void TTrainingStatusWindow::Update() {
    // Neither list sets the detail window while the strip has the focus, so the last skill would
    // otherwise stay shown.
    if (Screen.FocusWindow == this) Screen.DetailWindow->ShowSkill(nullptr);
    TStMiniStatusWindow::Update();
}

void TTrainingStatusWindow::Draw() {
    TStMiniStatusWindow::Draw();
    if (Screen.FocusWindow == this) DrawArrows();
}

void TTrainingStatusWindow::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    CyclePartySlot(Screen, *in, 20, 2);
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        Screen.FocusWindow = Screen.LearnList.get();
    } else if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        // Merely reports the end; the change back to ReturnTo is made by the root game object.
        Screen.Finished = true;
    }
}

// ---- the screen ----

TTrainingInfo::TTrainingInfo() {
    // The windows receive a screen whose other members may still be null, so their constructors
    // only keep the reference and look up their neighbours later.
    LearnList = std::make_unique<TTrainingListWindow1>(*this);
    LearnedList = std::make_unique<TTrainingListWindow2>(*this);
    Strip = std::make_unique<TTrainingStatusWindow>(*this);
    DetailWindow = std::make_unique<TTrainingDetailWindow>();
    ConfirmWindow = std::make_unique<TTrainingConfirmWindow>(*this);
    MoneyWindow = std::make_unique<TTrainingMoneyWindow>();
    // The pop-up writes its icon, name and count in its top row; at (192, 32) that row would lie under the strip,
    // which is drawn above the dim. It stands between the strip and the confirmation instead, in the one-row size
    // of the other screens' pop-ups.
    PopupWindow = std::make_unique<TStPopupWindow>(192, 104, 256, 32);
    // Borrowed from the camp menu; without one the screen runs without a tab label.
    if (StatusInfo) SubTag = StatusInfo->SubTag.get();
    FocusWindow = LearnList.get();
}

TTrainingInfo::~TTrainingInfo() {
    ActiveChild = nullptr;
    // Points into ConfirmWindow, which this screen also owns, so it is dropped before the windows
    // are destroyed.
    LearnList->InputFocus = nullptr;
}

void TTrainingInfo::Open() {
    // The screen object is reused, so the flag of the last visit must go or the new one would
    // count as over at once.
    Finished = false;
    LearnList->InputFocus = nullptr;
    RefreshCharacter();
    GuideState = 0;
    FocusWindow = LearnList.get();
    if (SubTag) SubTag->SetTag(0);
    Fade.Open();
}

// Reads PlayerData, which may be null: the lists are then empty, the strip gets number 0 and the
// price is 0.
void TTrainingInfo::RefreshCharacter() {
    LearnList->SetCharacter(PlayerData);
    LearnedList->SetCharacter(PlayerData);
    Strip->ShowCharacter(PlayerData ? PlayerData->CharacterNo : 0);
    MoneyWindow->SetCharacter(PlayerData);
}

void TTrainingInfo::SetGuide(int32_t kind) {
    ChooseGuide(kind, TrainingGuide);
}

bool TTrainingInfo::Learn() {
    auto* play = game::PlayInfo;
    const int32_t s = LearnList->SelectedNumber();
    if (!play || !PlayerData || s == 0) return false;
    // The item goes only when the skill finds an entry: a full set of eight keeps it.
    if (!HasEntryFor(*PlayerData, s)) return false;
    if (s % 10 == 8) {
        // Tested before anything is taken, so a missing item leaves both the box and the money
        // untouched.
        if (TrainingItemCount() <= 0) return false;
        play->ItemBox.AddItem(TrainingItem, -1);
    }
    const bool learned = PlayerData->SetSkill(s, true);
    // Charged after success and from the snapshot, so the amount is the one that was shown; the
    // new skill raises the price at the next refresh.
    if (learned) play->AddMoney(-MoneyWindow->Price);
    return learned;
}

void TTrainingInfo::Step() {
    BeginSceneDrawing();
    // Input comes first, so the guide and the lists already show a changed focus in this frame.
    if (FocusWindow) FocusWindow->Input();
    Update();
    LearnList->Step();
    LearnedList->Step();
    if (ConfirmationOpen()) {
        // Covers the two lists drawn so far; the detail, money and strip windows come later and
        // stay bright.
        DrawDim();
        ConfirmWindow->Draw();
        PopupWindow->Step();
    }
    DetailWindow->Step();
    MoneyWindow->Step();
    Strip->Step();
    if (SubTag) SubTag->Step();
    if (ControlGuide) ControlGuide->Step();
    Draw();
}

void TTrainingInfo::Update() {
    Fade.Update();
    // The guide number follows the focus: 1 for the learn list, 2 for the learned list, 3 for the
    // strip.
    SetGuide(FocusWindow == LearnList.get() ? 1 : FocusWindow == LearnedList.get() ? 2 : 3);
}

void TTrainingInfo::Draw() {
    TStManagementObject::Draw();
}

void TTrainingInfo::KeyDown(uint16_t key) {
    if (key == KeyF12 && game::PlayInfo) game::PlayInfo->ReturnToTitleRequest = 1;
}

void TTrainingInfo::DumpState(const std::string& prefix, core::TStateWriter& out) const {
    TStManagementObject::DumpState(prefix, out);
    // A focus on neither list is written as the strip.
    const char* focus = FocusWindow == LearnList.get()     ? "learn"
                        : FocusWindow == LearnedList.get() ? "learned"
                                                           : "strip";
    out.Add(prefix + ".focus", focus);
    LearnList->DumpState(prefix + ".learn", out);
    LearnedList->DumpState(prefix + ".learned", out);
    out.Add(prefix + ".detail", DetailWindow->ShownNumber());
    out.Add(prefix + ".money.now", MoneyWindow->Money);
    out.Add(prefix + ".price", MoneyWindow->Price);
    out.Add(prefix + ".money.after", MoneyWindow->Remainder);
    out.Add(prefix + ".confirm.open", int32_t(ConfirmationOpen()));
    out.Add(prefix + ".confirm.cursor", ConfirmWindow->Cursor);
    out.Add(prefix + ".popup.shown", int32_t(PopupWindow->Shown));
    out.Add(prefix + ".popup.number", PopupWindow->Number);
    out.Add(prefix + ".finished", int32_t(Finished));
}

TTrainingInfo* OpenTraining() {
    auto* play = game::PlayInfo;
    if (!play) return nullptr;
    if (!play->Training) play->Training = std::make_unique<TTrainingInfo>();
    TTrainingInfo& training = *play->Training;
    const int32_t c = play->Party.Order[1];
    training.PartySlot = 1;
    training.CharacterNumber = c;
    // A party order outside 1..12 gives no character, and the screen opens with empty lists.
    training.PlayerData = c >= 1 && c <= 12 ? play->Characters[c].get() : nullptr;
    // Comes after the three assignments above, because Open fills the windows from PlayerData.
    training.Open();
    // Opened again while it is the current scene, it keeps the scene it returns to.
    if (play->ActiveChild != &training) training.ReturnTo = play->ActiveChild;
    play->ActiveChild = &training;
    return &training;
}

} // namespace menu
