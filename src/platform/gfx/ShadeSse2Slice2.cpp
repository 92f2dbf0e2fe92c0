// Slice 2 of the SSE2 kernels (see ShadeKernelSlices.h).
#include "platform/gfx/ShadeSse2Lanes.h"

KV_SHADE_SLICE(ShadeFourKernels, Sse2Lanes, 2)
