// Part 1 of the AVX2 kernels (see ShadeKernelParts.h).
#include "platform/gfx/ShadeAvx2Lanes.h"

KV_SHADE_PART(ShadeEightKernels, Avx2Lanes, 1)
