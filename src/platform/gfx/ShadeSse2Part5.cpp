// Part 5 of the SSE2 kernels (see ShadeKernelParts.h).
#include "platform/gfx/ShadeSse2Lanes.h"

KV_SHADE_PART(ShadeFourKernels, Sse2Lanes, 5)
