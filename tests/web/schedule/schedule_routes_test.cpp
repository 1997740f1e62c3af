#include "web/schedule/schedule_routes.h"

#include <cerrno>

#include "activities/schedule/local_zone.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/schedule_host.h"
#include "activities/schedule/schedule_store.h"
#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// ManualClock::kStart is a Sunday; the day after it is Monday 16 June 2025.
constexpr DateTime kMondayAtNine{.year = 2025, .month = 6, .day = 16, .hour = 9};

const DynValue kMondayMorning = R"({"master": true, "days": {
    "mon": {"on": true, "windows": [{"s": "08:00", "e": "10:00", "preset": "Fast"}]}}})"_json;

class ScheduleRoutes : public ::testing::Test {
 protected:
  ScheduleRoutes() {
    host.environment.local_now = [this] { return now; };
    add_schedule_routes(client.table, {host, settings, [this] { return account; }});
  }

  DynValue get(std::string_view path) const { return client.get(path).json; }
  Answer post(std::string_view path, std::string_view body) const {
    return client.post_text(path, body);
  }
  Answer save(const DynValue& config) const {
    return client.post_text("/api/schedule", json_dumps(config));
  }

  Path config_file() const { return store.config_path(); }
  Path templates_file() const { return folder / "profile/schedule_templates.json"; }
  DynValue stored(const Path& file) const { return json_loads_value(read_text_file(file)); }

  // The scheduler's runtime state as the tick thread publishes it.
  schedule::ScheduleRuntime& publish_runtime() {
    auto handle = std::make_shared<schedule::ScheduleRuntimeHandle>();
    host.publish(handle);
    return handle->state;
  }

  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  SettingsStore settings{
      config_load(folder / "profile/config.json", {UserSeal(folder / "key")}, clock)};
  schedule::ScheduleStore store{folder / "profile/schedule", clock};
  schedule::OffsetZone zone{[](i64) -> i64 { return 0; }};
  schedule::ScheduleHost host{store, zone};
  DateTime now = kMondayAtNine;
  DynValue account;
  RouteClient client;
};

TEST_F(ScheduleRoutes, AFreshProfileShowsTheDefaultWeekSwitchedOff) {
  DynValue expected = schedule::schedule_config_to_json();
  expected.ensure_object().update(
      {{"success", true}, {"next_run", nullptr}, {"mode", "paused"}, {"has_run_config", false}});
  EXPECT_EQ(json_dumps(get("/api/schedule")), json_dumps(expected));
  EXPECT_FALSE(path_exists(config_file()));
}

TEST_F(ScheduleRoutes, ASavedWindowShowsAsRunningInsideItAndUpcomingBeforeIt) {
  const Answer saved = save(kMondayMorning);
  EXPECT_EQ(saved.json["success"], true);
  EXPECT_EQ(saved.json["schedule"], stored(config_file()));
  EXPECT_EQ(saved.json["schedule"]["days"]["mon"]["windows"],
            R"([{"s": "08:00", "e": "10:00", "preset": "Fast"}])"_json);
  EXPECT_TRUE(log.contains("Schedule saved: armed=True, long_grind=True, breaks=False."));

  const struct {
    int hour;
    std::string mode, next_run;
  } moments[] = {{9, "running", "Mon 16 Jun, 10:00"}, {7, "upcoming", "Mon 16 Jun, 08:00"}};
  for (const auto& [hour, mode, next_run] : moments) {
    now.hour = hour;
    const DynValue reply = get("/api/schedule");
    EXPECT_EQ(reply["mode"], mode);
    EXPECT_EQ(reply["next_run"], next_run);
    EXPECT_EQ(reply["master"], true);
  }
}

TEST_F(ScheduleRoutes, ARunConfigIsASavedRunOrACareerInProgress) {
  EXPECT_EQ(get("/api/schedule")["has_run_config"], false);
  account = R"({"career": {"active": true}})"_json;
  EXPECT_EQ(get("/api/schedule")["has_run_config"], true);
  account = R"({"career": {"active": false}})"_json;
  settings.set("last_run_request", R"({"preset": "Fast"})"_json);
  EXPECT_EQ(get("/api/schedule")["has_run_config"], true);

  account = R"({"career": [1]})"_json;
  EXPECT_EQ(client.get("/api/schedule").status, 500);
}

TEST_F(ScheduleRoutes, RetiredAndUnrealSchedulesAreRefusedAndNothingIsWritten) {
  const std::string retired = "This is the retired fire-once schedule shape";
  const std::string unreal = "A number in this schedule is not a real number (Infinity or NaN).";
  const struct {
    std::string body, refusal;
  } cases[] = {
      {R"({"days": [1, 3, 5], "career_runs": 2})", retired},
      {R"({"run_once": false})", retired},
      {R"({"after": null})", retired},
      {R"({"enabled": true})", retired},
      {R"({"days": {"mon": {"windows": [{"s": "08:00", "e": NaN}]}}})", unreal},
      {R"({"master": true, "interrupt_threshold_min": -Infinity})", unreal},
      {R"({"run_once": 1, "days": {"mon": {"on": NaN}}})", retired},
  };
  for (const auto& [body, refusal] : cases) {
    const Answer answer = post("/api/schedule", body);
    EXPECT_EQ(answer.status, 200) << body;
    EXPECT_EQ(answer.json["success"], false) << body;
    EXPECT_THAT(answer.json["detail"].text(), testing::StartsWith(refusal)) << body;
  }
  EXPECT_EQ(post("/api/schedule", "[]").status, 422);
  EXPECT_EQ(post("/api/schedule", "").status, 422);
  EXPECT_FALSE(path_exists(config_file()));

  EXPECT_EQ(post("/api/schedule", R"({"enabled": true, "master": false})").json["success"], true);
  EXPECT_EQ(post("/api/schedule", "{}").json["schedule"]["master"], false);
}

TEST_F(ScheduleRoutes, AScheduleThatCannotBeWrittenIsRefusedAndTheOldOneStays) {
  save(kMondayMorning);
  {
    const FileFailure full_disk(platform::FileStep::Write, ENOSPC);
    const Answer answer = save(R"({"master": false})"_json);
    EXPECT_EQ(answer.json["success"], false);
    EXPECT_THAT(answer.json["detail"].text(),
                testing::StartsWith("Could not save the schedule to disk: "));
  }
  EXPECT_TRUE(log.contains("Schedule save failed to persist: "));
  EXPECT_EQ(get("/api/schedule")["master"], true);
}

TEST_F(ScheduleRoutes, ASaveLiftsOnlyTheHoldOnARetriedStart) {
  EXPECT_EQ(save(kMondayMorning).json["success"], true);  // nothing to lift yet

  schedule::ScheduleRuntime& runtime = publish_runtime();
  runtime.replace(R"({"note": "Start failed 3 times", "start_retry_at": "2025-06-16T09:05:00",
                      "consecutive_start_fails": 3})"_json);
  save(kMondayMorning);
  EXPECT_EQ(runtime.snapshot(), R"({"note": "Start failed 3 times",
                                    "consecutive_start_fails": 3})"_json);
}

TEST_F(ScheduleRoutes, TheStatusSaysWhenTheSchedulerHasNotStarted) {
  save(kMondayMorning);
  host.stop_after_career = true;
  EXPECT_EQ(json_dumps(get("/api/schedule/status")),
            json_dumps(R"({"armed": true, "mode": "unknown",
                "note": "the scheduler thread has not started yet", "success": true,
                "next_boundary": null, "soft_stop": true, "loop_active": false,
                "tick_seconds": 30})"_json));
}

TEST_F(ScheduleRoutes, TheStatusRelaysTheSchedulersState) {
  schedule::ScheduleRuntime& runtime = publish_runtime();
  runtime.replace(R"({"note": null, "loop_owned": 1, "breaks": [[1, 2], [3, 4]],
                      "consecutive_start_fails": "2", "last_tick": "2025-06-16T08:59:30"})"_json);

  const DynValue paused = get("/api/schedule/status");
  EXPECT_EQ(paused["armed"], false);
  EXPECT_EQ(paused["mode"], "paused");
  EXPECT_EQ(paused["window"], DynValue());
  EXPECT_EQ(paused["next_boundary"], DynValue());

  save(kMondayMorning);
  const DynValue running = get("/api/schedule/status");
  EXPECT_EQ(running["mode"], "running");
  EXPECT_EQ(running["next_boundary"], "Mon 16 Jun, 10:00");
  EXPECT_EQ(running["loop_owned"], true);
  EXPECT_EQ(running["note"], "");
  EXPECT_EQ(running["breaks_planned"], 2);
  EXPECT_EQ(running["consecutive_start_fails"], 2);
  EXPECT_EQ(running["last_tick"], "2025-06-16T08:59:30");
  EXPECT_EQ(running["tick_seconds"], 30);
}

// Templates.

class ScheduleTemplates : public ScheduleRoutes {
 protected:
  Answer save_template(std::string_view name) const {
    return client.post("/api/schedule/templates/save", {{"name", name}});
  }
  Answer load_template(std::string_view name) const {
    return client.post("/api/schedule/templates/load", {{"name", name}});
  }
  Answer delete_template(std::string_view name) const {
    return client.post("/api/schedule/templates/delete", {{"name", name}});
  }
  DynValue listed_names() const {
    const DynValue list = get("/api/schedule/templates");
    DynArray names;
    for (const DynValue& summary : list["templates"].items()) names.push_back(summary["name"]);
    return names;
  }
  DynValue stored_names() const {
    const DynValue file = stored(templates_file());
    DynArray names;
    for (const DynEntry& entry : file["templates"].members()) names.emplace_back(entry.key);
    return names;
  }
};

TEST_F(ScheduleTemplates, AGridSavedAsATemplateIsListedAndLoadsBackIntoTheSchedule) {
  save(kMondayMorning);
  EXPECT_EQ(save_template(" \t Weekdays  ").json, R"({"success": true, "name": "Weekdays"})"_json);
  EXPECT_EQ(json_dumps(get("/api/schedule/templates")),
            json_dumps(R"({"success": true, "templates": [{"name": "Weekdays",
                "saved_at": "2025-06-15T15:06:40Z", "days_on": 1, "windows": 1}]})"_json));

  save(R"({"master": true, "long_grind": false})"_json);
  const Answer loaded = load_template("Weekdays ");
  EXPECT_EQ(loaded.json["success"], true);
  EXPECT_EQ(loaded.json["schedule"], stored(config_file()));
  EXPECT_EQ(loaded.json["schedule"]["long_grind"], false);
  EXPECT_EQ(loaded.json["schedule"]["days"], stored(config_file())["days"]);
  EXPECT_EQ(get("/api/schedule")["days"]["mon"]["windows"][0]["preset"], "Fast");
  EXPECT_TRUE(log.contains("Schedule timeslots loaded from template 'Weekdays '."));
}

TEST_F(ScheduleTemplates, NamesAreListedInByteOrderAndKeepTheirPlaceWhenSavedAgain) {
  for (const char* name : {"b", "B", "a", "ab", "abc"}) save_template(name);
  EXPECT_EQ(listed_names(), R"(["B", "a", "ab", "abc", "b"])"_json);

  clock.advance(60);
  save_template("B");
  EXPECT_EQ(stored_names(), R"(["b", "B", "a", "ab", "abc"])"_json);
  EXPECT_EQ(stored(templates_file())["templates"]["B"]["saved_at"], "2025-06-15T15:07:40Z");

  EXPECT_EQ(delete_template(" ab").json, R"({"success": true, "name": " ab"})"_json);
  EXPECT_EQ(stored_names(), R"(["b", "B", "a", "abc"])"_json);
  EXPECT_EQ(stored(templates_file()).size(), 1);
}

TEST_F(ScheduleTemplates, UnknownAndUnusableTemplatesAreRefusedByName) {
  EXPECT_EQ(load_template(" x ").json["detail"], "No template named ' x '");
  EXPECT_EQ(delete_template("").json["detail"], "No template named ''");
  EXPECT_FALSE(path_exists(templates_file()));
  EXPECT_EQ(save_template(" \u3000").json["detail"], "template name required");
  EXPECT_EQ(client.post("/api/schedule/templates/save").json["detail"], "template name required");

  write_text_file(templates_file(), R"({"templates": {"old": {"days": [], "saved_at": 0}}})");
  EXPECT_EQ(load_template("old").json["detail"], "No template named 'old'");
  EXPECT_EQ(delete_template("old").json["success"], true);
}

TEST_F(ScheduleTemplates, HandEditedEntriesAreCountedLenientlyOrFailTheList) {
  write_text_file(templates_file(), R"({"templates": {
      "empty": null,
      "odd": {"saved_at": 5, "days": {"x": {"on": 1, "windows": "abc"}, "y": false, "z": {}}}}})");
  EXPECT_EQ(json_dumps(get("/api/schedule/templates")["templates"]),
            json_dumps(R"([{"name": "empty", "saved_at": "", "days_on": 0, "windows": 0},
                {"name": "odd", "saved_at": 5, "days_on": 1, "windows": 3}])"_json));

  for (const char* broken : {R"({"days": {"x": {"windows": 2}}})", R"({"days": [{"on": true}]})"}) {
    write_text_file(templates_file(), fmt::format(R"({{"templates": {{"t": {}}}}})", broken));
    EXPECT_EQ(client.get("/api/schedule/templates").status, 500) << broken;
  }
}

TEST_F(ScheduleTemplates, AMisshapenTemplatesFileIsMovedAsideAndTheSaveRefused) {
  write_text_file(templates_file(), "[1, 2]");
  EXPECT_EQ(get("/api/schedule/templates")["templates"], DynArray{});
  EXPECT_EQ(load_template("x").json["detail"], "No template named 'x'");
  EXPECT_TRUE(path_exists(templates_file()));

  const Answer refused = save_template("Weekdays");
  EXPECT_THAT(refused.json["detail"].text(),
              testing::AllOf(testing::StartsWith("the saved templates could not be read ("),
                             testing::HasSubstr("is not a JSON object - moved aside"),
                             testing::EndsWith("); nothing was changed")));
  EXPECT_FALSE(path_exists(templates_file()));
  EXPECT_EQ(save_template("Weekdays").json["success"], true);
}

TEST_F(ScheduleTemplates, TemplatesThatCannotBeWrittenAreRefusedAndTheFileStays) {
  save_template("Kept");
  const std::string before = read_text_file(templates_file());
  {
    const FileFailure full_disk(platform::FileStep::Write, ENOSPC);
    for (const Answer& answer : {save_template("New"), delete_template("Kept")}) {
      EXPECT_EQ(answer.json["success"], false);
      EXPECT_THAT(answer.json["detail"].text(),
                  testing::StartsWith("Could not save the templates to disk: "));
    }
    EXPECT_THAT(load_template("Kept").json["detail"].text(),
                testing::StartsWith("Could not save the schedule to disk: "));
  }
  EXPECT_EQ(read_text_file(templates_file()), before);
  EXPECT_FALSE(path_exists(config_file()));
}

}  // namespace
}  // namespace velmor::web
