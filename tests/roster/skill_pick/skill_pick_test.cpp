/*
 * Follows skill picking from its inputs to a career's preset. A setup, a preset and options become
 * a ranked plan, filtered by what she is good at, and the rebuilder turns such a pick into the
 * skill assignments used during a career. The remaining tests cover the suggestions, the reading
 * of options and the current selection the setup is drawn from. Most tests run on one small set of
 * sample skills, so the expected points and prices belong together.
 */
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "roster/skill_pick/rank_plan.h"
#include "roster/skill_pick/skill_list_rebuilder.h"
#include "roster/skill_pick/skill_suggestions.h"
#include "roster/skills/lenient_readers.h"
#include "roster/snapshots/current_selection.h"
#include "roster/support/sample_skills.h"

namespace velmor::roster {
namespace {

using namespace sample;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class SkillPickTest : public testing::Test {
 protected:
  // The ten grades are two surfaces, four distances and four styles, with 7 for A down to 1 for G.
  SkillPickTest() {
    // Turf, best at miles, front A, pace D, end G.
    game_data.card_aptitudes = R"({"100101": [7, 1, 5, 6, 5, 5, 7, 4, 5, 1]})"_json;
    game_data.chara_list = R"({"100101": "Aster"})"_json;
  }

  // Uses the setup as it stands at the call, so a test can replace that member first.
  DynValue plan(const SkillPickOptions& options, const DynValue& preset = {}) const {
    return skill_plan_input_build(*data, game_data,
                                  {.setup = setup, .preset = preset, .options = options});
  }

  // The reason texts carry points, price, ratio and conditions, so comparing them in order checks
  // the ranking and the sums together.
  static std::vector<std::string> reasons_of(const DynValue& plan) {
    std::vector<std::string> reasons;
    for (const DynValue& pick : plan["pick"].items()) reasons.push_back(pick["reason"].text());
    return reasons;
  }

  SharedSkillData data = skills();
  data::GameDataSnapshot game_data;
  DynValue setup = R"({"card_id": 100101, "talent_level": 3, "support_card_ids": [30001],
                       "parent_factors": [{"name": "Heirloom", "category": "unique"}]})"_json;
};

TEST_F(SkillPickTest, PicksTheMostRankPointsPerSkillPointFirst) {
  // The order follows points per SP and not the points alone: 198 for 100 SP goes before 340 for
  // 200 SP, as 1.98 is more than 1.70. Style, distance and surface were left open, so they come
  // from her best grades.
  const DynValue ranked = plan({});
  EXPECT_THAT(
      reasons_of(ranked),
      ElementsAre("+360 rank points for 180 SP (2.00 per SP) · any race",
                  "+198 rank points for 100 SP (1.98 per SP) · Front Runner A, Mile B (x0.99)",
                  "+340 rank points for 200 SP (1.70 per SP) · Front Runner",
                  "+240 rank points for 150 SP (1.60 per SP) · any race"));
  EXPECT_EQ(ranked["pick"].items().front()["from_events"], true);
  EXPECT_EQ(ranked["filters"], R"({"style": "front", "distance": "mile", "surface": "turf",
                                   "pool": "offered", "limit": 25})"_json);
  EXPECT_THAT(ranked["note"].text(),
              StartsWith("Skipped 1 low-value skill(s) (under 1.5 rank points per SP)"));
}

TEST_F(SkillPickTest, AGoldBringsItsWhitesAndFallsBackToOne) {
  setup = R"({"support_card_ids": [30001], "blacklist": ["Surge", "Breakaway", "Lurk"]})"_json;
  // The gold is one pick whose price of 420 SP includes the two whites it needs. The buy list also
  // names the first white, as something to buy if the gold is out of reach.
  EXPECT_EQ(plan({.min_per_sp = 0})["buy_list"], (DynArray{"Express Lane", "Fast Lane ○"}));
  EXPECT_THAT(reasons_of(plan({.min_per_sp = 0})),
              ElementsAre(HasSubstr(
                  "for 420 SP (1.43 per SP) · any race · brings Fast Lane ○ + Fast Lane ◎")));
  // The floor applies to the fallback too: at 1.2 the gold passes with 1.43, but the white is
  // dropped and counted.
  EXPECT_EQ(plan({.min_per_sp = 1.2})["floor"]["skipped_fallbacks"], 1);

  // When the preset skips golds, the whites are picked in their own right, the second as an
  // upgrade of the first.
  EXPECT_THAT(
      reasons_of(plan({.min_per_sp = 0}, R"({"training_skill_skip_kinds": ["gold"]})"_json)),
      ElementsAre(StartsWith("+100 rank"),
                  HasSubstr("(0.42 per SP) · any race · upgrades Fast Lane ○")));
  // The default floor of 1.5 also holds here, and the gold's 1.43 is below it.
  EXPECT_THAT(plan({.exclude = {"Fast Lane"}})["note"].text(), HasSubstr("Nothing left to pick."));
}

TEST_F(SkillPickTest, AimsAtThePresetsStyleUnlessSheIsPoorAtIt) {
  const auto style = [&](const SkillPickOptions& options, const DynValue& preset) {
    return plan(options, preset)["filters"]["style"];
  };
  // The preset asks for style 2, but her grade there is D against A as a front runner, so the plan
  // moves to front. With the switch off, the preset's style stays.
  EXPECT_EQ(style({}, R"({"default_running_style": 2})"_json), "front");
  EXPECT_EQ(style({}, R"({"default_running_style": 2, "adapt_running_style": false})"_json),
            "pace");
  // A style named in the options is kept even at grade G, and "any" removes the filter, which
  // shows as null.
  EXPECT_EQ(style({.style = " End Closer"}, nullptr), "end");
  EXPECT_EQ(style({.style = "any"}, nullptr), nullptr);
  EXPECT_EQ(plan({.style = "any", .pool = "ALL"})["considered"], 10);
  EXPECT_EQ(plan({.limit = 1})["buy_list"], DynArray{"Surge"});
}

TEST_F(SkillPickTest, SuggestsWhatSheCanGetAndUse) {
  const SuggestedSkills list = suggested_skill_list(*data, skill_setup_read(setup, 1));
  EXPECT_THAT(list.names, ElementsAre("Express Lane", "Surge", "Poise", "Fast Lane ○", "Breakaway",
                                      "Heirloom"));
  EXPECT_THAT(list.from_events, ElementsAre("Surge"));
  // A wants dirt and is dropped, B matches despite the space and the capital, and C stays because
  // nothing is known about it.
  EXPECT_THAT(
      skill_category_filter({"A", "B", "C"},
                            R"({"A": {"surface": ["Dirt"]}, "B": {"surface": [" Turf"]}})"_json,
                            {{"surface", "turf"}}),
      ElementsAre("B", "C"));
}

TEST_F(SkillPickTest, ACareerGetsItsListOnceAndFollowsTheSavedSwitch) {
  const CapturedLog log;
  const TempFolder base;
  // The cache reads its skills through the holder, so these files and base_folder must be in place
  // before the first rebuild.
  write_json_file(base / "data/skill_data.json", documents().skills);
  write_json_file(base / "data/skill_shop_sets.json", documents().shop_sets);
  game_data.base_folder = base.path();
  const data::GameDataHolder holder(game_data);
  SkillDataCache cache(holder);
  PresetStore presets(base / "presets");
  // The parents held packed, as the dashboard holds them.
  const accounts::PackedRoster parents(R"([{"instance_id": 5, "tree": {
      "p2": {"factors": [{"name": "Heirloom", "category": "unique"}]}}}])"_json.items());
  // The roster itself holds no parents, so Heirloom can only come from the packed ones, through
  // the id 5 in the reply.
  const DynValue roster = DynObject{{"parents", nullptr}};
  SkillListRebuilder rebuilder({holder, cache, presets, [] { return DynValue(); },
                                [&](const auto& read) { return read(roster, &parents); },
                                [] { return 1; }});
  const DynValue preset = R"({"name": "X", "learn_skill_list": ["Lurk"]})"_json;
  const DynValue reply =
      reply_with(object_with_key(trainee(0), "succession_trained_chara_id_2", 5));

  // The fixed list with Lurk gives way to the automatic pick, in which each skill gets its own
  // tier.
  const auto first = rebuilder.rebuild(reply, preset);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message, "Skill list rebuilt for Aster: 2 skills (auto)");
  EXPECT_EQ(first->preset, R"({"name": "X", "skillAssignments": {"Heirloom": 1, "Poise": 2},
                               "selectedSkills": ["Heirloom", "Poise"]})"_json);
  // The second call returns the same preset without a message, so a career is told only once.
  EXPECT_THAT(*rebuilder.rebuild(reply, preset), testing::FieldsAre(first->preset, std::nullopt));

  // The saved preset decides, not the one passed in. No skill reaches 9 points per SP, so the
  // passed preset comes back unchanged with a message saying so.
  presets.put(R"({"name": "X", "skill_pick_auto": {"on": 1, "options": {"min_per_sp": 9}}})"_json);
  EXPECT_THAT(*rebuilder.rebuild(reply, preset),
              testing::FieldsAre(preset, testing::Optional(HasSubstr("the fixed list is used"))));
  // A block without "on" counts as off, and then there is no result at all.
  presets.put(R"({"name": "X", "skill_pick_auto": {}})"_json);
  EXPECT_FALSE(rebuilder.rebuild(reply, preset));
}

TEST(SkillPickOptions, WhatIsMalformedTakesItsDefault) {
  const auto options_of = [](const DynValue& options) {
    const DynValue block = DynObject{{"options", options}};
    return skill_pick_auto_summary(DynObject{{"skill_pick_auto", block}})["options"];
  };
  // The limit of 500 is cut to 200, and numbers may come as text. A pool that is not text becomes
  // "auto", and the excluded names are trimmed, without blanks and non-text.
  EXPECT_EQ(
      options_of(R"({"style": " Front Runner ", "pool": 3, "limit": " 500", "min_per_sp": "2.5",
                           "exclude": ["a", " ", 3, " b "]})"_json),
      R"({"style": "Front Runner", "distance": "auto", "surface": "auto", "pool": "auto",
                "limit": 200, "min_per_sp": 2.5, "exclude": ["a", "b"]})"_json);
  // A limit written as 10.0 and an infinite floor are both rejected, so the options equal the
  // defaults.
  EXPECT_EQ(options_of(R"({"limit": 10.0, "min_per_sp": "inf"})"_json), options_of(nullptr));
  // A preset with no block at all has the automatic pick on, but a block of the wrong type turns
  // it off.
  EXPECT_EQ(skill_pick_auto_summary(DynObject())["on"], true);
  EXPECT_EQ(skill_pick_auto_summary(R"({"skill_pick_auto": []})"_json),
            R"({"supported": true, "on": false, "options": null})"_json);
}

TEST(CurrentSelection, GathersWhatIsKnownAndNotesTheRest) {
  const DynValue stored = R"({"learn_skill_blacklist": [null, 5], "selection": {
      "trainee": {"id": 7}, "deck": {"cards": [{"id": "1"}, {"id": 1}, {"id": [2]}]},
      "friend": {"support_card_id": 3},
      "veterans": [{"instance_id": 8}, {"instance_id": 9, "_is_guest": true, "tree": {
          "self": {"factors": [{"category": "skill"}, {"category": "race"}]},
          "gp1": {"factors": [{"category": "unique"}]}}}]}})"_json;
  // The card ids "1" and 1 count once, the list is skipped, and the friend's card is added at the
  // end. An empty deck in the second argument does not replace the stored one. Of the guest's
  // factors only the skill remains: the race factor and the grandparent's unique are left out.
  EXPECT_EQ(current_selection_read(stored, R"({"deck": {"cards": []}})"_json,
                                   R"({"razo": [{"id": 7, "name": "Aster"}]})"_json),
            R"({"card_id": 7, "talent_level": 0, "support_card_ids": [1, 3], "parents": [9],
                "parent_factors": [{"category": "skill"}], "trainee_name": "Aster",
                "blacklist": ["5"], "note":
      "Suggested from what is known: her potential is not known - sync the dashboard."})"_json);
  // Text in place of an object ends as a note, not as an exception.
  EXPECT_THAT(
      current_selection_read("text", nullptr, nullptr)["note"].text(),
      HasSubstr("could not read the current selection ('str' object has no attribute 'get')"));
}

}  // namespace
}  // namespace velmor::roster
