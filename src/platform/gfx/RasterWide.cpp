/*
 * Settles how many pixels the pixel stage shades at once and hands out the shader for that width.
 * The choice is kept in Chosen and InUse: SelectShadingWidth sets both, and CurrentShadingWidth
 * calls it with the value of KV_SHADING if nothing has selected before. A width is put in use only
 * after ProcessorHasShadingWidth has accepted it.
 */
#include "platform/gfx/RasterWide.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::gfx {

namespace {

// Narrowest first: Widest keeps the last supported entry, so another order would change its
// answer.
constexpr ShadingWidth Widths[] = {ShadingWidth::One, ShadingWidth::Four, ShadingWidth::Eight, ShadingWidth::Sixteen};

ShadingWidth Widest() {
    ShadingWidth widest = ShadingWidth::One;
    for (ShadingWidth w : Widths)
        if (ProcessorHasShadingWidth(w)) widest = w;
    return widest;
}

bool Chosen = false;
ShadingWidth InUse = ShadingWidth::One;

} // namespace

const char* ShadingWidthName(ShadingWidth width) {
    switch (width) {
    case ShadingWidth::Four:
        return "sse2";
    case ShadingWidth::Eight:
        return "avx2";
    case ShadingWidth::Sixteen:
        return "avx512";
    default:
        return "scalar";
    }
}

bool ProcessorHasShadingWidth(ShadingWidth width) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    switch (width) {
    case ShadingWidth::One:
    case ShadingWidth::Four:
        // SSE2 belongs to every x86-64 processor, so four needs no test.
        return true;
    case ShadingWidth::Eight:
        return __builtin_cpu_supports("avx2");
    case ShadingWidth::Sixteen:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return width == ShadingWidth::One;
#endif
}

ShadingWidth SelectShadingWidth(std::string_view name) {
    Chosen = true;
    // Set before the name is looked at, so each failure below already has its fallback in use.
    InUse = Widest();
    if (name.empty()) return InUse;
    for (ShadingWidth w : Widths)
        if (name == ShadingWidthName(w)) {
            if (ProcessorHasShadingWidth(w))
                InUse = w;
            else
                std::fprintf(stderr, "KV_SHADING=%s: this processor lacks it; shading with %s\n",
                             std::string(name).c_str(), ShadingWidthName(InUse));
            return InUse;
        }
    std::fprintf(stderr, "KV_SHADING=%s: unknown (scalar, sse2, avx2 or avx512); shading with %s\n",
                 std::string(name).c_str(), ShadingWidthName(InUse));
    return InUse;
}

ShadingWidth CurrentShadingWidth() {
    if (!Chosen) {
        const char* name = std::getenv("KV_SHADING");
        // An unset variable becomes the empty name, because a string_view must not be built from
        // null.
        SelectShadingWidth(name ? name : "");
    }
    return InUse;
}

SpanShader WideShader(ShadingWidth width) {
    switch (width) {
    case ShadingWidth::Four:
        return &ShadeFour;
    case ShadingWidth::Eight:
        return &ShadeEight;
    case ShadingWidth::Sixteen:
        return &ShadeSixteen;
    default:
        // One has no wide shader, so a caller tests for null before calling.
        return nullptr;
    }
}

} // namespace platform::gfx
