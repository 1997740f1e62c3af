/*
 * Unpacks a Base64 and gzip wrapped replay and rebuilds the per-horse results from fixed offsets
 * in it. Control runs one way: check the text, decode it, join the gzip members, walk the
 * length-prefixed regions to the results block, then read its records. Offsets and sizes taken
 * from the blob are checked against its length before use, and the first mismatch ends the decode
 * with a RaceScenarioError. Viewer ids come from the horse list, not the blob, and are matched by
 * position. Margins are worked out last because they compare horses with one another.
 */
#include "activities/dailies/race_scenario.h"

#include <fmt/format.h>
#include <bit>
#include <cmath>
#include <map>

#include "core/archive/gzip_member.h"
#include "core/text/encoding.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"

namespace velmor::activities {
namespace {

constexpr i64 kMostHorses = 64;
// Together with kMostHorses this holds the results block to 64 x 65536 = 4194304 bytes at most.
constexpr i64 kLargestStride = 65536;
// A replay is a few hundred kilobytes; this bounds what a hostile blob may unpack to.
constexpr size_t kLargestBlob = size_t{64} << 20;

// Offsets in a per-horse result record.
constexpr i64 kFinishOrderAt = 0;
constexpr i64 kFinishTimeAt = 4;
// This field is not aligned to four bytes, which is fine because word_at puts words together byte
// by byte.
constexpr i64 kRawFinishTimeAt = 27;

// Seconds are sent to the game in units of 1/10000.
constexpr double kTimeUnits = 10000.0;
// Lengths behind per second, as the game counts the margin to the next horse.
constexpr double kLengthsPerSecond = 7.08;

[[noreturn]] void layout_fault(std::string message) {
  throw RaceScenarioError(ScenarioFault::kLayout, std::move(message));
}

[[noreturn]] void input_fault(std::string message) {
  throw RaceScenarioError(ScenarioFault::kInput, std::move(message));
}

// The type names that the script language gives in its messages.
std::string_view script_type_name(const DynValue& value) {
  switch (value.kind()) {
    case DynValue::Kind::Null: return "NoneType";
    case DynValue::Kind::Bool: return "bool";
    case DynValue::Kind::Int: return "int";
    case DynValue::Kind::Float: return "float";
    case DynValue::Kind::String: return "str";
    case DynValue::Kind::Array: return "list";
    case DynValue::Kind::Object: return "dict";
  }
  return "object";
}

// Bytes as the script language shows them: b'PK', b'\x00\n'.
std::string bytes_display(std::string_view bytes) {
  std::string shown = "b'";
  for (const char raw : bytes) {
    const auto byte = static_cast<u8>(raw);
    // The backslash and the quote are escaped by putting a backslash before them, so the shown
    // text stays unambiguous.
    if (byte == '\\' || byte == '\'') {
      shown += '\\';
      shown += raw;
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (byte >= 0x20 && byte <= 0x7e) {
      shown += raw;
    } else {
      shown += fmt::format("\\x{:02x}", byte);
    }
  }
  return shown + "'";
}

std::string_view fault_text(GzipFault fault) {
  switch (fault) {
    case GzipFault::kEndedEarly:
      return "Compressed file ended before the end-of-stream marker was reached";
    case GzipFault::kBadHeader: return "invalid gzip header";
    case GzipFault::kFieldTooLong: return "gzip header field too long";
    case GzipFault::kChecksum: return "corrupt gzip stream does not have a matching checksum";
    case GzipFault::kCorruptData: return "corrupt deflate stream";
    case GzipFault::kTooLarge: return "race scenario unpacks to more than a replay ever holds";
  }
  return "corrupt deflate stream";
}

// Offset plus width may equal the blob's size: in a 16-byte blob, 4 bytes at offset 12 pass and 4
// bytes at offset 13 are refused.
void need_bytes(std::string_view blob, i64 offset, i64 width) {
  if (offset < 0 || offset + width > std::ssize(blob)) {
    layout_fault(
        fmt::format("unpack_from requires a buffer of at least {} bytes for unpacking {} "
                    "bytes at offset {} (actual buffer size is {})",
                    offset + width, width, offset, blob.size()));
  }
}

// Reads a little-endian word on a host of either byte order by going from the last byte down: 01
// 02 00 00 gives 0x201, or 513. The cast to u8 matters because a plain char of 0x80 or more may be
// negative and would set the upper bits.
u32 word_at(std::string_view blob, i64 offset) {
  need_bytes(blob, offset, 4);
  u32 bits = 0;
  for (i64 index = offset + 4; index-- > offset;) bits = bits << 8 | static_cast<u8>(blob[index]);
  return bits;
}

// The signed cast turns FF FF FF FF into -1 rather than 4294967295, so the callers' checks for
// negative sizes can catch it.
i64 read_i32(std::string_view blob, i64 offset) {
  return static_cast<std::int32_t>(word_at(blob, offset));
}

double read_f32(std::string_view blob, i64 offset) {
  return static_cast<double>(std::bit_cast<float>(word_at(blob, offset)));
}

// Returns the offset just after the region, which serves as the start of the next one. A size of
// zero is allowed and returns the offset unchanged.
i64 region_end(std::string_view blob, i64 offset, i64 size, std::string_view name) {
  if (size < 0 || offset + size > std::ssize(blob)) {
    layout_fault(
        fmt::format("race scenario: {} is {}, which does not fit a {}-byte blob at offset {}", name,
                    size, blob.size(), offset));
  }
  return offset + size;
}

struct ResultsBlock {
  i64 start = 0;
  i64 horses = 0;
  i64 stride = 0;
};

// Header, sizes, padding, frame table, padding: where the results begin.
ResultsBlock results_block_find(std::string_view blob) {
  // The positions that follow shift with this length. With a header of 4 bytes, the horse count is
  // at 12, the stride at 20, the padding length at 24 and the padding itself at 28. The words at 4
  // + header and 12 + header are stepped over unread.
  const i64 header = read_i32(blob, 0);
  region_end(blob, 4, header, "header length");
  need_bytes(blob, 4 + header, 16);
  const i64 horses = read_i32(blob, 8 + header);
  const i64 stride = read_i32(blob, 16 + header);
  if (horses < 1 || horses > kMostHorses) {
    layout_fault(
        fmt::format("race scenario: horse count is {}, which is not a race (expected 1-{}) "
                    "- the blob's layout is not the one this build knows how to read",
                    horses, kMostHorses));
  }
  if (stride < 1 || stride > kLargestStride) {
    layout_fault(fmt::format("race scenario: per-horse result stride is {} (expected 1-{})", stride,
                             kLargestStride));
  }
  const i64 frames_at = region_end(blob, 24 + header, read_i32(blob, 20 + header), "padding");
  need_bytes(blob, frames_at, 8);
  const i64 frame_count = read_i32(blob, frames_at);
  const i64 frame_size = read_i32(blob, frames_at + 4);
  // Each sign is checked before multiplying, since two negative numbers would give a positive
  // product and pass the region check.
  if (frame_count < 0 || frame_size < 0) {
    layout_fault(fmt::format("race scenario: frame table is {} x {}", frame_count, frame_size));
  }
  // Both factors come from 32-bit values, so their product fits in 64 bits and the size check sees
  // the true number.
  const i64 after_frames = region_end(blob, frames_at + 8, frame_count * frame_size, "frame table");
  const i64 results = region_end(blob, after_frames + 4, read_i32(blob, after_frames), "padding");
  // The returned end is not needed; the call is here to refuse a blob too short for its records
  // before they are read.
  region_end(blob, results, horses * stride, "results block");
  return {results, horses, stride};
}

// Frame position (frame_order - 1) to the horse's viewer_id; the last horse of a frame order wins.
std::map<i64, DynValue> viewers_by_frame(const DynArray& horses) {
  std::map<i64, DynValue> viewers;
  for (const DynValue& horse : horses) {
    if (!horse.is_object()) {
      input_fault(fmt::format("'{}' object has no attribute 'get'", script_type_name(horse)));
    }
    const DynValue& frame_order = horse["frame_order"];
    const auto order = data::py_int_or_zero_opt(frame_order);
    // A value that cannot be read as a number refuses the whole replay, while one that reads as
    // zero or less merely leaves that horse out of the map.
    if (!order) input_fault(fmt::format("invalid literal for int(): {}", py_repr(frame_order)));
    if (*order <= 0) continue;
    // A frame_order of 3 is stored under 2, the zero-based number of the matching result record.
    viewers[*order - 1] = horse["viewer_id"];
  }
  return viewers;
}

// Places are 1-based here and times are still in seconds; the conversion to the game's units waits
// until the output is built.
struct HorseResult {
  DynValue viewer_id;
  i64 finish_order = 0;
  double finish_time = 0;
  double raw_finish_time = 0;
};

std::vector<HorseResult> results_read(std::string_view blob, const ResultsBlock& block,
                                      const std::map<i64, DynValue>& viewers) {
  std::vector<HorseResult> results;
  results.reserve(static_cast<size_t>(block.horses));
  for (i64 record = 0; record < block.horses; ++record) {
    const i64 at = block.start + record * block.stride;
    const auto viewer = viewers.find(record);
    // A record that no horse claims gets viewer id 0. The blob counts places from zero, so a
    // stored 0 becomes first place.
    results.push_back({.viewer_id = viewer != viewers.end() ? viewer->second : DynValue(0),
                       .finish_order = read_i32(blob, at + kFinishOrderAt) + 1,
                       .finish_time = read_f32(blob, at + kFinishTimeAt),
                       .raw_finish_time = read_f32(blob, at + kRawFinishTimeAt)});
  }
  return results;
}

// The margin to the horse one place behind; when two claim that place, the later record.
i64 margin_behind(const std::vector<HorseResult>& results, const HorseResult& horse) {
  // Searching from the back makes the later record win a shared place. The full search per horse
  // stays cheap, as there are at most 64.
  for (auto behind = results.rbegin(); behind != results.rend(); ++behind) {
    if (behind->finish_order == horse.finish_order + 1) {
      // Raw times of 120.0 and 120.5 seconds give 0.5 x 7.08 x 10000, about 35400.
      return float_to_int_clamped((behind->raw_finish_time - horse.raw_finish_time) *
                                  kLengthsPerSecond * kTimeUnits);
    }
  }
  // The last horse has nobody behind it, and a gap in the places is treated the same way.
  return 0;
}

}  // namespace

RaceScenarioError::RaceScenarioError(ScenarioFault fault, std::string message)
    : Error(fault == ScenarioFault::kLayout ? "RaceScenarioLayout" : "RaceScenarioInput",
            std::move(message)),
      fault_(fault) {}

i64 float_to_int_clamped(double number) {
  // NaN and the infinities are refused ahead of the saturating conversion, so neither turns into a
  // plausible-looking time.
  if (std::isnan(number)) input_fault("cannot convert float NaN to integer");
  if (std::isinf(number)) input_fault("cannot convert float infinity to integer");
  return saturating_int(number);
}

std::string gzip_members_unpack(std::string_view packed) {
  std::string blob;
  // Empty input yields an empty blob without a fault here; race_scenario_decode then fails on the
  // first header read, as a layout fault.
  while (!packed.empty()) {
    // The size test comes first because a single leftover byte has no second byte to compare.
    if (packed.size() == 1 || static_cast<u8>(packed[0]) != 0x1f ||
        static_cast<u8>(packed[1]) != 0x8b) {
      input_fault(fmt::format("Not a gzipped file ({})", bytes_display(packed.substr(0, 2))));
    }
    // The members share one limit: after 60 MiB of output, the next member may unpack to 4 MiB.
    // The subtraction needs the reader to keep to the limit it is given, or the unsigned result
    // would wrap.
    auto member = gzip_member_read(packed, kLargestBlob - blob.size());
    if (const auto* fault = std::get_if<GzipFault>(&member))
      input_fault(std::string(fault_text(*fault)));
    auto& read = std::get<GzipMember>(member);
    blob += read.plain;
    packed.remove_prefix(read.used);
    // Zero bytes between members are skipped. If nothing but zeros is left, the view is emptied
    // and the loop ends.
    const size_t data = packed.find_first_not_of('\0');
    packed.remove_prefix(data == std::string_view::npos ? packed.size() : data);
  }
  return blob;
}

DynArray race_scenario_decode(const DynValue& scenario, const DynArray& horses) {
  if (!scenario.is_string()) {
    input_fault(fmt::format("argument should be a bytes-like object or ASCII string, not '{}'",
                            script_type_name(scenario)));
  }
  for (const char character : scenario.text()) {
    if (static_cast<u8>(character) >= 0x80) {
      input_fault("string argument should contain only ASCII characters");
    }
  }
  std::string packed;
  // The decoder's error is rethrown as an input fault, so callers can handle bad Base64 like the
  // other faults of this decode.
  try {
    packed = base64_decode_lenient(scenario.text(), false);
  } catch (const Error& error) {
    input_fault(error.message());
  }
  const std::string blob = gzip_members_unpack(packed);
  const ResultsBlock block = results_block_find(blob);
  const std::vector<HorseResult> results = results_read(blob, block, viewers_by_frame(horses));

  DynArray decoded;
  decoded.reserve(results.size());
  for (const HorseResult& horse : results) {
    // Needs the complete result list, since the horse one place behind can be in an earlier or a
    // later record.
    const i64 margin = margin_behind(results, horse);
    // Times leave as whole units of 1/10000 second, so 120.5 seconds becomes 1205000. A NaN or
    // infinite time ends the whole decode.
    decoded.push_back(DynObject{
        {"viewer_id", horse.viewer_id},
        {"finish_order", horse.finish_order},
        {"finish_time", float_to_int_clamped(horse.finish_time * kTimeUnits)},
        {"finish_time_raw", float_to_int_clamped(horse.raw_finish_time * kTimeUnits)},
        {"bashin_diff_from_behind", margin},
    });
  }
  return decoded;
}

}  // namespace velmor::activities
