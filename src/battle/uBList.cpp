/*
 * Runs the shared behaviour of the two-column battle lists: a page of eight entries moves over a
 * longer list, and the derived class supplies the entries, the help text and the choice. Input
 * changes Top and Cursor, NormaliseCursor brings them back into range, and drawing and choosing
 * then read the entry number from the pair. While a Child window is open it takes all input, and
 * the list stays visible in darker shades. The derived constructor has to set MaxTop, which limits
 * scrolling and scales the scroll bar.
 */
#include "battle/uBList.h"

#include "battle/uBPlayer.h"
#include "battle/uBWindow.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "game/uWindow.h"
#include "input/uInput.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

namespace battle {

namespace {
// Caption textures: Font12 advances six pixels a byte.
constexpr int32_t CaptionAdvance = 6, CaptionHeight = 12;
// The cursor's step within the page for each keypad direction (index 0..9; 0 and 5 do not move it).
constexpr int32_t CursorSteps[10] = {0, +1, +2, +3, -1, 0, +1, -3, -2, -1};
// Held together with a direction, this button turns cursor steps into page jumps.
constexpr int32_t PageButton = 2;

core::TBlendColor Grey(uint8_t alpha, uint8_t level) {
    return core::TBlendColor{1, alpha, level, level, level};
}
} // namespace

TBListObject::TBListObject(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBSubManagementObject(x, y, width, height) {
    // Odd positions fall in the left column and even ones in the right. Position 4 gives x 264 and
    // y (4 - 1) / 2 x 22 + 20 = 42, relying on integer division.
    for (int32_t k = 1; k <= EntriesPerPage; ++k)
        EntryPositions[k] = core::TPoint{k % 2 == 1 ? 16 : 264, (k - 1) / 2 * 22 + 20};
    if (game::PlayInfo && game::PlayInfo->SurfaceBox) {
        FramePicture = game::PlayInfo->SurfaceBox->SelectFrame.get();
        BasePicture = game::PlayInfo->SurfaceBox->SelectBase.get();
    }
    // Each caption gets its texture object up front, since SetCaption resizes it without a null
    // test.
    for (TCaption& caption : Captions)
        caption.Texture = std::make_unique<platform::gfx::Texture>();
}

TBListObject::~TBListObject() = default;

void TBListObject::MakeScrollBar(int32_t barHeight) {
    ScrollBar = std::make_unique<game::TobjListScrollBar>(
        this, render::TGraphicSetHandle::OfSlot(render::TSetSlot::BattleStatus));
    ScrollBar->Height = barHeight;
}

void TBListObject::SetPlayer(TBPlayerObject& member) {
    ListMember = &member;
    CharacterRecord = member.CharacterRecord();
}

void TBListObject::SetColumnCaptions(const std::string& amount) {
    SetCaption(1, "Name", core::TPoint{16, 0});
    SetCaption(2, amount, core::TPoint{222, 0});
    SetCaption(3, "Name", core::TPoint{264, 0});
    SetCaption(4, amount, core::TPoint{470, 0});
}

void TBListObject::SetCaption(int32_t index, const std::string& text, core::TPoint position) {
    if (!Captions.InRange(index)) return;
    TCaption& caption = Captions[index];
    caption.Text = text;
    // An empty text hides the caption, because Draw skips it; the old texture and position stay as
    // they were.
    if (text.empty()) return;
    caption.X = position.X;
    caption.Y = position.Y;
    // Counts bytes, not characters: "Name" makes a texture 24 pixels wide.
    const int32_t width = CaptionAdvance * int32_t(text.size());
    caption.Texture->SetSize(width, CaptionHeight);
    game::RenderTextTexture(caption.Texture, width, CaptionHeight, game::Font12, 0, text);
}

void TBListObject::Step() {
    Update();
    if (Shown) Draw();
    if (InfoWindow) InfoWindow->Step();
    if (Child) Child->Step();
}

void TBListObject::Update() {
    const bool childOpen = Child != nullptr;
    PulseCursor(CursorColor, Rising, childOpen);
    if (ScrollBar) {
        // The bar's top can move over 102 pixels less its own height. With height 25 and MaxTop
        // 12, Top 6 gives 77 / 12 x 6 = 38.5, cut to 38 and placed at y 43.
        const int32_t travel = 102 - ScrollBar->Height;
        // A list that cannot scroll keeps the bar at the top and avoids a division by zero.
        const float offset = MaxTop > 0 ? float(travel) / float(MaxTop) * float(Top) : 0.0f;
        ScrollBar->Position = core::TVec3{501, float(int32_t(rtl::Trunc(offset)) + 5), 0};
        const uint8_t shade = childOpen ? 160 : 255;
        ScrollBar->DrawColor.R = ScrollBar->DrawColor.G = ScrollBar->DrawColor.B = shade;
        ScrollBar->Update();
    }
    if (!InfoWindow) return;
    // The help text is left alone under an open child and only dimmed.
    if (childOpen) {
        InfoWindow->TextAlpha = 160;
        return;
    }
    InfoWindow->TextAlpha = 255;
    InfoWindow->SetText(HelpText());
}

void TBListObject::Draw() {
    if (!Shown) return;
    const bool childOpen = Child != nullptr;
    const uint8_t a = childOpen ? 160 : 255;
    const core::TBlendColor enabled = childOpen ? Grey(255, 160) : render::ColorWhite;
    const core::TBlendColor disabled = childOpen ? Grey(255, 96) : Grey(255, 160);
    // Drawn from back to front: base, cursor bar, entries, frame, scroll bar, captions. Filling
    // the cursor bar any later would cover the text of the entry it marks.
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture, Grey(210, a), 0.0f);
    const core::TPoint at = EntryPositions[Cursor];
    render::FillRect(core::TRect{X + at.X - 2, Y + at.Y - 2, X + at.X + 226, Y + at.Y + 18}, CursorColor, 0.0f);
    DrawItems(enabled, disabled);
    render::DrawTexture2D(X, Y, FramePicture, 0.0f, Grey(255, a));
    if (ScrollBar) ScrollBar->Put();
    for (const TCaption& caption : Captions)
        if (!caption.Text.empty())
            render::DrawTexture2D(X + caption.X, Y + caption.Y + 2, caption.Texture.get(), 0.0f, render::ColorDimGrey);
}

void TBListObject::Input() {
    // The child takes the input first and alone, so one press cannot act in both windows.
    if (Child) {
        Child->Input();
        return;
    }
    input::TInputData* in = PollController(ListMember);
    if (!in) return;
    MoveCursor(*in);
    // The cursor has already moved for this call, so the choice applies to the new entry. A press
    // on an entry that cannot be chosen makes no sound.
    if (in->ButtonPressed(0, 40) && CanChoose()) {
        PlayMenuSound(MenuSoundDecide);
        Choose();
    } else if (in->ButtonPressed(1, 40)) {
        PlayMenuSound(MenuSoundCancel);
        Cancel();
    }
}

void TBListObject::MoveCursor(input::TInputData& in) {
    if (!in.DirectionRepeat(20, 1)) return;
    const uint8_t d = in.Direction;
    PlayMenuSound(MenuSoundCursor);
    if (in.ButtonPressed(PageButton, 0)) {
        // The lower keypad row pages down and the upper row pages up, four rows or eight entries
        // at a time; left and right jump to the first and last page.
        if (d >= 1 && d <= 3)
            Top += RowsPerPage;
        else if (d == 4)
            Top = 0;
        else if (d == 6)
            Top = MaxTop;
        else if (d >= 7 && d <= 9)
            Top -= RowsPerPage;
    } else if (d <= 9) {
        Cursor += CursorSteps[d];
    }
    // Restarts the pulse at full strength, so the cursor is easy to see right after a move.
    CursorColor.A = 255;
    Rising = 0;
    // Has to follow every change above, since Top and Cursor may be out of range until then, and
    // Draw indexes EntryPositions with Cursor.
    NormaliseCursor();
}

void TBListObject::NormaliseCursor() {
    // Scrolling one row while shifting the cursor by one row keeps the entry the same. From Top 3,
    // Cursor 1, a step up gives Cursor -1, which becomes Top 2, Cursor 1: entry 7 moves to entry
    // 5.
    while (Cursor < 1) {
        Top -= 1;
        Cursor += Columns;
    }
    // Passing the start lands on the first entry, for a page jump as well as for a single step.
    if (Top < 0) {
        Top = 0;
        Cursor = 1;
    }
    while (Cursor > EntriesPerPage) {
        Top += 1;
        Cursor -= Columns;
    }
    // Passing the end lands on the last entry of the last page.
    if (Top > MaxTop) {
        Top = MaxTop;
        Cursor = EntriesPerPage;
    }
}

void TBListObject::Cancel() {
    Shown = false;
    // A list without a parent is only hidden.
    if (!Parent) return;
    Parent->Child = nullptr;
    Parent = nullptr;
}

} // namespace battle
