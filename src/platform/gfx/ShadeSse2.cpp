// Groups of four pixels with SSE2, which every x86-64 processor has.
#include "platform/gfx/ShadeKernelSlices.h"

namespace platform::gfx {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// The slices, each defined by its own file ShadeSse2SliceN.cpp.
extern const KernelSlice ShadeFourKernels0, ShadeFourKernels1, ShadeFourKernels2, ShadeFourKernels3, ShadeFourKernels4,
    ShadeFourKernels5, ShadeFourKernels6, ShadeFourKernels7;

void ShadeFour(const SpanJob& job) {
    static constexpr KernelSlices slices = {&ShadeFourKernels0, &ShadeFourKernels1, &ShadeFourKernels2,
                                            &ShadeFourKernels3, &ShadeFourKernels4, &ShadeFourKernels5,
                                            &ShadeFourKernels6, &ShadeFourKernels7};
    ShadeWithSlices(job, slices);
}

#else

void ShadeFour(const SpanJob&) {}

#endif

} // namespace platform::gfx
