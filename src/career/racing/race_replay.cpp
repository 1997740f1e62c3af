/*
 * Reads the trainee's finishing place out of a race's start reply, so it is known before the race
 * is ended. The trainee is found among the horses by viewer id, which gives a gate; the replay is
 * then decoded from base64, unpacked and walked to that gate's result. Failures on the way end as
 * kUnreadableRank.
 */
#include "career/racing/race_replay.h"

#include "core/archive/compression.h"
#include "core/text/encoding.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr i64 kWordSize = 4;
// 64 MiB, the bound given to the decompression.
constexpr size_t kLargestReplay = size_t{64} << 20;

// Walks over signed 32-bit little-endian words. Leaving the bytes throws.
class ReplayCursor {
 public:
  explicit ReplayCursor(std::string_view bytes) : bytes_(bytes) {}

  i64 word() {
    const i64 start = position_;
    // Moving first checks the bounds before a byte is read. The loop then goes from the last byte
    // back to the first: 01 02 00 00 gives 513.
    skip(kWordSize);
    u32 bits = 0;
    for (i64 index = position_; index-- > start;) bits = bits << 8 | static_cast<u8>(bytes_[index]);
    return static_cast<std::int32_t>(bits);
  }

  void skip(i64 count) {
    position_ += count;
    if (position_ < 0 || position_ > std::ssize(bytes_)) throw value_error("the replay is cut");
  }

  // A block that begins with its own length.
  void skip_block() { skip(word()); }

 private:
  std::string_view bytes_;
  i64 position_ = 0;
};

std::optional<i64> trainee_gate(const DynValue& reply) {
  const i64 viewer_id = quiet_int(reply["data_headers"]["viewer_id"]);
  for (const DynValue& horse : reply["data"]["race_start_info"]["race_horse_data"].items()) {
    if (horse.is_object() && py_int_or_zero(horse["viewer_id"]) == viewer_id) {
      return dyn_int_key(horse["frame_order"]);
    }
  }
  return std::nullopt;
}

// The replay holds a header, the sizes, the frames, and then one result per gate.
i64 place_of_gate(std::string_view replay, i64 gate) {
  ReplayCursor cursor(replay);
  cursor.skip_block();
  cursor.skip(kWordSize);
  const i64 horses = cursor.word();
  cursor.skip(kWordSize);
  const i64 result_size = cursor.word();
  cursor.skip_block();
  // Read in its own statement, since C++ does not fix the order in which the two factors of a
  // product are evaluated.
  const i64 frames = cursor.word();
  cursor.skip(frames * cursor.word());
  cursor.skip_block();

  if (gate < 1 || gate > horses) return kUnreadableRank;
  // Gates count from 1: with results of 40 bytes, gate 3 skips 80.
  cursor.skip(result_size * (gate - 1));
  const i64 finish_order = cursor.word();
  // Proves that the result is there in full; a cut one throws.
  cursor.skip(result_size - kWordSize);
  // The stored order counts from 0, so 0 is first place.
  return finish_order + 1;
}

i64 trainee_place(const DynValue& reply) {
  const auto gate = trainee_gate(reply);
  if (!gate) return kUnreadableRank;
  const std::string packed = base64_decode_text(reply["data"]["race_scenario"].text());
  const auto replay = gzip_decompress(packed, kLargestReplay);
  return replay ? place_of_gate(*replay, *gate) : kUnreadableRank;
}

}  // namespace

i64 race_start_read(const DynValue& reply) {
  return attempt([&] { return trainee_place(reply); }).value_or(kUnreadableRank);
}

}  // namespace velmor::career
