/*
 * Pins down how a run's settings are built from the request, the stored settings, a preset copy
 * and the account, and how the finish and setup hooks of a run behave. Several settings tests
 * compare serialised JSON, so key order counts as well as values. The hook test logs callbacks as
 * they are called to prove their order.
 */
#include "web/independent_training/it_run_settings.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::web {
namespace {

// The preset's focus of 3 and the account's 17 points are fixed, so a test sees which input a
// result came from.
DynValue settings_of(const DynValue& request, const DynValue& stored = DynObject{}) {
  return it_run_settings_build(
      {.preset_name = "",
       .request = request,
       .settings = stored,
       .preset_copy =
           [](const DynValue&) { return DynValue(R"({"auto_training_focus": 3})"_json); },
       .account = R"({"succession_rank_point": 17})"_json});
}

TEST(ItRunSettings, TheRequestsOptionsLandInThePresetCopy) {
  // true counts as 1, both as a focus and in the list, where 0 and -1 are dropped. "Game" does not
  // match "game", so the source falls to "velmor".
  const DynValue settings = settings_of(
      R"({"focus": true, "source": "Game", "fill_g1_races": true, "it_fan_exclude": [3, 0, -1, true, 7]})"_json);
  EXPECT_EQ(
      json_dumps(settings),
      R"({"auto_training_focus":1,"_focus_is_explicit":true,"auto_training_source":"velmor",)"
      R"("_fill_g1_races":true,"_fan_farm":false,"_fan_fill":false,"_fan_fill_exclude":[3,1,7],)"
      R"("_succession_point_hint":17})");
  // No focus keeps the preset's; a stored exclusion list stands in for the request's.
  const DynValue kept =
      settings_of(R"({"focus": 0, "source": "game"})"_json, R"({"it_fan_exclude": [4, "5"]})"_json);
  EXPECT_EQ(kept["auto_training_focus"], DynValue(3));
  EXPECT_FALSE(kept.contains("_focus_is_explicit"));
  EXPECT_EQ(kept["auto_training_source"], "game");
  EXPECT_EQ(json_dumps(kept["_fan_fill_exclude"]), "[4,5]");
  EXPECT_EQ(json_dumps(settings_of(DynObject{})["_fan_fill_exclude"]), "[]");
}

TEST(ItRunSettings, TheFanFillViewReadsTheTopLevelBeforeTheDashboardsCopy) {
  // A null at the top level still hides the ui2 list. Text is read one character at a time, and
  // repeats, words and negatives are dropped.
  const struct {
    const char* settings;
    const char* exclude;
  } cases[] = {
      {"{}", "[]"},
      {R"({"ui2": {"it_fan_exclude": [9]}})", "[9]"},
      {R"({"it_fan_exclude": null, "ui2": {"it_fan_exclude": [9]}})", "[]"},
      {R"({"it_fan_exclude": "123"})", "[1,2,3]"},
      {R"({"it_fan_exclude": [5, 5, "x", -2, 6]})", "[5,6]"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(json_dumps(it_fan_fill_settings(json_loads_value(row.settings))["it_fan_exclude"]),
              row.exclude)
        << row.settings;
  }
  EXPECT_EQ(error_of([] { it_fan_fill_settings(R"({"it_fan_exclude": 5})"_json); }),
            "TypeError: 'int' object is not iterable");
}

TEST(ItRunSpec, TheFinishHookFilesTheCareerUnderThePresetAndStopsOnTheLoopsWord) {
  std::vector<std::string> calls;
  auto hooks = std::make_shared<ItRunHooks>();
  hooks->record = [&](DynValue info) -> std::optional<std::string> {
    calls.push_back("record " + json_dumps(info));
    return std::nullopt;
  };
  hooks->loop_verdict = [](const DynValue&) { return DynValue("stop"); };
  hooks->loop_stop = [&] { calls.push_back("loop stop"); };
  hooks->runner_stop = [&] { calls.push_back("runner stop"); };
  hooks->report = [&](const DynValue&, const std::string& preset, i64 max) {
    calls.push_back(fmt::format("report {} {}", preset, max));
  };
  const activities::ItRunSpec spec =
      it_run_spec_build(hooks, std::nullopt, DynObject{}, "Sprint", R"({"max_sessions": -5})"_json);
  // The negative maximum becomes 0 for the run, while the report below still gets -5.
  EXPECT_EQ(spec.max_sessions, 0);
  EXPECT_EQ(spec.finish_hook(DynValue()), std::nullopt);
  EXPECT_EQ(calls, (std::vector<std::string>{R"(record {"preset":"Sprint"})", "loop stop",
                                             "runner stop", "report Sprint -5"}));
  // A value that cannot take the preset name comes back as error text rather than an exception.
  EXPECT_EQ(spec.finish_hook(DynValue(3)), "'int' object has no attribute 'setdefault'");
  // The spec does not keep the hooks alive: once this last owner is gone, both hooks answer with
  // an error.
  hooks.reset();
  EXPECT_EQ(spec.finish_hook(DynObject{}), "the app is shutting down");
  EXPECT_EQ(spec.setup_hook().error_text, "the app is shutting down");
}

}  // namespace
}  // namespace velmor::web
