// Groups of eight pixels for processors with AVX2.
#include "platform/gfx/ShadeKernelParts.h"

namespace platform::gfx {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// The parts, each defined by its own file ShadeAvx2PartN.cpp.
extern const KernelPart ShadeEightKernels0, ShadeEightKernels1, ShadeEightKernels2, ShadeEightKernels3,
    ShadeEightKernels4, ShadeEightKernels5, ShadeEightKernels6, ShadeEightKernels7;

void ShadeEight(const SpanJob& job) {
    static constexpr KernelParts parts = {&ShadeEightKernels0, &ShadeEightKernels1, &ShadeEightKernels2,
                                          &ShadeEightKernels3, &ShadeEightKernels4, &ShadeEightKernels5,
                                          &ShadeEightKernels6, &ShadeEightKernels7};
    ShadeWithParts(job, parts);
}

#else

void ShadeEight(const SpanJob&) {}

#endif

} // namespace platform::gfx
