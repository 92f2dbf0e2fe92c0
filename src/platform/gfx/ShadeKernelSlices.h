// How a width's kernels of the pixel stage are numbered and spread over its slice files, which compile side by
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

// Slice p holds the kernels whose index leaves p over KernelSliceCount, at that index over KernelSliceCount.
// Neighbouring indices land in different slices, so the slow ones, ordinary transparency of texels with its
// fixed-alpha forms at eight neighbouring indices, are shared out.
constexpr size_t KernelSliceCount = 8;
constexpr size_t KernelsPerSlice = (KernelCount + KernelSliceCount - 1) / KernelSliceCount;

constexpr size_t KernelSliceOf(size_t index) {
    return index % KernelSliceCount;
}
constexpr size_t PlaceInSlice(size_t index) {
    return index / KernelSliceCount;
}
constexpr size_t KernelIndexAt(size_t slice, size_t place) {
    return place * KernelSliceCount + slice;
}

// A slice's kernels by place; the places past the last kernel stay empty.
using KernelSlice = std::array<SpanShader, KernelsPerSlice>;
using KernelSlices = std::array<const KernelSlice*, KernelSliceCount>;

// The less-or-equal forms also take per-pixel depths (the water's sheets, the terrain's slopes), which the job
// gives as Other: they test with one comparison and know whether they write.
inline SpanDepth KernelDepthForm(const SpanJob& job) {
    if (job.DepthForm != SpanDepth::Other || !job.Less || !job.Equal || job.Greater) return job.DepthForm;
    return job.DepthWrite ? SpanDepth::LessEqualWrite : SpanDepth::LessEqual;
}

inline void ShadeWithSlices(const SpanJob& job, const KernelSlices& slices) {
    const size_t index = KernelIndex(job.Kind, job.From, KernelDepthForm(job));
    (*slices[KernelSliceOf(index)])[PlaceInSlice(index)](job);
}

} // namespace platform::gfx
