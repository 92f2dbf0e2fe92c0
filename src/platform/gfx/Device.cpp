/*
 * Keeps the device's fixed-function state and the surfaces bound for drawing. Setters mostly just
 * store values, which DrawPrimitiveUP gathers into a set-up when it is called. Two flags tell it
 * when the cached matrices and lighting terms are stale. Rectangles held back inside a scene are
 * pending pixels, so the entries here that hand out, rebind, clear or present a surface call
 * DrawHeldLayers before doing their own work.
 */
#include "platform/gfx/Device.h"

#include "platform/gfx/DeviceDraw.h"
#include "platform/gfx/PixelOps.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace platform::gfx {

// Work is declared before the surfaces, so DrawWork receives a reference to a device whose
// surfaces are not yet constructed, and it is destroyed after them.
Device::Device(int32_t width, int32_t height)
    : Work(std::make_unique<DrawWork>(*this)), BackBufferSurface(width, height), AutoDepth(width, height) {
    // RenderTarget and DepthTarget are null until this call binds the device's own surfaces.
    Reset();
}

Device::~Device() {
    // The body runs before any member is destroyed, so the surfaces still exist for the last
    // layers, and a texture held for them is released.
    DrawHeldLayers();
}

void Device::Reset() {
    DrawHeldLayers();
    RenderTarget = &BackBufferSurface;
    DepthTarget = &AutoDepth;

    // States without a line below read as 0.
    RenderStates.fill(0);
    auto rs = [this](RenderState s, uint32_t v) { RenderStates[size_t(s)] = v; };
    rs(RenderState::ZEnable, 1); // an automatic depth surface exists
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::ZFunc, CmpLessEqual);
    rs(RenderState::AlphaTestEnable, 0);
    rs(RenderState::AlphaRef, 0);
    rs(RenderState::AlphaFunc, CmpAlways);
    rs(RenderState::ShadeMode, ShadeGouraud);
    rs(RenderState::AntialiasedLineEnable, 0);
    rs(RenderState::AlphaBlendEnable, 0);
    rs(RenderState::SrcBlend, BlendOne);
    rs(RenderState::DestBlend, BlendZero);
    rs(RenderState::BlendOp, BlendOpAdd);
    rs(RenderState::BlendFactor, 0xFFFFFFFFu);
    // DrawPrimitiveUP turns this into cull code 2 and mirrors it to 3 - 2 = 1 for the odd
    // triangles of a strip.
    rs(RenderState::CullMode, CullCounterClockwise);
    rs(RenderState::Lighting, 1);
    rs(RenderState::Ambient, 0);
    rs(RenderState::SpecularEnable, 0);
    rs(RenderState::NormalizeNormals, 0);
    rs(RenderState::ColorVertex, 1);
    rs(RenderState::StencilEnable, 0);

    StageStates[size_t(TextureStageState::ColorOp)] = TopModulate;
    StageStates[size_t(TextureStageState::ColorArg1)] = TaTexture;
    StageStates[size_t(TextureStageState::ColorArg2)] = TaCurrent;
    StageStates[size_t(TextureStageState::AlphaOp)] = TopSelectArg1;
    StageStates[size_t(TextureStageState::AlphaArg1)] = TaTexture;
    StageStates[size_t(TextureStageState::AlphaArg2)] = TaCurrent;

    SamplerStates[size_t(SamplerState::MagFilter)] = FilterPoint;
    SamplerStates[size_t(SamplerState::MinFilter)] = FilterPoint;
    SamplerStates[size_t(SamplerState::MipFilter)] = FilterNone;
    SamplerStates[size_t(SamplerState::AddressU)] = AddressWrap;
    SamplerStates[size_t(SamplerState::AddressV)] = AddressWrap;

    Transforms.fill(Matrix::Identity());
    CurrentMaterial = Material{};
    Lights.fill(Light{});
    LightsEnabled.fill(false);
    StageTexture = nullptr;
    CurrentFVF = 0;
    CurrentViewport = ViewportRect{0, 0, BackBufferSurface.Width, BackBufferSurface.Height, 0.0f, 1.0f};
    SceneOpen = false;
    // The arrays above were written directly, past the setters that normally raise these flags.
    TransformsChanged = LightingChanged = true;
}

void Device::SetRenderState(RenderState state, uint32_t value) {
    RenderStates[size_t(state)] = value;
    // MakeLighting reads no other render state; whether lighting is on at all is looked up at each
    // draw.
    if (state == RenderState::Ambient) LightingChanged = true;
    ++RenderStateCalls;
}

void Device::SetTextureStageState(int32_t stage, TextureStageState state, uint32_t value) {
    if (stage == 0) StageStates[size_t(state)] = value; // only stage 0 exists in this subset
}

uint32_t Device::GetTextureStageState(int32_t stage, TextureStageState state) const {
    return stage == 0 ? StageStates[size_t(state)] : TopDisable;
}

void Device::SetSamplerState(int32_t sampler, SamplerState state, uint32_t value) {
    if (sampler == 0) SamplerStates[size_t(state)] = value;
}

uint32_t Device::GetSamplerState(int32_t sampler, SamplerState state) const {
    return sampler == 0 ? SamplerStates[size_t(state)] : 0;
}

void Device::SetTransform(TransformType type, const Matrix& matrix) {
    Transforms[size_t(type)] = matrix;
    TransformsChanged = true;
    // Lighting terms come from the world and view matrices, so a new projection leaves them valid.
    if (type != TransformType::Projection) LightingChanged = true;
}

void Device::SetLight(int32_t index, const Light& light) {
    if (index >= 0 && index < MaxLights) Lights[size_t(index)] = light;
    // Raised even for an ignored index, which costs one recomputation at most.
    LightingChanged = true;
}

const Light& Device::GetLight(int32_t index) const {
    // Unlike the setters, a bad index throws std::out_of_range here; a negative one becomes a huge
    // size_t and throws too.
    return Lights.at(size_t(index));
}

void Device::LightEnable(int32_t index, bool enable) {
    if (index >= 0 && index < MaxLights) LightsEnabled[size_t(index)] = enable;
    LightingChanged = true;
}

bool Device::IsLightEnabled(int32_t index) const {
    return index >= 0 && index < MaxLights && LightsEnabled[size_t(index)];
}

void Device::SetTexture(int32_t stage, Texture* texture) {
    // The pointer is borrowed: the texture must stay alive while bound, since draws read through
    // it.
    if (stage == 0) StageTexture = texture;
}

Texture* Device::GetTexture(int32_t stage) const {
    return stage == 0 ? StageTexture : nullptr;
}

bool Device::OpaqueTexturesReplace() const {
    // A 3D vertex carries no colour: its alpha is the material's when lit (LitColorOf), 255 otherwise.
    if (RenderStates[size_t(RenderState::Lighting)] != 0 && !(CurrentMaterial.Diffuse.a >= 1.0f)) return false;
    // Builds the same set-up a draw would use now, without drawing anything or flushing held
    // layers.
    int32_t clip[4];
    MakeDrawClip(clip);
    return Rasterizer::OpaqueFragmentsReplace(MakeDrawSetup(clip));
}

void Device::SetViewport(const ViewportRect& viewport) {
    DrawHeldLayers();
    // Stored as given, even if it reaches past the target; MakeDrawClip and FillViewport cut it
    // down when it is used.
    CurrentViewport = viewport;
}

void Device::SetRenderTarget(Surface* target) {
    DrawHeldLayers();
    // Null selects the back buffer. The depth surface stays bound, and MakeDrawSetup drops the
    // depth test if it is smaller than the new target.
    RenderTarget = target ? target : &BackBufferSurface;
    CurrentViewport = ViewportRect{0, 0, RenderTarget->Width, RenderTarget->Height, 0.0f, 1.0f};
}

Surface* Device::GetRenderTarget() const {
    // The caller may read or write pixels through the pointer, so they must be current first.
    // Inside a scene later draws may be held again, so ask anew before reading.
    DrawHeldLayers();
    return RenderTarget;
}

void Device::SetDepthStencilSurface(DepthSurface* depth) {
    DrawHeldLayers();
    // Null is allowed: draws then go without depth test and Clear skips the depth part.
    DepthTarget = depth;
}

DepthSurface* Device::GetDepthStencilSurface() const {
    DrawHeldLayers();
    return DepthTarget;
}

Surface& Device::BackBuffer() {
    DrawHeldLayers();
    return BackBufferSurface;
}

DepthSurface& Device::AutoDepthSurface() {
    DrawHeldLayers();
    return AutoDepth;
}

namespace {

// Fills the part of the viewport that lies on the surface; rows as wide as the surface are one run.
template <class T> void FillViewport(T* pixels, int32_t width, int32_t height, const ViewportRect& v, T value) {
    const int32_t x0 = std::max(v.X, 0), y0 = std::max(v.Y, 0);
    // The sum is taken in 64 bits so that a large X plus Width cannot wrap. X = -10 with Width =
    // 50 on a 640-wide surface gives columns 0 to 39.
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(v.X) + v.Width, width));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(v.Y) + v.Height, height));
    if (x0 >= x1 || y0 >= y1) return;
    const auto w = size_t(width);
    // Rows lie end to end, so rows 10 to 19 of a 640-wide surface are one fill of 6400 values
    // starting at 6400.
    if (x0 == 0 && x1 == width) {
        FillValues(pixels + size_t(y0) * w, size_t(y1 - y0) * w, value);
        return;
    }
    for (int32_t y = y0; y < y1; ++y)
        FillValues(pixels + size_t(y) * w + size_t(x0), size_t(x1 - x0), value);
}

} // namespace

void Device::Clear(uint32_t flags, uint32_t color, float z, uint32_t /*stencil: never read by the game*/) {
    DrawHeldLayers();
    if (flags & ClearTarget)
        FillViewport(RenderTarget->Pixels.data(), RenderTarget->Width, RenderTarget->Height, CurrentViewport, color);
    // Clipped to the depth surface's own size, which may differ from the target's, and done
    // whether or not ZEnable is set.
    if ((flags & ClearZBuffer) && DepthTarget)
        FillViewport(DepthTarget->Depth.data(), DepthTarget->Width, DepthTarget->Height, CurrentViewport,
                     DepthToU16(z));
}

std::unique_ptr<DepthSurface> Device::CreateDepthStencilSurface(int32_t width, int32_t height) const {
    return std::make_unique<DepthSurface>(width, height);
}

void Device::BeginScene() {
    DrawHeldLayers();
    // HoldLayer holds rectangles back only while this is set.
    SceneOpen = true;
}
void Device::EndScene() {
    DrawHeldLayers();
    SceneOpen = false;
}

void Device::Present() {
    DrawHeldLayers();
    // Counted before the callback, so a presenter that reads PresentCount sees this frame
    // included; frames without a presenter count too.
    ++Presents;
    if (Presenter) Presenter->PresentFrame(BackBufferSurface);
}

} // namespace platform::gfx
