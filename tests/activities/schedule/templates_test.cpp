/*
 * Checks how schedule templates are saved, read back and protected when their file is damaged. A
 * file that is no valid JSON stays where it is, while one that parses but has the wrong shape is
 * moved to a stamped name. The stamp comes from the stand's clock, so the names can be worked out
 * in advance.
 */
#include <gtest/gtest.h>

#include "activities/schedule/schedule_templates.h"
#include "core/files/files.h"
#include "schedule_fixture.h"

namespace velmor::schedule::testing {
namespace {

TEST(ScheduleTemplates, SaveKeepsOrderAndReadsBack) {
  Stand stand("2026-03-09T12:00:00");
  EXPECT_EQ(schedule_templates_load(stand.store, true), DynValue(DynObject{}));
  DynValue templates = DynObject{};
  // Setting B a second time replaces its value in place, so the order is A, B, C and B stays
  // second.
  for (const char* name : {"A", "B", "C", "B"}) {
    templates.set(name, DynObject{{"days", schedule_days_normalise(DynObject{})}});
  }
  templates.set("é", DynObject{});
  schedule_templates_save(stand.store, templates);
  const DynValue read = schedule_templates_load(stand.store, true);
  EXPECT_EQ(read, templates);
  EXPECT_EQ(read.members().begin()[1].key, "B");
  // The file is written in plain ASCII, with é as an escape. It lies beside the schedule folder,
  // not in it.
  EXPECT_NE(stand.folder.read("profile/schedule_templates.json").find("\\u00e9"),
            std::string::npos);
}

TEST(ScheduleTemplates, DamagedFilesAreRefusedOrMovedAside) {
  Stand stand("2026-03-09T12:00:00");
  stand.folder.write("profile/schedule_templates.json", "{broken");
  EXPECT_EQ(error_of([&] { schedule_templates_load(stand.store, true); }),
            "TemplatesError: schedule_templates.json is corrupt - left untouched");
  // The locked reader gives an empty set for the same broken text where the strict one throws, and
  // neither touches the file.
  EXPECT_EQ(schedule_templates_load_locked(stand.store), DynValue(DynObject{}));
  EXPECT_EQ(stand.folder.read("profile/schedule_templates.json"), "{broken");

  for (const char* shape : {"[]", R"({"templates": []})"}) {
    stand.folder.write("profile/schedule_templates.json", shape);
    EXPECT_NE(error_of([&] { schedule_templates_load(stand.store, true); }).find("moved aside"),
              std::string::npos);
    EXPECT_FALSE(path_exists(stand.folder / "profile/schedule_templates.json"));
  }
  // Both within one second: the second gets -2.
  const std::string stamp = format_time(local_time_of(stand.clock.now()), "%Y%m%d-%H%M%S");
  EXPECT_TRUE(
      path_exists(stand.folder / ("profile/schedule_templates.corrupt-" + stamp + ".json")));
  EXPECT_TRUE(
      path_exists(stand.folder / ("profile/schedule_templates.corrupt-" + stamp + "-2.json")));
}

}  // namespace
}  // namespace velmor::schedule::testing
