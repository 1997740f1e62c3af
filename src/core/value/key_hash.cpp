#include "core/value/key_hash.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/system.h"

namespace velmor {
namespace {

using HashKey = std::array<u64, 2>;

HashKey draw_hash_key() {
  HashKey key{};
  std::memcpy(key.data(), platform::random_bytes(sizeof key).data(), sizeof key);
  return key;
}

class SipState {
 public:
  explicit SipState(const HashKey& key)
      : v0_(key[0] ^ 0x736f6d6570736575),
        v1_(key[1] ^ 0x646f72616e646f6d),
        v2_(key[0] ^ 0x6c7967656e657261),
        v3_(key[1] ^ 0x7465646279746573) {}

  void absorb(u64 word) {
    v3_ ^= word;
    round();
    v0_ ^= word;
  }

  u64 finish() {
    v2_ ^= 0xff;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13) ^ v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16) ^ v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21) ^ v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17) ^ v2_;
    v2_ = std::rotl(v2_, 32);
  }

  u64 v0_, v1_, v2_, v3_;
};

}  // namespace

u64 key_hash(std::string_view key) noexcept {
  static const HashKey hash_key = draw_hash_key();
  return sip_hash_13(key, hash_key[0], hash_key[1]);
}

u64 sip_hash_13(std::string_view key, u64 key0, u64 key1) noexcept {
  SipState state(HashKey{key0, key1});
  const u64 length_tag = static_cast<u64>(key.size()) << 56;
  u64 word = 0;
  for (; key.size() >= sizeof word; key.remove_prefix(sizeof word)) {
    std::memcpy(&word, key.data(), sizeof word);
    state.absorb(word);
  }
  word = 0;
  if (!key.empty()) std::memcpy(&word, key.data(), key.size());
  state.absorb(word | length_tag);
  return state.finish();
}

}  // namespace velmor
