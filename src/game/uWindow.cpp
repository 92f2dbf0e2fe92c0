/*
 * Draws framed windows and the sprites attached to them. A window borrows its skin textures once,
 * when constructed, and works out its layout from X, Y, Width and Height at every draw, so moving
 * it needs no further call; only the caption is rendered ahead, by SetCaption. Attached sprites
 * add their own position to the owner's at each draw and so follow the window.
 */
#include "game/uWindow.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "platform/text/TextWriter.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace game {

namespace {
constexpr int32_t CaptionHeight = 12;
// Font12 advances six pixels per byte.
constexpr int32_t CaptionAdvance = 6;

// A missing piece measures 0, so the layout in Draw can be computed even when the constructor
// found no skin.
int32_t ImageW(const Texture* t) {
    return t ? t->ImageWidth() : 0;
}
int32_t ImageH(const Texture* t) {
    return t ? t->ImageHeight() : 0;
}
} // namespace

TWindowObject::TWindowObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn)
    : Width(width), Height(height), CaptionOn(captionOn) {
    X = x;
    Y = y;
    if (PlayInfo && PlayInfo->SurfaceBox) {
        render::TSurfaceBox& box = *PlayInfo->SurfaceBox;
        for (int32_t i = 1; i <= 9; ++i)
            Pieces[i] = i == 5 ? nullptr : box.CommonPieces[i].get();
        BaseTexture = box.CommonBase.get();
    }
    // Color tints the background alone; Draw passes plain white for the frame and the caption.
    SetColor(render::ColorWhite);
}

TWindowObject::~TWindowObject() = default;

void TWindowObject::SetCaption(const std::string& text) {
    Caption = text;
    CaptionLength = int32_t(text.size());
    if (!CaptionTexture) CaptionTexture = std::make_unique<Texture>();
    // A window without width keeps an empty caption rather than a texture of no size.
    CaptionTexture->SetSize(std::max(Width, 0), CaptionHeight);
    // The texture is reused from one caption to the next, so the old text has to be wiped before
    // the new one is written.
    CaptionTexture->FillRect(CaptionTexture->Bounds(), 0);
    CaptionTexture->SetColorKey(CaptionTexture->Bounds(), 0);
    if (TextWriter && Width > 0) {
        // The writer is shared with other screens, which select other fonts, so the font is set
        // before each use.
        TextWriter->SetFont(Font12);
        TextWriter->TextOut(*CaptionTexture, 0, 0, Caption);
    }
}

void TWindowObject::Draw() {
    using core::TRect;
    using render::ColorWhite;
    const int32_t x = X, y = Y, w = Width, h = Height;
    const auto& p = Pieces;
    // The background goes first, 2 pixels inside the window, so that the frame covers its border.
    // The four edges are then stretched between the corners, using the corners' sizes as their
    // limits, and the corners follow at their natural size.
    render::DrawTextureRect(TRect{x + 2, y + 2, x + w - 2, y + h - 2}, BaseTexture, Color, 0.0f);
    render::DrawTextureRect(TRect{x + ImageW(p[7]), y, x + w - ImageW(p[9]), y + ImageH(p[8])}, p[8], ColorWhite, 0.0f);
    render::DrawTextureRect(TRect{x + ImageW(p[1]), y + h - ImageH(p[2]), x + w - ImageW(p[3]), y + h}, p[2],
                            ColorWhite, 0.0f);
    render::DrawTextureRect(TRect{x, y + ImageH(p[7]), x + ImageW(p[4]), y + h - ImageH(p[1])}, p[4], ColorWhite, 0.0f);
    render::DrawTextureRect(TRect{x + w - ImageW(p[6]), y + ImageH(p[9]), x + w, y + h - ImageH(p[3])}, p[6],
                            ColorWhite, 0.0f);
    render::DrawTexture(x, y, p[7], 0.0f, ColorWhite);
    render::DrawTexture(x + w - ImageW(p[9]), y, p[9], 0.0f, ColorWhite);
    render::DrawTexture(x, y + h - ImageH(p[1]), p[1], 0.0f, ColorWhite);
    render::DrawTexture(x + w - ImageW(p[3]), y + h - ImageH(p[3]), p[3], 0.0f, ColorWhite);
    // CaptionLength counts bytes, so a two-byte character takes 12 pixels. In a window 200 wide a
    // caption of 10 bytes starts (200 - 60) / 2 = 70 pixels from the left.
    if (CaptionOn && CaptionTexture)
        render::DrawLabel(x + (w - CaptionAdvance * CaptionLength) / 2, y + 8, CaptionTexture.get(), ColorWhite,
                          render::ColorBlack);
}

// ---- sprites placed on a window ----

TVisibleObject::TVisibleObject(TWindowObject* ownerWindow, render::TGraphicSetHandle graphicSet)
    : GraphicSet(graphicSet), OwnerWindow(ownerWindow) {}

// Reads OwnerWindow without a check; both Put methods test it before calling. Truncation goes
// towards zero: 103.7 becomes 103 and -3.7 becomes -3.
int32_t TVisibleObject::ScreenX() const {
    return int32_t(rtl::Trunc(float(OwnerWindow->X) + Position.X));
}

int32_t TVisibleObject::ScreenY() const {
    return int32_t(rtl::Trunc((Position.Y + Position.Z) + float(OwnerWindow->Y)));
}

void TVisibleObject::Put() {
    const render::TGraphicSet* set = GraphicSet.Get();
    // Frame is checked against the set's range before it is used as an index. Subtracting the
    // anchor below puts the sprite's anchor point, not its corner, on the screen position.
    if (!Visible || !set || !OwnerWindow || Frame < 0 || Frame > render::MaxSpriteFrame) return;
    const auto& sprite = set->Frames[Frame];
    if (!sprite) return;
    render::DrawTexture2D(ScreenX() - sprite->AnchorX, ScreenY() - sprite->AnchorY, set->Textures[Frame], 0.1f,
                          DrawColor);
}

TobjListScrollBar::TobjListScrollBar(TWindowObject* ownerWindow, render::TGraphicSetHandle graphicSet)
    : TVisibleObject(ownerWindow, graphicSet) {
    Frame = 27;
}

// Draws its three fixed frames and does not read Frame. Height starts at 0 and must be set above 8
// for the track to have any length.
void TobjListScrollBar::Put() {
    const render::TGraphicSet* set = GraphicSet.Get();
    if (!Visible || !set || !OwnerWindow) return;
    const auto& top = set->Frames[27];
    const auto& track = set->Frames[28];
    const auto& bottom = set->Frames[29];
    // A set without the bar's three frames draws nothing.
    if (!top || !track || !bottom) return;
    const int32_t x0 = ScreenX(), y0 = ScreenY();
    Texture* trackTexture = set->Textures[28];
    render::DrawTexture(x0 - top->AnchorX, y0 - top->AnchorY, set->Textures[27], 0.1f, DrawColor);
    const int32_t tx = x0 - track->AnchorX, ty = y0 - track->AnchorY;
    // With Height 100, a position at y 50 and anchors of 0, the top cap is at 50, the track runs
    // from 54 to 146 and the bottom cap starts at 146.
    render::DrawTextureRect(core::TRect{tx, ty + 4, tx + ImageW(trackTexture), ty + Height - 4}, trackTexture,
                            DrawColor, 0.0f);
    render::DrawTexture(x0 - bottom->AnchorX, y0 - bottom->AnchorY + Height - 4, set->Textures[29], 0.1f, DrawColor);
}

} // namespace game
