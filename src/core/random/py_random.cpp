#include "core/random/py_random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/crypto/crypto.h"

namespace velmor {

PyRandom::PyRandom(i128 seed) {
  const u128 magnitude = seed < 0 ? -static_cast<u128>(seed) : static_cast<u128>(seed);
  std::array<u32, 4> words{};
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<u32>(magnitude >> (32 * i));
  this->seed(words);
}

PyRandom PyRandom::from_words(std::span<const u32> words) {
  PyRandom generator;
  generator.seed(words);
  return generator;
}

PyRandom PyRandom::from_text(std::string_view text) {
  // The seed is the text followed by its digest, read as one big-endian number.
  const std::string bytes = std::string(text) + sha512(text);
  std::vector<u32> words((bytes.size() + 3) / 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    words[i / 4] |= u32{static_cast<u8>(bytes[bytes.size() - 1 - i])} << (8 * (i % 4));
  }
  return from_words(words);
}

PyRandom PyRandom::from_entropy() { return from_text(random_bytes(32)); }

void PyRandom::seed(std::span<const u32> key) {
  static constexpr std::array<u32, 1> kZero{};
  while (!key.empty() && key.back() == 0) key = key.first(key.size() - 1);
  if (key.empty()) key = kZero;

  const auto spread = [&](size_t i) { return state_[i - 1] ^ (state_[i - 1] >> 30); };
  state_[0] = 19650218;
  for (u32 i = 1; i < kWords; ++i) state_[i] = 1812433253 * spread(i) + i;

  u32 i = 1;
  const auto advance = [&] {
    if (++i < kWords) return;
    state_[0] = state_[kWords - 1];
    i = 1;
  };
  for (size_t round = 0; round < std::max(kWords, key.size()); ++round, advance()) {
    const auto j = static_cast<u32>(round % key.size());
    state_[i] = (state_[i] ^ (spread(i) * 1664525)) + key[j] + j;
  }
  for (size_t round = 1; round < kWords; ++round, advance()) {
    state_[i] = (state_[i] ^ (spread(i) * 1566083941)) - i;
  }
  state_[0] = 0x80000000;
}

void PyRandom::regenerate() {
  for (size_t k = 0; k < kWords; ++k) {
    const u32 y = (state_[k] & 0x80000000) | (state_[(k + 1) % kWords] & 0x7FFFFFFF);
    state_[k] = state_[(k + 397) % kWords] ^ (y >> 1) ^ (y % 2 == 1 ? 0x9908B0DF : 0);
  }
  next_ = 0;
}

u32 PyRandom::next_u32() {
  if (next_ == kWords) regenerate();
  u32 y = state_[next_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680;
  y ^= (y << 15) & 0xEFC60000;
  return y ^ (y >> 18);
}

double PyRandom::random() {
  const u32 high = next_u32() >> 5;
  const u32 low = next_u32() >> 6;
  return (high * 67108864.0 + low) * (1.0 / 9007199254740992.0);
}

u64 PyRandom::below(u64 bound) {
  if (bound == 0) return 0;
  const auto bits = static_cast<int>(std::bit_width(bound));
  for (;;) {
    const u64 first = next_u32();
    const u64 drawn =
        bits <= 32 ? first >> (32 - bits) : first | u64{next_u32() >> (64 - bits)} << 32;
    if (drawn < bound) return drawn;
  }
}

i64 PyRandom::randint(i64 low, i64 high) {
  if (high < low) return low;
  const auto first = static_cast<u64>(low);
  return static_cast<i64>(first + below(static_cast<u64>(high) - first + 1));
}

double PyRandom::uniform(double a, double b) { return a + (b - a) * random(); }

double PyRandom::gauss(double mu, double sigma) {
  if (const auto spare = std::exchange(spare_gauss_, std::nullopt)) return mu + *spare * sigma;
  const double angle = random() * (2 * std::numbers::pi);
  const double radius = std::sqrt(-2.0 * std::log(1.0 - random()));
  spare_gauss_ = std::sin(angle) * radius;
  return mu + std::cos(angle) * radius * sigma;
}

}  // namespace velmor
