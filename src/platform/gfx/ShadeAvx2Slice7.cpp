// Slice 7 of the AVX2 kernels (see ShadeKernelSlices.h).
#include "platform/gfx/ShadeAvx2Lanes.h"

KV_SHADE_SLICE(ShadeEightKernels, Avx2Lanes, 7)
