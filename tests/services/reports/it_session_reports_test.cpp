/*
 * Covers the two ways an Independent Training session is reported: turned into the input of an
 * ordinary career report, or built straight into its own webhook message. The summary path takes
 * names from the fake host and gives nothing when there is no career to describe. The message path
 * needs no host and fills gaps with defaults, so even an empty report produces an embed. Expected
 * symbols are mostly spelled as UTF-8 bytes.
 */
#include "services/reports/it_session_reports.h"

#include "support/support.h"
#include "tests/services/reports/report_host_fake.h"

namespace velmor::services {
namespace {

// Gives the field names in their order, so one comparison checks both which fields exist and how
// they are arranged.
DynValue fields_named(const DynValue& embed) {
  DynValue names = DynArray{};
  for (const DynValue& field : embed["fields"].items()) names.push(field["name"]);
  return names;
}

TEST(ItCareerSummary, ABankedSessionReportsLikeAFinishedCareer) {
  FakeReportHost host;
  // The 3000 seconds become 00:50:00, and the title takes its 3 from sessions_completed, not the 5
  // passed in.
  const auto input =
      it_career_summary(R"({"career_summary": {"card_id": 100101, "scenario_id": 4, "fans": 5000,
      "status": "x"}, "sessions_completed": 3, "session_seconds": 3000, "session_ends_at": 1750003000,
      "races_requested": 5, "races_accepted": 3, "race_source": "in-game", "focus": "Speed", "ground": "Turf",
      "run_id": "idle-77-1750003000", "deck_meta": {"deck": [1]}})"_json,
                        "Mile", 5, host);
  ASSERT_TRUE(input);
  // The report's status is overwritten with "banked", while the career summary beside it keeps the
  // original "x".
  EXPECT_EQ(input->report["status"], DynValue("banked"));
  // Status is the fourth key of the summary, index 3, and overwriting it must not move it to the
  // end.
  EXPECT_EQ(input->report.members().begin()[3].key, "status") << "an existing key keeps its place";
  EXPECT_EQ(input->report["trainee"], DynValue("Trainee 100101"));
  EXPECT_EQ(input->report["scenario_name"], DynValue("Scenario 4"));
  EXPECT_EQ(input->report["duration"], DynValue("00:50:00"));
  EXPECT_EQ(input->report["turn"], DynValue("?"));
  EXPECT_EQ(input->career_summary["status"], DynValue("x"));
  EXPECT_EQ(input->title, "\xF0\x9F\x8F\x81 Independent Training Banked \xE2\x80\x94 Session #3");
  ASSERT_EQ(input->extra_fields.size(), 2u);
  // The source "in-game" is worded as "from the game"; without a source the other report says
  // "from Velmor".
  EXPECT_EQ(input->extra_fields[0]["value"], DynValue("3 of 5 races run (from the game)"));
  EXPECT_EQ(input->extra_fields[1]["value"], DynValue("Focus Speed \xC2\xB7 turf"));
  EXPECT_TRUE(input->session_times->start_text);
  EXPECT_EQ(input->run["career_seconds"], DynValue(3000));
  EXPECT_EQ(*input->deck_record, R"({"deck": [1]})"_json);
}

TEST(ItCareerSummary, NothingWithoutASummaryAndAnErrorForBadFigures) {
  FakeReportHost host;
  // Missing, null, empty and zero summaries are all falsy, and the result is empty instead of an
  // error.
  for (const char* report : {"{}", R"({"career_summary": null})", R"({"career_summary": {}})",
                             R"({"career_summary": 0})"}) {
    // The literal operator is called by its full name because the text is a loop variable, which
    // cannot take a suffix.
    EXPECT_FALSE(it_career_summary(velmor::operator""_json(report, strlen(report)), "p", 1, host))
        << report;
  }
  EXPECT_THAT(error_of([&] {
                // With a summary present, an unreadable figure is an error and not a reason to
                // return nothing.
                it_career_summary(R"({"career_summary": {"a": 1}, "tp": "abc"})"_json, "p", 1,
                                  host);
              }),
              ::testing::HasSubstr("ValueError"));
  EXPECT_THAT(error_of([&] { it_career_summary(5, "p", 1, host); }),
              ::testing::HasSubstr("'int' object has no attribute 'get'"));
}

TEST(ItSessionReport, AnEmptyReportStillAnnouncesTheSession) {
  // An empty report leaves out grade, rank score and races, but still assumes a 50-minute session
  // and counts it as session 1.
  const DynValue message =
      it_session_report(DynObject{}, "Unknown", "Independent Training", ManualClock::kStart);
  const DynValue& embed = message["embeds"][size_t{0}];
  EXPECT_EQ(embed["title"],
            DynValue("\xF0\x9F\x8C\x99 Unknown \xE2\x80\x94 Independent Training banked"));
  EXPECT_EQ(embed["description"],
            DynValue("A 50-minute session finished and was collected automatically."));
  EXPECT_EQ(fields_named(embed),
            R"(["Trainee", "Scenario", "Session", "Fans", "Final stats", "Skills bought"])"_json);
  EXPECT_EQ(embed["fields"][size_t{5}]["value"], DynValue("none \xE2\x80\x94 no SP left"));
  EXPECT_EQ(embed["footer"]["text"],
            DynValue("Velmor \xC2\xB7 Independent Training \xC2\xB7 session #1"));
  EXPECT_EQ(embed["timestamp"], DynValue("2025-06-15T15:06:40Z"));
}

TEST(ItSessionReport, FiguresAndGrade) {
  // Stats may be numbers or text, and missing ones print as None. The negative length is rounded
  // down: -30 seconds over 60 is -0.5, which becomes -1 minute.
  const DynValue message =
      it_session_report(R"({"fans": 1000, "rank_score": 1234567, "grade": " 7 ",
      "skills_bought": 0, "skill_points": 1200, "speed": 1200, "stamina": "800", "races_requested": 4,
      "races_accepted": 2, "session_seconds": -30})"_json,
                        "Ann", "IT", ManualClock::kStart);
  const DynValue& embed = message["embeds"][size_t{0}];
  EXPECT_EQ(
      fields_named(embed),
      R"(["Trainee", "Scenario", "Session", "Fans", "Grade", "Rank score", "Final stats", "Skills bought", "Races"])"_json);
  EXPECT_NE(embed["fields"][size_t{4}]["value"], DynValue(" 7 "))
      << "a grade of digits gives way to the score's";
  EXPECT_EQ(embed["fields"][size_t{5}]["value"], DynValue("1,234,567"));
  EXPECT_EQ(embed["fields"][size_t{6}]["value"],
            DynValue("**SPD** 1200  \xC2\xB7  **STA** 800  \xC2\xB7  **PWR** None\n**GUT** None  "
                     "\xC2\xB7  **WIT** None"));
  EXPECT_EQ(embed["fields"][size_t{7}]["value"], DynValue("none \xE2\x80\x94 1,200 SP unspent"));
  EXPECT_EQ(embed["fields"][size_t{8}]["value"], DynValue("2 of 4 run (from Velmor)"));
  EXPECT_EQ(embed["description"],
            DynValue("A -1-minute session finished and was collected automatically."));
}

}  // namespace
}  // namespace velmor::services
