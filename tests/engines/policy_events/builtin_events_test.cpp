/*
 * Builds the table of built-in events, checks its layout and then codes it into numbers.
 * EventWorld supplies the database rows for stories and skills, open gives the build context, and
 * event_effect_table appends to the row list it gets and returns groups of row indices by family.
 * The finished rows then go to parse_event_effects, which also needs a skill index with a slot for
 * the skills that the events name.
 */
#include "engines/policy_tables/events/builtin_events.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "engines/policy_tables/events/event_effects.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

TEST(BuiltinEvents, AppendFortyFourRowsGroupedByFamily) {
  EventWorld world({.stories = "(400001028), (400001029), (400001023)"});
  EventsBuildContext& context = world.open();
  // Three rows are there beforehand, so the first group has to start at 3 and 44 new rows make 47.
  EventRowList rows(3);
  const auto groups = event_effect_table(context, rows);
  ASSERT_TRUE(groups) << groups.error();
  std::string layout;
  for (const FamilyRowGroup& group : *groups) {
    layout += fmt::format("{} {}-{} ", group.name, group.rows.front(), group.rows.back());
  }
  EXPECT_EQ(layout,
            "extra 3-7 acupuncture 8-8 new_year_2 9-9 summer_camp 10-10 raffle 11-15 "
            "director 16-19 unique 20-25 proc 26-29 appraisal 30-37 camp_end 38-38 "
            "gl_story 39-43 slip 44-45 crane 46-46 ");
  ASSERT_EQ(rows.size(), 47u);
  EXPECT_EQ(rows[7].value["choices"][0]["outcomes"][0][1],
            R"({"type": "wiz", "value": "+5"})"_json);
  EXPECT_EQ(rows[7].owner_kind, EventOwner::Trainee);
  EXPECT_EQ(rows[16].sid, 400001028);
  EXPECT_EQ(rows[19].sid, 400001023);
  EXPECT_EQ(rows[10].sid, 0);
  EXPECT_EQ(json_dumps(rows[26].value, kJsonSpaced),
            R"({"choices": [{"outcomes": [[{"type": "energy", "value": "-10"}], )"
            R"([{"type": "energy", "value": "-10"}, {"type": "mood", "value": "-1"}]], )"
            R"("probs": [0.5, 0.5], "random_either": true}]})");
  EXPECT_EQ(json_dumps(rows[37].value["choices"][0]["effects"], kJsonSpaced),
            R"([{"type": "trained_stat", "value": "+2"}, )"
            R"({"type": "npc_bond", "target_id": 103, "value": "+7"}])");
  EXPECT_EQ(rows[39].value, R"({"choices": [{"effects": []}]})"_json);
  EXPECT_EQ(rows[46].fam, event_family::kCrane);
  // The world holds three of the four stories looked for; the third is absent, hence the 0.
  EXPECT_EQ(director_story_check(context), (std::vector<i64>{1, 1, 0, 1}));
}

TEST(BuiltinEvents, EveryBuiltInChoiceSetCodesWithoutFailure) {
  EventWorld world({.skills = "(200352, 20035, 2), (200382, 20038, 2)"});
  EventsBuildContext& context = world.open();
  EventRowList rows;
  ASSERT_TRUE(event_effect_table(context, rows));
  SkillsSection skills;
  // These keys have to agree with the skill rows above. Without its row, 200352 would be filed
  // under (20035, 1), which has no slot, and the coding would fail.
  skills.group_index[{20035, 2}] = 0;
  skills.group_index[{20038, 2}] = 1;
  EffectParseContext parse{.skills = &skills, .handle = context.handle};
  const auto tables = parse_event_effects(rows, parse, 5);
  ASSERT_TRUE(tables) << tables.error();
  // The list started empty here, so indices are 3 lower than in the layout above: acupuncture is 8
  // - 3 = 5 and crane 46 - 3 = 43.
  EXPECT_EQ(tables->n_choice[5], 5) << "acupuncture";
  // Each event has five choice places. The + 2 picks the third effect of the first outcome of the
  // first choice, a skill hint whose target is the 5 passed to the parser.
  const size_t crane = 43 * 5 * tables->max_outcomes * tables->max_effects + 2;
  EXPECT_EQ(tables->kind[crane], 11);
  EXPECT_EQ(tables->tgt[crane], 5);
}

}  // namespace
}  // namespace velmor::engines
