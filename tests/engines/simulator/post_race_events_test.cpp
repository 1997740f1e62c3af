// The stories around a simulated race: the race conditions of the negative skills, the stories a
// place allows and the full draw of the post-race event.
#include "engines/simulator/post_race_events.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// A first place with no streak is the plain case; tests that need another place or streak change
// the copy they get.
RaceEventContext race(i64 distance, i64 grade) {
  return {.distance = distance,
          .grade = grade,
          .runners = 12,
          .chara_id = 1001,
          .place = 1,
          .race_streak = 1,
          .events_on = true};
}

TEST(RaceConditionText, ComparesTheRaceVariablesItKnows) {
  using enum ConditionTruth;
  struct Row {
    const char* text;
    i64 distance;
    ConditionTruth truth;
  };
  // '&' joins conditions that must all hold and '@' separates alternatives, so
  // "distance<2000@grade==100" holds at 2400 through its second half. A missing number, a capital
  // letter, a leading space or an unknown variable gives not_evaluable, which is kept apart from
  // no. Spaces after the operator or at the end do no harm.
  for (const Row& r :
       {Row{"distance>=1600&grade==100", 1800, yes}, Row{"distance>=2000&grade==100", 1800, no},
        Row{"distance<2000@grade==300", 2400, no}, Row{"distance<2000@grade==100", 2400, yes},
        Row{"", 1800, not_evaluable}, Row{"distance>=", 1800, not_evaluable},
        Row{"distance>=-", 1800, not_evaluable}, Row{"Distance>=1600", 1800, not_evaluable},
        Row{" distance>=1600", 1800, not_evaluable}, Row{"distance>= 1600 ", 1600, yes},
        Row{"grade==100@weather==1", 1800, not_evaluable},  // no short cut
        Row{"is_basis_distance==1", 1600, yes}, Row{"is_basis_distance==1", 1800, no},
        Row{"always==1&runners<=12", 1800, yes}}) {
    EXPECT_EQ(condition_text_eval(r.text, race(r.distance, 100)), r.truth) << r.text;
  }
}

TEST(RaceConditionText, NegativeSkillCandidatesOfARace) {
  const std::vector<std::pair<i64, std::string>> table{{200500, "distance>=2000"},
                                                       {200433, "always==1"},
                                                       {200300, "grade==100"},
                                                       {200200, "weather==2"}};
  // The candidates come back in ascending id order, not table order. The weather condition can't
  // be evaluated, and such a skill is left out just like one whose condition fails.
  EXPECT_EQ(neg_skill_candidates(table, race(2400, 100)),
            (std::vector<i64>{200300, 200433, 200500}));
  EXPECT_EQ(neg_skill_candidates(table, race(1200, 300)), (std::vector<i64>{200433}));
}

// Option n pays 10 to stat n - 1, so the stats of an outcome show which option was taken.
EventOptionStats story(i64 id, i64 default_option, std::vector<i64> options) {
  EventOptionStats stats{.event_id = id, .choices = 2, .default_option = default_option};
  for (const i64 option : options) {
    EventOutcome outcome;
    outcome.stats[static_cast<std::size_t>(option - 1)] = 10;
    stats.options.push_back({option, {outcome}});
  }
  return stats;
}

// Place 1: a reporter story and the default stories 708 and 725; the reporter's options 1 and 2.
PostRaceEventModel model() {
  PostRaceEventModel m;
  // The last two numbers of a list entry bound the places it allows: 708 needs place 1 exactly,
  // while 725 allows 1 to 3.
  m.reporter_list = {{801, 0.23897, 1, 1}};
  m.default_list = {{708, 0.66544, 1, 1}, {725, 0.02612, 1, 3}};
  m.pre_race_list = {{600, 0.5, 0, 18}, {601, 0.25, 0, 18}};
  m.stories = {{801, story(801, 1, {1, 2})}, {708, story(708, 1, {1})}, {600, story(600, 1, {1})}};
  // Odds are stored for a story and option together: first the chance of a hint, then that of a
  // negative skill. Option 2 has zero for both, so it can give neither.
  m.hint_odds = {{{801, 1}, {0.97, 0.1}}, {{801, 2}, {0.0, 0.0}}};
  m.staff_pairs = {{{801, 1}, {102, 4}}};
  m.neg_skill_conditions = {{200500, "distance>=2000"}};
  return m;
}

TEST(PostRaceEvents, AStoryForEachPlaceByItsWeights) {
  const auto pairs = post_race_story_weights(model(), 1);
  ASSERT_EQ(pairs.size(), 2U);
  EXPECT_EQ(pairs[0].first, 801);
  // The two weights are scaled to sum to 1, about 0.264 for 801 and 0.736 for 708. Story 725 is
  // left out of the sum as well, although place 1 lies in its range.
  EXPECT_DOUBLE_EQ(pairs[0].second, 0.23897 / (0.23897 + 0.66544));
  EXPECT_EQ(pairs[1].first, 708);
  EXPECT_DOUBLE_EQ(pairs[1].second, 0.66544 / (0.23897 + 0.66544));
  EXPECT_TRUE(post_race_story_weights(model(), 3).empty()) << "725 is never picked";

  // The draw of 0.1 falls below 0.264, so the reporter story is offered with both its options.
  const auto offered = post_race_story_options(model(), race(2400, 100), 0.1);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->first, 801);
  EXPECT_EQ(offered->second, (std::vector<i64>{1, 2}));
}

TEST(PostRaceEvents, TheDrawTakesTheOptionItsOddsAndANegativeSkill) {
  const PostRaceEventModel m = model();
  // u: pre-race 600, its outcome, the reporter, its outcome, the hint and skill test, the skill.
  const std::array<double, 6> u{0.1, 0.0, 0.1, 0.0, 0.95, 0.0};
  // The value 0.95 serves two tests at once: it lies under the hint chance of 0.97 and above the
  // skill threshold of 0.9. Reordering or adding draws would shift the meaning of each later value
  // in u.
  const PostRaceEventResult drawn = post_race_event_draw(m, race(2400, 100), false, 0, u);
  EXPECT_TRUE(drawn.story_drawn);
  // The listed number is the ending of a full id built from the trainee: 500000000 + 1001000 + 801
  // = 501001801.
  EXPECT_EQ(drawn.story_id, 500000000 + 1001 * 1000 + 801) << "a story of the trainee's own";
  EXPECT_EQ(drawn.pre_story_id, 500000000 + 1001 * 1000 + 600);
  EXPECT_TRUE(drawn.pre_outcome);
  EXPECT_EQ(drawn.used_choice, 1);
  EXPECT_TRUE(drawn.staff_present);
  EXPECT_TRUE(drawn.hint);
  EXPECT_TRUE(drawn.neg_skill_present) << "0.95 passes the threshold 1 - 0.1";
  EXPECT_EQ(drawn.outcome.skills, (std::vector<i64>{200500}));

  // Story 801 has options 1 and 2, so the requested 4 gives way to its default option, and the
  // flag records the substitution.
  const PostRaceEventResult missing = post_race_event_draw(m, race(2400, 100), true, 4, u);
  EXPECT_EQ(missing.used_choice, 1) << "an option the story lacks falls back to its own";
  EXPECT_TRUE(missing.odds_fallback);

  // The zero odds of option 2 rule out hint and skill. At 1200 the one condition in the table
  // fails too, so there would be no skill to draw.
  const PostRaceEventResult second = post_race_event_draw(m, race(1200, 100), true, 2, u);
  EXPECT_EQ(second.used_choice, 2);
  EXPECT_FALSE(second.hint);
  EXPECT_FALSE(second.neg_skill_present);

  RaceEventContext unplaced = race(2400, 100);
  // Story 600 accepts places from 0, yet a race without a place still gets no pre-race outcome.
  unplaced.place = 0;
  EXPECT_FALSE(post_race_event_draw(m, unplaced, false, 0, u).pre_outcome);

  RaceEventContext streak = race(2400, 100);
  streak.race_streak = 4;  // the list's 0.5 gives way to 37/308
  // The draw of 0.2 would pick story 600 at its listed 0.5 but lies above 37/308, about 0.12.
  EXPECT_FALSE(post_race_event_draw(m, streak, false, 0, {0.2, 0, 0.1, 0, 0, 0}).pre_outcome);
}

}  // namespace
}  // namespace velmor::engines
