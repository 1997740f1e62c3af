/*
 * Checks how the raw status of independent training becomes the section and the block that the
 * interface shows. The section works out the phase, session times, label and trainee name from
 * whatever fields the status has, filling gaps with fallbacks. The block always starts with the
 * same few fields and takes in the section while the runner is running. Time and name lookup are
 * passed in, so results depend only on the status.
 */
#include "control/status/it_status_block.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::control {
namespace {

constexpr double kNow = 1'750'000'000;

std::string no_name(i64) { return "Alpha"; }

DynValue section_of(const DynValue& status) { return ui2_it_section(status, kNow, no_name); }

TEST(ItStatusSection, ThePhaseComesFromThePhaseWordThenParkedThenTheState) {
  // A known phase word wins even over parked. The unknown word "odd" is ignored, so the state
  // "finished" decides and gives "collecting". Parked comes before the state, and an idle or
  // absent state reads as "starting".
  const struct {
    const char* status;
    const char* phase;
  } cases[] = {
      {R"({"phase": "banking", "parked": true})", "banking"},
      {R"({"phase": "odd", "state": "finished"})", "collecting"},
      {R"({"parked": true, "state": "running"})", "parked"},
      {R"({"state": "unknown"})", "checking"},
      {R"({"state": "idle"})", "starting"},
      {"{}", "starting"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(section_of(json_loads_value(row.status))["phase"], row.phase) << row.status;
  }
}

TEST(ItStatusSection, ARunningSessionsClockIsMendedFromTheWaitAndItsLength) {
  const i64 now = static_cast<i64>(kNow);
  // No end time is given, so the wait's end, 120 seconds ahead, stands in for it. This needs a
  // learned clock offset; without one the end stays 0.
  DynValue status =
      DynObject{{"state", "running"}, {"clock_offset_learned", true}, {"wait_until", now + 120}};
  EXPECT_EQ(section_of(status)["session_ends_at"], DynValue(now + 120));
  status.set("clock_offset_learned", false);
  EXPECT_EQ(section_of(status)["session_ends_at"], DynValue(0));
  // An end time in the status is kept as it is, though it is 30 seconds past and the offset is not
  // learned.
  status.set("session_ends_at", now - 30);
  EXPECT_EQ(section_of(status)["session_ends_at"], DynValue(now - 30));

  // A length of 0 is replaced by 3000 seconds, so a session ending at now + 1000 began at now -
  // 2000.
  status = DynObject{{"state", "running"}, {"session_ends_at", now + 1000}, {"session_seconds", 0}};
  const DynValue section = section_of(status);
  EXPECT_EQ(section["session_started_at"], DynValue(now + 1000 - 3000));
  EXPECT_EQ(section["session_seconds"], DynValue(3000));
}

TEST(ItStatusSection, TheLabelCountsTheSessionsOfTheRun) {
  DynValue status = R"({"state": "running", "sessions_done_before": 2, "sessions_completed": 1,
                        "sessions_target": 10, "card_id": 100101, "scenario_id": 1,
                        "agenda": {"race_source": "velmor", "skills": [], "ground": "", "focus": "Stamina", "detail": 1}})"_json;
  DynValue section = section_of(status);
  // 2 earlier sessions and 1 completed make 3, and the running one is the fourth. When idle, the
  // number stays at 3 and the label is empty.
  EXPECT_EQ(section["session_number"], DynValue(4));
  EXPECT_EQ(section["session_label"], "Session 4 of 10");
  EXPECT_EQ(section["trainee"], "Alpha");
  // The empty ground, the focus and the detail are left out of the agenda, while the empty skills
  // list stays. The focus moves up to the section.
  EXPECT_EQ(json_dumps(section["agenda"]), R"({"race_source":"velmor","skills":[]})");
  EXPECT_EQ(section["focus"], "Stamina");
  status.set("state", "idle");
  section = section_of(status);
  EXPECT_EQ(section["session_number"], DynValue(3));
  EXPECT_EQ(section["session_label"], "");
}

TEST(ItStatusBlock, RunningAddsTheSectionAndEndsAtKeepsItsPlace) {
  const DynValue status =
      R"({"state": "running", "message": "Waiting", "session_ends_at": 5})"_json;
  EXPECT_EQ(json_dumps(ui2_it_block(status, false, nullptr)),
            R"({"running":false,"state":"running","message":"Waiting","sessions_completed":0,)"
            R"("session_ends_at":5})");
  EXPECT_EQ(
      json_dumps(ui2_it_block(DynValue(), false, nullptr)),
      R"({"running":false,"state":"","message":"","sessions_completed":0,"session_ends_at":0})");
  const DynValue section = section_of(status);
  const DynObject block = ui2_it_block(status, true, &section);
  // The section also carries an end time, but merging it must not move the key from its fifth
  // place.
  EXPECT_EQ(block.begin()[4].key, "session_ends_at");
  EXPECT_EQ(block["phase"], "running");
  // A card id that is no number raises an error instead of being read as 0.
  EXPECT_EQ(error_of([&] { section_of(R"({"card_id": "x"})"_json); }),
            "ValueError: invalid literal for int() with base 10: 'x'");
}

}  // namespace
}  // namespace velmor::control
