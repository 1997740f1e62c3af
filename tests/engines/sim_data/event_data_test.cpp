/*
 * Checks how event data is read: the condition texts, the options with their outcomes, and the
 * document that holds the support, trainee and scheduled events. The samples mix good entries with
 * malformed ones, because the readers are expected to drop or blank a bad entry and keep the rest.
 * A document is refused when its support stories or cards are missing.
 */
#include "core/json/json.h"
#include "engines/sim_data/event_option_stats.h"
#include "engines/sim_data/event_pool_model.h"
#include "engines/sim_data/outcome_condition.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Each text is judged twice. With the filled context it must give a definite answer; with an empty
// one it must stay undecided, even for an empty mood list that no mood could satisfy.
TEST(OutcomeCondition, AnswersEachKindAndStaysUndecidedWithoutItsInput) {
  ConditionContext known;
  known.mood = 4;
  known.fans = 60000;
  known.placement = 6;
  known.turn_trained = true;
  known.event_pairs = std::vector<std::pair<i64, i64>>{{501058525, 3}};
  struct Case {
    std::string text;
    Verdict with;
  };
  // The bounds matter here. At exactly 60000 fans the minimum holds and the maximum doesn't, while
  // mood_min includes its own value. In a placement range null leaves the end open, so [6,null]
  // accepts 6, and a single number stands for itself alone.
  const Case cases[] = {
      {"mood_min:[null,4]", Verdict::yes},
      {"mood_max:[null,3]", Verdict::no},
      {"mood_or:[null,[3,2]]", Verdict::no},
      {"mood_or:[null,[]]", Verdict::no},
      {"mood_exact:[null,4]", Verdict::yes},
      {"fans_maximum:[null,60000]", Verdict::no},
      {"fans_minimum:[null,60000]", Verdict::yes},
      {"pl:[null,[6,null]]", Verdict::yes},
      {"pl:[null,[1]]", Verdict::no},
      {"pl:[null,[2,5]]", Verdict::no},
      {"sc:[null,[\"turn_train\"]]", Verdict::yes},
      {"sc:[null,[\"evn\",501058525,3]]", Verdict::yes},
      {"sc:[null,[\"evn\",501058525,4]]", Verdict::no},
  };
  for (const Case& c : cases) {
    const OutcomeCondition condition = parse_outcome_condition(c.text);
    EXPECT_EQ(eval_outcome_condition(condition, known), c.with) << c.text;
    EXPECT_EQ(eval_outcome_condition(condition, ConditionContext{}), Verdict::undecided) << c.text;
  }
}

// The original text is kept whole, so that nothing is lost when a condition can't be read. 4.0 is
// refused because the bound has to be an integer.
TEST(OutcomeCondition, KeepsWhatItDoesNotKnowAsUnrecognised) {
  for (const std::string text :
       {"mood_min:[null,4.0]", "mood_min", "brp:[2,1]", "pl:[null,[\"a\"]]"}) {
    const OutcomeCondition c = parse_outcome_condition(text);
    ASSERT_TRUE(std::holds_alternative<UnrecognisedCondition>(c)) << text;
    EXPECT_EQ(std::get<UnrecognisedCondition>(c).text, text);
  }
  EXPECT_TRUE(std::holds_alternative<OtherCases>(parse_outcome_condition("other_cases")));
  EXPECT_TRUE(std::holds_alternative<OtherCases>(parse_outcome_condition("other_cases:[1,2]")));
  // A single number becomes a range with equal ends, here 0 to 0.
  EXPECT_EQ(std::get<PlacementRange>(parse_outcome_condition("pl:[null,[0]]")),
            (PlacementRange{0, 0}));
}

TEST(EventOptionStats, ReadsOptionsInOrderWithTheirOutcomes) {
  const auto stats = event_option_stats_parse(
      501001101, json_loads_value(R"({"bot": 1.0, "choices": 2, "card": 100101, "tpl": 5,
        "opts": {"2": [{"s": [25], "n": 870.229}], "1": [{"n": 3, "s": "x", "staff": [102],
                 "h": [[20051, 1, 2], 7], "if": ["other_cases", 5, "mood_min:[null,4]"],
                 "c+": [1], "sp": 10, "last": 5}]}})"));
  ASSERT_EQ(stats.options.size(), 2U);
  // The JSON lists option 2 first; the result is ordered by option number.
  EXPECT_EQ(stats.options[0].option, 1);
  const EventOutcome& first = stats.options[0].outcomes[0];
  EXPECT_EQ(first.weight, 3.0);
  // "s" is a text instead of a list, so all five stats stay 0.
  EXPECT_EQ(first.stats, (std::array<i64, 5>{}));
  EXPECT_FALSE(first.staff_present);
  // The malformed hint 7 still takes a place as an empty gain, whereas the malformed 5 among the
  // requirements is dropped.
  ASSERT_EQ(first.hints.size(), 2U);
  EXPECT_EQ(first.hints[0], (HintGain{20051, 1, 2}));
  EXPECT_EQ(first.hints[1], HintGain{});
  EXPECT_EQ(first.requirements.size(), 2U);
  EXPECT_EQ(first.conditions_gained, (std::vector<i64>{1}));
  EXPECT_EQ(first.last_training_bonus, 5);
  EXPECT_EQ(stats.options[1].outcomes[0].weight, 870.229);
  EXPECT_EQ(stats.options[1].outcomes[0].stats[0], 25);
  // "bot" is 1.0 and not an integer, so no default option is taken from it.
  EXPECT_EQ(stats.default_option, 0);
  EXPECT_EQ(stats.choices, 2);
  EXPECT_EQ(stats.card, 100101);
  EXPECT_TRUE(stats.synthetic);
  EXPECT_FALSE(stats.has_source);
  // A value that is no object gives empty stats instead of an error.
  EXPECT_TRUE(event_option_stats_parse(1, DynValue(3)).options.empty());
}

// Among the good entries are a chain story that doesn't exist, an off entry with an unknown story
// and one that is no pair, closed turns outside the range, and a text among the rates.
const char* kEvents = R"({
  "support": {
    "stories": {"830137001": {"bot": 1, "opts": {"1": [{"b": 5}]}}, "801001001": {"opts": {}}},
    "cards": {"30137": {"chain": [830137001, 830137099], "chara": [801001001]}},
    "off": [[830137001, 2], [5, 1], 7], "closed": [3, 200, -3],
    "rates": {"chain": [0.05, 0.07, 0.09], "chara": [1, "x"]}},
  "trainee_random": {
    "stories": {"501001501": {"card": 100102}, "501001502": {}},
    "generic": {"515": {"bot": 2}, "500": {}},
    "pool_card": {"100101": [501001501, 501001502, 501001515, 501001999]},
    "rates": {"open": [0.2, 0.3, 0.4]}},
  "scheduled": {"turns": {"301": [64, 1], "101": [25, 0]},
                "stories": {"501001101": {}}, "generic": {"300": {"rule": 1}, "102": {}}}})";

TEST(EventPoolModel, ResolvesCardsPoolsAndScheduledEvents) {
  auto built = event_pool_model(json_loads_value(kEvents));
  ASSERT_TRUE(built.ok()) << built.error();
  const EventPoolModel& m = *built;
  const CardEvents& card = m.cards.at(30137);
  EXPECT_EQ(card.chain.size(), 1U);  // the missing story is left out
  EXPECT_EQ(card.chara.size(), 1U);
  EXPECT_TRUE(m.charas.contains(1001));
  // Of the three off entries one remains: story 5 is unknown and 7 is no pair.
  ASSERT_EQ(m.off_list.size(), 1U);
  EXPECT_EQ(m.off_list[0].second, 2);
  // Closed turns are clamped into 0 to 79, so 200 closes turn 79 and -3 closes turn 0.
  EXPECT_TRUE(m.closed_turns[3] && m.closed_turns[79] && m.closed_turns[0]);
  EXPECT_EQ(m.chain_rates[2], 0.09);
  // The unreadable second rate and the missing third both become 0.
  EXPECT_EQ(m.chara_rates, (std::array<double, 3>{1.0, 0.0, 0.0}));
  EXPECT_EQ(m.open_rates[1], 0.3);
  const auto& pool = m.trainee_pools.at(100101);
  ASSERT_EQ(pool.size(), 2U);  // another card's story and an unknown kind are left out
  // This id has no story of its own; its last three digits lead to the generic entry 515, which
  // supplies the default option 2.
  EXPECT_EQ(pool[1].event_id, 501001515);
  EXPECT_TRUE(pool[1].synthetic);
  EXPECT_EQ(pool[1].default_option, 2);
  ASSERT_EQ(m.generic_trainee.size(), 2U);
  // The entries come out in ascending order although 515 is written first, and a generic event
  // keeps its short id here.
  EXPECT_EQ(m.generic_trainee[0].event_id, 500);
  ASSERT_EQ(m.scheduled_turns.size(), 2U);
  EXPECT_EQ(m.scheduled_turns[0], (ScheduledTurn{101, 25, false}));
  EXPECT_TRUE(m.scheduled_turns[1].rule);
  // An entry with a rule is not marked synthetic; the one without a rule is.
  EXPECT_FALSE(m.scheduled_generic.at(300).synthetic);
  EXPECT_TRUE(m.scheduled_generic.at(102).synthetic);
  EXPECT_TRUE(m.scheduled_stories.contains(501001101));
}

TEST(EventPoolModel, RefusesADocumentWithoutSupportEvents) {
  EXPECT_EQ(event_pool_model(json_loads_value("{}")).error(), "events: no support stories");
  EXPECT_EQ(event_pool_model(json_loads_value(R"({"support": {"stories": {}}})")).error(),
            "events: no cards");
  // Stories and cards may be empty as long as they are present, and the trainee and scheduled
  // parts may be absent.
  auto without_trainee =
      event_pool_model(json_loads_value(R"({"support": {"stories": {}, "cards": {}}})"));
  ASSERT_TRUE(without_trainee.ok());
  EXPECT_TRUE(without_trainee->trainee_pools.empty());
}

}  // namespace
}  // namespace velmor::engines
