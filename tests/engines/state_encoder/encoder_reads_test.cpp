// The reading rules the encoder applies to every member of a career reply.
#include <gtest/gtest.h>

#include <limits>

#include "core/json/json.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/state_encoder/encoder_reads.h"

namespace velmor::engines {
namespace {

DynValue json(std::string_view text) { return json_loads_value(text); }

TEST(EncoderReads, IntListKeepsNumbersAndPlainDecimalTexts) {
  // Of the texts only "4", "+6" and "-7" get through; a leading space or a letter drops the
  // element, as do null, true and a nested list. Fractions are cut toward zero, so -2.9 gives -2.
  const DynValue list = json(R"([3, "4", " 5", "+6", "-7", "x", 2.9, -2.9, null, true, [1]])");
  EXPECT_EQ(int_list(&list), (Ints{3, 4, 6, -7, 2, -2}));

  const DynValue text = json(R"("12")");
  EXPECT_TRUE(int_list(&text).empty());
  EXPECT_TRUE(int_list(nullptr).empty());

  // Numbers beyond 64 bits are held at the nearer end of the range, but a text one above the
  // largest i64 is dropped, so three elements give two values.
  const DynValue extremes = json(R"([1e30, -1e30, "9223372036854775808"])");
  EXPECT_EQ(int_list(&extremes),
            (Ints{std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min()}));
}

TEST(EncoderReads, IntOrTakesOnlyNumbers) {
  const DynValue values = json(R"({"f": 55.9, "t": "55", "b": true, "n": -3})");
  EXPECT_EQ(int_or(values.find("f"), 100), 55);
  // The text "55" falls back to the default here, although int_list would accept it.
  EXPECT_EQ(int_or(values.find("t"), 100), 100);
  EXPECT_EQ(int_or(values.find("b"), 100), 100);
  EXPECT_EQ(int_or(values.find("n"), 100), -3);
  EXPECT_EQ(int_or(values.find("missing"), 100), 100);
}

TEST(EncoderReads, ObjectPairsReadKeysStrictlyAndValuesLoosely) {
  // A key that is not a number reads as 0 and true counts as 1. Pairs whose keys collide at 0 are
  // both kept, in the order of the object.
  const DynValue object = json(R"({"101": "3", "x": 2, "": true})");
  EXPECT_EQ(object_int_pairs(object), (std::vector<std::pair<i64, i64>>{{101, 3}, {0, 2}, {0, 1}}));
}

TEST(EncoderReads, SquaresSortByTheirNumberKeepingTies) {
  std::vector<DynValue> squares =
      json(
          R"([{"square_num": 3, "id": "c"}, {"square_num": "1", "id": "a"}, {"square_num": 2, "id": "b"},
          {"id": "none"}])")
          .items();
  // The text "1" sorts as the number 1, and a square without a number comes before it.
  sort_squares_by_num(squares);
  std::vector<std::string> order;
  for (const DynValue& square : squares) order.push_back(square["id"].text());
  EXPECT_EQ(order, (std::vector<std::string>{"none", "a", "b", "c"}));
}

TEST(EncoderReads, SongFlagsPreferTheGrandLiveMemberAndRefuseUnknownSongs) {
  const std::unordered_map<i64, i64> songs{{1001, 0}, {1002, 1}, {1029, 2}};
  // The grand_live member is a text and yields no songs, yet its presence alone keeps
  // live_data_set from being read; otherwise the first flag would be 1.
  const DynValue own_text = json(
      R"({"grand_live": {"songs": "1001"}, "live_data_set": {"master_live_id_array": [1001]}})");
  EXPECT_EQ(song_flags(songs, 3, own_text, "songs", "master_live_id_array"), (Flags{0, 0, 0}));

  const DynValue game = json(R"({"live_data_set": {"master_live_id_array": [1029, "1002"]}})");
  EXPECT_EQ(song_flags(songs, 3, game, "songs", "master_live_id_array"), (Flags{0, 1, 1}));

  const DynValue unknown = json(R"({"live_data_set": {"master_live_id_array": [1047]}})");
  try {
    song_flags(songs, 3, unknown, "songs", "master_live_id_array");
    FAIL();
  } catch (const TableFailure& failure) {
    EXPECT_EQ(failure.message(), "song 1047 unknown");
  }
}

}  // namespace
}  // namespace velmor::engines
