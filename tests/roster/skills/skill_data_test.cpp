/*
 * Checks the lookups that the skill choice and the purchases rest on: name keys, the skill table
 * with its prices, kinds, event hints, trainee profiles, aptitude values and the set of skills on
 * sale. Most tests feed small JSON rows or the shared sample data to one function and compare the
 * result. The cache test instead goes through files in a temporary folder and a data holder, to
 * show when the data is read again. Much of the input is irregular on purpose, since one damaged
 * row or file must not cost the rest.
 */
#include "data/snapshot/game_data_snapshot.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/event_hints.h"
#include "roster/skills/skill_fit.h"
#include "roster/skills/skill_kinds.h"
#include "roster/skills/skill_names.h"
#include "roster/skills/trainee_profile.h"
#include "roster/support/sample_skills.h"

namespace velmor::roster {
namespace {

using namespace sample;
using testing::ElementsAre;

TEST(SkillNames, EverySpellingOfANameHasOneKey) {
  // Covers full-width letters and spaces, a hyphen, and a circle whose bytes were read in the
  // wrong encoding.
  for (const auto* name :
       {"Fast Lane ◎", "fast lane ○", "ＦＡＳＴ　ＬＡＮＥ", "Fast-Lane", "Fast Lane â—‹"}) {
    EXPECT_EQ(skill_name_key(name), "fastlane") << name;
  }
  EXPECT_EQ(skill_name_key("Ｓｔａｇｅ① ｶﾞー"), "stage1ガー");
  EXPECT_EQ(skill_name_key_keep_double("Fast Lane â—Ž  "), "◎fastlane");
  EXPECT_EQ(strip_skill_marks(" Ã—Fast Lane × "), "Fast Lane");
  // A plain key in the set covers the double circle too, whereas a key that starts with the mark
  // matches only the double circle.
  EXPECT_TRUE(skill_name_in_set("Fast Lane ◎", {"fastlane"}));
  EXPECT_FALSE(skill_name_in_set("Fast Lane ○", {"◎fastlane"}));
}

TEST(SkillTable, OneBadKeyCostsOnlyItsOwnRow) {
  const CapturedLog log;
  // Keys may have blanks around them, and a row may be just a name. Row 1234 claims group 20001
  // but is not listed among its members.
  const SkillTable table(R"({"x": {}, " 200011 ": {"rarity": 1, "grade_value": 100},
      "200012": {"rarity": true, "grade_value": 50}, "200013": {"rarity": 2.9},
      "1234": {"group_id": 20001}, "300": "Plain"})"_json.members());
  // Members are ordered by rarity, then grade value: true counts as 1, so 200012 with 50 comes
  // before 200011 with 100, and the rarity of 2.9 puts 200013 last.
  EXPECT_THAT(table.group_members(20001), ElementsAre(200012, 200011, 200013));
  EXPECT_EQ(table[200011].name, "200011");
  EXPECT_EQ(table[300].name, "Plain");
  EXPECT_EQ(table.group_of(300), 300);
  EXPECT_EQ(table.group_of(-5), -1);
  EXPECT_TRUE(log.contains("skipped the row 'x'"));
}

TEST(SkillTable, PricesFollowTheHintLevel) {
  const SkillTable table(R"({"1": {"need_skill_point": 170}, "2": {"rarity": 2},
                             "3": {"need_skill_point": 1}})"_json.members());
  // Level 2 takes 20% off, so 170 becomes 136; level 4 takes 35% off the 200 of a rare skill,
  // giving 130. Levels beyond the range are held at its ends: 9 gives the highest discount and -3
  // gives none. A price does not fall below 1.
  const std::tuple<i64, i64, const char*, i64> cases[] = {
      {1, 2, "○", 136}, {2, 4, "", 130},     {3, 5, "", 1},        {9, 3, "◎", 112},
      {9, 9, "", 96},   {9, 4, "a â—¯", 84}, {900000, -3, "", 200}};
  for (const auto& [id, level, name, cost] : cases) {
    EXPECT_EQ(skill_cost(table, id, level, name), cost) << id << " at level " << level;
  }
}

TEST(SkillData, SortsSkillsIntoKinds) {
  const auto data = skills();
  // The names come back sorted, not grouped by the kinds asked for.
  EXPECT_THAT(skill_names_by_kind(*data, {"gold", "debuff", "Speed", "double_circle"}),
              ElementsAre("Express Lane", "Fast Lane ◎", "Glare"));
  EXPECT_THAT(skill_names_by_kind(*data, {"front"}), ElementsAre("Breakaway", "Heirloom"));
  EXPECT_TRUE(skill_catalogue_build(R"({"1": {"name": "A", "rarity": 2}})"_json.members()).empty());
}

// Event a has 3 in its second slot and 5 in its third, and the hint goes to support card 5 alone.
// Both events name A for that card, which keeps it once. B and C have no number after the plus and
// are dropped, as is E, whose event has no owner. D has none either, but scenario 12 is read from
// the digits of its event id.
TEST(SkillData, EventHintsGoToTheMostSpecificOwner) {
  const EventHints hints = event_hints_read(
      R"({"a": [0, 3, 5, 0], "b": [0, 0, 5, 0]})"_json,
      R"({"a": ["A hint +1\nB hint +x\nC hint +"], "b": ["A hint +2"], "400012001": ["D hint +1"],
          "unowned": ["E hint +1"]})"_json);
  EXPECT_EQ(hints.by_support_card, (SkillNamesById{{5, {"A"}}}));
  EXPECT_EQ(hints.by_scenario, (SkillNamesById{{12, {"D"}}}));
  EXPECT_TRUE(hints.by_chara.empty());
}

TEST(SkillData, IsReadAgainAfterAReloadOfTheGameData) {
  const TempFolder base;
  // One unreadable file does not stop the load: the fallback profile is still there afterwards.
  base.write("data/skill_shop_sets.json", "{damaged");
  data::GameDataSnapshot snapshot;
  snapshot.base_folder = base.path();
  data::GameDataHolder holder(snapshot);
  SkillDataCache cache(holder);
  const SharedSkillData first = cache.current();
  EXPECT_TRUE(first->trainee_profiles.contains(kFallbackProfileKey));

  // Writing the file changes nothing yet, and current() still returns the same object. Only
  // replacing the snapshot, even with an equal one, makes the cache read again. The file also
  // starts with a byte order mark, which has to be skipped.
  base.write("data/skill_data.json", "\xEF\xBB\xBF{\"7\": \"Seven\"}");
  EXPECT_EQ(cache.current(), first);
  holder.replace(snapshot);
  EXPECT_THAT(cache.current()->table.ids(), ElementsAre(7));
}

TEST(TraineeProfile, IsFoundByNameThenCardThenCharacter) {
  const DynValue profiles = R"({"First": {"name": 1, "card_id": "100101"},
                                "X.Y. Zed": {"name": 2, "card_id": 100201}})"_json;
  // An exact name beats the card, and the card beats a partial name: "zed" with 100101 finds
  // First. With 100102, which no profile has, the partial name wins; without a name, the character
  // 1001 that both cards share leads to First.
  const std::tuple<const char*, DynValue, DynValue> cases[] = {{"X.Y. Zed", 100101, 2},
                                                               {"zed", 100101, 1},
                                                               {"zed", 100102, 2},
                                                               {"", 100102, 1},
                                                               {"Nobody", 57, "__fallback__"}};
  for (const auto& [name, card, found] : cases) {
    EXPECT_EQ(trainee_profile_lookup(profiles.members(), name, card)["name"], found);
  }
}

TEST(SkillFit, AptitudesScaleWhatASkillIsWorth) {
  const auto data = skills();
  const DynValue& profile = trainee_profile_of(*data, trainee(0));
  EXPECT_EQ(skill_aptitude_value(*data, profile, kBreakaway), 154);
  EXPECT_EQ(skill_aptitude_value(*data, profile, kHeirloom), 340);
  EXPECT_EQ(skill_marginal_value(*data, profile, kLaneGold, {kLane, kLaneDouble, kSurge}), 450);
  EXPECT_EQ(skill_aptitude_cost(*data, "Lurk", profile), 101);

  // Style words count only where a word begins, so "Leading Edge" suits a front runner and
  // "Misleading" says nothing about style.
  const std::pair<const char*, SpendTier> tiers[] = {{"Surge", SpendTier::General},
                                                     {"Breakaway", SpendTier::Suited},
                                                     {"Lurk", SpendTier::Unsuited},
                                                     {"Glare", SpendTier::Debuff},
                                                     {"Leading Edge", SpendTier::Suited},
                                                     {"Misleading", SpendTier::General},
                                                     {"Fall Runner ○", SpendTier::RaceCondition}};
  for (const auto& [name, tier] : tiers) {
    EXPECT_EQ(skill_spend_tier(*data, name, false, profile), tier) << name;
  }
}

TEST(SkillShop, SellsHerUnlockedSkillsAndTheHintedOnes) {
  const auto data = skills();
  DynValue chara = trainee(0);
  add_hint(chara, kLaneGold, 2, 1);
  // A hint for the gold puts its whole line on sale, both whites included. Poise needs no hint.
  EXPECT_THAT(skill_shop_set(*data, chara), ElementsAre(kLaneDouble, kLane, kLaneGold, kPoise));

  chara = trainee(0, {kLane});
  chara.set("talent_level", 4);
  chara.set("disable_skill_id_array", R"([{"skill_id": "200062"}])"_json);
  // With a hint for the circle only, the gold is not offered. Talent level 4 unlocks Resolve, and
  // the disabled id takes Poise away although it is given as text.
  EXPECT_THAT(skill_shop_set(*data, chara), ElementsAre(kLaneDouble, kLane, kResolve));
}

}  // namespace
}  // namespace velmor::roster
