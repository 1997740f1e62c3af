// The exponential of fdlibm (e_exp.c), written out so that every machine and library gives the
// same bits: the networks' activation and the simulators depend on them.
#include <bit>
#include <cstdint>

#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

constexpr double kHuge = 1.0e+300;
constexpr double kTwoToMinus1000 = 9.33263618503218878990e-302;
constexpr double kOverflowThreshold = 7.09782712893383973096e+02;
constexpr double kUnderflowThreshold = -7.45133219101941108420e+02;
constexpr double kLn2High[2] = {6.93147180369123816490e-01, -6.93147180369123816490e-01};
constexpr double kLn2Low[2] = {1.90821492927058770002e-10, -1.90821492927058770002e-10};
constexpr double kHalf[2] = {0.5, -0.5};
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kP1 = 1.66666666666666019037e-01;
constexpr double kP2 = -2.77777777770155933842e-03;
constexpr double kP3 = 6.61375632143793436117e-05;
constexpr double kP4 = -1.65339022054652515390e-06;
constexpr double kP5 = 4.13813679705723846039e-08;

u32 high_word(double x) { return static_cast<u32>(std::bit_cast<u64>(x) >> 32); }
u32 low_word(double x) { return static_cast<u32>(std::bit_cast<u64>(x)); }

double with_high_word_added(double y, i32 add) {
  const u64 bits = std::bit_cast<u64>(y);
  const u32 high = static_cast<u32>(bits >> 32) + static_cast<u32>(add);
  return std::bit_cast<double>((static_cast<u64>(high) << 32) | (bits & 0xffffffffULL));
}

}  // namespace

double exp_f64(double x) {
  u32 hx = high_word(x);
  const int sign = static_cast<int>((hx >> 31) & 1);
  hx &= 0x7fffffff;

  if (hx >= 0x40862E42) {  // |x| >= 709.78...
    if (hx >= 0x7ff00000) {
      if (((hx & 0xfffff) | low_word(x)) != 0) return x + x;  // NaN
      return sign == 0 ? x : 0.0;
    }
    if (x > kOverflowThreshold) return kHuge * kHuge;
    if (x < kUnderflowThreshold) return kTwoToMinus1000 * kTwoToMinus1000;
  }

  // Reduce x to hi - lo, with x = k ln2 + (hi - lo) and |hi - lo| <= 0.5 ln2.
  double hi = 0;
  double lo = 0;
  int k = 0;
  if (hx > 0x3fd62e42) {    // |x| > 0.5 ln2
    if (hx < 0x3FF0A2B2) {  // and |x| < 1.5 ln2
      hi = x - kLn2High[sign];
      lo = kLn2Low[sign];
      k = 1 - sign - sign;
    } else {
      k = static_cast<int>(kInverseLn2 * x + kHalf[sign]);
      const double t = k;
      hi = x - t * kLn2High[0];  // exact
      lo = t * kLn2Low[0];
    }
    x = hi - lo;
  } else if (hx < 0x3e300000) {  // |x| < 2^-28
    return 1.0 + x;
  }

  const double t = x * x;
  const double c = x - t * (kP1 + t * (kP2 + t * (kP3 + t * (kP4 + t * kP5))));
  if (k == 0) return 1.0 - ((x * c) / (c - 2.0) - x);
  const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
  if (k >= -1021) return with_high_word_added(y, k << 20);
  return with_high_word_added(y, (k + 1000) << 20) * kTwoToMinus1000;
}

}  // namespace velmor::engines
