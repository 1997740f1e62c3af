// The weekly schedule, played by the real program against the practice game on a sped-up clock:
// a window starts a career, and its close ends the loop after that career.
#include <filesystem>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;

constexpr std::array<const char*, 7> kDayKeys{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

class ScheduleRun : public PracticeTest {
 protected:
  std::optional<Path> runtime_file() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() == "schedule_runtime.json") return entry.path();
    }
    return std::nullopt;
  }

  DynValue runtime() const {
    const auto file = runtime_file();
    return file ? read_json_file(*file).value_or(DynValue()) : DynValue();
  }

  // The scheduler's own local time, as its last tick saw it.
  DateTime scheduler_time() const {
    DateTime time;
    EXPECT_TRUE(eventually([&] {
      const DynValue tick = runtime()["last_tick"];
      if (!tick.is_string()) return false;
      time = iso_local_read(tick.text()).value();
      return true;
    }));
    return time;
  }
};

std::string clock_text(int minutes) {
  return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

TEST_F(ScheduleRun, WindowStartsACareerAndItsCloseEndsTheLoopAfterThatCareer) {
  ASSERT_TRUE(start_signed_in());
  // A career by hand leaves the run setup that the window replays.
  ASSERT_EQ(velmor.post("/api/career/run", run_request()).json["success"], true);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(), HasSubstr("Scheduler running (tick 30s). Armed=False."));

  // A window that opens a few sped-up minutes ahead, and closes before a career can end.
  DateTime now = scheduler_time();
  int start = now.hour * 60 + now.minute + 5;
  if (start + 10 >= 1440) {
    ASSERT_TRUE(eventually([&] { return scheduler_time().hour == 0; }, 120));
    now = scheduler_time();
    start = now.hour * 60 + now.minute + 5;
  }
  DynValue config = R"({"master": true, "auto_reconnect": false,
                        "run_dailies_at_window_start": false, "days": {}})"_json;
  DynValue window = DynObject{{"s", clock_text(start)}, {"e", clock_text(start + 10)}};
  config.slot("days").set(kDayKeys[weekday(now)],
                          DynObject{{"on", true}, {"windows", DynArray{window}}});
  write_file_atomic(runtime_file()->parent_path() / "schedule_config.json", json_dumps(config));

  ASSERT_TRUE(eventually([&] { return runner()["loop_active"].truthy(); }, 60))
      << "the window starts a career";
  EXPECT_TRUE(eventually([&] { return runtime()["loop_owned"] == DynValue(true); }));
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(), HasSubstr("Window " + clock_text(start) + "-" +
                                         clock_text(start + 10) + ": starting the grind."));
  EXPECT_THAT(velmor.output(),
              HasSubstr("Soft stop honoured after career 1 - the window is over."));

  // Outside the window nothing starts again.
  const DateTime after = scheduler_time();
  EXPECT_TRUE(eventually([&] { return scheduler_time().minute != after.minute; }));
  EXPECT_FALSE(runner()["loop_active"].truthy());
  EXPECT_EQ(runtime()["loop_owned"], DynValue(false));
  EXPECT_EQ(velmor.stop(), 0);
}

}  // namespace
}  // namespace velmor::e2e
