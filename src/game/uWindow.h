// The window framework: a framed window of nine stretched skin pieces over a tinted background with an
// optional centred caption, and sprites of a sprite set placed relative to a window (the list scroll bar).
#pragma once

#include "core/uObject.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

using platform::gfx::Texture;

class TWindowObject : public core::TManagementObject {
public:
    // Takes the common skin and background of the sprite cache when one exists.
    TWindowObject(int32_t x, int32_t y, int32_t width, int32_t height, bool captionOn);
    ~TWindowObject() override;

    void Draw() override;
    void Input() override {}

    void SetColor(const core::TBlendColor& colour) { Color = colour; }
    // Renders the caption once in Font12 into a Width x 12 texture.
    void SetCaption(const std::string& text);

    int32_t Width = 0, Height = 0;
    bool Shown = false;
    // Keypad layout (7 8 9 top, 4 6 sides, 1 2 3 bottom); [5] stays empty. Shared, not owned.
    rtl::Array1<Texture*, 1, 9> Pieces{};
    Texture* BaseTexture = nullptr;
    std::string Caption;
    int32_t CaptionLength = 0;
    std::unique_ptr<Texture> CaptionTexture;
    bool CaptionOn = false;
    core::TBlendColor Color;
    // Frames during which a derived window ignores its confirm button; derived windows count it down.
    int32_t InputDelay = 0;
};

// A frame of a sprite set drawn at a position relative to its owner window. The set is kept as a handle, looked
// up at each draw, so that a window outlives the clears of the sprite cache.
class TVisibleObject : public core::TPrimitiveObject {
public:
    TVisibleObject(TWindowObject* ownerWindow, render::TGraphicSetHandle graphicSet);

    void Put() override;

    render::TGraphicSetHandle GraphicSet;
    TWindowObject* OwnerWindow = nullptr;
    core::TBlendColor DrawColor{1, 255, 255, 255, 255};

protected:
    // The drawn point of the position: (owner X + X, owner Y + Y + Z), each sum truncated.
    int32_t ScreenX() const;
    int32_t ScreenY() const;
};

// The scroll bar of a list window: frames 27 (top cap), 28 (track, stretched) and 29 (bottom cap).
class TobjListScrollBar : public TVisibleObject {
public:
    TobjListScrollBar(TWindowObject* ownerWindow, render::TGraphicSetHandle graphicSet);

    void Update() override {}
    void Put() override;

    int32_t Height = 0;
};

} // namespace game
