// The natural logarithm of fdlibm (e_log.c), written out beside the exponential so that the fitted
// models' log-odds and likelihoods have the same bits on every machine.
#include <bit>
#include <cstdint>
#include <limits>

#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace {

constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kTwoTo54 = 1.80143985094819840000e+16;
constexpr double kLg1 = 6.666666666666735130e-01;
constexpr double kLg2 = 3.999999999940941908e-01;
constexpr double kLg3 = 2.857142874366239149e-01;
constexpr double kLg4 = 2.222219843214978396e-01;
constexpr double kLg5 = 1.818357216161805012e-01;
constexpr double kLg6 = 1.531383769920937332e-01;
constexpr double kLg7 = 1.479819860511658591e-01;

i32 high_word(double x) { return static_cast<i32>(std::bit_cast<u64>(x) >> 32); }
u32 low_word(double x) { return static_cast<u32>(std::bit_cast<u64>(x)); }

double with_high_word(double x, i32 high) {
  const u64 bits = std::bit_cast<u64>(x);
  return std::bit_cast<double>((static_cast<u64>(static_cast<u32>(high)) << 32) |
                               (bits & 0xffffffffULL));
}

}  // namespace

double ln_f64(double x) {
  i32 hx = high_word(x);
  const u32 lx = low_word(x);
  int k = 0;
  if (hx < 0x00100000) {  // below 2^-1022: zero, negative or subnormal
    if (((hx & 0x7fffffff) | static_cast<i32>(lx)) == 0) {
      return -std::numeric_limits<double>::infinity();
    }
    if (hx < 0) return std::numeric_limits<double>::quiet_NaN();
    k -= 54;
    x *= kTwoTo54;
    hx = high_word(x);
  }
  if (hx >= 0x7ff00000) return x + x;  // inf or NaN

  // x = 2^k (1 + f), with sqrt(2)/2 < 1 + f < sqrt(2).
  k += (hx >> 20) - 1023;
  hx &= 0x000fffff;
  const i32 i = (hx + 0x95f64) & 0x100000;
  x = with_high_word(x, hx | (i ^ 0x3ff00000));
  k += i >> 20;
  const double f = x - 1.0;
  const double dk = static_cast<double>(k);

  if ((0x000fffff & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * kLn2High + dk * kLn2Low;
    const double r = f * f * (0.5 - 0.33333333333333333 * f);
    return k == 0 ? f - r : dk * kLn2High - ((r - dk * kLn2Low) - f);
  }

  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const i32 spread = (hx - 0x6147a) | (0x6b851 - hx);
  const double t1 = w * (kLg2 + w * (kLg4 + w * kLg6));
  const double t2 = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7)));
  const double r = t2 + t1;
  if (spread > 0) {
    const double half_f_squared = 0.5 * f * f;
    if (k == 0) return f - (half_f_squared - s * (half_f_squared + r));
    return dk * kLn2High - ((half_f_squared - (s * (half_f_squared + r) + dk * kLn2Low)) - f);
  }
  if (k == 0) return f - s * (f - r);
  return dk * kLn2High - ((s * (f - r) - dk * kLn2Low) - f);
}

}  // namespace velmor::engines
