/*
 * Checks how race_scenario_decode turns a base64 text of gzip data into one result object per
 * horse. blob_of lays out a race's binary form from Runner values and a BlobShape, packed wraps
 * it, and horses_of gives the list that ties frames to viewers. The refusal tests go through
 * failure_of, which checks the fault kind and hands back the message: kInput for bad wrappings,
 * horses or times, kLayout for a blob whose sizes do not hold together. Results come out in record
 * order, not in finishing order.
 */
#include <gmock/gmock.h>

#include <bit>
#include <cmath>
#include <limits>

#include "activities/dailies/race_scenario.h"
#include "core/archive/compression.h"
#include "core/text/encoding.h"

namespace velmor::activities {
namespace {

using testing::HasSubstr;

// The decoder multiplies both times by 10000, so a raw time of 95.3 comes out as 953000, and it
// counts places from 1, so a finish_order of 0 comes out as 1.
struct Runner {
  i32 finish_order = 0;  // from 0
  float time = 0;
  float raw_time = 0;
};

// Writes a blob in the game's layout: header, sizes, padding, frames, padding, results.
struct BlobShape {
  i32 header = 4;
  // 31 is the smallest stride that holds a whole record: the raw time's four bytes begin at 27,
  // and 27 + 4 = 31.
  i32 stride = 31;
  i32 padding = 2;
  i32 frames = 2;
  i32 frame_size = 3;
  i32 second_padding = 1;
  std::optional<i32> horses;  // the runners' number unless set
};

// Appends the lowest byte first, so 31 becomes the bytes 1f 00 00 00. The cast to char keeps the
// low eight bits of the shifted word.
void put_word(std::string& bytes, u32 word) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
}

// The parts are found through the lengths written before them, so the order of the writes is the
// format itself. Sizes go in as given, even negative ones, while the bytes appended stop at zero;
// a test can thus claim a length of -1. With the default shape 49 bytes come before the results,
// and two runners add 62.
std::string blob_of(const std::vector<Runner>& runners, const BlobShape& shape = {}) {
  std::string bytes;
  put_word(bytes, static_cast<u32>(shape.header));
  bytes.append(static_cast<size_t>(std::max(shape.header, 0)), 'h');
  put_word(bytes, std::bit_cast<u32>(1.5f));
  put_word(bytes, static_cast<u32>(shape.horses.value_or(static_cast<i32>(runners.size()))));
  put_word(bytes, 0);
  put_word(bytes, static_cast<u32>(shape.stride));
  put_word(bytes, static_cast<u32>(shape.padding));
  bytes.append(static_cast<size_t>(std::max(shape.padding, 0)), 'p');
  put_word(bytes, static_cast<u32>(shape.frames));
  put_word(bytes, static_cast<u32>(shape.frame_size));
  bytes.append(static_cast<size_t>(std::max(shape.frames * shape.frame_size, 0)), 'f');
  put_word(bytes, static_cast<u32>(shape.second_padding));
  bytes.append(static_cast<size_t>(std::max(shape.second_padding, 0)), 'q');
  for (const Runner& runner : runners) {
    // The record is built at 31 bytes or more so that both replacements below fit even when the
    // stride is narrower.
    std::string record(static_cast<size_t>(std::max(shape.stride, 31)), '\0');
    std::string fields;
    put_word(fields, static_cast<u32>(runner.finish_order));
    put_word(fields, std::bit_cast<u32>(runner.time));
    record.replace(0, 8, fields);
    std::string raw;
    put_word(raw, std::bit_cast<u32>(runner.raw_time));
    record.replace(27, 4, raw);
    // Only here is the record cut to the stride: at 8 the place and the time survive and the raw
    // time is lost, at 0 nothing is written.
    bytes += record.substr(0, static_cast<size_t>(shape.stride));
  }
  return bytes;
}

DynValue packed(std::string_view blob) { return DynValue(base64_encode(gzip_compress(blob))); }

DynArray horses_of(std::initializer_list<std::pair<i64, i64>> frames_and_viewers) {
  DynArray horses;
  for (const auto& [frame, viewer] : frames_and_viewers) {
    horses.push_back(DynObject{{"frame_order", frame}, {"viewer_id", viewer}});
  }
  return horses;
}

// A wrong fault kind is noted without ending the test, so the caller still compares the message. A
// decode that succeeds is marked as a failure and gives an empty message.
std::string failure_of(const DynValue& scenario, const DynArray& horses, ScenarioFault fault) {
  try {
    race_scenario_decode(scenario, horses);
  } catch (const RaceScenarioError& error) {
    EXPECT_EQ(error.fault(), fault) << error.message();
    return error.message();
  }
  ADD_FAILURE() << "decoded";
  return {};
}

TEST(RaceScenario, ReadsEachHorsesResultInRecordOrder) {
  // The winner sits in record 1 and the horses list below is shuffled as well, so sorting by place
  // or by list position would show up.
  const std::vector<Runner> runners{{1, 95.5f, 95.5f}, {0, 95.1234f, 95.3f}, {2, 96.0f, 96.25f}};
  const DynArray result =
      race_scenario_decode(packed(blob_of(runners)), horses_of({{2, 7002}, {1, 7001}, {3, 7003}}));
  ASSERT_EQ(result.size(), 3u);
  const DynValue& winner = result[1];
  EXPECT_EQ(winner["viewer_id"], DynValue(7002));
  EXPECT_EQ(winner["finish_order"], DynValue(1));
  // Truncated, never rounded: the float nearest 95.1234 lies just below it.
  EXPECT_EQ(winner["finish_time"], DynValue(951233));
  EXPECT_EQ(winner["finish_time_raw"], DynValue(953000));
  // The margin comes from the raw times of the winner and the next horse home, not from the shown
  // times. The floats differ by a little under 0.2, so the product is about 14159.78 and is cut to
  // 14159.
  const double margin = (static_cast<double>(95.5f) - static_cast<double>(95.3f)) * 7.08 * 10000;
  EXPECT_EQ(winner["bashin_diff_from_behind"], DynValue(static_cast<i64>(margin)));
  EXPECT_EQ(result[2]["bashin_diff_from_behind"], DynValue(0));  // the last horse
  EXPECT_EQ(result[0]["viewer_id"], DynValue(7001));

  // Comparing the keys as a vector pins their order too, not just their presence.
  std::vector<std::string> keys;
  for (const auto& member : winner.members()) keys.emplace_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"viewer_id", "finish_order", "finish_time",
                                            "finish_time_raw", "bashin_diff_from_behind"}));
}

TEST(RaceScenario, MapsHorsesByTheirFrameOrder) {
  const std::vector<Runner> runners{{0, 1, 1}, {1, 2, 2}, {2, 3, 3}};
  // Frame numbers are converted as Python's int() would: "3" gives 3, 2.9 is cut to 2 and true is
  // 1. The entries with 0, an empty text or 9 match none of the three records and are passed over
  // without an error.
  DynArray horses{DynObject{{"frame_order", "3"}, {"viewer_id", 30}},
                  DynObject{{"frame_order", 2.9}, {"viewer_id", 20}},
                  DynObject{{"frame_order", true}, {"viewer_id", 10}},
                  DynObject{{"frame_order", 0}, {"viewer_id", 99}},
                  DynObject{{"frame_order", ""}, {"viewer_id", 98}},
                  DynObject{{"frame_order", 9}, {"viewer_id", 97}},
                  DynObject{{"frame_order", 2}, {"viewer_id", 21}}};
  const DynArray result = race_scenario_decode(packed(blob_of(runners)), horses);
  EXPECT_EQ(result[0]["viewer_id"], DynValue(10));
  EXPECT_EQ(result[1]["viewer_id"], DynValue(21));  // the later horse of a frame wins
  EXPECT_EQ(result[2]["viewer_id"], DynValue(30));
  EXPECT_EQ(race_scenario_decode(packed(blob_of(runners)), {})[1]["viewer_id"], DynValue(0));

  // A text must be a whole-number literal, so "3.0" fails although the number 2.9 was accepted
  // above.
  EXPECT_EQ(failure_of(packed(blob_of(runners)), {DynObject{{"frame_order", "3.0"}}},
                       ScenarioFault::kInput),
            "invalid literal for int(): '3.0'");
  EXPECT_EQ(failure_of(packed(blob_of(runners)), {DynValue(5)}, ScenarioFault::kInput),
            "'int' object has no attribute 'get'");
}

TEST(RaceScenario, RefusesEveryOtherLayout) {
  const std::vector<Runner> two{{0, 1, 1}, {1, 2, 2}};
  struct Case {
    BlobShape shape;
    std::string message;
  };
  // The count of 65 is refused as such although two records follow, so that check comes before the
  // one on the results' length. A count of 3 passes it, and then 3 x 31 = 93 bytes are wanted
  // where 62 remain.
  const std::vector<Case> cases{
      {{.header = -1}, "race scenario: header length is -1, which does not fit a"},
      {{.horses = 0}, "horse count is 0, which is not a race (expected 1-64)"},
      {{.horses = 65}, "horse count is 65"},
      {{.stride = 0}, "per-horse result stride is 0 (expected 1-65536)"},
      {{.stride = 65537}, "per-horse result stride is 65537"},
      {{.padding = -2}, "race scenario: padding is -2"},
      {{.frames = -1}, "race scenario: frame table is -1 x 3"},
      {{.horses = 3}, "race scenario: results block is 93"},
  };
  for (const Case& row : cases) {
    EXPECT_THAT(failure_of(packed(blob_of(two, row.shape)), {}, ScenarioFault::kLayout),
                HasSubstr(row.message));
  }
  EXPECT_EQ(failure_of(DynValue(""), {}, ScenarioFault::kLayout),
            "unpack_from requires a buffer of at least 4 bytes for unpacking 4 bytes at offset 0 "
            "(actual buffer size is 0)");
  // Twelve bytes hold the header part, 4 + 4 = 8, and one word of the next four. Those four are
  // read in one go, hence 8 + 16 = 24 bytes needed.
  const std::string cut = blob_of(two).substr(0, 12);
  EXPECT_EQ(failure_of(packed(cut), {}, ScenarioFault::kLayout),
            "unpack_from requires a buffer of at least 24 bytes for unpacking 16 bytes at offset 8 "
            "(actual buffer size is 12)");

  // The limits themselves are races; trailing bytes are not read.
  EXPECT_EQ(race_scenario_decode(packed(blob_of(std::vector<Runner>(64))), {}).size(), 64u);
  EXPECT_EQ(race_scenario_decode(packed(blob_of(two) + "tail"), {}).size(), 2u);
}

TEST(RaceScenario, ANarrowStrideReadsOnUntilTheBlobEnds) {
  const std::vector<Runner> two{{0, 1, 1}, {1, 2, 2}};
  BlobShape narrow{.stride = 8};
  const std::string blob = blob_of(two, narrow);
  // The raw time of the last record would lie past the end.
  EXPECT_THAT(failure_of(packed(blob), {}, ScenarioFault::kLayout), HasSubstr("unpacking 4 bytes"));
  // The second record starts at 8 and its raw time ends at 8 + 31 = 39, while the results are 16
  // bytes long; 40 more bytes cover that.
  EXPECT_EQ(race_scenario_decode(packed(blob + std::string(40, '\0')), {}).size(), 2u);
}

TEST(RaceScenario, RefusesBrokenWrappings) {
  const std::string blob = blob_of({{0, 1, 1}});
  const std::string gzip = gzip_compress(blob);
  struct Case {
    DynValue scenario;
    std::string message;
  };
  // After a complete member, a byte other than zero is taken as the start of another member and
  // refused. The two-byte text needs its explicit length because a literal would end at its zero
  // byte.
  const std::vector<Case> cases{
      {DynValue(), "argument should be a bytes-like object or ASCII string, not 'NoneType'"},
      {DynValue(7), "argument should be a bytes-like object or ASCII string, not 'int'"},
      {DynValue(DynObject{}), "argument should be a bytes-like object or ASCII string, not 'dict'"},
      {DynValue("\xc3\xa9"), "string argument should contain only ASCII characters"},
      {DynValue("abc"), "Incorrect padding"},
      {DynValue(base64_encode("PK\x03\x04")), "Not a gzipped file (b'PK')"},
      {DynValue(base64_encode(std::string("\x00\n", 2))), "Not a gzipped file (b'\\x00\\n')"},
      {DynValue(base64_encode(gzip + "\x07")), "Not a gzipped file (b'\\x07')"},
      {DynValue(base64_encode(gzip.substr(0, gzip.size() - 3))),
       "Compressed file ended before the end-of-stream marker was reached"},
      {DynValue(base64_encode(gzip.substr(0, 5))),
       "Compressed file ended before the end-of-stream marker was reached"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(failure_of(row.scenario, {}, ScenarioFault::kInput), row.message);
  }
  std::string bad_crc = gzip;
  // The gzip trailer is four checksum bytes and then four length bytes, so the sixth byte from the
  // end lies in the checksum.
  bad_crc[bad_crc.size() - 6] ^= 1;
  EXPECT_EQ(failure_of(DynValue(base64_encode(bad_crc)), {}, ScenarioFault::kInput),
            "corrupt gzip stream does not have a matching checksum");
  std::string bad_method = gzip;
  // The third header byte names the compression method, and gzip defines only 8, deflate.
  bad_method[2] = 7;
  EXPECT_EQ(failure_of(DynValue(base64_encode(bad_method)), {}, ScenarioFault::kInput),
            "invalid gzip header");
}

TEST(RaceScenario, JoinsGzipMembersAcrossZeroBytes) {
  const std::string blob = blob_of({{0, 1, 1}, {1, 2, 2}});
  // The cut at 20 falls right before the stride word, so an unpacker that stopped after the first
  // member would leave the decoder without the rest of the sizes.
  const std::string split = gzip_compress(blob.substr(0, 20)) + std::string(3, '\0') +
                            gzip_compress(blob.substr(20)) + std::string(2, '\0');
  EXPECT_EQ(gzip_members_unpack(split), blob);
  EXPECT_EQ(race_scenario_decode(DynValue(base64_encode(split)), {}).size(), 2u);
  EXPECT_EQ(gzip_members_unpack(""), "");
}

TEST(RaceScenario, TimesThatAreNoNumberFailAndHugeOnesClamp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(failure_of(packed(blob_of({{0, 1, nan}})), {}, ScenarioFault::kInput),
            "cannot convert float NaN to integer");
  EXPECT_EQ(failure_of(packed(blob_of({{0, std::numeric_limits<float>::infinity(), 1}})), {},
                       ScenarioFault::kInput),
            "cannot convert float infinity to integer");
  const float largest = std::numeric_limits<float>::max();
  // The largest float times 10000 is far beyond an i64, so the result stays at the i64 maximum
  // instead of overflowing.
  EXPECT_EQ(race_scenario_decode(packed(blob_of({{0, largest, 1}})), {})[0]["finish_time"],
            DynValue(std::numeric_limits<i64>::max()));
}

}  // namespace
}  // namespace velmor::activities
