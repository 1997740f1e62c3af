/*
 * Tests how a finished career becomes a webhook message: the ping line that may mention a user,
 * and the full message with its embed, content line and run record. Facts come from the prepared
 * input and from the fake host, and the host's list of look-ups shows which source was used. The
 * ping and the summary share one content text, with the ping in front. Errors in a spark list are
 * absorbed, while a bad deck record or rank score stops the build.
 */
#include "services/reports/report_message.h"
#include "core/json/json.h"
#include "services/reports/career_pings.h"
#include "support/support.h"
#include "tests/services/reports/report_host_fake.h"

namespace velmor::services {
namespace {

// Turns on both conditions without a spark filter, so the default choice of categories applies.
constexpr std::string_view kBothPings =
    R"({"spark_3star": {"enabled": true}, "personal_best": {"enabled": true}})";

TEST(PingFragment, MentionsTheUserForThreeStarSparksAndAPersonalBest) {
  FakeReportHost host;
  host.pings = json_loads_value(kBothPings);
  // Only the digits are kept, which makes this user 1234.
  host.ping_user = " 12-34 ";
  // Stars given as the text "3" count, but true does not reach three, so Power is left out. Luck
  // has enough stars, yet its category is neither stat nor aptitude. Categories are compared and
  // shown in lower case.
  const DynValue report = R"({"rank_score": 12345, "previous_best_score": 11900, "sparks": [
      {"name": "Speed", "stars": 3, "category": "Stat"}, {"name": "Turf", "stars": "3",
       "category": "aptitude"}, {"name": "Luck", "stars": 3, "category": "unique"},
      {"name": "Power", "stars": true, "category": "stat"}]})"_json;
  EXPECT_EQ(
      DynValue(*ping_fragment(report, host)),
      R"({"content": "<@1234>  3★ stat/aptitude spark: Speed (stat), Turf (aptitude) · Personal best: 12,345 beats 11,900",
                "allowed_mentions": {"parse": ["users"]}})"_json);
}

TEST(PingFragment, AFilterPicksSparksByNameOrCategory) {
  FakeReportHost host;
  // Filter words are trimmed and matched without case against the name or the category.
  host.pings = R"({"spark_3star": {"enabled": true, "spark_filter": [" UNIQUE ", "speed"]}})"_json;
  host.ping_user = "42";
  // A filter takes the place of the default categories, so Speed passes by name though it is a
  // skill. Four stars are enough too, and "Spee" fails because a name must match in full.
  const DynValue report = R"({"sparks": [{"name": "Speed", "stars": 4, "category": "skill"},
      {"name": "Luck", "stars": 3, "category": "unique"}, {"name": "Spee", "stars": 3}]})"_json;
  EXPECT_EQ((*ping_fragment(report, host))["content"],
            DynValue("<@42>  3★ stat/aptitude spark: Speed (skill), Luck (unique)"));
}

TEST(PingFragment, StaysQuietWithoutALineOrAUser) {
  FakeReportHost host;
  EXPECT_FALSE(ping_fragment(R"({"rank_score": 500, "previous_best_score": 0})"_json, host));
  EXPECT_TRUE(host.asked.empty());  // no condition on: the user id is not read

  host.pings = json_loads_value(kBothPings);
  // No digits are left in this id, so there is nobody to mention and no ping, although 500 beats
  // 0.
  host.ping_user = "abc";
  EXPECT_FALSE(ping_fragment(R"({"rank_score": 500, "previous_best_score": 0})"_json, host));

  // A broken spark list drops its own line only.
  host.ping_user = "7";
  // The missing rank score reads as 0, which beats -10.
  EXPECT_EQ(
      (*ping_fragment(R"({"previous_best_score": -10, "sparks": [1]})"_json, host))["content"],
      DynValue("<@7>  Personal best: 0 beats -10"));
  // An equal score is no personal best.
  EXPECT_FALSE(ping_fragment(R"({"rank_score": 5, "previous_best_score": 5})"_json, host));
}

// A common starting point that returns a fresh value on each call, so a test can alter its copy.
// It leaves deck_record unset, which sends the builder to the host for the deck.
CareerReportInput career_input() {
  return {.report = R"({"card_id": 100101, "trainee": "Aoi", "rank_score": 2000, "fans": 5000,
                       "friend_card_id": 0})"_json,
          .career_summary = R"({"rank_score": 2000, "card_id": 0, "factor_ids": [1001]})"_json,
          .preset = "Main",
          .run = R"({"run_id": 9})"_json};
}

TEST(SparkNotices, BuildsTheBodyTheRunRecordAndWhatThePicturesComeFrom) {
  FakeReportHost host;
  // This card id differs from the report's 100101 on purpose: the message ends up with 100100 from
  // the deck record. The friend card is 0 in the report and 123 here, and 123 is used.
  host.deck = R"({"card_id": 100100, "deck": [30001], "friend_card_id": 123})"_json;
  host.refused = {"Gate Skill"};
  host.factors = R"([{"id": 1001, "name": "Speed", "stars": 3, "category": "stat"}])"_json;
  const SectionSwitches sections{{"summary", true}};
  const CareerReportMessage message =
      spark_notices(career_input(), host, nullptr, sections, 1.75e9);

  const DynValue& embed = message.payload["embeds"][0];
  EXPECT_EQ(embed["description"], DynValue("👤 **?** · **Aoi** · `?` · ? · L2000 2,000"));
  EXPECT_EQ(message.payload["content"], DynValue("Aoi banked - L2000 (2,000 pts) · 5,000 fans"));
  EXPECT_EQ(message.run_record["skills_refused"], R"(["Gate Skill"])"_json);
  EXPECT_EQ(message.run_record["sparks"][0]["name"], DynValue("Speed"));
  EXPECT_EQ(message.card_id, DynValue(100100));
  EXPECT_EQ(message.deck, R"([30001])"_json);
  EXPECT_EQ(message.friend_card_id, DynValue(123));
  // The run record reads the live deck record again, as the report did.
  EXPECT_EQ(host.asked, (std::vector<std::string>{"deck_record", "refused_skills",
                                                  "factor_details [1001]", "deck_record"}));
}

TEST(SparkNotices, APreparedInputKeepsItsOwnFactsAndShapesTheEmbed) {
  FakeReportHost host;
  CareerReportInput input = career_input();
  // A null that has been set still counts as a prepared deck record, so the host is asked for
  // neither the deck nor the refused skills.
  input.deck_record = DynValue();
  input.title = "Session banked";
  input.extra_fields = R"([{"name": "Extra", "value": "x", "inline": false}])"_json.items();
  const CareerReportMessage message = spark_notices(input, host, nullptr, std::nullopt, 0);
  const DynValue& embed = message.payload["embeds"][0];
  EXPECT_EQ(embed["title"], DynValue("Session banked"));
  EXPECT_EQ(embed["fields"].items().back()["name"], DynValue("Extra"));
  EXPECT_FALSE(message.payload.contains("content"));  // no settings: no summary line
  EXPECT_EQ(message.deck, DynValue(DynArray{}));
  EXPECT_EQ(message.friend_card_id, DynValue(0));
  // The look-up failed, so the run record tries it once more.
  EXPECT_EQ(host.asked,
            (std::vector<std::string>{"factor_details [1001]", "factor_details [1001]"}));
}

TEST(SparkNotices, FailsForABadDeckRecordOrRankScore) {
  FakeReportHost host;
  host.deck = R"([1])"_json;
  EXPECT_EQ(error_of([&] { spark_notices(career_input(), host, nullptr, std::nullopt, 0); }),
            "AttributeError: 'list' object has no attribute 'get'");
  // A null deck record is accepted, so the second failure comes from the rank score alone.
  host.deck = DynValue();
  CareerReportInput input = career_input();
  input.career_summary.set("rank_score", "abc");
  EXPECT_EQ(error_of([&] { spark_notices(input, host, nullptr, std::nullopt, 0); }),
            "ValueError: invalid literal for int() with base 10: 'abc'");
}

TEST(SparkNotices, TheSummaryFollowsThePingAndIsCutToTheMessageLimit) {
  FakeReportHost host;
  host.pings = json_loads_value(kBothPings);
  host.ping_user = "42";
  CareerReportInput input = career_input();
  input.report.set("previous_best_score", 100);
  // Long enough to push the text past 2000 characters. The cut falls within the run of a's, so the
  // text is plain ASCII and its byte size equals its length in characters.
  input.report.set("trainee", std::string(2100, 'a'));
  const CareerReportMessage message = spark_notices(input, host, nullptr, SectionSwitches{}, 0);
  const std::string& content = message.payload["content"].text();
  EXPECT_TRUE(content.starts_with("<@42>  Personal best: 2,000 beats 100 aaaa")) << content;
  EXPECT_EQ(content.size(), 2000u);
  EXPECT_EQ(message.payload["allowed_mentions"], R"({"parse": ["users"]})"_json);

  // An empty set of switches leaves the summary on, and false turns it off. This input has no
  // previous best score, so no ping adds content either.
  const CareerReportMessage quiet =
      spark_notices(career_input(), host, nullptr, SectionSwitches{{"summary", false}}, 0);
  EXPECT_FALSE(quiet.payload.contains("content"));
}

}  // namespace
}  // namespace velmor::services
