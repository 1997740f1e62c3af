/*
 * Tests what follows an accepted start, along with the helpers around borrowing. The agenda asked
 * for is compared with the one the game took, and the difference goes into log lines, hooks, the
 * shared status and the learned clock offset. Accepted owns everything an env points to and
 * collects what the hooks report, so each test reads its results there. The remaining tests cover
 * reading the offset file, thinning out repeated borrow lines and filtering cards for a test
 * start.
 */
#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/agenda_races.h"
#include "activities/independent_training/start/borrow_step.h"
#include "activities/independent_training/start/clock_offset.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

struct Accepted {
  ItRunnerHandle handle;
  std::vector<std::string> lines;
  // Holds one entry per call of the hook, so an empty set of races can be told apart from no call
  // at all.
  std::vector<RaceKeys> marks;
  std::optional<DynValue> summary;
  std::optional<i64> noted;
  double offset = 0;
  bool learned = false;
  data::RaceTables races;

  Accepted() {
    handle.clock = std::make_shared<ManualClock>();
    // Program 6 is the race that the trimmed agenda below lacks. It needs a row here so that the
    // log can call it by its name.
    races.meta_rows = {{.id = 1, .name = "Lark Cup", .program_id = 6, .turn = 30}};
  }
  // The env works on this object's handle, offset and learned flag and its hooks capture this, so
  // it must not outlive the Accepted it came from.
  ItAcceptedEnv env(std::optional<Path> file = std::nullopt) {
    return {.handle = handle,
            .log = {.line = [this](std::string_view text) { lines.emplace_back(text); }},
            .races = &races,
            .note_accepted_cost = [this](i64 cost) { noted = cost; },
            .refused_races_hook = [this](const RaceKeys& keys) { marks.push_back(keys); },
            .agenda_hook = [this](const DynValue& value) { summary = value; },
            .clock_offset = offset,
            .clock_offset_learned = learned,
            .clock_offset_file = std::move(file)};
  }
};

// Three races are asked for, and program 9 is also an objective, so one counts as an objective and
// the other two as the user's own. The known cost of 30 is the figure a differing real cost is
// compared with.
ItStartPlan asked_plan() {
  ItStartPlan plan;
  plan.race_array = R"([{"year": 2, "program_id": 5}, {"year": 2, "program_id": 6},
                        {"year": 3, "program_id": 9}])"_json.items();
  plan.objective_races = R"([{"year": 3, "program_id": 9}])"_json.items();
  plan.known_tp_cost = 30;
  plan.payload = R"({"start_chara": {"card_id": 100101, "scenario_id": 1}})"_json;
  return plan;
}

TEST(AcceptedStart, ATrimmedAgendaIsExplainedMarkedAndPlanned) {
  Accepted accepted;
  TempFolder folder;
  ItAcceptedEnv env = accepted.env(folder / "offset.json");
  // This is the agenda the game accepted. Against the plan it lacks just year 2, program 6, which
  // is the key expected in marks.
  const DynValue shape =
      R"({"race_array": [{"year": 2, "program_id": 5}, {"year": 3, "program_id": 9}]})"_json;
  // The servertime is text with spaces around it and must still be read as a number; it comes back
  // as "at" in the summary.
  const DynValue reply = R"({"data_headers": {"servertime": " 1750000000 "},
      "data": {"progress_info": {"start_time": "2025-06-15 16:06:40", "end_time": "2025-06-15 16:56:40"}}})"_json;
  // A cost of 60 is passed while the plan knows 30, which produces the log line about the price
  // and the call that notes the new cost.
  const ItStartResult result = it_agenda_races(env, asked_plan(), shape, 60, reply, DynObject{});
  EXPECT_TRUE(result.started);
  EXPECT_EQ(accepted.noted, 60);
  EXPECT_EQ(accepted.marks, (std::vector<RaceKeys>{{{2, 6}}}));
  EXPECT_THAT(accepted.lines, testing::Contains(testing::StartsWith(
                                  "The game refused the Agenda over exactly one race: Lark Cup. "
                                  "This session runs the other 2.")));
  EXPECT_THAT(accepted.lines,
              testing::Contains("Independent Training costs 60 TP right now, not 30."));
  // Copies the agenda out within one expression, so the lock is released before the checks run.
  const ItPlan plan = accepted.handle.status->lock()->agenda;
  EXPECT_EQ(plan.races_requested, 3);
  EXPECT_EQ(plan.races_accepted, 2);
  EXPECT_EQ(plan.tp, 60);
  ASSERT_TRUE(accepted.summary);
  // The total of 2 is one objective (program 9) plus one race of the user's (program 5). Asked
  // stays at 3, and trimmed is true because the two numbers differ.
  EXPECT_EQ(json_dumps(*accepted.summary),
            R"({"total":2,"objectives":1,"yours":1,"fill_g1":0,"fill_other":0,"fill_kind":"",)"
            R"("asked":3,"trimmed":true,"card_id":100101,"at":1750000000.0,"support_card":0,)"
            R"("scenario_id":1})");
  // The start time is read as local time; whatever the zone, the offset is learned and saved.
  EXPECT_TRUE(accepted.learned);
  EXPECT_EQ(it_clock_offset_read(folder / "offset.json"), accepted.offset);
  // The end time in the reply is on the server's clock; taking the offset away converts it to the
  // local one. The same offset must be in the file, or a later run would shift its times
  // differently.
  EXPECT_EQ(accepted.handle.status->lock()->session_ends_at,
            *it_server_time_parse(DynValue("2025-06-15 16:56:40")) - accepted.offset);
}

// Without a numeric servertime there is nothing to compare the start time with, so the earlier
// offset of 7 stays and is not marked as learned. The agenda was taken whole, yet the hook for
// refused races is still called, with an empty set.
TEST(AcceptedStart, AServertimeThatIsNoNumberLeavesTheOffset) {
  Accepted accepted;
  accepted.offset = 7;
  ItAcceptedEnv env = accepted.env();
  const DynValue reply = R"({"data_headers": {"servertime": "soon"},
      "data": {"progress_info": {"start_time": "2025-06-15 16:06:40"}}})"_json;
  it_agenda_races(env, asked_plan(), DynObject{{"race_array", asked_plan().race_array}}, 30, reply,
                  DynObject{});
  EXPECT_EQ(accepted.offset, 7);
  EXPECT_FALSE(accepted.learned);
  EXPECT_EQ(accepted.marks, (std::vector<RaceKeys>{{}}));
  EXPECT_EQ(accepted.lines.back(), "Independent Training started.");
}

// A byte order mark, spaces in a numeric string and true (read as 1.0) are accepted. Null, a
// second object after the first, an array and empty text give no offset, just like a missing file,
// so a damaged file cannot pass for an offset of 0.
TEST(ClockOffsetFile, OnlyAnObjectWithAUsableOffsetIsRead) {
  TempFolder folder;
  const struct {
    std::string text;
    std::optional<double> offset;
  } cases[] = {
      {R"({"offset": -3.25})", -3.25},
      {"\xEF\xBB\xBF{\"offset\": -3.25}\n", -3.25},
      {R"({"offset": " 12.5 "})", 12.5},
      {R"({"offset": true})", 1.0},
      {R"({"offset": null})", {}},
      {R"({"offset": 1}{"offset": 2})", {}},
      {"[]", {}},
      {"", {}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(it_clock_offset_read(folder.write("offset.json", row.text)), row.offset) << row.text;
  }
  EXPECT_FALSE(it_clock_offset_read(folder / "missing.json"));
}

TEST(BorrowLogFilter, RepeatedBorrowLinesBecomeProgressLines) {
  std::vector<std::string> passed;
  ItBorrowLogFilter filter(true, [&](const std::string& line) { passed.push_back(line); });
  // Of 100 equal lines the first passes unchanged. The others are swallowed, except that the 10th,
  // 50th and 100th are replaced by a progress line; the count includes the first one.
  for (int i = 0; i < 100; ++i) filter("Borrowed support card A: reason.");
  filter("Borrowed support card B: reason.");
  filter("Other line");
  EXPECT_EQ(passed, (std::vector<std::string>{
                        "Borrowed support card A: reason.",
                        "Still searching for a start the game accepts - 10 attempts so far (the "
                        "support card is re-borrowed on each).",
                        "Still searching for a start the game accepts - 50 attempts so far (the "
                        "support card is re-borrowed on each).",
                        "Still searching for a start the game accepts - 100 attempts so far (the "
                        "support card is re-borrowed on each).",
                        "Borrowed support card B: reason.", "Other line"}));
}

// 30010 is refused because it is the excluded card and 20020 because of its rarity, which leaves
// 30020. With no card to exclude, the result itself tests false, so a caller has to check it
// before calling it.
TEST(BorrowFilter, ATestStartRefusesTheExcludedCardAndAnythingBelowSsr) {
  const auto filter = it_borrow_filter(nullptr, DynObject{}, 30010);
  EXPECT_FALSE(filter(30010));
  EXPECT_FALSE(filter(20020));
  EXPECT_TRUE(filter(30020));
  EXPECT_FALSE(it_borrow_filter(nullptr, DynObject{}, 0));
}

}  // namespace
}  // namespace velmor::activities
