// How a width's kernels of the pixel stage are numbered and spread over its part files, which compile side by
// side: one file of every kernel took about twenty minutes under the sanitizers. Needs no instruction set, so
// the width's entry (ShadeFour, ShadeEight, ShadeSixteen) stays baseline.
#pragma once

#include "platform/gfx/RasterWide.h"

#include <array>
#include <cstddef>

namespace platform::gfx {

// The kernels of every combination, numbered kind-major.
constexpr size_t KernelCount = size_t(BlendKindCount) * SpanSourceCount * SpanDepthCount;

constexpr size_t KernelIndex(BlendKind kind, SpanSource from, SpanDepth depth) {
    return (size_t(kind) * SpanSourceCount + size_t(from)) * SpanDepthCount + size_t(depth);
}

// Part p holds the kernels whose index leaves p over KernelPartCount, at that index over KernelPartCount.
// Neighbouring indices land in different parts, so the slow ones, ordinary transparency of texels with its
// fixed-alpha forms at eight neighbouring indices, are shared out.
constexpr size_t KernelPartCount = 8;
constexpr size_t KernelsPerPart = (KernelCount + KernelPartCount - 1) / KernelPartCount;

constexpr size_t KernelPartOf(size_t index) {
    return index % KernelPartCount;
}
constexpr size_t PlaceInPart(size_t index) {
    return index / KernelPartCount;
}
constexpr size_t KernelIndexAt(size_t part, size_t place) {
    return place * KernelPartCount + part;
}

// A part's kernels by place; the places past the last kernel stay empty.
using KernelPart = std::array<SpanShader, KernelsPerPart>;
using KernelParts = std::array<const KernelPart*, KernelPartCount>;

// The less-or-equal forms also take per-pixel depths (the water's sheets, the terrain's slopes), which the job
// gives as Other: they test with one comparison and know whether they write.
inline SpanDepth KernelDepthForm(const SpanJob& job) {
    if (job.DepthForm != SpanDepth::Other || !job.Less || !job.Equal || job.Greater) return job.DepthForm;
    return job.DepthWrite ? SpanDepth::LessEqualWrite : SpanDepth::LessEqual;
}

inline void ShadeWithParts(const SpanJob& job, const KernelParts& parts) {
    const size_t index = KernelIndex(job.Kind, job.From, KernelDepthForm(job));
    (*parts[KernelPartOf(index)])[PlaceInPart(index)](job);
}

} // namespace platform::gfx
