/*
 * Covers the step from event JSON to flat number tables. Choices are split into segments, segments
 * into outcomes and outcomes into effects, and an effect becomes a (kind, tgt, amt) triple in
 * arrays sized by the largest outcome and effect counts found. Most tests feed rows through the
 * fixture and read single cells; the context it passes along also collects the hint rows and skill
 * groups met on the way. The last tests call the smaller helpers for probabilities, fractions and
 * values directly.
 */
#include "engines/policy_tables/events/event_effects.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "engines/policy_tables/events/event_choices.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

EventRow row_of(const std::string& json, i64 family = event_family::kChain) {
  return EventRow{.value = json_loads_value(json), .fam = family};
}

// The skill vocabulary of the tests: groups 1001 and 20038 at rarity 1.
SkillsSection test_skills() {
  SkillsSection skills;
  skills.group_index[{1001, 1}] = 7;
  skills.group_index[{-2, 1}] = 8;
  skills.group_index[{20038, 1}] = 9;
  return skills;
}

// context_ points at skills_ and handle_, so all three have to live equally long. world_ is
// declared first because the database is opened from its folder, and being destroyed last it
// outlives the handle. hint_rows and skill_groups stay in context_ after a parse, where tests read
// them.
class EventEffects : public testing::Test {
 protected:
  EventEffects() : world_({}) {
    handle_.emplace(master_mdb_open(world_.folder() / "master.mdb", {}, {}).value());
    context_.skills = &skills_;
    context_.handle = &*handle_;
  }

  // Throws on a failed parse, so a test that expects tables ends there instead of reading from
  // none.
  EventChoiceTables parse(const EventRowList& rows) {
    auto tables = parse_event_effects(rows, context_, 99);
    if (!tables) throw std::runtime_error(tables.error());
    return std::move(*tables);
  }
  // An empty text means that the parse succeeded.
  std::string failure(const EventRowList& rows) {
    auto tables = parse_event_effects(rows, context_, 99);
    return tables ? "" : tables.error();
  }

  // (kind, tgt, amt) of effect j of outcome o of choice c of event 0.
  std::tuple<i64, i64, i64> effect(const EventChoiceTables& t, size_t c, size_t o, size_t j) {
    // Outcomes are numbered through the whole choice, across its segments. For event e the index
    // would start e * 5 choices further on, which is how the crane test below finds event 1.
    const size_t cell = (c * t.max_outcomes + o) * t.max_effects + j;
    return {t.kind[cell], t.tgt[cell], t.amt[cell]};
  }

  EventWorld world_;
  std::optional<MasterDbContext> handle_;
  SkillsSection skills_ = test_skills();
  EffectParseContext context_;
};

TEST_F(EventEffects, AnEventWithoutChoicesKeepsTheInitialValues) {
  const auto none = parse({});
  EXPECT_EQ(none.max_outcomes, 1);
  EXPECT_EQ(none.max_effects, 1);
  EXPECT_TRUE(none.n_choice.empty());
  // Neither null nor a number under choices is a list, so both events count as having no choices.
  // The ten entries below are two events times five choice places, still at their defaults.
  const auto tables = parse({row_of("null"), row_of(R"({"choices": 3})")});
  EXPECT_EQ(tables.n_choice, (std::vector<i64>{0, 0}));
  EXPECT_EQ(tables.n_seg, std::vector<i64>(10, 1));
  EXPECT_EQ(tables.best, std::vector<i64>(10, -1));
}

TEST_F(EventEffects, CodesEveryKindOfEffect) {
  // The order matters, since entry j here is compared with entry j of the expected list. Values
  // come as numbers and as signed text, and several are left out to show the defaults.
  const auto tables = parse({row_of(R"({"choices": [{"effects": [
      {"type": "speed", "value": "+10"}, {"type": "wiz", "value": 3}, {"type": "all_stats", "value": "5"},
      {"type": "energy", "value": "-20"}, {"type": "motivation_item", "value": 4}, {"type": "full_energy"},
      {"type": "mood", "value": "+1"}, {"type": "skill_points", "value": "+30"}, {"type": "bond"},
      {"type": "npc_bond", "target_id": 101, "value": "+3"}, {"type": "fans", "value": 500},
      {"type": "skill_hint", "skill_id": 10011}, {"type": "obtain_skill", "skill_id": 0},
      {"type": "chain_end"}, {"type": "condition", "condition_id": "12"},
      {"type": "condition", "condition_id": 0}, {"type": "heal_status"}, {"type": "last_stat", "value": 9},
      {"type": "lowest_stat", "value": 2}, {"type": "random_stats", "stat_count": 7, "value": 4},
      {"type": "random_stats", "stat_count": 0}, {"type": "mt"}, {"type": "unique_skill_level"},
      {"type": "trained_stat", "value": 6}, {"type": "race_cancel", "value": 3}, {"type": "item"},
      "text", {"type": "Speed", "value": 1}, {"type": "crane_hint"}
  ]}]})")});
  // An effect that is not coded still takes its place as {0, 0, 0}: an item, plain text, "Speed"
  // with a capital, an id of 0, or crane_hint outside the crane family. Defaults are 5 for bond, 1
  // for a hint and 20 for mt. A stat_count of 7 is held to 5 and 0 is raised to 1. Skill 10011
  // goes to group 1001 and so to slot 7, and race_cancel drops its value.
  const std::vector<std::tuple<i64, i64, i64>> expected{
      {1, 0, 10}, {1, 4, 3},  {2, 0, 5},   {3, 0, -20}, {4, 0, 4},    {5, 0, 0},
      {6, 0, 1},  {7, 0, 30}, {8, 0, 5},   {9, 101, 3}, {10, 0, 500}, {11, 7, 1},
      {0, 0, 0},  {13, 0, 0}, {14, 12, 0}, {0, 0, 0},   {15, 0, 0},   {16, 0, 9},
      {17, 0, 2}, {18, 5, 4}, {18, 1, 0},  {19, 0, 20}, {20, 0, 1},   {21, 0, 6},
      {22, 0, 0}, {0, 0, 0},  {0, 0, 0},   {0, 0, 0},   {0, 0, 0}};
  // Asserted rather than expected, because the loop would otherwise index cells with the wrong
  // stride.
  ASSERT_EQ(tables.max_effects, static_cast<i64>(expected.size()));
  for (size_t j = 0; j < expected.size(); ++j) EXPECT_EQ(effect(tables, 0, 0, j), expected[j]) << j;
}

TEST_F(EventEffects, ScalesSupportCardBonusesIntoPositiveValues) {
  EventRow row = row_of(R"({"choices": [{"effects": [{"type": "energy", "value": "+10"},
      {"type": "speed", "value": "+15"}, {"type": "speed", "value": "-5"}, {"type": "mood", "value": "+1"},
      {"type": "bond", "value": "+5"}]}]})");
  // Energy has its own factor, 10 * 1.2 = 12, and speed uses the other, 15 * 1.15 = 17.25, stored
  // as 17. The negative speed stays -5, and mood and bond keep their values.
  row.energy_scale = 1.2;
  row.gain_scale = 1.15;
  row.src_chara = 1070;
  const auto tables = parse({row});
  EXPECT_EQ(effect(tables, 0, 0, 0), std::make_tuple(3, 0, 12));
  EXPECT_EQ(effect(tables, 0, 0, 1), std::make_tuple(1, 0, 17));
  EXPECT_EQ(effect(tables, 0, 0, 2), std::make_tuple(1, 0, -5));
  EXPECT_EQ(effect(tables, 0, 0, 3), std::make_tuple(6, 0, 1));
  EXPECT_EQ(effect(tables, 0, 0, 4), std::make_tuple(8, 1070, 5))
      << "a bond names the card's character";
}

TEST_F(EventEffects, SegmentsGuardsAndTheMostVisibleOutcome) {
  // The first segment's "5/10" makes two outcomes, 5 and 10, with half the chance each. The second
  // segment lists three, so the choice has five outcomes: 0 and 1, then 2 to 4.
  const auto tables = parse({row_of(R"({"choices": [
    {"segments": [
      {"when": [{"kind": "mood_min", "value": 3}, {"kind": "season", "value": "fall"}],
       "effects": [{"type": "speed", "value": "5/10"}, {"type": "guts", "value": "+3"}]},
      {"when": [{"kind": "otherwise"}], "random_either": true, "probs": [0.25],
       "outcomes": [[{"type": "speed"}, {"type": "guts", "hidden": true}],
                    [{"type": "energy"}, {"type": "mood"}], [{"type": "item", "display_id": 0}]]}]},
    {"effects": [{"type": "mood_max"}], "when": [{"kind": "mood_max", "value": 2.5}]}
  ]})")});
  EXPECT_EQ(tables.n_choice[0], 2);
  EXPECT_EQ(tables.n_seg[0], 2);
  EXPECT_EQ(tables.seg_static[0], 1);
  EXPECT_EQ(tables.max_outcomes, 5);
  // For each segment the number of outcomes before it, followed by its own number of outcomes.
  EXPECT_EQ(std::vector<i64>(tables.seg_prior.begin(), tables.seg_prior.begin() + 2),
            (std::vector<i64>{0, 2}));
  EXPECT_EQ(std::vector<i64>(tables.seg_n.begin(), tables.seg_n.begin() + 2),
            (std::vector<i64>{2, 3}));
  // Two guard places of two numbers for each segment: mood_min 3 is (1, 3), fall is (3, 3),
  // otherwise is (4, 0), and an unused place is zero.
  EXPECT_EQ(std::vector<i64>(tables.seg_guard.begin(), tables.seg_guard.begin() + 8),
            (std::vector<i64>{1, 3, 3, 3, 4, 0, 0, 0}));
  EXPECT_EQ(tables.seg_when[0] + tables.seg_when[1] + tables.seg_other[1], 3);
  EXPECT_EQ(tables.seg_other[0], 0);
  // Counted through the choice: two outcomes come before the second segment and this is its
  // second, so 3. The hidden guts effect leaves outcome 2 with one visible effect against two
  // here.
  EXPECT_EQ(tables.best[0], 3) << "the energy and mood outcome of the second segment";
  EXPECT_EQ(effect(tables, 0, 0, 0), std::make_tuple(1, 0, 5));
  EXPECT_EQ(effect(tables, 0, 1, 0), std::make_tuple(1, 0, 10));
  EXPECT_EQ(effect(tables, 0, 1, 1), std::make_tuple(1, 3, 3)) << "guts in both halves";
  const std::vector<double> probs(tables.prob.begin(), tables.prob.begin() + 5);
  EXPECT_EQ(probs, (std::vector<double>{0.5, 0.5, 1.0 / 3, 1.0 / 3, 1.0 / 3}))
      << "a probs list of the wrong length is ignored";
  // Index 4 is the first segment of the second choice, as a choice has four segment places. Its
  // when stands on the choice itself, not in a segment, and is ignored.
  EXPECT_EQ(tables.seg_when[4], 0) << "an unsegmented choice has no guards";
}

TEST_F(EventEffects, HintChoicesAreRowsOfTheirOwn) {
  // "1/3" splits the effects into two outcomes, so one skill_hint_or makes two hint rows that
  // differ in the first amount, 1 and 3. An option without a skill keeps its value beside -1, one
  // that is no object is all -1, and so is the unused fourth place.
  const auto tables =
      parse({row_of(R"({"choices": [{"effects": [
      {"type": "skill_hint_or", "options": [{"skill_id": 10011, "value": "1/3"}, {"value": 2}, 5]},
      {"type": "speed", "value": "1/2"}]}]})"),
             row_of(R"({"choices": [{"effects": [{"type": "crane_hint", "chance": 0.5}]}]})",
                    event_family::kCrane)});
  ASSERT_EQ(context_.hint_rows.size(), 2u);
  EXPECT_EQ(context_.hint_rows[0], (HintOrRow{{{7, 1}, {-1, 2}, {-1, -1}, {-1, -1}}}));
  EXPECT_EQ(context_.hint_rows[1], (HintOrRow{{{7, 3}, {-1, 2}, {-1, -1}, {-1, -1}}}));
  // The target of kind 12 is the index of its hint row.
  EXPECT_EQ(effect(tables, 0, 0, 0), std::make_tuple(12, 0, 2));
  EXPECT_EQ(effect(tables, 0, 1, 0), std::make_tuple(12, 1, 2));
  // Skips the five choice places of event 0. In the crane family the hint is coded with the 99
  // given to the parser, and its chance is accepted.
  const size_t crane = 5 * tables.max_outcomes * tables.max_effects;
  EXPECT_EQ(std::make_tuple(tables.kind[crane], tables.tgt[crane], tables.amt[crane]),
            std::make_tuple(11, 99, 1));
  PackArrays arrays;
  SectionWriter writer{arrays, "t.ev"};
  hint_rows_store(writer, context_.hint_rows);
  EXPECT_EQ(*pack_array_shape_by_name(arrays, "t.ev.hint_or"), (std::vector<u64>{2, 4, 2}));
  // Storing under the same name again replaces the array. With no rows a single row of -1 is kept,
  // 4 options times 2 numbers, so the array is not empty.
  hint_rows_store(writer, {});
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.hint_or"), std::vector<i64>(8, -1));
}

TEST_F(EventEffects, SkillsWithoutARowAreFiledUnderTheirTenthAndRarityOne) {
  const auto tables =
      parse({row_of(R"({"choices": [{"effects": [{"type": "skill_hint", "skill_id": -15}]}]})")});
  // -15 divided by ten is rounded down to -2, not towards zero to -1; slot 8 exists for that
  // group.
  EXPECT_EQ(effect(tables, 0, 0, 0), std::make_tuple(11, 8, 1));
  EXPECT_EQ(context_.skill_groups.at(-15), (std::pair<i64, i64>{-2, 1}));
}

TEST_F(EventEffects, FailuresNameWhatTheTablesCannotHold) {
  // Each case goes one past a limit: four segments, two guards and four options are what fits.
  // Skill 555 has no row, so it is looked up as (55, 1), which the vocabulary lacks.
  const struct {
    std::string event;
    std::string failure;
  } cases[] = {
      {R"({"choices": [{"effects": [{"type": "speed", "value": 5, "chance": 0.5}]}]})",
       R"(events: effect chance not ported: {"type":"speed","value":5,"chance":0.5})"},
      {R"({"choices": [{"segments": [{}, {}, {}, {}, {}]}]})", "events: 5 segments: raise SEG_MAX"},
      {R"({"choices": [{"segments": [{"when": [1, 2, 3]}]}]})", "events: raise G_MAX"},
      {R"({"choices": [{"effects": [{"type": "skill_hint_or", "options": [{}, {}, {}, {}, {}]}]}]})",
       "events: 5 skill_hint_or options"},
      {R"({"choices": [{"effects": [{"type": "skill_hint", "skill_id": 555}]}]})",
       "events: no hint slot for skill 555 ((55, 1))"},
  };
  for (const auto& [event, expected] : cases)
    EXPECT_EQ(failure({row_of(event)}), expected) << event;
  // A chance of null counts as no chance at all, and four segments are still accepted.
  EXPECT_EQ(failure({row_of(R"({"choices": [{"effects": [{"type": "speed", "chance": null}]}]})")}),
            "");
  EXPECT_EQ(failure({row_of(R"({"choices": [{"segments": [{}, {}, {}, {}]}]})")}), "");
}

TEST(ParseEventChoices, ProbabilitiesShareWhatIsLeftOfOne) {
  // A list of the wrong length is dropped for equal shares. Entries that are no numbers divide
  // what is left: after 0.5, two of them get 0.25 each, and after 1.5 the share is 0 rather than
  // negative. Given numbers stay unscaled, as 60 and 40 show, and true counts as 1.
  const struct {
    std::string probs;
    size_t outcomes;
    std::vector<double> expected;
  } cases[] = {
      {"[0.7]", 2, {0.5, 0.5}},        {R"([0.5, null, "x"])", 3, {0.5, 0.25, 0.25}},
      {"[60, 40]", 2, {60.0, 40.0}},   {"[1.5, null]", 2, {1.5, 0.0}},
      {"[true, null]", 2, {1.0, 0.0}},
  };
  for (const auto& [probs, outcomes, expected] : cases) {
    // Builds as many empty outcomes as the case asks for, such as [[], []] for two.
    std::string listed = "[";
    for (size_t at = 0; at < outcomes; ++at) listed += at == 0 ? "[]" : ", []";
    const auto parsed = parse_event_choices(
        {EventRow{.value = json_loads_value(R"({"choices": [{"random_either": 1, "outcomes": )" +
                                            listed + R"(], "probs": )" + probs + "}]}")}});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->events[0][0].segments[0].probs, expected) << probs;
  }
}

TEST(SplitFractionText, AcceptsSignedDigitsOnBothSides) {
  EXPECT_EQ(split_fraction_text(" 1 / 2 "), std::make_pair(std::string("1"), std::string("2")));
  EXPECT_EQ(split_fraction_text("+3/-4"), std::make_pair(std::string("+3"), std::string("-4")));
  // One slash is required, with digits on both sides and at most one sign before them; blanks
  // around the parts are dropped, as the first case shows.
  for (const char* text : {"1/", "/2", "a/2", "1/2/3", "+/2", "--1/2", "", "12"}) {
    EXPECT_EQ(split_fraction_text(text), std::nullopt) << text;
  }
}

TEST(EffectWithValue, SetsTheValueInItsPlace) {
  EXPECT_EQ(effect_with_value(R"({"value": 1, "type": "x"})"_json, "2"),
            R"({"value": "2", "type": "x"})"_json);
  // A value that is no object is discarded, and a new object with just the value takes its place.
  EXPECT_EQ(effect_with_value("3"_json, "+4"), R"({"value": "+4"})"_json);
}

}  // namespace
}  // namespace velmor::engines
