// The device's rasteriser: triangles in screen space onto the bound surfaces, with the pixel stage
// (texture stage 0, alpha test, depth test and write, blending). Used by Device::DrawPrimitiveUP only.
#pragma once

#include "platform/gfx/DepthRow.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/LayerShade.h"
#include "platform/gfx/RasterWide.h"
#include "platform/gfx/TexelBlocks.h"
#include "platform/gfx/TexelFetch.h"

#include <cstdint>
#include <vector>

namespace platform::gfx {

// A vertex after projection: pixels (centres on integers), depth 0..1, 1/w and the texture coordinates.
struct ScreenVertex {
    float X, Y, Z, Rhw, U, V;
};

// Everything the pixel stage reads from the device for one draw call.
struct DrawSetup {
    Surface* Target = nullptr;
    DepthSurface* Depth = nullptr; // null: no depth test and no depth write
    int32_t ClipX0 = 0, ClipY0 = 0, ClipX1 = 0, ClipY1 = 0;
    bool DepthTest = false, DepthWrite = false;
    uint32_t DepthFunc = 0;
    bool AlphaTest = false;
    uint32_t AlphaRef = 0, AlphaFunc = 0;
    bool Blend = false;
    uint32_t SrcBlend = 0, DestBlend = 0, BlendFactor = 0;
    const Surface* Texture = nullptr; // null: the stage samples opaque white
    ClampedTexelBlocks* Blocks = nullptr; // the texture's; null where its texels may change unseen
    uint32_t MagFilter = 0, MinFilter = 0, AddressU = 0, AddressV = 0;
    uint32_t ColorOp = 0, ColorArg1 = 0, ColorArg2 = 0, AlphaOp = 0, AlphaArg1 = 0, AlphaArg2 = 0;
    bool operator==(const DrawSetup&) const = default;
};

enum class Cull { None, Clockwise, CounterClockwise };

// What the rectangle path makes of a strip: its corners snapped to the sub-pixel grid, whether it is a
// screen-aligned rectangle at all and whether any of its pixels lie inside the clip and survive the cull.
struct RectangleShape {
    int64_t X[4] = {}, Y[4] = {};
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool IsRectangle = false, Draws = false;
};

// One of several layers of the same rectangle: its depth-buffer value and flat colour.
struct RectangleLayer {
    uint16_t Depth = 0;
    uint32_t Diffuse = 0;
};

class Rasterizer {
public:
    void Begin(const DrawSetup& setup);
    // One triangle with the flat colour diffuse; cull names the winding (on screen, y down) to drop.
    void Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, uint32_t diffuse, Cull cull);
    // The strip TL, TR, BL, BR of a screen-aligned rectangle with one depth and one w, whose u runs along x
    // and v along y only. Returns false (drawing nothing) when the corners are not such a rectangle.
    bool Rectangle(const ScreenVertex* strip, uint32_t diffuse, Cull cull);
    // The shape Rectangle finds for a strip under setup's clip; the corners' depths and 1/w are checked to be
    // one each, as Rectangle requires.
    static RectangleShape ShapeOf(const ScreenVertex* strip, Cull cull, const DrawSetup& setup);
    // Whether fragments of alpha 255 drawn in the setup's states give every pixel whose depth test they pass their
    // own colour and depth, whatever it held: then the stored depth after any such draws is the least of theirs
    // and the first, and the colour that of the last fragment to pass.
    static bool OpaqueFragmentsReplace(const DrawSetup& setup);
    // A drawn shape's rectangle once per layer, in order, each with its own depth and colour: the pixels that
    // as many Rectangle calls would give (the strip's own depths are not read). The layers share each row's
    // stored depths and filtered texels; a row's layers whose depths fail it everywhere are left out.
    void RectangleLayers(const RectangleShape& shape, const ScreenVertex* strip, const RectangleLayer* layers,
                         int32_t count);

    using BlendKind = platform::gfx::BlendKind;
    enum class Sampling { None, Point, Bilinear };

    // What one pixel of a triangle takes from the stage: channels in TexelMask come from the texel times
    // Multiplier (per channel, 255 keeps the texel), the other channels are Constant.
    struct StageForm {
        bool General = false;
        uint32_t TexelMask = 0, Multiplier = 0xFFFFFFFFu, Constant = 0;
    };

private:
    // Begin's part that follows from the texture.
    void BeginTexture();
    struct Gradient {
        double Value, Dx, Dy;
    };

    StageForm MakeStageForm(uint32_t diffuse) const;
    Sampling ChooseSampling(double texelsPerPixel) const;
    // The texels of pixels first .. first + count - 1 of a span into out from 0, from s and t (g[0], g[1])
    // and, with perspective, 1/w (g[2]), all given at the span's pixel 0. FetchBilinear takes the coordinates of
    // perspective spans in steps between every eighth pixel from pixel 0 (PerspectiveSteps.h); FetchPoint takes
    // every pixel's exact one. With stored set (a less-or-equal test), FetchBilinear may leave 0 for groups of pixels
    // whose depths (depths, or constant without them; both indexed from first) all fail against stored.
    void FetchPoint(int32_t first, int32_t count, const Gradient* g, bool perspective, uint32_t* out);
    void FetchBilinear(int32_t first, int32_t count, const Gradient* g, bool perspective, const uint16_t* stored,
                       const uint16_t* depths, uint16_t constant, uint32_t* out);
    // FetchBilinear for the perspective rows of a batch whose texels FetchRows fetches at once: the first count of
    // BatchFetches, as Triangle made them from the texture coordinates' planes tex.
    void FetchBilinearRows(int32_t count, const Gradient* tex, uint16_t constant);
    // Pixel i's filtered texel from its exact coordinates (perspective spans take them in steps, see
    // PerspectiveSteps.h, and come here only where a step could stray).
    uint32_t BilinearTexel(int32_t i, const Gradient* g, bool perspective) const;
    // The filtered texel at fixed-point coordinates (1/256 texel, texel centres on 128).
    uint32_t BilinearAt(int64_t fixedS, int64_t fixedT) const;
    // With a less-or-equal depth test, narrows [first, end) of a row to the pixels from the first to the last
    // whose depth (depths[i], or `constant` without depths) passes against the buffer row `stored`: the pixels
    // beyond them fail the test, write nothing and need no texels.
    bool NarrowToDepthPass(const uint16_t* stored, const uint16_t* depths, uint16_t constant, int32_t& first,
                           int32_t& end) const;
    // Whether NarrowToDepthPass narrows: a less-or-equal depth test.
    bool NarrowsToDepthPass() const;
    // With first 0 and end the row's length: the row's depths into out (float(z + dz i) as 16-bit depths),
    // then NarrowToDepthPass with them; both in one pass where the groups allow.
    bool DepthRowToDepthPass(double z, double dz, const uint16_t* stored, uint16_t* out, int32_t& first, int32_t& end);
    // Rows rows of Count pixels from (X0, Y) down; row r reads TexelRows[r], or Texels + r TexelStride, or
    // no texels at all.
    struct Span {
        int32_t Y = 0, X0 = 0, Count = 0, Rows = 1;
        const uint32_t* const* TexelRows = nullptr;
        const uint32_t* Texels = nullptr;
        const uint16_t* Depths = nullptr;
        uint16_t ConstantDepth = 0;
        int32_t TexelStride = 0;
    };
    void ShadeSpan(const Span& span, const StageForm& form, uint32_t diffuse);
    // The wide stage's job, its draw's fields set once per draw and its span's fields per span.
    void PrepareShadeJob();
    void ShadeWide(const Span& span, const StageForm& form, SpanSource from);
    // The job's fields that follow from the stage form, the source and whether the spans bring their own depths.
    void SetShadeForm(const StageForm& form, SpanSource from, bool perPixelDepths);
    // The wide stage's source form for spans with or without texels.
    SpanSource WideSourceOf(bool texels, const StageForm& form) const;
    // A batch's rows (those the depth test leaves pixels), listed in BatchSpans, through the wide stage as one job;
    // roomy: as SpanJob::SpansHaveRoom.
    void ShadeBatchWide(int32_t spans, bool roomy, bool texels, bool perPixelDepths, uint16_t constantDepth,
                        const StageForm& form);
    // The fields of the filtered fetch's job that are the draw's, and whether its groups serve the draw.
    void PrepareFetchJob();
    enum class Source { Constant, Texel, Modulated, General };
    template <BlendKind Kind> void ShadeSpanBlended(const Span& span, const StageForm& form, uint32_t diffuse);
    template <BlendKind Kind, Source From> void ShadeRows(const Span& span, const StageForm& form, uint32_t diffuse);
    template <BlendKind Kind, Source From>
    void ShadeSpanAs(uint32_t* dst, uint16_t* zb, int32_t count, const uint32_t* texels, const uint16_t* depths,
                     uint16_t constantDepth, const StageForm& form, uint32_t diffuse);
    uint32_t CombineGeneral(uint32_t texel, uint32_t diffuse) const;
    bool ClearTexelsChangeNothing(const StageForm& form) const;
    uint32_t BlendGeneral(uint32_t src, uint32_t dst) const;

    // The alpha and depth tests of the draw in branch-free form: alpha a passes when
    // (a - AlphaLow <= AlphaSpan) != AlphaInvert; depth by which orderings pass.
    struct PixelTests {
        uint32_t AlphaLow = 0, AlphaSpan = 255;
        bool AlphaInvert = false;
        bool DepthLess = true, DepthEqual = true, DepthGreater = true;
    };

    DrawSetup S;
    // The shading width and surface widths S was begun with (Begun: S holds a draw's state).
    bool Begun = false;
    ShadingWidth BegunWidth = ShadingWidth::One;
    int32_t BegunTargetWidth = 0, BegunDepthWidth = 0;
    PixelTests Tests;
    // The stage form of the draw's last triangle and its colour.
    StageForm TriangleForm;
    uint32_t TriangleDiffuse = 0;
    bool TriangleFormKnown = false;
    BlendKind Blend = BlendKind::Replace;
    SpanShader Wide = nullptr;        // null: the single-pixel stage
    LayerRowShader Layered = nullptr; // null: layers go one by one through the pixel stage
    bool Groups = false;              // the span work of TexelFetch.h is available
    bool FetchGroups = false;         // ... and addresses the draw's texture
    // ... and takes a batch's perspective rows at once through this (null: span by span).
    void (*FetchRows)(const BilinearSpanJob&, const BilinearRow*, int32_t, LeftPixelsOf, void*) = nullptr;
    bool LessEqualTest = false; // the depth test passes less and equal depths only
    // A triangle's depth rows and narrowing with constant depths as DepthRow.h's sixteen-pixel groups do them,
    // or its eight-pixel ones, called directly where those serve the draw (null: through DepthRowToDepthPass and
    // NarrowToDepthPass).
    void (*DepthRowNarrowed)(double, double, int32_t, const uint16_t*, uint16_t*, int32_t&, int32_t&) = nullptr;
    void (*NarrowConstant)(const uint16_t*, const uint16_t*, uint16_t, int32_t&, int32_t&) = nullptr;
    // ... and DepthRow.h's short rows of a batch with room past them at the Eight width (null: none).
    void (*ShortDepthRowsNarrowed)(const DepthPlane&, const uint16_t*, size_t, size_t, uint16_t*, TriangleRow*,
                                   int32_t) = nullptr;
    bool AsksForRowLines = true; // a triangle's rows prefetch their target and depth lines
    int32_t TexW = 0, TexH = 0;
    const uint32_t* TexPixels = nullptr;
    // Scratch rows, grown to the widest span seen and never shrunk, so draws allocate nothing.
    std::vector<uint32_t> SpanTexels;
    std::vector<int32_t> Columns; // a rectangle's left texel columns, then from the clip width on its right ones
    std::vector<int32_t> ColumnWeights;
    std::vector<int32_t> LeftPixels; // the pixels the groups left to the single-pixel rules
    // The groups' knots of a perspective span.
    std::vector<int32_t> KnotS, KnotT, KnotSteps, KnotRowFirst, KnotRowEnd;
    // The jobs of the current span, kept so that a span does not clear a fresh one.
    SpanJob ShadeJob;
    BilinearSpanJob FetchJob;
    // The texture's blocks for FetchJob, until the draw's first filtered perspective rows make them.
    ClampedTexelBlocks* BlocksToMake = nullptr;
    std::vector<const uint32_t*> RowTexels;
    // A triangle's rows in batches of about BatchPixels pixels (see Triangle): each row's pixels, depths and
    // texels from its Offset in the batch's scratch rows.
    static constexpr int32_t BatchPixels = 2048;
    using BatchRow = TriangleRow;
    std::vector<BatchRow> BatchRows;
    std::vector<uint32_t> BatchTexels;
    std::vector<uint16_t> BatchDepths;
    std::vector<SpanRow> BatchSpans; // the batch's rows as the wide stage's span list
    std::vector<BilinearRow> BatchFetches; // ... and as FetchRows' rows
    // The stage forms of a rectangle's layers and the pixels of the current row each layer takes.
    std::vector<StageForm> LayerForms;
    std::vector<int32_t> LayerFirst, LayerEnd;
    std::vector<LayerShade> LayerShades, RowLayers; // every layer's, and those of the current row
};

} // namespace platform::gfx
