/*
 * Checks how a finished report and its context become one history record, and that a report that
 * is not an object is refused.
 */
#include "services/history/it_run_record.h"

#include "support/support.h"

namespace velmor::services {
namespace {

TEST(ItRunRecord, FilesTheBankedReportAsAnIndependentRun) {
  // The name lookup is passed in as a function, so the test can show that it receives the card_id.
  const ItRunContext context{
      .stamp = "2025-06-15T15:06:40Z",
      .profile = "main",
      .account = "alt-1",
      .account_label = "Alt",
      .trainee_name_of = [](const DynValue& id) { return "Trainee " + py_str(id); }};
  const DynValue record =
      it_run_record_build(R"({"run_id": "idle-77-1000", "preset": "Mile", "scenario_id": 4,
      "card_id": 100101, "grade": "A", "rank_score": 9000, "fans": 5000, "session_seconds": 3000, "speed": 800,
      "skill_points": 20, "skills_bought": 3, "races_accepted": 9})"_json,
                          context);
  // Several fields change name: session_seconds becomes career_seconds, skills_bought becomes
  // skill_count and races_accepted becomes race_count. The loose speed moves into stats, where the
  // four absent values are null and not left out.
  EXPECT_EQ(record, R"({"ts": "2025-06-15T15:06:40Z", "run_id": "idle-77-1000", "profile": "main",
      "mode": "independent", "account": "alt-1", "account_label": "Alt", "preset": "Mile", "scenario_id": 4,
      "trainee": "Trainee 100101", "grade": "A", "rank_score": 9000, "fans": 5000, "career_seconds": 3000,
      "stats": {"speed": 800, "stamina": null, "power": null, "guts": null, "wiz": null}, "skill_points": 20,
      "skill_count": 3, "race_count": 9, "card_id": 100101})"_json);
  // The place of "mode" is checked by itself: fourth, after ts, run_id and profile.
  EXPECT_EQ(record.members().begin()[3].key, "mode");
  EXPECT_THAT(error_of([&] { it_run_record_build(5, context); }),
              ::testing::HasSubstr("has no attribute 'get'"));
}

}  // namespace
}  // namespace velmor::services
