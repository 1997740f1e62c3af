// The reproducible random generator: MT19937, seeded and drawn from as Python's `random` does, so
// that a seed always gives the same choices. A copy goes on with the same sequence. Not for
// secrets.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/types.h"

namespace velmor {

class PyRandom {
 public:
  explicit PyRandom(i128 seed);
  // The 32-bit words of the seed, least significant first.
  static PyRandom from_words(std::span<const u32> words);
  static PyRandom from_text(std::string_view text);
  // Seeded from the system's random source.
  static PyRandom from_entropy();

  u32 next_u32();
  // In [0, 1).
  double random();
  // In [0, bound); the bound is at least 1.
  u64 below(u64 bound);
  // Both ends included.
  i64 randint(i64 low, i64 high);
  double uniform(double a, double b);
  double gauss(double mu, double sigma);

  template <class List>
  const auto& choice(const List& list) {
    return list[below(std::size(list))];
  }

  template <class List>
  void shuffle(List& list) {
    for (size_t count = std::size(list); count > 1; --count) {
      std::swap(list[count - 1], list[below(count)]);
    }
  }

 private:
  static constexpr size_t kWords = 624;

  PyRandom() = default;
  void seed(std::span<const u32> key);
  void regenerate();

  std::array<u32, kWords> state_{};
  size_t next_ = kWords;
  std::optional<double> spare_gauss_;
};

}  // namespace velmor
