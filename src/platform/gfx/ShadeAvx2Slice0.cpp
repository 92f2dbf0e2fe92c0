// Slice 0 of the AVX2 kernels (see ShadeKernelSlices.h).
#include "platform/gfx/ShadeAvx2Lanes.h"

KV_SHADE_SLICE(ShadeEightKernels, Avx2Lanes, 0)
