// The software graphics device: a faithful state machine of the fixed-function subset the game uses,
// drawing into its own back buffer. Presentation goes to whatever IPresenter is attached (the window, or
// nothing when headless); the back buffer can always be read back.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::gfx {

class Texture;
struct ClipVertex;
struct DrawLighting;
struct DrawSetup;
struct RectangleShape;
struct ScreenVertex;

// Receives each presented frame (the window shows it; the headless runner may keep it).
class IPresenter {
public:
    virtual ~IPresenter() = default;
    virtual void PresentFrame(const Surface& frame) = 0;
};

// The arguments of one DrawPrimitiveUP call, as the draw observer sees them.
struct DrawCall {
    PrimitiveType Type;
    uint32_t PrimitiveCount;
    const void* Vertices;
    uint32_t Stride;
};

class Device {
public:
    Device(int32_t width, int32_t height);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int32_t Width() const { return BackBufferSurface.Width; }
    int32_t Height() const { return BackBufferSurface.Height; }

    // Puts every state back to the device's defaults, as a device restart does. Surfaces keep their contents.
    void Reset();

    void SetRenderState(RenderState state, uint32_t value);
    uint32_t GetRenderState(RenderState state) const { return RenderStates[size_t(state)]; }
    void SetTextureStageState(int32_t stage, TextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(int32_t stage, TextureStageState state) const;
    void SetSamplerState(int32_t sampler, SamplerState state, uint32_t value);
    uint32_t GetSamplerState(int32_t sampler, SamplerState state) const;

    void SetTransform(TransformType type, const Matrix& matrix);
    const Matrix& GetTransform(TransformType type) const { return Transforms[size_t(type)]; }
    void SetMaterial(const Material& material) {
        CurrentMaterial = material;
        LightingChanged = true;
    }
    const Material& GetMaterial() const { return CurrentMaterial; }
    void SetLight(int32_t index, const Light& light);
    const Light& GetLight(int32_t index) const;
    void LightEnable(int32_t index, bool enable);
    bool IsLightEnabled(int32_t index) const;

    void SetTexture(int32_t stage, Texture* texture);
    Texture* GetTexture(int32_t stage) const;
    void SetFVF(uint32_t fvf) { CurrentFVF = fvf; }
    uint32_t GetFVF() const { return CurrentFVF; }

    void SetViewport(const ViewportRect& viewport);
    const ViewportRect& GetViewport() const { return CurrentViewport; }

    // Render target 0 and the depth surface; setting a target makes the viewport cover all of it. Handing out
    // a surface first draws whatever the device holds back (see DrawPrimitiveUP).
    void SetRenderTarget(Surface* target);
    Surface* GetRenderTarget() const;
    void SetDepthStencilSurface(DepthSurface* depth);
    DepthSurface* GetDepthStencilSurface() const;
    Surface& BackBuffer();
    DepthSurface& AutoDepthSurface();

    // A depth surface of its own for a render target; it may be larger than the target, which then uses
    // its top-left corner.
    std::unique_ptr<DepthSurface> CreateDepthStencilSurface(int32_t width, int32_t height) const;

    // Draws primitiveCount triangles from caller memory in the current vertex format, vertices stride bytes
    // apart. FvfVertex2D vertices are screen pixels as they stand; FvfVertex3D vertices go through world,
    // view and projection, are clipped at the near and far planes and lit by the enabled directional lights
    // (flat: a triangle takes its first vertex's colour). Any other format draws nothing. Specular light is
    // not drawn, and a depth surface smaller than the target leaves the draw without depth test.
    // Inside a scene, a screen rectangle without depth write on the device's own surfaces may be held back and
    // drawn together with the same rectangle's next calls at other depths and colours; every entry that can see
    // or change the pixels (EndScene among them) draws it first, so callers see each call's pixels as if it had
    // been drawn at once.
    void DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    // Whether a 3D draw in the current states, of a bound texture whose texels are all opaque (Texture::Opaque),
    // gives every pixel whose depth test it passes its own colour and depth, whatever the pixel held.
    bool OpaqueTexturesReplace() const;

    // Clears the viewport rectangle of the bound target and depth surface.
    void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    void BeginScene();
    void EndScene();
    bool InScene() const { return SceneOpen; }
    // Hands the back buffer to the presenter (if any) and counts the frame.
    void Present();
    void SetPresenter(IPresenter* presenter) { Presenter = presenter; }
    uint64_t PresentCount() const { return Presents; }
    // Counters for tests: draw calls and SetRenderState calls since construction.
    uint64_t DrawCallCount() const { return DrawCalls; }
    uint64_t RenderStateCallCount() const { return RenderStateCalls; }
    // For tests that record each draw call and the states it meets: called at the start of every DrawPrimitiveUP.
    std::function<void(const Device&, const DrawCall&)> DrawObserver;

    static constexpr int32_t MaxLights = 8;

private:
    struct DrawWork;
    using Lighting = DrawLighting;
    // The viewport within the target, [x0, x1) x [y0, y1): empty when the viewport leaves nothing of the target.
    void MakeDrawClip(int32_t (&clip)[4]) const;
    // The pixel stage's view of the device state, with that clip.
    DrawSetup MakeDrawSetup(const int32_t (&clip)[4]) const;
    void MakeLighting(const Matrix& worldView, Lighting& out) const;
    void DrawClipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t diffuse, int cull);
    void DrawScreenPolygon(const ScreenVertex* polygon, int count, uint32_t diffuse, int cull);
    // Holds a drawn rectangle as a layer of the group, or as the first of a new one; false when it must be
    // drawn now.
    bool HoldLayer(const DrawSetup& setup, const RectangleShape& shape, const ScreenVertex* corners, uint32_t diffuse);
    // Draws and empties the held group. Const: it only brings the pixels to what the calls made so far give.
    void DrawHeldLayers() const;

    std::unique_ptr<DrawWork> Work;
    Surface BackBufferSurface;
    DepthSurface AutoDepth;
    Surface* RenderTarget = nullptr;
    DepthSurface* DepthTarget = nullptr;
    IPresenter* Presenter = nullptr;

    std::array<uint32_t, size_t(RenderState::Count)> RenderStates{};
    std::array<uint32_t, size_t(TextureStageState::Count)> StageStates{};
    std::array<uint32_t, size_t(SamplerState::Count)> SamplerStates{};
    std::array<Matrix, size_t(TransformType::Count)> Transforms{};
    Material CurrentMaterial;
    std::array<Light, MaxLights> Lights{};
    std::array<bool, MaxLights> LightsEnabled{};
    Texture* StageTexture = nullptr;
    uint32_t CurrentFVF = 0;
    ViewportRect CurrentViewport;
    bool SceneOpen = false;
    uint64_t Presents = 0;
    uint64_t DrawCalls = 0;
    uint64_t RenderStateCalls = 0;
    // The 3D path's matrices and lighting terms are made again only after the states they come from change.
    bool TransformsChanged = true, LightingChanged = true;
};

} // namespace platform::gfx
