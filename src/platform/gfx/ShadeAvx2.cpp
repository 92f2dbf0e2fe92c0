// Groups of eight pixels for processors with AVX2.
#include "platform/gfx/ShadeKernelSlices.h"

namespace platform::gfx {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// The slices, each defined by its own file ShadeAvx2SliceN.cpp.
extern const KernelSlice ShadeEightKernels0, ShadeEightKernels1, ShadeEightKernels2, ShadeEightKernels3,
    ShadeEightKernels4, ShadeEightKernels5, ShadeEightKernels6, ShadeEightKernels7;

void ShadeEight(const SpanJob& job) {
    static constexpr KernelSlices slices = {&ShadeEightKernels0, &ShadeEightKernels1, &ShadeEightKernels2,
                                            &ShadeEightKernels3, &ShadeEightKernels4, &ShadeEightKernels5,
                                            &ShadeEightKernels6, &ShadeEightKernels7};
    ShadeWithSlices(job, slices);
}

#else

void ShadeEight(const SpanJob&) {}

#endif

} // namespace platform::gfx
