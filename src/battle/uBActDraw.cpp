// Drawing of battle action objects: the sprite quad at the object's depth and its shadow on the floor.
#include "battle/uBAct.h"
#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

namespace {
// Drops the fraction toward zero, so 10.9 gives 10 and -10.9 gives -10.
int32_t TruncI(float v) {
    return static_cast<int32_t>(rtl::Trunc(v));
}
} // namespace

void TBActionObject::Put() {
    core::TErrorScope scope(this, "Put", core::GeneralErrorMessage());
    // Set before the checks below, so an object that is invisible or has no picture still counts
    // as drawn once Put has run.
    Drawn = 1;
    render::TGraphicSet* set = ActiveSpriteSet();
    // The range check has to come before Frames and Textures are indexed. The last permitted
    // number takes its picture from OwnTexture instead of the set.
    if (!Visible || !set || Frame < 0 || Frame > render::MaxSpriteFrame) return;
    const auto& frame = set->Frames[Frame];
    platform::gfx::Texture* texture = Frame == render::MaxSpriteFrame ? OwnTexture : set->Textures[Frame];
    if (!frame || !texture) return;
    const TBStageView view = StageView(Stage);
    // Offsets are measured from the centre of a 640 by 480 screen. With X 500, view.X 100 and zoom
    // 1, sx is 400 - 320 = 80, right of the centre.
    const int32_t sx = TruncI((Position.X + DrawOffset.X - view.X) * view.Zoom) - 320;
    const int32_t sy =
        240 - TruncI((Position.Y + Position.Z + DrawOffset.Y + DrawOffset.Z + view.Floor - view.Y) * view.Zoom);
    // A larger Z gives a smaller depth. Z 0 gives depth 480 and a size factor of 5.8 at zoom 1,
    // while Z 100 gives 380 and 4.8.
    const float depth = 480.0f - Position.Z;
    PutQuad(*frame, *texture, sx, sy, depth, (depth / 100.0f + 1.0f) * view.Zoom, Color, Rotation, ScaleX, ScaleY);
}

void TBActionObject::PutShadow() {
    core::TErrorScope scope(this, "PutShadow", core::GeneralErrorMessage());
    // The shadow frame comes from SpriteSet itself, not from the active set, so a borrowed set
    // does not change the shadow.
    if (!Visible || !ShadowOn || !SpriteSet || ShadowSprite < 0 || ShadowSprite > render::MaxSpriteFrame) return;
    const auto& frame = SpriteSet->Frames[ShadowSprite];
    platform::gfx::Texture* texture = SpriteSet->Textures[ShadowSprite];
    if (!frame || !texture) return;
    const TBStageView view = StageView(Stage);
    const int32_t sx = TruncI((Position.X - view.X) * view.Zoom) - 320;
    // Position.Y and DrawOffset are left out on purpose of the floor position: the shadow stays
    // under a jumping object while Put raises the sprite.
    const int32_t sy = 240 - TruncI((view.Floor + Position.Z - view.Y) * view.Zoom);
    const float depth = 480.0f - Position.Z;
    // The higher the object, the smaller and fainter its shadow.
    const float size = (float(Position.Y * 0.01L) + 1.0f + depth / 100.0f) * view.Zoom;
    core::TBlendColor colour = ShadowColor;
    // Clamped before narrowing to a byte. At height 600 an alpha of 128 would become 128 + 180 =
    // 308, which is held at 255 instead of wrapping to 52.
    colour.A = uint8_t(std::clamp(TruncI(float(Position.Y * 0.3L)) + int32_t(ShadowColor.A), 0, 255));
    const bool own = ShadowOwnTransform != 0;
    PutQuad(*frame, *texture, sx, sy, depth, size, colour, own ? ShadowTransform.Rotation : Rotation,
            own ? ShadowTransform.ScaleX : ScaleX, own ? ShadowTransform.ScaleY : ScaleY);
}

void TBActionObject::PutQuad(const render::TSpriteData& frame, platform::gfx::Texture& texture, int32_t sx, int32_t sy,
                             float depth, float sizeFactor, const core::TBlendColor& colour, const float rotation[3],
                             float scaleX, float scaleY) {
    const int32_t w = texture.ImageWidth(), h = texture.ImageHeight();
    // An empty texture has nothing to show, and a zero allocated size would be a divisor in the
    // next step.
    if (w == 0 || h == 0 || texture.AllocatedWidth() == 0 || texture.AllocatedHeight() == 0) return;
    // The picture may fill only part of its allocation: 100 pixels in 128 end at u = 0.78125, and
    // sampling up to 1 would show the unused rest.
    const float uMax = float(w) / float(texture.AllocatedWidth()), vMax = float(h) / float(texture.AllocatedHeight());
    const int32_t ax = frame.AnchorX, ay = frame.AnchorY;
    // Facing left mirrors the quad about the anchor and swaps the picture's sides.
    const bool right = Direction == 6;
    // With a width of 64 and an anchor at 20, the quad runs from -20 to 43 facing right and from
    // -43 to 20 facing left, so the anchor stays on the object's position.
    const float left = float(right ? -ax : ax - w + 1), rightEdge = float(right ? w - ax - 1 : ax);
    const float u0 = right ? 0.0f : uMax, u1 = right ? uMax : 0.0f;
    const float top = float(-ay), bottom = float(h - ay - 1);
    const float fx = scaleX * sizeFactor, fy = scaleY * 0.75f * sizeFactor;
    auto vertex = [&](float px, float py, float u, float v) {
        return render::MakeVertex3D(render::ScreenXTo3D(px * fx), render::ScreenYTo3D(py * fy), 0.0f, 0.5f, 0.0f, -1.0f,
                                    u, v);
    };
    // Strip order: the two triangles share the edge from top right to bottom left, so swapping
    // corners would fold the quad.
    const render::TVertex3D quad[4] = {vertex(left, top, u0, 0.0f), vertex(rightEdge, top, u1, 0.0f),
                                       vertex(left, bottom, u0, vMax), vertex(rightEdge, bottom, u1, vMax)};

    float sinX, cosX, sinY, cosY, sinZ, cosZ;
    render::SinCosDegrees(rotation[0], sinX, cosX);
    render::SinCosDegrees(rotation[1], sinY, cosY);
    // A mirrored sprite must also tilt the other way, so 30 degrees becomes 330 when facing left.
    render::SinCosDegrees(right ? rotation[2] : 360.0f - rotation[2], sinZ, cosZ);
    const float x3 = float(sx) / 320.0f, y3 = float(sy) / 240.0f * 0.75f;
    const core::TPoint origin = BattleInfo ? BattleInfo->DrawOrigin : core::TPoint{320, 240};
    render::SetWorldTransform(sinX, sinY, sinZ, cosX, cosY, cosZ, x3, y3, depth, float(origin.X), float(origin.Y),
                              100.0f);
    render::SetViewTransform(x3, y3, 1.0f, 100.0f);
    render::SetMaterialColor(colour);
    render::SetBlendMode(colour.Mode);
    platform::gfx::Device& device = render::Device();
    device.SetTexture(0, &texture);
    device.SetFVF(platform::gfx::FvfVertex3D);
    device.DrawPrimitiveUP(platform::gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(render::TVertex3D));
    device.SetTexture(0, nullptr);
}

} // namespace battle
