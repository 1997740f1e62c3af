/*
 * Checks how one boss record from the game becomes the flat entry that legend_boss_data returns.
 * Missing or empty values fall back to defaults, numbers are accepted in several forms, and a few
 * malformed members make the whole entry fail with an error whose kind is compared by name.
 */
#include "activities/dailies/legend_boss_data.h"

#include <fmt/format.h>

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

DynObject entry_of(const DynValue& record, const DynValue& daily_limit = 1) {
  return legend_boss_data(record, R"({"1042": "Nova"})"_json, "permanent", daily_limit);
}

TEST(LegendBossData, ARecordWithoutBossDataShowsAPlainBoss) {
  for (const char* boss : {"null", "{}", "0"}) {
    // The doubled braces are fmt's escape for literal ones, so the first pass reads {"boss_data":
    // null}. All three values count as having no boss.
    const DynValue record = json_loads_value(fmt::format(R"({{"boss_data": {}}})", boss));
    EXPECT_EQ(DynValue(entry_of(record)), R"({"id": null, "kind": "permanent", "daily_limit": 1,
        "boss": "Boss", "boss_card_id": null, "grade": null, "is_played": false,
        "is_cleared": false,
        "boss_stats": {"speed": 0, "stamina": 0, "power": 0, "guts": 0, "wit": 0},
        "boss_aptitudes": {"turf": "?", "dirt": "?", "sprint": "?", "mile": "?", "medium": "?",
                           "long": "?", "front": "?", "pace": "?", "late": "?", "end": "?"},
        "boss_fans": 0, "skill_count": 0})"_json)
        << boss;
  }
}

TEST(LegendBossData, ReadsTheBossesNameStatsAndAptitudes) {
  const DynObject entry = entry_of(R"({"daily_legend_race_id": 0, "legend_race_id": 7,
      "is_played": 1, "is_cleared": "",
      "boss_data": {"chara_id": 1042, "card_id": 104201, "final_grade": 6, "speed": 1200.7,
                    "stamina": null, "pow": "900", "guts": 5, "wiz": 6,
                    "proper_ground_turf": 8, "proper_ground_dirt": 1, "proper_distance_short": 0,
                    "proper_distance_mile": 9, "proper_distance_middle": "7",
                    "proper_distance_long": "x", "proper_running_style_nige": [1],
                    "fan_count": 42, "skill_array": [101, 102, 103]}})"_json,
                                   "3");
  // The daily id is 0, so legend_race_id supplies the id; the last check shows a nonzero daily id,
  // 12, winning over 7.
  EXPECT_EQ(entry["id"], 7);
  EXPECT_EQ(entry["daily_limit"], 3);
  EXPECT_EQ(entry["boss"], "Nova");
  EXPECT_EQ(entry["is_played"], true);
  EXPECT_EQ(entry["is_cleared"], false);
  // Fractions are cut off (1200.7 becomes 1200), null counts as 0 and numeric text is parsed. The
  // source keys pow and wiz come out as power and wit.
  EXPECT_EQ(entry["boss_stats"],
            R"({"speed": 1200, "stamina": 0, "power": 900, "guts": 5, "wit": 6})"_json);
  // Grades run from 1 for G to 8 for S. Values outside that, such as 0 and 9, and unreadable ones
  // give "?" instead of failing.
  EXPECT_EQ(entry["boss_aptitudes"], R"({"turf": "S", "dirt": "G", "sprint": "?", "mile": "?",
      "medium": "A", "long": "?", "front": "?", "pace": "?", "late": "?", "end": "?"})"_json);
  EXPECT_EQ(entry["boss_fans"], 42);
  EXPECT_EQ(entry["skill_count"], 3);

  // A character id without a known name is shown by its number.
  EXPECT_EQ(entry_of(R"({"daily_legend_race_id": 12, "legend_race_id": 7,
                         "boss_data": {"chara_id": 1043}})"_json)["boss"],
            "Boss 1043");
  EXPECT_EQ(entry_of(R"({"daily_legend_race_id": 12, "legend_race_id": 7})"_json)["id"], 12);
}

TEST(LegendBossData, AnUnreadableMemberFailsTheWholeEntry) {
  struct Case {
    const char* record;
    const char* daily_limit;
    const char* kind;
  };
  // A stat of "abc" fails the entry, although an aptitude of "x" is tolerated above. The last row
  // has a good record; its limit is one more than a signed 64-bit integer holds.
  const Case cases[] = {
      {"[]", "1", "AttributeError"},
      {R"({"boss_data": "text"})", "1", "AttributeError"},
      {R"({"boss_data": {"speed": "abc"}})", "1", "ValueError"},
      {R"({"boss_data": {"skill_array": 5}})", "1", "TypeError"},
      {"{}", "9223372036854775808", "OverflowError"},
  };
  for (const Case& row : cases) {
    try {
      entry_of(json_loads_value(row.record), json_loads_value(row.daily_limit));
      // Reached only when no error was thrown, so a row that is wrongly accepted fails the test.
      ADD_FAILURE() << row.record << " was read";
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), row.kind) << row.record << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace velmor::activities
