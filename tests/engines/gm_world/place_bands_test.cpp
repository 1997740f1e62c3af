/*
 * Checks the parsing of place ranges out of free "when" texts, and of JSON objects whose keys are
 * ids. Both parsers keep an entry for malformed input instead of dropping it, so positions in the
 * result match those in the JSON.
 */
#include "engines/gm_world/place_bands.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

TEST(PlaceBands, ReadsTheBandOfEachWhenText) {
  const auto list = place_band_list_parse(json_loads_value(R"j({"pre": [
      {"when": "optional race, any place (before the race: play timing 2)", "story": 709, "p": 0.9},
      {"when": "optional race 2nd or worse"}, {"when": "optional race 1st"},
      {"when": "Optional Race 1ST"}, {"when": "1st but 6th or worse"}, {"story": 708},
      {"story": 1.5, "when": "2nd-5th"}, 4]})j"),
                                          "pre");
  ASSERT_EQ(list.size(), 8U);
  EXPECT_EQ(list[0], (PlaceBandStory{709, 0.9, 1, 99}));
  EXPECT_EQ(list[1].place_low, 2);
  EXPECT_EQ(list[1].place_high, 99);
  EXPECT_EQ(list[2].place_high, 1);
  // Matching minds the case, so "1ST" does not give first place.
  EXPECT_FALSE(list[3].holds(1));
  // "6th or worse" wins over the "1st" before it.
  EXPECT_EQ(list[4].place_low, 6);
  // Without a text the range is 0 to -1, which no place fits.
  EXPECT_EQ(list[5], (PlaceBandStory{708, 0.0, 0, -1}));
  EXPECT_EQ(list[6].story, 0);
  EXPECT_EQ(list[6].place_high, 5);
  EXPECT_EQ(list[7], PlaceBandStory{});
  EXPECT_TRUE(place_band_list_parse(json_loads_value("{}"), "pre").empty());
}

TEST(PlaceBands, ReadsIdTextPairsAndSortsThem) {
  auto pairs = id_text_pairs(json_loads_value(
      R"({"700": "a", "+7": "b", "-12": "c", "007": "d", "7a": "e", "": "f", "-": "g",
          "12345678901234567890": "h", "9": 3})"));
  std::vector<i64> ids;
  for (const auto& [id, text] : pairs) ids.push_back(id);
  // Keys that are not whole numbers, or overflow i64, become 0; repeated ids all stay.
  EXPECT_EQ(ids, (std::vector<i64>{700, 7, -12, 7, 0, 0, 0, 0, 9}));
  EXPECT_EQ(pairs.back().second, "");
  std::vector<std::pair<i64, std::string>> some = {{2, "b"}, {1, "ab"}, {1, "a"}, {0, "z"}};
  sort_id_text_pairs(some);
  EXPECT_EQ(some[1].second, "a");
  EXPECT_EQ(some[2].second, "ab");
}

}  // namespace
}  // namespace velmor::engines
