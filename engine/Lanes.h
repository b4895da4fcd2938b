#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// W doubles side by side. Every operation works lane by lane with exactly the IEEE 754 operation
// that the same scalar code performs (one rounding each, never contracted), so a computation
// gives the same bits in any lane type and at any width.
//
// Two forms with one interface:
//  - PlainLanes: an array of doubles and loops, standard C++ only; any target.
//  - VectorLanes: GCC vector extensions (x86-64, GCC or Clang), with x86 intrinsics only for
//    reading a comparison's lanes as bits. The width a translation unit can use depends on the
//    instruction set it is compiled for (2 with SSE2, 4 with AVX2, 8 with AVX-512F).
// Lanes<W> is the vector form where it exists, unless QUORL_ENGINE_PLAIN forces the plain one.
//
// Everything here has internal linkage: the kernels are compiled once per instruction set, and no
// inline function may be shared between translation units built with different flags.

#if ! defined(QUORL_ENGINE_PLAIN) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define QUORL_VECTOR_LANES 1
 #include <immintrin.h>
#endif

namespace
{
// ---- Plain form ------------------------------------------------------------------------------

template <int W>
struct PlainMask
{
    bool lane[W];

    friend PlainMask operator| (PlainMask a, PlainMask b)
    {
        for (int l = 0; l < W; ++l)
            a.lane[l] = a.lane[l] || b.lane[l];
        return a;
    }
    friend PlainMask operator& (PlainMask a, PlainMask b)
    {
        for (int l = 0; l < W; ++l)
            a.lane[l] = a.lane[l] && b.lane[l];
        return a;
    }
    friend PlainMask operator~(PlainMask a)
    {
        for (int l = 0; l < W; ++l)
            a.lane[l] = ! a.lane[l];
        return a;
    }
    // Lane l set is bit l.
    unsigned bits() const
    {
        unsigned b = 0;
        for (int l = 0; l < W; ++l)
            b |= (lane[l] ? 1u : 0u) << l;
        return b;
    }
};

template <int W>
struct PlainLanes
{
    static constexpr int width = W;
    using Mask = PlainMask<W>;
    double lane[W];

    static PlainLanes broadcast (double x)
    {
        PlainLanes r;
        for (int l = 0; l < W; ++l)
            r.lane[l] = x;
        return r;
    }
    static PlainLanes load (const double* p)
    {
        PlainLanes r;
        for (int l = 0; l < W; ++l)
            r.lane[l] = p[l];
        return r;
    }
    void store (double* p) const
    {
        for (int l = 0; l < W; ++l)
            p[l] = lane[l];
    }
    double operator[] (int l) const { return lane[l]; }
    void set (int l, double x) { lane[l] = x; }

#define QUORL_PLAIN_LANES_OP(op)                            \
 friend PlainLanes operator op (PlainLanes a, PlainLanes b) \
 {                                                          \
  for (int l = 0; l < W; ++l)                               \
   a.lane[l] = a.lane[l] op b.lane[l];                      \
  return a;                                                 \
 }                                                          \
 PlainLanes& operator op##= (PlainLanes b)                  \
 {                                                          \
  return *this = *this op b;                                \
 }
    QUORL_PLAIN_LANES_OP (+)
    QUORL_PLAIN_LANES_OP (-)
    QUORL_PLAIN_LANES_OP (*)
    QUORL_PLAIN_LANES_OP (/)
#undef QUORL_PLAIN_LANES_OP

#define QUORL_PLAIN_LANES_COMPARE(name, op)    \
 friend Mask name (PlainLanes a, PlainLanes b) \
 {                                             \
  Mask m;                                      \
  for (int l = 0; l < W; ++l)                  \
   m.lane[l] = a.lane[l] op b.lane[l];         \
  return m;                                    \
 }
    QUORL_PLAIN_LANES_COMPARE (lessThan, <)
    QUORL_PLAIN_LANES_COMPARE (lessOrEqual, <=)
    QUORL_PLAIN_LANES_COMPARE (greaterThan, >)
    QUORL_PLAIN_LANES_COMPARE (equal, ==)
#undef QUORL_PLAIN_LANES_COMPARE

    friend PlainLanes select (Mask m, PlainLanes ifSet, PlainLanes otherwise)
    {
        for (int l = 0; l < W; ++l)
            if (m.lane[l])
                otherwise.lane[l] = ifSet.lane[l];
        return otherwise;
    }
    // x where m is set, else +0.
    friend PlainLanes onlyWhere (Mask m, PlainLanes x)
    {
        for (int l = 0; l < W; ++l)
            if (! m.lane[l])
                x.lane[l] = 0.0;
        return x;
    }
    // |x|: the sign bit cleared.
    friend PlainLanes abs (PlainLanes x)
    {
        for (int l = 0; l < W; ++l)
            x.lane[l] = std::fabs (x.lane[l]);
        return x;
    }
    // 0.5 with the sign bit of x.
    friend PlainLanes signedHalf (PlainLanes x)
    {
        for (int l = 0; l < W; ++l)
            x.lane[l] = std::copysign (0.5, x.lane[l]);
        return x;
    }
    // x with its sign and significand bits cleared: the power of two of its binade (0 for 0 and
    // subnormals).
    friend PlainLanes binade (PlainLanes x)
    {
        for (int l = 0; l < W; ++l)
        {
            uint64_t b;
            std::memcpy (&b, &x.lane[l], sizeof b);
            b &= 0x7ff0000000000000ull;
            std::memcpy (&x.lane[l], &b, sizeof b);
        }
        return x;
    }
    // Lanes whose significand bits (the 52 stored ones) are all 0.
    friend Mask significandIsZero (PlainLanes x)
    {
        Mask m;
        for (int l = 0; l < W; ++l)
        {
            uint64_t b;
            std::memcpy (&b, &x.lane[l], sizeof b);
            m.lane[l] = (b & 0x000fffffffffffffull) == 0;
        }
        return m;
    }
    // Truncation towards 0 of values with |x| < 2^31, as whole numbers and as doubles.
    friend void truncateTo (PlainLanes x, int32_t* out)
    {
        for (int l = 0; l < W; ++l)
            out[l] = static_cast<int32_t> (x.lane[l]);
    }
    friend PlainLanes truncated (PlainLanes x)
    {
        for (int l = 0; l < W; ++l)
            x.lane[l] = static_cast<double> (static_cast<int32_t> (x.lane[l]));
        return x;
    }
};

// ---- Vector form -----------------------------------------------------------------------------

#if QUORL_VECTOR_LANES
// GCC takes no vector size that depends on a template argument: one specialisation per width,
// each only where the instruction set has registers that wide.
template <int W>
struct VectorTypes;

 #define QUORL_VECTOR_TYPES(w, ...)                                  \
  template <>                                                        \
  struct VectorTypes<w>                                              \
  {                                                                  \
   typedef double Vector __attribute__ ((vector_size (8 * w)));      \
   typedef int64_t Bits __attribute__ ((vector_size (8 * w)));       \
   typedef int32_t Whole __attribute__ ((vector_size (4 * w)));      \
   static Vector splat (double x) { return Vector { __VA_ARGS__ }; } \
  };
QUORL_VECTOR_TYPES (2, x, x)
 #if defined(__AVX__)
QUORL_VECTOR_TYPES (4, x, x, x, x)
 #endif
 #if defined(__AVX512F__)
QUORL_VECTOR_TYPES (8, x, x, x, x, x, x, x, x)
 #endif
 #undef QUORL_VECTOR_TYPES

template <int W>
struct VectorMask
{
    using Bits = typename VectorTypes<W>::Bits;
    Bits lane; // all ones where set, else 0

    friend VectorMask operator| (VectorMask a, VectorMask b) { return { a.lane | b.lane }; }
    friend VectorMask operator& (VectorMask a, VectorMask b) { return { a.lane & b.lane }; }
    friend VectorMask operator~(VectorMask a) { return { ~a.lane }; }
    unsigned bits() const
    {
        if constexpr (W == 2)
            return static_cast<unsigned> (_mm_movemask_pd (reinterpret_cast<__m128d> (lane)));
 #if defined(__AVX__)
        else if constexpr (W == 4)
            return static_cast<unsigned> (_mm256_movemask_pd (reinterpret_cast<__m256d> (lane)));
 #endif
 #if defined(__AVX512F__)
        else if constexpr (W == 8)
            return static_cast<unsigned> (
                _mm512_test_epi64_mask (reinterpret_cast<__m512i> (lane), reinterpret_cast<__m512i> (lane)));
 #endif
        else
        {
            unsigned b = 0;
            for (int l = 0; l < W; ++l)
                b |= (lane[l] != 0 ? 1u : 0u) << l;
            return b;
        }
    }
};

template <int W>
struct VectorLanes
{
    static constexpr int width = W;
    using Mask = VectorMask<W>;
    using Vector = typename VectorTypes<W>::Vector;
    using Bits = typename VectorTypes<W>::Bits;
    using Whole = typename VectorTypes<W>::Whole;
    Vector lane;

    static VectorLanes broadcast (double x) { return { VectorTypes<W>::splat (x) }; }
    static VectorLanes load (const double* p)
    {
        VectorLanes r;
        std::memcpy (&r.lane, p, sizeof r.lane);
        return r;
    }
    void store (double* p) const { std::memcpy (p, &lane, sizeof lane); }
    double operator[] (int l) const { return lane[l]; }
    void set (int l, double x) { lane[l] = x; }

    friend VectorLanes operator+ (VectorLanes a, VectorLanes b) { return { a.lane + b.lane }; }
    friend VectorLanes operator- (VectorLanes a, VectorLanes b) { return { a.lane - b.lane }; }
    friend VectorLanes operator* (VectorLanes a, VectorLanes b) { return { a.lane * b.lane }; }
    friend VectorLanes operator/ (VectorLanes a, VectorLanes b) { return { a.lane / b.lane }; }
    VectorLanes& operator+= (VectorLanes b) { return *this = *this + b; }
    VectorLanes& operator-= (VectorLanes b) { return *this = *this - b; }
    VectorLanes& operator*= (VectorLanes b) { return *this = *this * b; }

    friend Mask lessThan (VectorLanes a, VectorLanes b) { return { reinterpret_cast<Bits> (a.lane < b.lane) }; }
    friend Mask lessOrEqual (VectorLanes a, VectorLanes b) { return { reinterpret_cast<Bits> (a.lane <= b.lane) }; }
    friend Mask greaterThan (VectorLanes a, VectorLanes b) { return { reinterpret_cast<Bits> (a.lane > b.lane) }; }
    friend Mask equal (VectorLanes a, VectorLanes b) { return { reinterpret_cast<Bits> (a.lane == b.lane) }; }

    friend VectorLanes select (Mask m, VectorLanes ifSet, VectorLanes otherwise)
    {
        const Bits a = reinterpret_cast<Bits> (ifSet.lane);
        const Bits b = reinterpret_cast<Bits> (otherwise.lane);
        return { reinterpret_cast<Vector> ((a & m.lane) | (b & ~m.lane)) };
    }
    friend VectorLanes onlyWhere (Mask m, VectorLanes x)
    {
        return { reinterpret_cast<Vector> (reinterpret_cast<Bits> (x.lane) & m.lane) };
    }
    friend VectorLanes abs (VectorLanes x)
    {
        return { reinterpret_cast<Vector> (reinterpret_cast<Bits> (x.lane) & 0x7fffffffffffffffll) };
    }
    friend VectorLanes signedHalf (VectorLanes x)
    {
        const Bits half = reinterpret_cast<Bits> (broadcast (0.5).lane);
        const Bits sign = reinterpret_cast<Bits> (x.lane) & static_cast<int64_t> (0x8000000000000000ull);
        return { reinterpret_cast<Vector> (half | sign) };
    }
    friend VectorLanes binade (VectorLanes x)
    {
        return { reinterpret_cast<Vector> (reinterpret_cast<Bits> (x.lane) & 0x7ff0000000000000ll) };
    }
    friend Mask significandIsZero (VectorLanes x)
    {
        return { reinterpret_cast<Bits> ((reinterpret_cast<Bits> (x.lane) & 0x000fffffffffffffll) == 0) };
    }
    friend void truncateTo (VectorLanes x, int32_t* out)
    {
        const Whole w = __builtin_convertvector(x.lane, Whole);
        std::memcpy (out, &w, sizeof w);
    }
    friend VectorLanes truncated (VectorLanes x)
    {
        return { __builtin_convertvector(__builtin_convertvector(x.lane, Whole), Vector) };
    }
};

template <int W>
using Lanes = VectorLanes<W>;
#else
template <int W>
using Lanes = PlainLanes<W>;
#endif
} // namespace
