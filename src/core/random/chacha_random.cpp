#include "core/random/chacha_random.h"

#include <bit>

namespace velmor {
namespace {

constexpr int kDoubleRounds = 6;  // 12 rounds.
constexpr u64 kPcgMultiplier = 6364136223846793005ULL;
constexpr u64 kPcgIncrement = 11634580456548895541ULL;

void quarter_round(std::array<u32, 16>& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 16);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 12);
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 8);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 7);
}

u32 pcg32_step(u64& state) {
  state = state * kPcgMultiplier + kPcgIncrement;
  const u32 xorshifted = static_cast<u32>(((state >> 18) ^ state) >> 27);
  return std::rotr(xorshifted, static_cast<int>(state >> 59));
}

}  // namespace

ChaChaRandom::ChaChaRandom(u64 seed) {
  key_state_[0] = 0x61707865;  // "expand 32-byte k"
  key_state_[1] = 0x3320646e;
  key_state_[2] = 0x79622d32;
  key_state_[3] = 0x6b206574;
  for (size_t word = 4; word < 12; ++word) key_state_[word] = pcg32_step(seed);
}

void ChaChaRandom::refill() {
  std::array<u32, 16> input = key_state_;
  input[12] = static_cast<u32>(counter_);
  input[13] = static_cast<u32>(counter_ >> 32);
  ++counter_;
  block_ = input;
  for (int round = 0; round < kDoubleRounds; ++round) {
    quarter_round(block_, 0, 4, 8, 12);
    quarter_round(block_, 1, 5, 9, 13);
    quarter_round(block_, 2, 6, 10, 14);
    quarter_round(block_, 3, 7, 11, 15);
    quarter_round(block_, 0, 5, 10, 15);
    quarter_round(block_, 1, 6, 11, 12);
    quarter_round(block_, 2, 7, 8, 13);
    quarter_round(block_, 3, 4, 9, 14);
  }
  for (size_t word = 0; word < block_.size(); ++word) block_[word] += input[word];
  next_ = 0;
}

u32 ChaChaRandom::next_u32() {
  if (next_ == block_.size()) refill();
  return block_[next_++];
}

u64 ChaChaRandom::next_u64() {
  const u64 low = next_u32();
  return low | (static_cast<u64>(next_u32()) << 32);
}

double ChaChaRandom::unit() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

double ChaChaRandom::uniform(double low, double high) {
  const double width = high - low;
  while (true) {
    const double result = low + width * (static_cast<double>(next_u64() >> 12) * 0x1.0p-52);
    if (result < high) return result;
  }
}

i64 ChaChaRandom::range_inclusive(i64 low, i64 high) {
  const u64 span = static_cast<u64>(high) - static_cast<u64>(low) + 1;
  if (span == 0) return static_cast<i64>(next_u64());
  // Lemire's widening multiply; the top of the 64-bit range that would bias it is drawn again.
  const u64 zone = (span << std::countl_zero(span)) - 1;
  while (true) {
    const unsigned __int128 product = static_cast<unsigned __int128>(next_u64()) * span;
    if (static_cast<u64>(product) <= zone) {
      return static_cast<i64>(static_cast<u64>(low) + static_cast<u64>(product >> 64));
    }
  }
}

}  // namespace velmor
