#include "menu/uStWindows.h"

#include "core/uGeometry.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr int32_t ItemPitch = 24;

// Items k = 1..8 at (16, 24 k - 16).
void PlaceItems(rtl::Array1<core::TPoint, 1, MaxMenuItems>& positions) {
    for (int32_t k = 1; k <= MaxMenuItems; ++k)
        positions[k] = core::TPoint{16, ItemPitch * k - 16};
}

// Items 1..min(count, 8) rendered afresh in Font16 into new textures of the given width; the count kept.
int32_t RenderItems(rtl::Array1<std::unique_ptr<Texture>, 1, MaxMenuItems>& textures, int32_t width, int32_t count,
                    std::span<const std::string> texts) {
    const int32_t kept = std::clamp(count, 0, MaxMenuItems);
    for (int32_t k = 1; k <= kept; ++k) {
        textures[k] = NewMenuTexture(width, 16);
        const std::string& text = size_t(k) <= texts.size() ? texts[size_t(k - 1)] : std::string();
        RenderMenuText(*textures[k], game::Font16, 0, 1, text);
    }
    return kept;
}

void DrawBar(int32_t left, int32_t top, int32_t right, int32_t bottom, const core::TBlendColor& colour) {
    render::FillRect(core::TRect{left, top, right, bottom}, colour, 0.0f);
}

// A bound control's buttons: decide writes `value` into the byte, cancel leaves it, and either gives the owner
// its own input again. True when the control closed.
bool AnswerBoundButtons(input::TInputData& in, const TByteBinding& target, int32_t value, game::TWindowObject* owner) {
    if (in.ButtonPressed(ButtonDecide, MenuButtonWait)) {
        PlayMenuSound(SoundDecide);
        target.Write(value);
    } else if (in.ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
    } else {
        return false;
    }
    if (owner) owner->InputFocus = owner;
    return true;
}
} // namespace

// ---- sub-menu ----

TStSubMenuWindow::TStSubMenuWindow(int32_t x, int32_t y) : game::TWindowObject(x, y, 160, 160, false) {
    Shown = true;
    PlaceItems(ItemPositions);
    ItemColors.Fill(ColorWhite);
}

TStSubMenuWindow::~TStSubMenuWindow() = default;

void TStSubMenuWindow::SetItems(int32_t count, std::span<const std::string> texts) {
    // A caller never passes more than eight; more are not kept, so the cursor and the drawing stay in the table.
    ItemCount = RenderItems(ItemTextures, 128, count, texts);
    for (int32_t k = 1; k <= ItemCount; ++k)
        ItemColors[k] = ColorWhite;
    Height = ItemCount * ItemPitch + 8;
}

void TStSubMenuWindow::SetItemGrey(int32_t item, bool grey) {
    if (ItemColors.InRange(item)) ItemColors[item] = grey ? GreyText : ColorWhite;
}

bool TStSubMenuWindow::ItemGrey(int32_t item) const {
    return ItemColors.InRange(item) && ItemColors[item] == GreyText;
}

void TStSubMenuWindow::Step() {
    Update();
    Draw();
}

void TStSubMenuWindow::Update() {
    HighlightPulse.Advance(HighlightColor.A, PulseRising);
}

void TStSubMenuWindow::Draw() {
    game::TWindowObject::Draw();
    if (ItemPositions.InRange(Cursor)) {
        const int32_t y = Y + ItemPositions[Cursor].Y;
        DrawBar(X + 8, y - 2, X + Width - 8, y + 18, HighlightColor);
    }
    for (int32_t k = 1; k <= ItemCount; ++k)
        render::DrawLabel2D(X + ItemPositions[k].X, Y + ItemPositions[k].Y, ItemTextures[k].get(), ItemColors[k],
                            ColorBlack);
}

void TStSubMenuWindow::MoveCursor() {
    input::TInputData* in = PollMenuInput();
    if (in && in->DirectionRepeat(20, 2) && core::CycleVertical(Cursor, 1, ItemCount, in->Direction)) {
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
    }
}

void TStSubMenuWindow::Input() {
    MoveCursor();
    if (input::TInputData* in = MenuInput()) AnswerButtons(*in);
}

void TStSubMenuWindow::AnswerButtons(input::TInputData& controller) {
    if (OnDecide && controller.ButtonPressed(ButtonDecide, MenuButtonWait))
        OnDecide(Cursor);
    else if (OnCancel && controller.ButtonPressed(ButtonCancel, MenuButtonWait))
        OnCancel();
}

// ---- help line ----

TStInfoWindow::TStInfoWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : game::TWindowObject(x, y, width, height, false), TextTexture(NewMenuTexture(592, 32)) {
    Shown = true;
}

TStInfoWindow::~TStInfoWindow() = default;

void TStInfoWindow::SetText(const std::string& text) {
    if (text == Text) return;
    Text = text;
    RenderMenuText(*TextTexture, game::Font16, 0, 0, Text);
}

void TStInfoWindow::Step() {
    Update();
    if (Shown) Draw();
}

void TStInfoWindow::Draw() {
    game::TWindowObject::Draw();
    render::DrawLabel(X + 16, Y + 8, TextTexture.get(), core::TBlendColor{1, 255, TextLevel, TextLevel, TextLevel},
                      ColorBlack);
}

// ---- pop-up ----

TStPopupWindow::TStPopupWindow(int32_t x, int32_t y, int32_t width, int32_t height)
    : game::TWindowObject(x, y, width, height, false) {
    Shown = true;
}

void TStPopupWindow::Step() {
    Update();
    if (Shown) Draw();
}

void TStPopupWindow::Draw() {
    game::TWindowObject::Draw();
    if (NameTexture) {
        // The name texture leaves room for the icon at its left.
        render::DrawTexture(X + 16, Y + 8, IconTexture, 0.0f, ColorWhite);
        render::DrawLabel(X + 16, Y + 8, NameTexture, ColorWhite, ColorBlack);
    }
    render::DrawNumber(X + 212, Y + 9, Number, 3, 14, ColorWhite);
}

// ---- pull-down ----

TStPulldownList::TStPulldownList(int32_t x, int32_t y, int32_t width, int32_t height, game::TWindowObject* owner)
    : game::TWindowObject((owner ? owner->X : 0) + x, (owner ? owner->Y : 0) + y, width, height, false), Owner(owner) {
    Shown = true;
    PlaceItems(ItemPositions);
    // The camp menu's own global: its screens make their pull-downs while it is being made, before the root game
    // object holds it.
    if (StatusInfo) {
        FrameLeft = StatusInfo->ComboFrameLeft.get();
        FrameRight = StatusInfo->ComboFrameRight.get();
    }
}

TStPulldownList::~TStPulldownList() = default;

void TStPulldownList::SetItems(int32_t count, std::span<const std::string> texts) {
    ItemCount = RenderItems(ItemTextures, 256, count, texts);
    Height = ItemCount * ItemPitch + 8;
}

void TStPulldownList::SetItems(const TPulldownListData& data) {
    SetItems(data.Count, data.Texts);
}

void TStPulldownList::Open() {
    Cursor = Target.Shown(ItemCount);
    IsOpen = true;
    if (Owner) Owner->InputFocus = this;
}

void TStPulldownList::Step() {
    Update();
    if (Shown) Draw();
}

void TStPulldownList::Update() {
    HighlightPulse.Advance(HighlightColor.A, PulseRising);
}

void TStPulldownList::Draw() {
    render::DrawTexture(X, Y, FrameLeft, 0.0f, ColorWhite);
    render::DrawTexture(X + Width - 1, Y, FrameRight, 0.0f, ColorWhite);
    // Texts go through the 2D path, so that the cursor bar under them never hides them.
    const int32_t shown = Target.Shown(ItemCount);
    render::DrawLabel2D(X + 16, Y + 3, ItemTextures[shown].get(), ColorWhite, ColorBlack);
    if (!IsOpen) return;
    // The list opens below the field: the frame one row lower.
    Y += ItemPitch;
    game::TWindowObject::Draw();
    Y -= ItemPitch;
    if (ItemPositions.InRange(Cursor)) {
        const core::TPoint p = ItemPositions[Cursor];
        DrawBar(X + p.X - 4, Y + p.Y + 22, X + p.X + Width - 24, Y + p.Y + 42, HighlightColor);
    }
    for (int32_t k = 1; k <= ItemCount; ++k)
        render::DrawLabel2D(X + ItemPositions[k].X, Y + ItemPositions[k].Y + ItemPitch, ItemTextures[k].get(),
                            ColorWhite, ColorBlack);
}

void TStPulldownList::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    if (in->DirectionRepeat(20, 2) && core::CycleVertical(Cursor, 1, ItemCount, in->Direction)) {
        PlayMenuSound(SoundCursor);
        CatchHighlight(HighlightColor, PulseRising);
    }
    if (AnswerBoundButtons(*in, Target, Cursor, Owner)) IsOpen = false;
}

// ---- tab label ----

namespace {
constexpr const char* TagTexts[TStSubTag::TagCount] = {"対象選択", "詳細表示", "並び替え", "使用設定", "購入", "売却"};
} // namespace

TStSubTag::TStSubTag(int32_t x, int32_t y) : game::TWindowObject(x, y, 128, 32, false) {
    for (int32_t t = 1; t <= TagCount; ++t) {
        const std::string text = rtl::SJ(TagTexts[t - 1]);
        TagTextures[t] = NewMenuTexture(128, 32);
        // Font16 advances eight pixels per byte.
        RenderMenuText(*TagTextures[t], game::Font16, (128 - 8 * int32_t(text.size())) / 2, 8, text);
    }
}

TStSubTag::~TStSubTag() = default;

void TStSubTag::SetTag(int32_t n) {
    Tag = n >= 0 && n <= TagCount ? n : 0;
}

void TStSubTag::Step() {
    Update();
    Draw();
}

void TStSubTag::Draw() {
    if (Tag == 0) return;
    game::TWindowObject::Draw();
    render::DrawLabel(X, Y, TagTextures[Tag].get(), ColorWhite, ColorBlack);
}

// ---- slider ----

namespace {
constexpr int32_t BarFrame = 100, KnobFrame = 101;
} // namespace

TStSlider::TStSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t count, game::TWindowObject* owner,
                     render::TGraphicSetHandle sprites)
    : game::TWindowObject((owner ? owner->X : 0) + x, (owner ? owner->Y : 0) + y, width, height, false), Owner(owner),
      Sprites(sprites) {
    Shown = true;
    // A slider of one stop has no spacing to divide: its stop stands at the start.
    const int32_t spacing = count > 1 ? (width - 8) / (count - 1) : 0;
    for (int32_t k = 0; k < MaxSteps; ++k)
        StepPositions[k] = core::TPoint{spacing * k + 2, 0};
}

void TStSlider::SetSteps(int32_t count, std::span<const int32_t> values, std::function<void()> onChange) {
    StepCount = std::clamp(count, 0, MaxSteps);
    for (int32_t k = 1; k <= StepCount && size_t(k) <= values.size(); ++k)
        StepValues[k] = values[size_t(k - 1)];
    OnChange = std::move(onChange);
}

void TStSlider::Activate() {
    Current = Target.Shown(StepCount);
    Active = true;
    if (Owner) Owner->InputFocus = this;
}

void TStSlider::Step() {
    Update();
    if (Shown) Draw();
}

void TStSlider::Draw() {
    // Fetched at every draw, so a set loaded again after a clear of the cache is the one drawn.
    BarTexture = SetFrameTexture(Sprites, BarFrame);
    KnobTexture = SetFrameTexture(Sprites, KnobFrame);
    const int32_t shown = Target.Shown(StepCount);
    const core::TPoint p = StepPositions[shown - 1];
    render::DrawTexture(X, Y + 6, BarTexture, 0.0f, ColorWhite);
    render::DrawTexture(X + p.X, Y + p.Y, KnobTexture, 0.0f, ColorWhite);
    render::DrawNumber(X + Width + 8, Y, StepValues[shown], 2, 16, ColorWhite);
}

void TStSlider::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    if (StepCount >= 1 && in->DirectionRepeat(20, 2) && core::CycleHorizontal(Current, 1, StepCount, in->Direction)) {
        // The value takes effect while the knob moves.
        Target.Write(Current);
        PlayMenuSound(SoundCursor);
        if (OnChange) OnChange();
    }
    // A cancel keeps the value the knob was moved to.
    if (AnswerBoundButtons(*in, Target, Current, Owner)) Active = false;
}

} // namespace menu
