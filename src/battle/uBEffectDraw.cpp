// Drawing of the effect shapes with geometry of their own: placed on the stage without rounding to whole pixels,
// sized by their depth, pushed back in depth on the back layer, every device state they change put back after.
#include "battle/uBEffect.h"

#include "battle/uBStage.h"
#include "battle/uBattleInfo.h"
#include "core/uError.h"
#include "platform/gfx/Device.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

namespace battle {

namespace {
using platform::gfx::PrimitiveType;
using platform::gfx::SamplerState;
using render::TVertex3D;

render::TVertex3D ShapeVertex(float px, float py, float depth, float u, float v) {
    return render::MakeVertex3D(render::ScreenXTo3D(px), render::ScreenYTo3D(py), depth, 0.0f, 0.0f, -1.0f, u, v);
}

// The frame's texture, or none for a frame the set does not hold.
platform::gfx::Texture* FrameTexture(const TBActionObject& effect, int32_t frame) {
    const render::TGraphicSet* set = effect.ActiveSpriteSet();
    if (!set || frame < 0 || frame > render::MaxSpriteFrame) return nullptr;
    return set->Textures[frame];
}

// The steps every shape's draw shares: the placement on the stage, the size factor of its depth, the world and
// view transforms, the material, the blend mode and the filtering; at the end stage 0 is left empty.
class TShapeDraw {
public:
    // (x, y) is the point drawn at, before the stage's camera; `mirrorY` turns the Y angle for a shape that
    // faces left; `halfHeight` lays it flat through the half-height transform.
    TShapeDraw(const TBEffectObject& effect, float x, float y, bool backLayer, bool mirrorY, bool halfHeight,
               bool smoothing, platform::gfx::Texture* texture)
        : Device(render::Device()), Smoothing(smoothing) {
        const TBStageView view = StageView(effect.Stage);
        const float zoom = view.Zoom;
        const float z = effect.Position.Z;
        const float viewX = ((x - view.X) * zoom - 320.0f) / 320.0f;
        const float viewY = (240.0f - (y + z + view.Floor - view.Y) * zoom) / 240.0f * 0.75f;
        const float depth = (backLayer ? 960.0f : 480.0f) - z;
        Size = (depth / 100.0f + 1.0f) * zoom;
        Zoom = zoom;

        const float angleY = mirrorY ? 360.0f - effect.Rotation[1] : effect.Rotation[1];
        const core::TPoint origin = BattleInfo ? BattleInfo->DrawOrigin : core::TPoint{320, 240};
        if (halfHeight) {
            render::SetWorldTransformHalfHeight(effect.Rotation[0], effect.Rotation[1], effect.Rotation[2], viewX,
                                                viewY, depth, float(origin.X), float(origin.Y), 100.0f);
        } else {
            float sinX, cosX, sinY, cosY, sinZ, cosZ;
            render::SinCosDegrees(effect.Rotation[0], sinX, cosX);
            render::SinCosDegrees(angleY, sinY, cosY);
            render::SinCosDegrees(effect.Rotation[2], sinZ, cosZ);
            render::SetWorldTransform(sinX, sinY, sinZ, cosX, cosY, cosZ, viewX, viewY, depth, float(origin.X),
                                      float(origin.Y), 100.0f);
        }
        render::SetViewTransform(viewX, viewY, 1.0f, 100.0f);
        render::SetMaterialColor(effect.Color);
        render::SetBlendMode(effect.Color.Mode);
        if (Smoothing) SetFilter(platform::gfx::FilterLinear);
        Device.SetTexture(0, texture);
        Device.SetFVF(platform::gfx::FvfVertex3D);
    }

    ~TShapeDraw() {
        if (Smoothing) SetFilter(platform::gfx::FilterPoint);
        Device.SetTexture(0, nullptr);
    }

    TShapeDraw(const TShapeDraw&) = delete;
    TShapeDraw& operator=(const TShapeDraw&) = delete;

    // A shape pixel across and down the screen at the shape's depth, in the order the products are taken.
    float Across(float x, float scale) const { return x * scale * Size; }
    float Down(float y, float scale) const { return y * scale * 0.75f * Size; }

    void Triangle(const TVertex3D (&v)[3]) { Device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof v[0]); }
    void Strip(const TVertex3D (&v)[4]) { Device.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof v[0]); }

    platform::gfx::Device& Device;
    // Screen pixels per shape pixel at the shape's depth, zoom included.
    float Size = 1.0f;
    float Zoom = 1.0f;

private:
    void SetFilter(uint32_t value) {
        Device.SetSamplerState(0, SamplerState::MagFilter, value);
        Device.SetSamplerState(0, SamplerState::MinFilter, value);
    }

    bool Smoothing;
};
} // namespace

void TBEffectObject_Circle::Put() {
    core::TErrorScope scope(this, "Put", core::GeneralErrorMessage());
    Drawn = 1;
    if (!Visible) return;
    // A negative frame draws the fan in the plain colour.
    TShapeDraw draw(*this, Position.X, Position.Y, BackLayer, Direction != 6, false, Smoothing,
                    FrameTexture(*this, Frame));
    const int32_t segments = std::clamp(Segments, 1, MaxRingSegments);
    for (int32_t i = 0; i < segments; ++i) {
        const TRingEntry& r = Ring[size_t(i)];
        const TVertex3D v[3] = {ShapeVertex(0.0f, 0.0f, CentreDepth, 0.0f, 0.0f),
                                ShapeVertex(draw.Across(r.X1, ScaleX), draw.Down(r.Y1, ScaleY), RingDepth, 1.0f, 0.0f),
                                ShapeVertex(draw.Across(r.X2, ScaleX), draw.Down(r.Y2, ScaleY), RingDepth, 0.0f, 1.0f)};
        draw.Triangle(v);
    }
}

void TBEffectObject_Circle4::Put() {
    core::TErrorScope scope(this, "Put", core::GeneralErrorMessage());
    Drawn = 1;
    if (!Visible) return;
    TShapeDraw draw(*this, Position.X, Position.Y, BackLayer, Direction != 6 && Layout == 0, Layout != 0, Smoothing,
                    FrameTexture(*this, Frame));
    // (0, 0) of the picture sits at the centre and (1, 1) at the outer corner of every quad.
    static constexpr float TurnedUV[4][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                                {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                                {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                                {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    static constexpr float MirroredUV[4][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                                  {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
                                                  {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
                                                  {{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    const auto& uv = Layout == 0 ? TurnedUV : MirroredUV;
    // The strip runs P0, P1, P3, P2.
    static constexpr int32_t Order[4] = {0, 1, 3, 2};
    for (int32_t q = 0; q < 4; ++q) {
        TVertex3D v[4];
        for (int32_t k = 0; k < 4; ++k) {
            const core::TPointF& p = Corners[size_t(q * 4 + Order[k])];
            v[k] = ShapeVertex(draw.Across(p.X, ScaleX), draw.Down(p.Y, ScaleY), 0.0f, uv[q][k][0], uv[q][k][1]);
        }
        draw.Strip(v);
    }
}

void TBEffectObject_Spark::Put() {
    Drawn = 1;
    if (!Visible) return;
    const render::TGraphicSet* set = ActiveSpriteSet();
    if (!set || Frame < 0 || Frame > render::MaxSpriteFrame || !set->Frames[Frame]) return;
    // Never mirrored, never filtered here, never behind the fighters.
    const bool mirror = false, halfHeight = false, smoothing = false, backLayer = false;
    TShapeDraw draw(*this, Position.X + BaseOffset.X, Position.Y + BaseOffset.Y, backLayer, mirror, halfHeight,
                    smoothing, set->Textures[Frame]);
    static constexpr float UV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    TVertex3D v[4];
    for (size_t k = 0; k < 4; ++k)
        v[k] = ShapeVertex(Corners[k].X * draw.Size, Corners[k].Y * 0.75f * draw.Size, 0.0f, UV[k][0], UV[k][1]);
    draw.Strip(v);
}

void TBEffectObject_Cylinder::Put() {
    core::TErrorScope scope(this, "Put", core::GeneralErrorMessage());
    Drawn = 1;
    if (!Visible) return;
    const bool right = Direction == 6;
    TShapeDraw draw(*this, Position.X, Position.Y, BackLayer, !right, false, Smoothing, FrameTexture(*this, Frame));
    draw.Device.SetSamplerState(0, SamplerState::AddressU, platform::gfx::AddressWrap);
    draw.Device.SetSamplerState(0, SamplerState::AddressV, platform::gfx::AddressWrap);
    if (DoubleSided) draw.Device.SetRenderState(platform::gfx::RenderState::CullMode, platform::gfx::CullNone);
    // The wall's height is in drawing units; the ring's depth half is halved into an ellipse.
    const float h = float(Height) * draw.Zoom;
    const int32_t segments = std::clamp(Segments, 1, MaxRingSegments);
    for (int32_t i = 0; i < segments; ++i) {
        const TRingEntry& r = Ring[size_t(i)];
        float u1 = float(i) / float(segments) + TextureScroll, u2 = float(i + 1) / float(segments) + TextureScroll;
        if (!right) {
            u1 = -u1;
            u2 = -u2;
        }
        const float x1 = render::ScreenXTo3D(draw.Across(r.X1, ScaleX));
        const float x2 = render::ScreenXTo3D(draw.Across(r.X2, ScaleX));
        const float y1 = render::ScreenYTo3D(draw.Down(r.Y1, ScaleY) / 2.0f);
        const float y2 = render::ScreenYTo3D(draw.Down(r.Y2, ScaleY) / 2.0f);
        const TVertex3D v[4] = {render::MakeVertex3D(x1, h + y1, 0.0f, 0.0f, 0.0f, -1.0f, u1, 0.0f),
                                render::MakeVertex3D(x1, y1, 0.0f, 0.0f, 0.0f, -1.0f, u1, 1.0f),
                                render::MakeVertex3D(x2, h + y2, 0.0f, 0.0f, 0.0f, -1.0f, u2, 0.0f),
                                render::MakeVertex3D(x2, y2, 0.0f, 0.0f, 0.0f, -1.0f, u2, 1.0f)};
        draw.Strip(v);
    }
    if (DoubleSided)
        draw.Device.SetRenderState(platform::gfx::RenderState::CullMode, platform::gfx::CullCounterClockwise);
    draw.Device.SetSamplerState(0, SamplerState::AddressU, platform::gfx::AddressClamp);
    draw.Device.SetSamplerState(0, SamplerState::AddressV, platform::gfx::AddressClamp);
}

} // namespace battle
