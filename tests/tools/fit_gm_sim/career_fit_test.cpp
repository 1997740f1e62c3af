// The Grand Masters career fit repeats itself byte for byte whatever the threads, writes documents
// the simulator's own readers take, each saying where it was fitted; the shipped documents belong
// to today's practice world; and with them the simulator forecasts held-out practice careers one
// turn ahead within the targets it is held to.
#include <gtest/gtest.h>

#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/gm_race/field_model.h"
#include "engines/gm_race/race_model_file.h"
#include "engines/gm_world/residuals_parse.h"
#include "engines/gm_world/world_parts.h"
#include "engines/sim_data/risk_model.h"
#include "engines/simulator/pal_outing_table.h"
#include "engines/simulator/sim_tables.h"
#include "engines/skill_book/skill_book.h"
#include "fit_gm_sim/career_watch.h"
#include "fit_gm_sim/event_fit.h"
#include "fit_gm_sim/gm_sim_fit.h"
#include "fit_gm_sim/pal_outing_fit.h"
#include "fit_gm_sim/practice_sim_world.h"
#include "fit_gm_sim/race_observation.h"
#include "fit_policy/fit_pack.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

constexpr std::array kDocuments{
    "gm_field.json",           "gm_race_model.json",      "gm_residuals_global.json",
    "gm_residuals_other.json", "gm_skill_act.json",       "races_rewards.json",
    "lineages_global.json",    "gm_race_risk.json",       "gm_risk_cond.json",
    "gm_events.json",          "gm_events_ext.json",      "gm_events_journal.json",
    "gm_events_choices.json",  "gm_events_postrace.json", "gm_pal_outings.json"};

GmSimFit short_fit(int threads) {
  const TempFolder scratch;
  GmSimFitRun run = gm_sim_short_run();
  run.threads = threads;
  return gm_sim_fit(run, scratch.path());
}

TEST(GmSimFit, TheShortScheduleGivesTheSameBytesOnOneThreadAndOnSeveral) {
  const GmSimFit one = short_fit(1);
  const GmSimFit three = short_fit(3);
  EXPECT_EQ(one.documents, three.documents);
  ASSERT_EQ(one.documents.size(), kDocuments.size() + 1);  // and the skill book

  const auto& d = one.documents;
  EXPECT_TRUE(engines::gm_race_model_load(d.at("gm_race_model.json")));
  EXPECT_TRUE(engines::gm_field_model_load(d.at("gm_field.json")));
  EXPECT_TRUE(engines::gm_skill_act_load(d.at("gm_skill_act.json")));
  const auto residuals = engines::gm_residuals_parse(d.at("gm_residuals_global.json"), true);
  ASSERT_TRUE(residuals) << residuals.error();
  EXPECT_EQ(residuals->fit_careers, 16);
  EXPECT_FALSE(residuals->outcomes.empty());
  EXPECT_EQ(residuals->modelled, engines::rule_bit::races | engines::rule_bit::pal_outing_rows);
  // The other edition's world plays no fixed rule, so its rows hold what the races paid as well.
  const auto other = engines::gm_residuals_parse(d.at("gm_residuals_other.json"), false);
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other->modelled, 0U);
  EXPECT_FALSE(other->native_global);
  EXPECT_EQ(other->fit_careers, 16);
  const DynValue rewards = json_loads_value(d.at("races_rewards.json"));
  EXPECT_GT(rewards["reward_cells"].size(), 0U) << "the practice races paid something";
  const DynValue lineages = json_loads_value(d.at("lineages_global.json"));
  ASSERT_GT(lineages["lineages"].size(), 0U);
  EXPECT_GE(lineages["lineages"][0].size(), 2U) << "the two parents at least";
  const DynValue risk = json_loads_value(d.at("gm_race_risk.json"));
  EXPECT_GT(risk["mean_stat_sum"][1].as_number().value_or(0), 0) << "stats grow with the turns";
  // The skill book reads, and what its race values were fitted to is said under its first line.
  const std::string& book_text = d.at("gm_skill_book.tsv");
  const auto book = engines::skill_book_parse(book_text);
  ASSERT_TRUE(book) << book.error();
  EXPECT_TRUE(book->header.starts_with("gm_skill_book key ")) << book->header;
  const std::string_view provenance =
      std::string_view(book_text).substr(0, book_text.find("\nS\t"));
  EXPECT_NE(provenance.find("fitted to the practice game"), std::string_view::npos);
  EXPECT_NE(provenance.find("by fit_gm_sim"), std::string_view::npos);
  EXPECT_NE(provenance.find(", 16 careers"), std::string_view::npos);
  EXPECT_TRUE(std::ranges::all_of(book->skills, [](const auto& k) { return k.race_value >= 0; }));
  // The events the careers showed: the cards' story chains, the trainee's stories of fixed turns,
  // those after an optional race by place, and the family of every story seen.
  const auto events = engines::event_tables_build(
      d.at("gm_events.json"), d.at("gm_events_ext.json"), d.at("gm_events_journal.json"), false,
      d.at("gm_events_choices.json"));
  ASSERT_TRUE(events) << events.error();
  EXPECT_EQ((*events)->cards.size(), 6U) << "each card of the deck told its stories";
  for (const auto& [card, lists] : (*events)->cards) EXPECT_EQ(lists.chain.size(), 2U) << card;
  EXPECT_GT((*events)->chain_rates[0], 0);
  EXPECT_EQ((*events)->scheduled_turns.front(), (engines::ScheduledTurn{501, 7, false}));
  EXPECT_TRUE((*events)->scheduled_stories.contains(501001501));
  EXPECT_GT((*events)->choices.size(), (*events)->scheduled_stories.size());
  const auto post_race = engines::post_race_table_build(d.at("gm_events_postrace.json"));
  ASSERT_TRUE(post_race) << post_race.error();
  ASSERT_EQ((*post_race)->default_list.size(), 3U);
  EXPECT_EQ((*post_race)->default_list[1].place_low, 2);
  EXPECT_GT((*post_race)->default_list[2].p, 0);
  EXPECT_TRUE((*post_race)->stories.contains(710));
  EXPECT_TRUE((*post_race)->reporter_list.empty()) << "the practice game has no reporter";
  const auto pal = engines::pal_outing_table_parse(d.at("gm_pal_outings.json"));
  ASSERT_TRUE(pal) << pal.error();
  // The pal careers' outings: a card that went out has a step for each of its outings, the first
  // of which paid its bond.
  const engines::PalOutingCard& pal_card = pal->card(30081);
  ASSERT_EQ(pal_card.card_id, 30081);
  EXPECT_EQ(pal_card.outings, 7);
  ASSERT_EQ(pal_card.steps.size(), 7U);
  EXPECT_GT(pal_card.steps[0].success.bond, 0);
  EXPECT_EQ(pal->card(30036).steps.size(), 0U) << "no card of the practice world";
  EXPECT_EQ(pal->fallback.outings, 5);
  for (const auto& [name, bytes] : d) {
    if (name == "gm_skill_book.tsv") continue;
    const DynValue document = json_loads_value(bytes);
    EXPECT_EQ(document["fitted_to"], "the practice game") << name;
    EXPECT_EQ(document["tool"], "fit_gm_sim") << name;
    EXPECT_EQ(document["careers"], 16) << name;
  }
}

TEST(GmSimFit, AnEventsOutcomeIsWhatTheAnswerChanged) {
  engines::SimSnapshot before;
  before.stats = {100, 100, 100, 100, 100};
  before.vital = 50;
  before.support_card_ids = {30001, 30002, 0, 0, 0, 0};
  before.eval_target_ids = {1, 2, 102};
  before.evaluations = {10, 20, 30};
  before.chara_effect_ids = {4, 7};
  before.skill_tips = {{20051, 2, 1}};
  engines::SimSnapshot after = before;
  after.stats[1] += 10;
  after.vital -= 5;
  after.skill_point += 15;
  after.evaluations = {10, 25, 34};
  after.chara_effect_ids = {7, 2};
  after.skill_tips = {{20051, 2, 3}, {20060, 1, 1}};
  after.skills = {{900, 1}};
  EXPECT_EQ(json_dumps(event_outcome_seen(before, after, 30002)),
            R"({"s":[0,10,0,0,0],"sp":15,"v":-5,"b":5,"staff":[102,4],"c+":[2],"c-":[4],)"
            R"("h":[[20051,2,2],[20060,1,1]],"sk":[900]})");
  EXPECT_EQ(json_dumps(event_outcome_seen(before, before, 0)), "{}");
}

engines::SimSnapshot pal_outing_snapshot() {
  engines::SimSnapshot s;
  s.turn = 20;
  s.stats = {300, 300, 300, 300, 300};
  s.vital = 40;
  s.motivation = 3;
  s.support_card_ids = {30001, 30137, 0, 0, 0, 0};
  s.eval_target_ids = {1, 2};
  s.evaluations = {10, 40};
  return s;
}

WatchedPalOuting pal_outing(i64 index, i64 stat_gain, i64 vital_gain) {
  WatchedPalOuting outing{.turn = 20, .support_card_id = 30137, .outings_before = index};
  outing.before = pal_outing_snapshot();
  outing.after = outing.before;
  outing.after.turn = 21;
  for (i64& stat : outing.after.stats) stat += stat_gain;
  outing.after.vital = std::min(outing.after.max_vital, outing.after.vital + vital_gain);
  outing.after.motivation += 1;
  outing.after.evaluations[1] += 5;
  return outing;
}

// A row is the mean of what its outings paid, each gain over the outings on which its cap did not
// hold it down; an outing on a succession's turn or under a bad condition is left out, and an
// outing never reached or a card never taken along has no row.
TEST(GmSimFit, APalOutingRowIsWhatItsOutingsPaidBelowTheirCaps) {
  WatchedCareer career;
  career.pal_outings = {pal_outing(0, 3, 40), pal_outing(0, 3, 70)};
  // From 1200 a stat's gain does not show whole: this one is left out of power's mean.
  WatchedPalOuting past_whole = pal_outing(0, 3, 40);
  past_whole.before.stats[2] = 1199;
  past_whole.after.stats[2] = 1205;
  career.pal_outings.push_back(past_whole);
  WatchedPalOuting succession = pal_outing(0, 30, 40);
  succession.after.turn = 31;
  career.pal_outings.push_back(succession);
  WatchedPalOuting ailing = pal_outing(0, 3, 20);
  ailing.before.chara_effect_ids = ailing.after.chara_effect_ids = {1};
  career.pal_outings.push_back(ailing);
  career.pal_outings.push_back(pal_outing(2, 3, 40));
  const DynValue document = pal_outing_document({career}, {{"careers", 1}});
  const auto table = engines::pal_outing_table_parse(json_dumps(document));
  ASSERT_TRUE(table) << table.error();
  const engines::PalOutingCard& card = table->card(30137);
  ASSERT_EQ(card.steps.size(), 5U);
  const engines::PalOutingRow& first = card.steps[0].success;
  EXPECT_EQ(first.stats, (std::array<i64, 5>{3, 3, 3, 3, 3}));
  EXPECT_EQ(first.vital, 40) << "the outing that reached the most energy is left out";
  EXPECT_EQ(first.motivation, 1);
  EXPECT_EQ(first.bond, 5);
  EXPECT_FALSE(card.steps[0].variant);
  EXPECT_EQ(document["cards"][12]["steps"][0]["seen"], 3);
  EXPECT_EQ(document["cards"][12]["steps"][1]["seen"], 0);
  EXPECT_FALSE(document["cards"][12]["steps"][1].contains("row"));
  EXPECT_EQ(card.steps[2].success.vital, 40);
  EXPECT_TRUE(table->card(30067).steps.empty());
  EXPECT_TRUE(table->fallback.steps.empty()) << "no pal without a record of its own was taken";
  EXPECT_EQ(document["pal_outings_taken"], 6);
  EXPECT_EQ(document["pal_outings_seen"], 4);
}

TEST(GmSimFit, TheShippedDocumentsBelongToTodaysPracticeWorld) {
  const GmSimFitRun committed;
  for (const std::string_view name : kDocuments) {
    const DynValue document =
        json_loads_value(read_file_bytes(source_folder() / "assets/sim" / std::string(name)));
    EXPECT_EQ(document["fitted_to"], "the practice game") << name;
    EXPECT_EQ(document["seed"], static_cast<i64>(committed.seed)) << name;
    EXPECT_EQ(document["practice_world_digest"].text(), practice_world_digest(committed.world_seed))
        << name << ": the practice world changed: run scripts/fit";
  }
  // The skill book the simulator reads is the one fitted here, race values and all.
  const std::string book = read_file_bytes(source_folder() / "assets/sim/gm_skill_book.tsv");
  EXPECT_NE(book.find("digest " + practice_world_digest(committed.world_seed) + ", seed " +
                      std::to_string(committed.seed)),
            std::string::npos)
      << "gm_skill_book.tsv: the practice world changed: run scripts/fit";
  EXPECT_EQ(engines::builtin_skill_book_text(), book);
  const auto& skills = engines::builtin_skill_book()->skills;
  EXPECT_TRUE(std::ranges::any_of(skills, [](const auto& k) { return k.race_value > 0; }))
      << "some skill helped the practice trainees win";
}

TEST(GmSimFit, ShippedTablesForecastHeldOutCareersOneTurnAhead) {
  const TempFolder scratch;
  const GmSimFitRun committed;
  const engines::SimWorld world =
      practice_sim_world(committed.world_seed, scratch.path(), shipped_sim_documents());
  // Conditions start and end in it by the fitted odds that ship.
  const DynValue risk =
      json_loads_value(read_file_bytes(source_folder() / "assets/sim/gm_race_risk.json"));
  const std::vector<engines::ConditionOddsRow> shipped_odds = engines::condition_odds_parse(risk);
  ASSERT_FALSE(shipped_odds.empty());
  ASSERT_EQ(world.condition_rules.size(), shipped_odds.size());
  for (std::size_t k = 0; k < shipped_odds.size(); ++k) {
    EXPECT_EQ(world.condition_rules[k].letter, shipped_odds[k].letter);
    EXPECT_EQ(world.condition_rules[k].entries.size(), shipped_odds[k].entries.size());
  }
  const std::vector<WatchedCareer> careers =
      gm_careers_watch(committed.world_seed, held_out_seeds(committed), 3);
  const ForecastMeasures m = forecast_measures(world, careers, committed.streams, 3);
  ASSERT_GE(m.careers, 100U);
  EXPECT_LE(std::abs(m.stat_gain_bias), 0.5);
  EXPECT_LT(m.stat_gain_mse_ratio, 1);
  EXPECT_LE(m.failure_calibration, 0.01);
  EXPECT_LE(m.race_win_calibration, 0.03);
  EXPECT_LE(m.mood_calibration, 0.03);
}

TEST(GmSimFit, MarginsAndActivationsFallIntoTheirClasses) {
  const std::vector<std::pair<double, int>> margins{{0.0, 0},        {0.125, 0}, {0.126, 1},
                                                    {5.0 / 12.0, 1}, {0.5, 2},   {2.0 / 3.0, 2},
                                                    {1.0, 3},        {1.01, 4}};
  for (const auto& [seconds, klass] : margins)
    EXPECT_EQ(margin_class_of(seconds), klass) << seconds;
  const std::vector<std::pair<i64, int>> bands{{0, 0}, {1, 1},  {3, 1}, {4, 2},
                                               {9, 3}, {10, 4}, {30, 4}};
  for (const auto& [count, band] : bands) EXPECT_EQ(activation_band_of(count), band) << count;
}

}  // namespace
}  // namespace velmor::fit
