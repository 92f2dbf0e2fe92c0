// The four- and eight-lane vertex rules of VertexQuads.h, written once for both instruction sets: each file that
// compiles them (VertexQuads.cpp for SSE2, VertexQuadsAvx2.cpp under the AVX2 target) includes this inside its
// own anonymous namespace, after VertexQuads.h, <algorithm>, <cstring> and <type_traits>. Each lane does the very float
// operations of the one-vertex rules in their order; eight lanes are two halves of four, vertex 4 h + k in lane k
// of half h.

// The vectors of N lanes, and the shuffles of the four-by-four transpose within each half.
template <int N>
struct Lanes;
template <>
struct Lanes<4> {
    using F = QuadFloats;
    using I = QuadInts;
    static constexpr I Low{0, 4, 1, 5}, High{2, 6, 3, 7}, LowPairs{0, 1, 4, 5}, HighPairs{2, 3, 6, 7};
};
template <>
struct Lanes<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
    static constexpr I Low{0, 8, 1, 9, 4, 12, 5, 13}, High{2, 10, 3, 11, 6, 14, 7, 15},
                       LowPairs{0, 1, 8, 9, 4, 5, 12, 13}, HighPairs{2, 3, 10, 11, 6, 7, 14, 15};
};

inline QuadFloats LoadQuad(const uint8_t* p) {
    QuadFloats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The four floats at at[r] (and at[r + 4] in the high half).
template <int N>
typename Lanes<N>::F LoadRow(const uint8_t* const* at, int r) {
    if constexpr (N == 4)
        return LoadQuad(at[r]);
    else
        return __builtin_shufflevector(LoadQuad(at[r]), LoadQuad(at[r + 4]), 0, 1, 2, 3, 4, 5, 6, 7);
}

// Half h of v.
template <int N>
QuadFloats HalfOf(typename Lanes<N>::F v, int h) {
    if constexpr (N == 4)
        return v;
    else
        return h == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3) : __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

// Every lane of v's halves and-ed into four.
template <int N>
QuadInts FoldHalves(typename Lanes<N>::I v) {
    if constexpr (N == 4)
        return v;
    else
        return __builtin_shufflevector(v, v, 0, 1, 2, 3) & __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

// Each lane's value in every lane of N.
template <int N>
typename Lanes<N>::F Spread(const QuadFloats& lanes) {
    if constexpr (N == 4)
        return lanes;
    else {
        const float v = lanes[0];
        return typename Lanes<8>::F{v, v, v, v, v, v, v, v};
    }
}

// Within each half, the four vectors as the rows of a matrix become its columns.
template <int N>
void Transpose(typename Lanes<N>::F& a, typename Lanes<N>::F& b, typename Lanes<N>::F& c,
               typename Lanes<N>::F& d) {
    using L = Lanes<N>;
    const auto ab01 = __builtin_shuffle(a, b, L::Low), cd01 = __builtin_shuffle(c, d, L::Low);
    const auto ab23 = __builtin_shuffle(a, b, L::High), cd23 = __builtin_shuffle(c, d, L::High);
    a = __builtin_shuffle(ab01, cd01, L::LowPairs);
    b = __builtin_shuffle(ab01, cd01, L::HighPairs);
    c = __builtin_shuffle(ab23, cd23, L::LowPairs);
    d = __builtin_shuffle(ab23, cd23, L::HighPairs);
}

// All lanes set where the value is neither infinite nor NaN.
template <class F>
auto FiniteLanes(F v) {
    using I = std::conditional_t<sizeof(F) == sizeof(QuadFloats), QuadInts, Lanes<8>::I>;
    return (__builtin_bit_cast(I, v) & 0x7FFFFFFF) < 0x7F800000;
}

bool AllLanes(QuadInts lanes) {
    return (lanes[0] & lanes[1] & lanes[2] & lanes[3]) != 0;
}

// The two floats at a, then the two at b, in registers: built in memory, the vector would wait for its halves'
// stores.
QuadFloats Pair(const uint8_t* a, const uint8_t* b) {
    using Halves = uint64_t __attribute__((vector_size(16)));
    uint64_t low, high;
    std::memcpy(&low, a, sizeof low);
    std::memcpy(&high, b, sizeof high);
    return __builtin_bit_cast(QuadFloats, (Halves{low, high}));
}

// ToByte in each lane.
QuadInts Bytes(QuadFloats c) {
    const QuadFloats zero = {}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    const QuadFloats clamped = c > zero ? (one < c ? one : c) : zero;
    return __builtin_convertvector(clamped * 255.0f + 0.5f, QuadInts);
}

// The places of the n vertices from first of count, each stride bytes on from the one before, plus offset;
// lanes past the last vertex take the last one again, so that their results repeat those of a real vertex.
template <int N>
void Places(const uint8_t* bytes, size_t first, size_t count, size_t stride, size_t offset, const uint8_t* (&at)[N]) {
    for (size_t k = 0; k < N; ++k)
        at[k] = bytes + std::min(first + k, count - 1) * stride + offset;
}

// The screening's running state: the clip's lines one pixel out (x0, y0) and on its far sides (x1, y1), and per
// side whether every lane so far lies beyond it.
struct ScreeningSides {
    float X0, Y0, X1, Y1;
    QuadInts Left = ~QuadInts{}, Right = ~QuadInts{}, Above = ~QuadInts{}, Below = ~QuadInts{};
};

// Vertices i .. i + N - 1 of count to the screen as ScreenVerticesInQuads makes them; false, having stored
// nothing, where one of them needs clipping.
template <int N>
bool ScreenBlock(const uint8_t* bytes, size_t i, size_t count, size_t stride, const QuadTransform& m,
                 const ScreenMapping& s, ScreeningSides& sides, ScreenVertex* screen) {
    using F = typename Lanes<N>::F;
    const uint8_t* at[N];
    Places<N>(bytes, i, count, stride, 0, at);
    F x = LoadRow<N>(at, 0), y = LoadRow<N>(at, 1), z = LoadRow<N>(at, 2), normalX = LoadRow<N>(at, 3);
    Transpose<N>(x, y, z, normalX);
    // The clip coordinates, each as the one-vertex transform sums them.
    const auto& t = m.Terms;
    const auto clipped = [&](int j) {
        return x * Spread<N>(t[0][j]) + y * Spread<N>(t[1][j]) + z * Spread<N>(t[2][j]) + Spread<N>(t[3][j]);
    };
    const F cx = clipped(0), cy = clipped(1), cz = clipped(2), cw = clipped(3);
    // ToScreen.
    F rhw = 1.0f / cw;
    F sx = s.X + (1.0f + cx * rhw) * s.Width * 0.5f;
    F sy = s.Y + (1.0f - cy * rhw) * s.Height * 0.5f;
    F sz = s.MinZ + cz * rhw * s.DepthRange;
    // The texture coordinates, two vertices a vector, only to be tested: the vertices take their bytes.
    auto finiteUV = FiniteLanes(Pair(at[0] + 24, at[1] + 24)) & FiniteLanes(Pair(at[2] + 24, at[3] + 24));
    if constexpr (N == 8)
        finiteUV &= FiniteLanes(Pair(at[4] + 24, at[5] + 24)) & FiniteLanes(Pair(at[6] + 24, at[7] + 24));
    // In the guard band, x and y are finite.
    const auto simple = (cz >= 0.0f) & (cz <= cw) & (cw > 0.0f) & FiniteLanes(sz) & FiniteLanes(rhw) &
                        (sx >= -GuardBand) & (sx <= GuardBand) & (sy >= -GuardBand) & (sy <= GuardBand);
    if (!AllLanes(FoldHalves<N>(simple) & finiteUV)) return false;
    sides.Left &= FoldHalves<N>(sx < sides.X0), sides.Right &= FoldHalves<N>(sx > sides.X1);
    sides.Above &= FoldHalves<N>(sy < sides.Y0), sides.Below &= FoldHalves<N>(sy > sides.Y1);
    Transpose<N>(sx, sy, sz, rhw);
    const F* const vertices[4] = {&sx, &sy, &sz, &rhw};
    for (size_t k = 0; k < N && i + k < count; ++k) {
        const QuadFloats v = HalfOf<N>(*vertices[k % 4], int(k / 4));
        std::memcpy(&screen[i + k], &v, sizeof v);
        std::memcpy(&screen[i + k].U, at[k] + 24, 8);
    }
    return true;
}

ScreenedVertices ScreenedOf(const ScreeningSides& sides) {
    return ScreenedVertices{true, AllLanes(sides.Left) || AllLanes(sides.Right) || AllLanes(sides.Above) ||
                                      AllLanes(sides.Below)};
}

ScreeningSides SidesOf(const int32_t (&clip)[4]) {
    return ScreeningSides{float(clip[0] - 1), float(clip[1] - 1), float(clip[2]), float(clip[3])};
}

// LightVerticesInQuads.
void LightQuads(const uint8_t* bytes, size_t firsts, size_t step, size_t stride, const QuadLighting& light,
                ClipVertex* out) {
    const auto& nm = light.NormalMatrix;
    for (size_t j = 0; j < firsts; j += 4) {
        const uint8_t* at[4];
        Places<4>(bytes, j, firsts, step * stride, 12, at);
        QuadFloats n0 = LoadQuad(at[0]), n1 = LoadQuad(at[1]), n2 = LoadQuad(at[2]), u = LoadQuad(at[3]);
        Transpose<4>(n0, n1, n2, u);
        QuadFloats n[3];
        for (int c = 0; c < 3; ++c)
            n[c] = n0 * nm[0][c] + n1 * nm[1][c] + n2 * nm[2][c];
        QuadFloats rgb[3] = {light.Base[0], light.Base[1], light.Base[2]};
        for (int k = 0; k < light.Count; ++k) {
            const QuadFloats dot =
                n[0] * light.ToLight[k][0] + n[1] * light.ToLight[k][1] + n[2] * light.ToLight[k][2];
            const QuadInts lit = dot > 0.0f;
            for (int c = 0; c < 3; ++c)
                rgb[c] = lit ? rgb[c] + light.Diffuse[k][c] * dot : rgb[c];
        }
        const QuadInts colors = light.Alpha | Bytes(rgb[0]) << 16 | Bytes(rgb[1]) << 8 | Bytes(rgb[2]);
        for (size_t k = 0; k < 4 && j + k < firsts; ++k)
            out[(j + k) * step].Color = uint32_t(colors[k]);
    }
}
