/*
 * Feeds career reports, written as JSON, to career_report_embed and compares the embed and the
 * tallies that come back. The input adds what the report lacks: grade label, daily fans, session
 * times and a catalog of names and G1 ids. A report without a card and stats gives a short form
 * with no tallies, a report with a card the full form with optional fields for racing, deck,
 * skills and daily fans. Most tests pick one field by name and check its exact text, including
 * what stands in for missing or odd values.
 */
#include "services/reports/career_embed.h"

#include "core/json/json.h"
#include "core/text/text.h"
#include "support/support.h"

namespace velmor::services {
namespace {

DynValue names_of(const DynValue& embed) {
  DynArray names;
  for (const DynValue& field : embed["fields"].items()) names.push_back(field["name"]);
  return names;
}

// The value of a field, without the spacer line that the last one ends with.
DynValue field_named(const DynValue& embed, std::string_view name) {
  for (const DynValue& field : embed["fields"].items()) {
    if (field["name"] != DynValue(name)) continue;
    // The reference points into the embed, so it is valid as long as the caller keeps that alive.
    const std::string& value = field["value"].text();
    // Without a spacer, find gives npos and substr returns the whole value.
    return value.substr(0, value.find("\n⠀"));
  }
  // A missing field gives null, which equals no expected text, so the comparison in the test
  // fails.
  return nullptr;
}

// The timestamp is in seconds since 1970 and comes out as 2025-06-15T15:06:40Z in the full form.
CareerEmbedInput plain_input() { return {.icon_file = "webhook-logo.png", .timestamp = 1.75e9}; }

// Card 1001 is the single named card; other ids are shown as Card and their number. The two sets
// hold the G1 ids by which race results and saddles are counted.
std::shared_ptr<const ReportCatalog> catalog_of(IntSet programs, IntSet saddles) {
  return std::make_shared<const ReportCatalog>(
      ReportCatalog{.skill_names = NameTable{},
                    .card_names = NameTable{{1001, "Lucky Hat"}},
                    .g1_program_ids = std::move(programs),
                    .g1_saddle_ids = std::move(saddles)});
}

TEST(CareerReportEmbed, ShortFormWithoutACardOrStats) {
  // Null and missing are told apart: a null runs_completed is printed as None, a missing start
  // time as a question mark. A negative total_runs stands for no limit and shows as ∞.
  const CareerEmbedResult result = career_report_embed(
      R"({"runs_completed": null, "total_runs": -2, "fans": 1234, "stats": {}})"_json,
      plain_input());
  EXPECT_FALSE(result.tallies);
  EXPECT_EQ(result.embed, R"({"title": "🏁 Run None/∞ Completed", "color": 15254633,
      "fields": [{"name": "Preset", "value": "?", "inline": true},
                 {"name": "Fans", "value": "1,234\n**Σ** 0", "inline": true},
                 {"name": "Run Time", "value": "00:00:00", "inline": true},
                 {"name": "Session Start", "value": "?", "inline": true},
                 {"name": "Session Runtime", "value": "?", "inline": true},
                 {"name": "Session End", "value": "in progress", "inline": true}],
      "thumbnail": {"url": "attachment://webhook-logo.png"},
      "footer": {"text": "Velmor", "icon_url": "attachment://webhook-logo.png"}})"_json);
}

TEST(CareerReportEmbed, FullFormDefaultsEveryMissingValue) {
  // The card_id alone selects the full form, since stats is as empty as in the short one. The
  // skill_point of 1234.0 is a float, not an integer, and is shown as a question mark.
  const CareerEmbedResult result = career_report_embed(
      R"({"card_id": 100101, "stats": {}, "skill_point": 1234.0})"_json, plain_input());
  const DynValue& embed = result.embed;
  EXPECT_EQ(embed["title"], DynValue("🏁 Career Finished — Run 0/∞"));
  EXPECT_EQ(embed["description"], DynValue("👤 **?** · **Unknown** · `?` · ?"));
  EXPECT_EQ(embed["timestamp"], DynValue("2025-06-15T15:06:40Z"));
  // Racing, deck, skills and daily fans are absent, because a field without data is left out; the
  // rest stay and show defaults.
  EXPECT_EQ(names_of(embed), R"(["Status", "Turn", "Duration", "Grade", "Career Fans",
      "Skill Point", "Skills bought", "Races", "Session Σ Fans", "Stat", "Session Start",
      "Session Runtime", "Session End"])"_json);
  EXPECT_EQ(field_named(embed, "Grade"), DynValue("**G** (0 pts)"));
  EXPECT_EQ(field_named(embed, "Skill Point"), DynValue("?"));
  EXPECT_EQ(field_named(embed, "Session End"), DynValue("in progress"));
  EXPECT_EQ(result.tallies->summary_line, "Career banked");
}

TEST(CareerReportEmbed, SummarisesTheCareerAndItsRaces) {
  CareerEmbedInput input = plain_input();
  input.grade_label = "UG2";
  input.daily_fans = 12000;
  // Races 501 and 502 are G1. The report has wins in 501 and 9 and a second place in 502, so one
  // G1 win out of two wins; the entry that is not an object is not counted as entered.
  input.catalog = catalog_of({501, 502}, {});
  // An empty start text is treated like a missing one and becomes a question mark.
  input.session_times = SessionTimes{.start_text = "", .runtime_text = "00:10:00"};
  const CareerEmbedResult result = career_report_embed(R"({"card_id": 100101, "trainee": "Aoi",
      "rank_score": 19700, "fans": 250000, "skills_bought": 1234,
      "stats": {"speed": 900, "wiz": null, "wit": 5},
      "race_results": [{"result_rank": 1, "program_id": 501}, {"result_rank": 1, "program_id": 9},
                       {"result_rank": 2, "program_id": 502}, "not a race"]})"_json,
                                                       input);
  const DynValue& embed = result.embed;
  // The key wiz is present, so its null wins over the 5 under wit and is printed as None; keys
  // that are missing altogether give a question mark.
  EXPECT_EQ(field_named(embed, "Stat"), DynValue("SPD 900 · STA ? · PWR ? · GUT ? · WIT None"));
  // Shown without a thousands separator, unlike the fans and points.
  EXPECT_EQ(field_named(embed, "Skills bought"), DynValue("1234"));
  EXPECT_EQ(field_named(embed, "Session Start"), DynValue("?"));
  EXPECT_EQ(field_named(embed, "📅 Daily Fans (resets at the daily game reset)"),
            DynValue("**?:** 12,000"));
  EXPECT_EQ(field_named(embed, "🏇 Racing"), DynValue("**Entered** 3 · **Wins** 2\n**G1 wins** 1"));
  EXPECT_EQ(result.tallies->summary_line, "Aoi banked - UG2 (19,700 pts) · 250,000 fans · 1 G1");
  EXPECT_EQ(result.tallies->grade, "UG2");
}

TEST(CareerReportEmbed, CountsG1WinsBySaddleWhenResultsCannotTell) {
  CareerEmbedInput input = plain_input();
  // The race result has no rank, so G1 wins are counted from win_saddle_ids instead, and the total
  // of wins is taken from the report.
  input.catalog = catalog_of({}, {7, 8});
  const CareerEmbedResult result = career_report_embed(
      R"({"card_id": 1, "wins": 2, "race_results": [{"program_id": 5}],
          "win_saddle_ids": [7, 7, "8", 9]})"_json,
      input);
  // Saddle 9 is not in the catalog. If both the repeated 7 and the "8" given as text added to the
  // first 7, this would be 3.
  EXPECT_EQ(*result.tallies->g1_wins, 2);
  EXPECT_EQ(field_named(result.embed, "🏇 Racing"),
            DynValue("**Entered** 1 · **Wins** 2\n**G1 wins** 2"));
}

TEST(CareerReportEmbed, ListsTheDeckWithBondsAndTheBorrowedCard) {
  CareerEmbedInput input = plain_input();
  input.catalog = catalog_of({1}, {1});
  // The 0 and "abc" are dropped, which leaves three cards. Maxed means a bond of 100, so 1001
  // counts and 1003 with 99 does not; 1002 has no bond entry and is marked as borrowed instead.
  const CareerEmbedResult result = career_report_embed(
      R"({"card_id": 1, "deck": [1001, 0, "abc", 1002, 1003], "friend_card_id": 1002,
          "bonds": {"1001": 100, "1003": 99}})"_json,
      input);
  EXPECT_EQ(field_named(result.embed, "🃏 Deck"),
            DynValue("**1** of **3** maxed\nLucky Hat — bond **100**\nCard 1002 *(borrowed)*\n"
                     "Card 1003 — bond **99**"));
}

TEST(CareerReportEmbed, ShrinksTheSkillsUntilTheyFit) {
  DynArray bought;
  for (int i = 0; i < 60; ++i)
    bought.emplace_back(std::string(30, static_cast<char>('a' + i % 26)));
  // The zero skill_count is the second number in the heading, while the 60 is the length of the
  // list. The letters repeat after 26 names, so equal names are not merged.
  DynValue report = DynObject{{"card_id", 1}, {"skill_count", 0}};
  report.set("skills_bought_names", bought);
  const std::string text =
      field_named(career_report_embed(report, plain_input()).embed, "🛒 Skills").text();
  EXPECT_TRUE(text.starts_with("**60** bought · **0** on the voz\n**Bought** ")) << text;
  // Measured in characters, not bytes. The names that do not fit are replaced by their number: 60
  // less 25 shown leaves 35.
  EXPECT_LE(char_count(text), 954u);
  EXPECT_TRUE(contains(text, " +35 more")) << text;  // 25 names of 32 characters fit
}

TEST(CareerReportEmbed, RefusesValuesThatCannotBeShown) {
  // Each row puts a value of the wrong type where the embed has to look inside it. The first needs
  // no card_id, since a filled stats is enough to get that far; an empty or missing value would
  // have been given a default.
  const struct {
    const char* report;
    const char* error;
  } rows[] = {
      {R"({"stats": [1]})", "AttributeError: 'list' object has no attribute 'get'"},
      {R"({"card_id": 1, "race_results": 5})", "TypeError: 'int' object is not iterable"},
      {R"({"card_id": 1, "deck": [1], "bonds": "x"})",
       "AttributeError: 'str' object has no attribute 'get'"},
      {R"({"card_id": 1, "deck": [1], "bonds": {"1": "high"}})",
       "ValueError: invalid literal for int() with base 10: 'high'"},
  };
  for (const auto& row : rows) {
    const DynValue report = json_loads_value(row.report);
    EXPECT_EQ(error_of([&] { career_report_embed(report, plain_input()); }), row.error)
        << row.report;
  }
}

TEST(CareerReportEmbed, AddsTheSpacerLineOnlyWhenItFits) {
  // The spacer adds 59 characters and a field may hold 1024: 965 + 59 fits exactly, while 966 + 59
  // would be 1025, so that value stays as it is.
  for (const auto& [length, shown] : {std::pair{965u, 1024u}, std::pair{966u, 966u}}) {
    CareerEmbedInput input = plain_input();
    // Daily fans given as text are shown as they are, without the prefix that a number gets, so
    // the length of the field is known exactly.
    input.daily_fans = std::string(length, 'x');
    const CareerEmbedResult result = career_report_embed(R"({"card_id": 1})"_json, input);
    // The spacer belongs to the last field, which is the daily fans here.
    const DynValue& last = result.embed["fields"].items().back();
    EXPECT_EQ(char_count(last["value"].text()), shown) << length;
  }
}

}  // namespace
}  // namespace velmor::services
