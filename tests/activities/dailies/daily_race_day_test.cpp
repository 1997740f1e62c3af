/*
 * Covers the small JSON file that remembers, for each viewer, how far the Daily Races of a game
 * day have come, along with two helpers for days and queued event runs. The tests write raw text
 * to the file, go through daily_race_day_read and daily_race_day_write, and then look at the file
 * itself. A read yields a record only if both viewer and day match, and a write also brings older
 * or broken content into the present form.
 */
#include <gmock/gmock.h>

#include "activities/dailies/daily_race_day.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kToday = "2026-12-21";

// The path is made relative because TempFolder is asked for files relative to its own base.
std::string file_text(const TempFolder& base) {
  return base.read(daily_race_day_path(base.path()).lexically_relative(base.path()));
}

void write_file(const TempFolder& base, std::string_view text) {
  base.write(daily_race_day_path(base.path()).lexically_relative(base.path()), text);
}

TEST(DailyRaceDay, KeepsOneRecordPerViewerForTheDayWritten) {
  TempFolder base;
  // This record is a day old, so it reads as empty, and the first write of the new day drops it
  // although it belongs to another viewer.
  write_file(base, R"({"viewers": {"9": {"played": 2, "viewer": "9", "day": "2026-12-20"}}})");
  EXPECT_TRUE(daily_race_day_read(base.path(), 9, kToday).empty());

  daily_race_day_write(base.path(), 123, kToday, {{"played", 1}});
  // Comparing the text pins down the form on disk: the caller's fields come first, then viewer as
  // a string, then day.
  EXPECT_EQ(file_text(base),
            "{\"viewers\": {\"123\": {\"played\": 1, \"viewer\": \"123\", \"day\": "
            "\"2026-12-21\"}}}");

  daily_race_day_write(base.path(), 5, kToday, {{"played", 1}});
  daily_race_day_write(base.path(), 123, kToday, {{"played", 2}, {"spent", true}});
  EXPECT_EQ(DynValue(daily_race_day_read(base.path(), 123, kToday)),
            R"({"played": 2, "viewer": "123", "day": "2026-12-21", "spent": true})"_json);
  // Writing viewer 123 a second time updates that record and leaves the one of viewer 5 in place.
  EXPECT_EQ(daily_race_day_viewers(json_loads_value(file_text(base))).size(), 2u);
  EXPECT_EQ(DynValue(daily_race_day_read(base.path(), 5, kToday))["played"], DynValue(1));
  EXPECT_TRUE(daily_race_day_read(base.path(), 5, "2026-12-22").empty());
}

TEST(DailyRaceDay, ReadsTheSingleViewerFormAndWritesTheViewersForm) {
  TempFolder base;
  // The text starts with a UTF-8 byte order mark and holds the viewer as a number; both must be
  // accepted, and the next write stores the viewer as a string.
  write_file(base, "\xef\xbb\xbf{\"viewer\": 123, \"day\": \"2026-12-21\", \"played\": 2}");
  EXPECT_EQ(DynValue(daily_race_day_read(base.path(), 123, kToday))["played"], DynValue(2));
  daily_race_day_write(base.path(), 123, kToday, {{"played", 3}});
  EXPECT_EQ(json_loads_value(file_text(base)),
            R"({"viewers": {"123": {"viewer": "123", "day": "2026-12-21", "played": 3}}})"_json);
}

TEST(DailyRaceDay, BrokenContentIsReplacedButAnUnreadableFileIsLeftAlone) {
  // The rows go from a wrong outer type to invalid JSON, invalid UTF-8 and a day stored as a
  // number, which does not match the text of the day.
  for (const std::string_view broken : {"[1, 2]", "\"text\"", R"({"viewers": []})", "{not json",
                                        "\xff\xfe", R"({"viewers": {"7": {"day": 20261221}}})"}) {
    TempFolder base;
    write_file(base, broken);
    EXPECT_TRUE(daily_race_day_read(base.path(), 7, kToday).empty()) << broken;
    daily_race_day_write(base.path(), 7, kToday, {{"spent", true}});
    EXPECT_EQ(json_loads_value(file_text(base)),
              R"({"viewers": {"7": {"spent": true, "viewer": "7", "day": "2026-12-21"}}})"_json)
        << broken;
  }
  // A path that cannot be read as a file stands for one the system refuses to read.
  TempFolder base;
  // A folder at the file's path makes reading fail, which must not be treated as broken content:
  // the write gives up quietly and leaves the folder there.
  platform::create_folders(daily_race_day_path(base.path()));
  EXPECT_TRUE(daily_race_day_read(base.path(), 7, kToday).empty());
  daily_race_day_write(base.path(), 7, kToday, {{"played", 1}});
  EXPECT_TRUE(is_folder(daily_race_day_path(base.path())));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(daily_race_day_path(base.path()).parent_path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);  // no temporary was written beside it
}

TEST(DailyRaceDay, DayHelpers) {
  // No value means there is no request; a request object without a usable time still counts as one
  // and gives 0.0.
  EXPECT_EQ(event_run_queued_at(R"({})"_json), std::nullopt);
  EXPECT_EQ(event_run_queued_at(R"({"event_run_request": []})"_json), std::nullopt);
  EXPECT_EQ(event_run_queued_at(R"({"event_run_request": {}})"_json), 0.0);
  EXPECT_EQ(event_run_queued_at(R"({"event_run_request": {"queued_at": "x"}})"_json), 0.0);
  EXPECT_EQ(event_run_queued_at(R"({"event_run_request": {"queued_at": 17}})"_json), 17.0);
  // 10:59 and 11:01 US Eastern in winter time are two game days.
  EXPECT_EQ(game_day_text(1798300740.0), "2026-12-25");
  // A game day bears the date on which it opens, so 10:59 on 26 December still belongs to the
  // 25th.
  EXPECT_EQ(game_day_text(1798300860.0), "2026-12-26");
  // A time beyond the range of dates gives no value.
  EXPECT_EQ(game_day_text(1e18), std::nullopt);
}

}  // namespace
}  // namespace velmor::activities
