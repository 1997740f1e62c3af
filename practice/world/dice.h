// The practice game's only source of chance: a small generator whose whole state is one number,
// so that it can be saved with a career and gives the same throws on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <utility>

namespace velmor::practice {

struct Dice {
  std::uint64_t state = 0;

  auto fields() { return std::tie(state); }

  // SplitMix64.
  std::uint64_t next() {
    std::uint64_t mixed = state += 0x9e3779b97f4a7c15;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111eb;
    return mixed ^ (mixed >> 31);
  }

  // From 0 to `count` - 1.
  int below(std::size_t count) { return static_cast<int>(next() % count); }
  // Both ends included.
  int between(int low, int high) { return low + below(static_cast<std::size_t>(high - low) + 1); }
  bool percent(int chance) { return below(100) < chance; }
  // In [0, 1), to 53 bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Dice of their own for one purpose, which leave these untouched.
  Dice fork(std::uint64_t purpose) const { return {Dice{state ^ Dice{purpose}.next()}.next()}; }

  template <class List>
  const auto& pick(const List& list) {
    return list[below(std::size(list))];
  }

  template <class List>
  void shuffle(List& list) {
    for (std::size_t left = list.size(); left > 1; --left) {
      std::swap(list[left - 1], list[below(left)]);
    }
  }
};

}  // namespace velmor::practice
