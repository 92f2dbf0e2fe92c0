// Filtered perspective spans in groups of sixteen pixels for processors with AVX-512 (see TexelFetch.h): a group
// takes the steps of two knots, and the rows of a texture at least 32 texels wide are read through windows of
// 32 texels (two registers) that one permute addresses, instead of gathers.
#include "platform/gfx/TexelFetch.h"

#include "platform/gfx/PerspectiveSteps.h"

#include <algorithm>
#include <climits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 shifts start from a self-initialised "undefined" vector, which it then reports as maybe
// uninitialised once inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#define KV_FETCH16 __attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline
#define KV_FETCH16_ENTRY __attribute__((target("avx512f,avx512bw,avx512vl")))

namespace platform::gfx {

namespace {

// Texels one window holds, and the most rows a group reads through windows before it gathers instead.
constexpr int32_t Window = 32;
constexpr int32_t WindowRows = 8;

// A weight in each 32-bit lane spread over the four 16-bit channel lanes of its pixel, in the order unpacking
// bytes gives: Low for pixels 0, 1 of each 128-bit lane and High for 2, 3.
struct Spread {
    __m512i Low, High;
};
KV_FETCH16 Spread SpreadWeights(__m512i w) {
    const __m512i low = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i high = _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    return {_mm512_shuffle_epi8(w, low), _mm512_shuffle_epi8(w, high)};
}

// c0 (256 - fy) + c1 fy in 16-bit lanes: at most 255 x 256, exact.
KV_FETCH16 __m512i Vertical(__m512i c0, __m512i c1, __m512i inv, __m512i w) {
    return _mm512_add_epi16(_mm512_mullo_epi16(c0, inv), _mm512_mullo_epi16(c1, w));
}

// (v0 (256 - fx) + v1 fx + 32768) >> 16 in 16-bit lanes: the products' high halves plus the carry of their low
// halves a, b and the rounding, (a + b + 32768) >> 16, taken as ((floor((a + b) / 2) >> 14) + 1) >> 1.
KV_FETCH16 __m512i Horizontal(__m512i v0, __m512i v1, __m512i inv, __m512i w) {
    const __m512i high = _mm512_add_epi16(_mm512_mulhi_epu16(v0, inv), _mm512_mulhi_epu16(v1, w));
    const __m512i a = _mm512_mullo_epi16(v0, inv), b = _mm512_mullo_epi16(v1, w);
    // avg rounds (a + b) / 2 up; an odd sum's lost half comes off again.
    const __m512i odd = _mm512_ternarylogic_epi32(a, b, _mm512_set1_epi16(1), 0x28); // (a ^ b) & 1
    const __m512i half = _mm512_sub_epi16(_mm512_avg_epu16(a, b), odd);
    const __m512i carry = _mm512_avg_epu16(_mm512_srli_epi16(half, 14), _mm512_setzero_si512());
    return _mm512_add_epi16(high, carry);
}

// The single-pixel Bilerp of sixteen pixels: c00, c10 of the upper row, c01, c11 of the lower, weights fx, fy.
KV_FETCH16 __m512i Bilerp16(__m512i c00, __m512i c10, __m512i c01, __m512i c11, __m512i fx, __m512i fy) {
    const __m512i zero = _mm512_setzero_si512(), full = _mm512_set1_epi16(256);
    const Spread wx = SpreadWeights(fx), wy = SpreadWeights(fy);
    const Spread ix = {_mm512_sub_epi16(full, wx.Low), _mm512_sub_epi16(full, wx.High)};
    const Spread iy = {_mm512_sub_epi16(full, wy.Low), _mm512_sub_epi16(full, wy.High)};
    const __m512i left0 = Vertical(_mm512_unpacklo_epi8(c00, zero), _mm512_unpacklo_epi8(c01, zero), iy.Low, wy.Low);
    const __m512i left1 = Vertical(_mm512_unpackhi_epi8(c00, zero), _mm512_unpackhi_epi8(c01, zero), iy.High, wy.High);
    const __m512i right0 = Vertical(_mm512_unpacklo_epi8(c10, zero), _mm512_unpacklo_epi8(c11, zero), iy.Low, wy.Low);
    const __m512i right1 = Vertical(_mm512_unpackhi_epi8(c10, zero), _mm512_unpackhi_epi8(c11, zero), iy.High, wy.High);
    return _mm512_packus_epi16(Horizontal(left0, right0, ix.Low, wx.Low), Horizontal(left1, right1, ix.High, wx.High));
}

template <GroupAddress Mode> KV_FETCH16 __m512i AddressAxis(__m512i i, __m512i last) {
    if constexpr (Mode == GroupAddress::WrapPowerOfTwo)
        return _mm512_and_si512(i, last);
    else
        return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()), last);
}

inline int32_t Addressed(int32_t i, int32_t size, GroupAddress mode) {
    return mode == GroupAddress::WrapPowerOfTwo ? i & (size - 1) : std::clamp(i, 0, size - 1);
}

// The first column of the window that holds the columns lo .. hi (before addressing) of a row of `size`
// texels (at least a window) once addressed; -1 when they do not fit one window. A row of exactly one window
// holds every column.
template <GroupAddress Mode> inline int32_t WindowStart(int32_t lo, int32_t hi, int32_t size) {
    if (size == Window) return 0;
    if (hi - lo >= Window) return -1;
    int32_t first;
    if constexpr (Mode == GroupAddress::WrapPowerOfTwo) {
        first = lo & (size - 1);
        if (first + (hi - lo) >= size) return -1;
    } else {
        first = std::clamp(lo, 0, size - 1);
    }
    return std::min(first, size - Window);
}

// Whether none of eight depths passes "depth <= stored".
KV_FETCH16 bool AllHidden(const uint16_t* stored, const uint16_t* depths, uint16_t constant) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
    const __m128i d =
        depths ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(depths)) : _mm_set1_epi16(int16_t(constant));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_max_epu16(d, s), s)) == 0;
}

// The columns or rows a run of stepped coordinates from knot a towards b meets: the steps run straight, so
// the first and the last pixel bound them.
inline void Reach(int32_t a, int32_t b, int32_t& lo, int32_t& hi) {
    const int32_t first = (a - 128) >> 8, last = int32_t((Stepped(a, b, PerspectiveStep - 1) - 128) >> 8);
    lo = std::min(lo, std::min(first, last));
    hi = std::max(hi, std::max(first, last) + 1);
}

// The rows the steps from knot values t towards next meet, lane by lane (Reach in 32 bits, exact inside the
// step limit): the first one and one past the last.
struct StepRows {
    __m256i First, End;
};
KV_FETCH16 StepRows RowsOfSteps(__m256i t, __m256i next) {
    const __m256i half = _mm256_set1_epi32(128), gap = _mm256_sub_epi32(next, t);
    const __m256i last =
        _mm256_add_epi32(t, _mm256_srai_epi32(_mm256_sub_epi32(_mm256_slli_epi32(gap, 3), gap), PerspectiveStepShift));
    const __m256i firstRow = _mm256_srai_epi32(_mm256_sub_epi32(t, half), 8),
                  lastRow = _mm256_srai_epi32(_mm256_sub_epi32(last, half), 8);
    return {_mm256_min_epi32(firstRow, lastRow),
            _mm256_add_epi32(_mm256_max_epi32(firstRow, lastRow), _mm256_set1_epi32(1))};
}

// TexelFixed of (v + dv i) / q in eight lanes of doubles, as KnotAt makes it: 0 beyond 1e12 texels or not a
// number, and 0 with the lane's bit of `inside` cleared outside the step limit.
KV_FETCH16 __m256i FixedOfEight(__m512d v, __m512d dv, __m512d i, __m512d q, __mmask8& inside) {
    const __m512d limit = _mm512_set1_pd(double(PerspectiveStepLimit)),
                  negativeLimit = _mm512_sub_pd(_mm512_setzero_pd(), limit);
    const __m512d c = _mm512_div_pd(_mm512_add_pd(v, _mm512_mul_pd(dv, i)), q);
    const __m512d z = _mm512_add_pd(_mm512_mul_pd(c, _mm512_set1_pd(256.0)), _mm512_set1_pd(0.5));
    const __mmask8 ranged = _mm512_cmp_pd_mask(c, _mm512_set1_pd(-1e12), _CMP_GT_OQ) &
                            _mm512_cmp_pd_mask(c, _mm512_set1_pd(1e12), _CMP_LT_OQ);
    const __m512d f = _mm512_maskz_roundscale_pd(ranged, z, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __mmask8 in = _mm512_cmp_pd_mask(f, negativeLimit, _CMP_GT_OQ) & _mm512_cmp_pd_mask(f, limit, _CMP_LT_OQ);
    inside &= in;
    return _mm512_maskz_cvttpd_epi32(in, f);
}

// Steppable for eight pairs of knots, (q, s, t) towards (qb, bS, bT), in its double arithmetic; `inside`: the
// pairs whose four coordinates lie inside the step limit.
KV_FETCH16 __mmask8 SteppableEight(__m512d q, __m512d qb, __m256i s, __m256i t, __m256i bS, __m256i bT,
                                   __mmask8 inside) {
    const __m512d zero = _mm512_setzero_pd();
    const __m256i reach =
        _mm256_max_epi32(_mm256_abs_epi32(_mm256_sub_epi32(bS, s)), _mm256_abs_epi32(_mm256_sub_epi32(bT, t)));
    const __m512d bend =
        _mm512_div_pd(_mm512_abs_pd(_mm512_sub_pd(qb, q)), _mm512_mul_pd(_mm512_set1_pd(4.0), _mm512_min_pd(qb, q)));
    return _mm512_cmp_pd_mask(q, zero, _CMP_GT_OQ) & _mm512_cmp_pd_mask(qb, zero, _CMP_GT_OQ) &
           _mm512_cmp_pd_mask(_mm512_mul_pd(_mm512_cvtepi32_pd(reach), bend), _mm512_set1_pd(PerspectiveStepTolerance),
                              _CMP_LE_OQ) &
           inside;
}

// Eight knots of a span from pixel `first` on (at first + 8 k), as KnotAt makes them: 1/w, and TexelFixed of s
// and t where it lies inside the step limit (0 elsewhere), with a bit for each knot inside on both axes.
struct Knots {
    __m512d Q;
    __m256i S, T;
    __mmask8 Inside;
};
KV_FETCH16 Knots KnotsFrom(const BilinearSpanJob& job, int32_t first) {
    const __m512d apart = _mm512_setr_pd(0, 8, 16, 24, 32, 40, 48, 56);
    const __m512d i = _mm512_add_pd(_mm512_set1_pd(double(first)), apart);
    const __m512d q = _mm512_add_pd(_mm512_set1_pd(job.Q), _mm512_mul_pd(_mm512_set1_pd(job.DQ), i));
    __mmask8 inside = 0xFF;
    const __m256i s = FixedOfEight(_mm512_set1_pd(job.S), _mm512_set1_pd(job.DS), i, q, inside);
    const __m256i t = FixedOfEight(_mm512_set1_pd(job.T), _mm512_set1_pd(job.DT), i, q, inside);
    return {q, s, t, inside};
}

// The knots of `count` groups from pixel `first` on into KnotS and KnotT (count + 1 knots), KnotSteps (all
// ones where Steppable holds for knots k and k + 1, in the same double arithmetic) and the rows each step's
// pixels meet (Reach of their t), eight groups at a time; each group's far knot is the next lane. The rows
// are made here rather than in the groups, so that a group's row loop has its bounds without a chain of
// scalar work ahead of it.
KV_FETCH16 void MakeKnots(const BilinearSpanJob& job, int32_t first, int32_t count) {
    Knots near = KnotsFrom(job, first);
    for (int32_t k = 0;; k += PerspectiveStep) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.KnotS + k), near.S);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.KnotT + k), near.T);
        if (k >= count) break;
        const bool more = k + PerspectiveStep <= count;
        const Knots far = more ? KnotsFrom(job, first + PerspectiveStep * (k + PerspectiveStep)) : near;
        const __m512d qa = near.Q, qb = _mm512_castsi512_pd(
                                       _mm512_alignr_epi64(_mm512_castpd_si512(far.Q), _mm512_castpd_si512(qa), 1));
        const __m256i bS = _mm256_alignr_epi32(far.S, near.S, 1), bT = _mm256_alignr_epi32(far.T, near.T, 1);
        const auto insideB = __mmask8((near.Inside >> 1) | (far.Inside << 7));
        const __mmask8 ok = SteppableEight(qa, qb, near.S, near.T, bS, bT, near.Inside & insideB);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.KnotSteps + k),
                            _mm256_maskz_mov_epi32(ok, _mm256_set1_epi32(-1)));
        const StepRows rows = RowsOfSteps(near.T, bT);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.KnotRowFirst + k), rows.First);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.KnotRowEnd + k), rows.End);
        if (!more) break;
        near = far;
    }
}

// The knots of at most three knot steps (four knots) as MakeKnots makes them, in four lanes: s and t of the
// knots, the rows of the step from knot k and bit k of Steppable for it (k below 3).
struct FewKnots {
    __m128i S, T, RowFirst, RowEnd;
    uint32_t Steppable;
};

// Low in lanes 0 .. 3, high in lanes 4 .. 7.
KV_FETCH16 __m512d HalvesOf(double low, double high) {
    return _mm512_insertf64x4(_mm512_set1_pd(low), _mm256_set1_pd(high), 1);
}

// The few knots of two rows at once, lanes 0 .. 3 the first row's knots and 4 .. 7 the other's: the divider
// takes eight lanes as fast as four, so two rows cost it one row's time.
KV_FETCH16 void FewKnotsOfTwo(const PerspectivePlane& p, int32_t first, const PerspectivePlane& o, int32_t otherFirst,
                              FewKnots& knots, FewKnots& otherKnots) {
    const __m512d i =
        _mm512_add_pd(HalvesOf(double(first), double(otherFirst)), _mm512_setr_pd(0, 8, 16, 24, 0, 8, 16, 24));
    const __m512d q = _mm512_add_pd(HalvesOf(p.Q, o.Q), _mm512_mul_pd(HalvesOf(p.DQ, o.DQ), i));
    __mmask8 inside = 0xFF;
    const __m256i s = FixedOfEight(HalvesOf(p.S, o.S), HalvesOf(p.DS, o.DS), i, q, inside);
    const __m256i t = FixedOfEight(HalvesOf(p.T, o.T), HalvesOf(p.DT, o.DT), i, q, inside);
    // Each knot's next one in its own row (a row's last knot pairs with itself; its step is not used).
    const __m512d qb = _mm512_permutexvar_pd(_mm512_setr_epi64(1, 2, 3, 3, 5, 6, 7, 7), q);
    const __m256i next = _mm256_setr_epi32(1, 2, 3, 3, 5, 6, 7, 7);
    const __m256i bS = _mm256_permutevar8x32_epi32(s, next), bT = _mm256_permutevar8x32_epi32(t, next);
    const __mmask8 ok = SteppableEight(q, qb, s, t, bS, bT, inside & (inside >> 1));
    const StepRows rows = RowsOfSteps(t, bT);
    knots = {_mm256_castsi256_si128(s), _mm256_castsi256_si128(t), _mm256_castsi256_si128(rows.First),
             _mm256_castsi256_si128(rows.End), uint32_t(ok & 0x7u)};
    otherKnots = {_mm256_extracti128_si256(s, 1), _mm256_extracti128_si256(t, 1),
                  _mm256_extracti128_si256(rows.First, 1), _mm256_extracti128_si256(rows.End, 1),
                  uint32_t(ok >> 4 & 0x7u)};
}

// The few knots of one row.
KV_FETCH16 FewKnots FewKnotsOf(const PerspectivePlane& p, int32_t first) {
    FewKnots knots, again;
    FewKnotsOfTwo(p, first, p, first, knots, again);
    return knots;
}

KV_FETCH16 PerspectivePlane PlaneOf(const BilinearSpanJob& job) {
    return {job.S, job.DS, job.T, job.DT, job.Q, job.DQ};
}

// One group of a perspective span from pixel `knot` on: lanes 0 .. 7 step from knot value a towards b, lanes
// 8 .. 15 (where `second`) from b towards c, each half only where bit h of `steppable` allows. A half whose
// knots may not be stepped goes to the single-pixel rules (its pixels appended to job.Left from `left` on); a
// whole half that the depths hide takes no texels. Returns the new count of pixels left. Whole: the span holds
// all sixteen pixels (a long span's inner groups), which spares the bounds' work. The rows each half's steps
// meet come with the knots (rowFirst[h] .. rowEnd[h]), so that the row loop has its bounds without a chain of
// scalar work ahead of it.
template <GroupAddress U, GroupAddress V, bool Whole = false>
KV_FETCH16 int32_t FetchGroup(const BilinearSpanJob& job, int32_t knot, int32_t end, bool second, uint32_t steppable,
                              int32_t aS, int32_t bS, int32_t cS, int32_t aT, int32_t bT, int32_t cT,
                              const int32_t (&rowFirst)[2], const int32_t (&rowEnd)[2], int32_t left) {
    if (Whole) second = true, end = knot + 2 * PerspectiveStep;
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m512i lastU = _mm512_set1_epi32(job.Width - 1), lastV = _mm512_set1_epi32(job.Height - 1);
    const __m512i width = _mm512_set1_epi32(job.Width), half = _mm512_set1_epi32(128), bits = _mm512_set1_epi32(255),
                  next = _mm512_set1_epi32(1);
    const int32_t from = Whole ? knot : std::max(knot, job.First), to = std::min(knot + 2 * PerspectiveStep, end);
    const auto inSpan = __mmask16((1u << (to - knot)) - (1u << (from - knot)));
    __mmask16 hidden = 0, stepped = 0;
    if (Whole) {
        // Both halves' depth checks in one compare, their outcomes without branches.
        uint32_t passing = 0xFFFF;
        if (job.Stored) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(job.Stored + (knot - job.First)));
            const __m256i d =
                job.Depths ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(job.Depths + (knot - job.First)))
                           : _mm256_set1_epi16(int16_t(job.ConstantDepth));
            passing = _mm256_cmple_epu16_mask(d, s);
        }
        hidden = __mmask16(((passing & 0xFFu) == 0 ? 0xFFu : 0u) | ((passing & 0xFF00u) == 0 ? 0xFF00u : 0u));
        stepped = __mmask16(((steppable & 1u) != 0 ? 0xFFu : 0u) | ((steppable & 2u) != 0 ? 0xFF00u : 0u)) & ~hidden;
    } else
        for (int32_t h = 0; h < (second ? 2 : 1); ++h) {
            const int32_t at = knot + PerspectiveStep * h;
            const auto lanes = __mmask16(0xFFu << (PerspectiveStep * h));
            if (job.Stored && from <= at && at + PerspectiveStep <= to &&
                AllHidden(job.Stored + (at - job.First), job.Depths ? job.Depths + (at - job.First) : nullptr,
                          job.ConstantDepth))
                hidden |= lanes;
            else if ((steppable >> h & 1) != 0)
                stepped |= lanes;
        }
    const __mmask16 active = inSpan & stepped;
    for (auto single = uint32_t(inSpan & ~hidden & ~stepped); single != 0; single &= single - 1)
        job.Left[left++] = knot + int32_t(__builtin_ctz(single)) - job.First;
    __m512i texels = _mm512_setzero_si512();
    if (active != 0) {
        const auto stepsOf = [&](int32_t a, int32_t b, int32_t c) KV_FETCH16_ENTRY {
            const __m512i origin = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(a), _mm512_set1_epi32(b));
            const __m512i gap = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(b - a), _mm512_set1_epi32(c - b));
            return _mm512_add_epi32(origin, _mm512_srai_epi32(_mm512_mullo_epi32(gap, steps), PerspectiveStepShift));
        };
        const __m512i fs = _mm512_sub_epi32(stepsOf(aS, bS, cS), half);
        const __m512i ft = _mm512_sub_epi32(stepsOf(aT, bT, cT), half);
        const __m512i xs = _mm512_srai_epi32(fs, 8), ys = _mm512_srai_epi32(ft, 8);
        const bool low = (active & 0xFF) != 0, high = (active & 0xFF00) != 0;
        const int32_t ylo = std::min(low ? rowFirst[0] : INT_MAX, high ? rowFirst[1] : INT_MAX);
        const int32_t yhi = std::max(low ? rowEnd[0] : INT_MIN, high ? rowEnd[1] : INT_MIN);
        // A row of one window (the world's chips and water) holds every column: no columns' reach to find.
        int32_t start = -1;
        if (yhi - ylo < WindowRows && job.Width == Window) {
            start = 0;
        } else if (yhi - ylo < WindowRows) {
            int32_t xlo = INT_MAX, xhi = INT_MIN;
            if ((active & 0xFF) != 0) Reach(aS, bS, xlo, xhi);
            if ((active & 0xFF00) != 0) Reach(bS, cS, xlo, xhi);
            start = WindowStart<U>(xlo, xhi, job.Width);
        }
        const __m512i x0 = AddressAxis<U>(xs, lastU), x1 = AddressAxis<U>(_mm512_add_epi32(xs, next), lastU);
        __m512i c00, c10, c01, c11;
        if (start >= 0) {
            const __m512i origin = _mm512_set1_epi32(start);
            const __m512i at0 = _mm512_sub_epi32(x0, origin), at1 = _mm512_sub_epi32(x1, origin);
            c00 = c10 = c01 = c11 = _mm512_setzero_si512();
            __mmask16 lower = 0; // the lanes whose upper row was the last one read
            for (int32_t y = ylo; y <= yhi; ++y) {
                const uint32_t* row = job.Pixels + ptrdiff_t(Addressed(y, job.Height, V)) * job.Width + start;
                const __m512i low = _mm512_loadu_si512(row), high = _mm512_loadu_si512(row + 16);
                const __m512i l = _mm512_permutex2var_epi32(low, at0, high);
                const __m512i r = _mm512_permutex2var_epi32(low, at1, high);
                const __mmask16 upper = _mm512_cmpeq_epi32_mask(ys, _mm512_set1_epi32(y));
                c00 = _mm512_mask_mov_epi32(c00, upper, l), c10 = _mm512_mask_mov_epi32(c10, upper, r);
                c01 = _mm512_mask_mov_epi32(c01, lower, l), c11 = _mm512_mask_mov_epi32(c11, lower, r);
                lower = upper;
            }
        } else {
            const __m512i r0 = _mm512_mullo_epi32(AddressAxis<V>(ys, lastV), width);
            const __m512i r1 = _mm512_mullo_epi32(AddressAxis<V>(_mm512_add_epi32(ys, next), lastV), width);
            const auto gather = [&](__m512i index) KV_FETCH16_ENTRY {
                return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), active, index, job.Pixels, 4);
            };
            c00 = gather(_mm512_add_epi32(r0, x0)), c10 = gather(_mm512_add_epi32(r0, x1));
            c01 = gather(_mm512_add_epi32(r1, x0)), c11 = gather(_mm512_add_epi32(r1, x1));
        }
        texels = _mm512_maskz_mov_epi32(
            active, Bilerp16(c00, c10, c01, c11, _mm512_and_si512(fs, bits), _mm512_and_si512(ft, bits)));
    }
    // Lanes from - knot .. to - knot - 1 go to Out from pixel `from` on.
    if (from != knot)
        texels = _mm512_permutexvar_epi32(
            _mm512_add_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                             _mm512_set1_epi32(from - knot)),
            texels);
    _mm512_mask_storeu_epi32(job.Out + (from - job.First), __mmask16((1u << (to - from)) - 1), texels);
    return left;
}

// The most knot steps FewKnotsOf serves: a span of up to three steps (most of the terrain's) keeps its knots
// in registers, in a group of two steps and, with three, one of one step.
constexpr int32_t FewSteps = 3;

template <GroupAddress U, GroupAddress V>
KV_FETCH16 int32_t FetchFewGroups(const BilinearSpanJob& job, int32_t firstKnot, int32_t intervals, const FewKnots& k) {
    const int32_t end = job.First + job.Count;
    const int32_t s2 = _mm_extract_epi32(k.S, 2), t2 = _mm_extract_epi32(k.T, 2);
    const int32_t rowFirst[2] = {_mm_cvtsi128_si32(k.RowFirst), _mm_extract_epi32(k.RowFirst, 1)};
    const int32_t rowEnd[2] = {_mm_cvtsi128_si32(k.RowEnd), _mm_extract_epi32(k.RowEnd, 1)};
    const int32_t left = FetchGroup<U, V>(job, firstKnot, end, intervals >= 2, k.Steppable & 3u, _mm_cvtsi128_si32(k.S),
                                          _mm_extract_epi32(k.S, 1), s2, _mm_cvtsi128_si32(k.T),
                                          _mm_extract_epi32(k.T, 1), t2, rowFirst, rowEnd, 0);
    if (intervals < FewSteps) return left;
    const int32_t s3 = _mm_extract_epi32(k.S, 3), t3 = _mm_extract_epi32(k.T, 3);
    const int32_t lastFirst[2] = {_mm_extract_epi32(k.RowFirst, 2), 0},
                  lastEnd[2] = {_mm_extract_epi32(k.RowEnd, 2), 0};
    return FetchGroup<U, V>(job, firstKnot + 2 * PerspectiveStep, end, false, k.Steppable >> 2 & 1u, s2, s3, s3, t2, t3,
                            t3, lastFirst, lastEnd, left);
}

// A perspective span in groups of two knot steps (FetchGroup); spans longer than FewSteps make their knots
// into the job's knot arrays first.
template <GroupAddress U, GroupAddress V> KV_FETCH16_ENTRY int32_t FetchSixteenAs(const BilinearSpanJob& job) {
    const int32_t end = job.First + job.Count;
    const int32_t firstKnot = job.First / PerspectiveStep * PerspectiveStep;
    const int32_t intervals = (end - firstKnot + PerspectiveStep - 1) / PerspectiveStep;
    if (intervals <= FewSteps)
        return FetchFewGroups<U, V>(job, firstKnot, intervals, FewKnotsOf(PlaneOf(job), firstKnot));
    MakeKnots(job, firstKnot, intervals);
    int32_t left = 0;
    for (int32_t knot = firstKnot, g = 0; knot < end; knot += 2 * PerspectiveStep, g += 2) {
        const bool second = g + 1 < intervals;
        const uint32_t steppable = (job.KnotSteps[g] != 0 ? 1u : 0u) | (second && job.KnotSteps[g + 1] != 0 ? 2u : 0u);
        const int32_t bS = job.KnotS[g + 1], bT = job.KnotT[g + 1];
        const int32_t cS = second ? job.KnotS[g + 2] : bS, cT = second ? job.KnotT[g + 2] : bT;
        // A last group of one step reads entries g + 1, which its steps do not use.
        const int32_t rowFirst[2] = {job.KnotRowFirst[g], job.KnotRowFirst[g + 1]};
        const int32_t rowEnd[2] = {job.KnotRowEnd[g], job.KnotRowEnd[g + 1]};
        left = knot >= job.First && knot + 2 * PerspectiveStep <= end
                   ? FetchGroup<U, V, true>(job, knot, end, second, steppable, job.KnotS[g], bS, cS, job.KnotT[g], bT,
                                            cT, rowFirst, rowEnd, left)
                   : FetchGroup<U, V>(job, knot, end, second, steppable, job.KnotS[g], bS, cS, job.KnotT[g], bT, cT,
                                      rowFirst, rowEnd, left);
    }
    return left;
}

// A batch of rows: first the few knots of the rows of at most FewSteps, two rows at a time (a long row beside a
// short one has its unused ones made too), so that the rows' divisions overlap one another instead of starting
// each row's chain after the last row's branches; then the rows' groups.
template <GroupAddress U, GroupAddress V>
KV_FETCH16_ENTRY void FetchRowsAs(const BilinearSpanJob& shared, const BilinearRow* rows, int32_t count,
                                  LeftPixelsOf leftOf, void* context) {
    constexpr int32_t Chunk = 32;
    FewKnots knots[Chunk];
    BilinearSpanJob job = shared;
    for (int32_t done = 0; done < count; done += Chunk) {
        const int32_t n = std::min(Chunk, count - done);
        const auto planeOf = [&](const BilinearRow& row) {
            return PerspectivePlane{row.S, job.DS, row.T, job.DT, row.Q, job.DQ};
        };
        const auto firstKnotOf = [](const BilinearRow& row) { return row.First / PerspectiveStep * PerspectiveStep; };
        const auto few = [&](const BilinearRow& row) {
            return row.First + row.Count - firstKnotOf(row) <= FewSteps * PerspectiveStep;
        };
        int32_t pair = 0;
        for (; pair + 1 < n; pair += 2) {
            const BilinearRow &row = rows[done + pair], &next = rows[done + pair + 1];
            if (few(row) || few(next))
                FewKnotsOfTwo(planeOf(row), firstKnotOf(row), planeOf(next), firstKnotOf(next), knots[pair],
                              knots[pair + 1]);
        }
        if (pair < n) knots[pair] = FewKnotsOf(planeOf(rows[done + pair]), firstKnotOf(rows[done + pair]));
        for (int32_t r = 0; r < n; ++r) {
            const BilinearRow& row = rows[done + r];
            job.S = row.S, job.T = row.T, job.Q = row.Q;
            job.First = row.First, job.Count = row.Count;
            job.Out = row.Out, job.Stored = row.Stored, job.Depths = row.Depths;
            const int32_t firstKnot = row.First / PerspectiveStep * PerspectiveStep;
            const int32_t intervals = (row.First + row.Count - firstKnot + PerspectiveStep - 1) / PerspectiveStep;
            const int32_t left = intervals <= FewSteps ? FetchFewGroups<U, V>(job, firstKnot, intervals, knots[r])
                                                       : FetchSixteenAs<U, V>(job);
            if (left != 0) leftOf(context, row, job.Left, left);
        }
    }
}

} // namespace

void FetchSteppedSixteenRows(const BilinearSpanJob& job, const BilinearRow* rows, int32_t count, LeftPixelsOf leftOf,
                             void* context) {
    using A = GroupAddress;
    const bool wrapU = job.AddressU == A::WrapPowerOfTwo, wrapV = job.AddressV == A::WrapPowerOfTwo;
    if (wrapU && wrapV)
        FetchRowsAs<A::WrapPowerOfTwo, A::WrapPowerOfTwo>(job, rows, count, leftOf, context);
    else if (wrapU)
        FetchRowsAs<A::WrapPowerOfTwo, A::Clamp>(job, rows, count, leftOf, context);
    else if (wrapV)
        FetchRowsAs<A::Clamp, A::WrapPowerOfTwo>(job, rows, count, leftOf, context);
    else
        FetchRowsAs<A::Clamp, A::Clamp>(job, rows, count, leftOf, context);
}

int32_t FetchSteppedSixteen(const BilinearSpanJob& job) {
    using A = GroupAddress;
    const bool wrapU = job.AddressU == A::WrapPowerOfTwo, wrapV = job.AddressV == A::WrapPowerOfTwo;
    if (wrapU && wrapV) return FetchSixteenAs<A::WrapPowerOfTwo, A::WrapPowerOfTwo>(job);
    if (wrapU) return FetchSixteenAs<A::WrapPowerOfTwo, A::Clamp>(job);
    if (wrapV) return FetchSixteenAs<A::Clamp, A::WrapPowerOfTwo>(job);
    return FetchSixteenAs<A::Clamp, A::Clamp>(job);
}

} // namespace platform::gfx

#else

namespace platform::gfx {
int32_t FetchSteppedSixteen(const BilinearSpanJob&) {
    return 0;
}
void FetchSteppedSixteenRows(const BilinearSpanJob&, const BilinearRow*, int32_t, LeftPixelsOf, void*) {}
} // namespace platform::gfx

#endif
