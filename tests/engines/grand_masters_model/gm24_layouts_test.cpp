/*
 * Pins the texts and digests of the observation and action layouts, the split of actions into
 * phases, the names of the rule layers, and the masked choice of an action. The layouts are
 * compared with fixed values because a model package names them by digest, so a changed layout no
 * longer fits a model made for the old one. The pick works on the same 32 actions and relies on
 * the same phase borders.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engines/grand_masters_model/gm_layouts.h"
#include "engines/grand_masters_model/gm_masked_pick.h"
#include "engines/grand_masters_model/gm_rule_layer.h"

namespace velmor::engines {
namespace {

TEST(GmLayouts, TextsAndDigestsAreThoseThatPackagesName) {
  const std::string observation = gm_obs_layout_text();
  // A digest shows only that something changed; the length, start, inner piece and end help to
  // find where.
  EXPECT_EQ(observation.size(), 457U);
  EXPECT_TRUE(observation.starts_with("gm-obs-v2|1248|phase:0:16;time:16:32;"));
  EXPECT_NE(observation.find("evo:1216:32;|flags:fac_points,"), std::string::npos);
  EXPECT_TRUE(
      observation.ends_with("|conds:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,"
                            "23,100,101,102"));
  EXPECT_EQ(gm_obs_layout_digest(),
            "8fdf0c3095b7e1e8adad5cabb6d2d649ecd0a23e0f0b82cb4f9c2a539b00f713");

  const std::string actions = gm_act_layout_text();
  EXPECT_EQ(actions.size(), 691U);
  EXPECT_TRUE(actions.starts_with("gm-act-v3|32|0:Speed:command;"));
  EXPECT_NE(actions.find("12:Race slot 4 (grade):command;"), std::string::npos);
  EXPECT_NE(actions.find("19:Skill: hold:skill;"), std::string::npos);
  EXPECT_EQ(gm_act_layout_digest(),
            "0a8a55d33ee7849d1a9ef721f3639e6e3b9409199e72793a988fb84eba3bd57f");

  // Segments must be listed in offset order without gap or overlap: phase covers 0 to 16, time
  // starts at 16, and evo at 1216 with size 32 ends at 1248.
  u64 end = 0;
  for (const GmObsSegment& segment : kGmObsSegments) {
    EXPECT_EQ(segment.offset, end) << segment.name;
    end = segment.offset + segment.size;
  }
  EXPECT_EQ(end, kGmObsWidthV2);
}

TEST(GmLayouts, ActionsFallIntoTheirPhasesAtTheBorders) {
  struct Case {
    u64 action;
    GmPhase phase;
  };
  // The rows take both sides of each border, such as 16 and 17. 32 is one past the last action and
  // belongs to Done.
  for (const Case& row :
       {Case{16, GmPhase::Command}, Case{17, GmPhase::Wisdom}, Case{18, GmPhase::Wisdom},
        Case{19, GmPhase::Skill}, Case{22, GmPhase::Skill}, Case{23, GmPhase::Event},
        Case{27, GmPhase::Event}, Case{28, GmPhase::Style}, Case{31, GmPhase::Style},
        Case{32, GmPhase::Done}}) {
    EXPECT_EQ(gm_action_group(row.action), row.phase) << row.action;
  }
  const GmPhase phases[] = {GmPhase::Event, GmPhase::Skill, GmPhase::Done};
  EXPECT_EQ(gm_phase_list_text(phases), "[Event, Skill, Done]");
  EXPECT_EQ(gm24_action_name(32), "?");
}

TEST(GmRuleLayer, NamesEverySwitchThatIsOn) {
  struct Case {
    GmRuleLayer layer;
    std::string_view name;
  };
  using enum GmLiveRules;
  // Names are joined by "+" in a fixed order, and "off" stands for no switch. With stamina on,
  // Aptitude loses its "_apt" ending.
  const Case cases[] = {
      {{false, None, false}, "off"},
      {{false, On, false}, "live_rules"},
      {{false, Aptitude, false}, "live_rules_apt"},
      {{true, None, false}, "fan_saver"},
      {{true, On, false}, "fan_saver+live_rules"},
      {{true, Aptitude, false}, "fan_saver+live_rules_apt"},
      {{false, None, true}, "stamina"},
      {{false, Aptitude, true}, "live_rules+stamina"},
      {{true, None, true}, "fan_saver+stamina"},
      {{true, On, true}, "fan_saver+live_rules+stamina"},
  };
  for (const Case& row : cases) EXPECT_EQ(gm_rule_layer_name(row.layer), row.name);
}

TEST(GmRuleLayer, ReadsALoadedModelsFourSettings) {
  struct Case {
    std::array<u8, 4> options;
    std::string_view name;
  };
  // The first value turns on the fan saver, the third picks the live rules (0 none, 1 plain, 7
  // aptitude) and the fourth turns on stamina, for 1 as for 2. The second leaves no trace in the
  // name.
  const Case cases[] = {
      {{1, 1, 0, 2}, "fan_saver+stamina"},  // the layer on
      {{0, 1, 0, 0}, "off"},                // the layer off
      {{0, 0, 1, 0}, "live_rules"},
      {{1, 0, 7, 0}, "fan_saver+live_rules_apt"},
      {{0, 1, 2, 1}, "live_rules+stamina"},
  };
  for (const Case& row : cases)
    EXPECT_EQ(gm_rule_layer_name(gm_rule_layer_of(row.options)), row.name);
}

std::array<bool, kGm24Actions> mask_of(std::initializer_list<u64> legal) {
  std::array<bool, kGm24Actions> mask{};
  // Actions must be below kGm24Actions; the index is not checked.
  for (const u64 action : legal) mask[action] = true;
  return mask;
}

TEST(GmMaskedPick, PicksTheLowestOfTheBestLegalActions) {
  std::vector<float> logits(kGm24Actions, 0.0F);
  const auto tied = gm_masked_pick(logits, mask_of({0, 3})).value();
  EXPECT_EQ(tied.action, 0U);
  // The probability is shared among legal actions only: two equal logits give 1/2 each, not 1/32.
  EXPECT_DOUBLE_EQ(tied.probability, 0.5);
  EXPECT_EQ(tied.phase, GmPhase::Command);

  // A lone legal action gets 1.0 however low its logit, because nothing else enters the sum.
  logits[5] = -1e9F;
  const auto alone = gm_masked_pick(logits, mask_of({5})).value();
  EXPECT_EQ(alone.action, 5U);
  EXPECT_DOUBLE_EQ(alone.probability, 1.0);
  EXPECT_EQ(gm_masked_pick(logits, mask_of({28, 29, 30, 31})).value().phase, GmPhase::Style);
  EXPECT_EQ(gm_masked_pick(logits, mask_of({23, 27})).value().phase, GmPhase::Event);
}

TEST(GmMaskedPick, RefusesWhatItCannotTrust) {
  std::vector<float> logits(kGm24Actions, 0.0F);
  // The mask is empty too, so this also fixes that the length is checked before the mask.
  EXPECT_EQ(gm_masked_pick(std::vector<float>(31), mask_of({})).error(),
            "31 logits, gm-act-v3 has 32");
  EXPECT_EQ(gm_masked_pick(logits, mask_of({})).error(), "no legal slot");
  // 16 is the last Command action and 17 the first Wisdom one.
  EXPECT_EQ(gm_masked_pick(logits, mask_of({16, 17})).error(), "the mask spans two phases");
  logits[2] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(gm_masked_pick(logits, mask_of({1, 2})).error(), "the model output is not finite");
  EXPECT_EQ(gm_masked_pick(logits, mask_of({1, 3})).value().action, 1U);  // not legal: ignored
}

}  // namespace
}  // namespace velmor::engines
