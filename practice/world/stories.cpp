// The events of a career and what each of their options does.
#include <fmt/core.h>

#include "practice/world/content.h"

namespace velmor::practice {
namespace {

// Builds the career's stories, each a list of options and each option a list of gains, and stores
// them by id. The small helpers at the top make the gains; add_stories writes the shared stories
// itself, then goes through the support cards, the trainees and the scenarios. Titles, stats and
// hints are derived from card numbers, so a world filled the same way gets the same stories.
// Characters, skills, supports and trainees must be in place before it runs.
Gain raise(int target, int amount) { return {GainKind::Raise, target, amount}; }
// The amount is given as a positive number; the kind carries the direction.
Gain lower(int target, int amount) { return {GainKind::Lower, target, amount}; }
// Only a chance of the condition. Where a story brings one for certain, it uses
// GainKind::Condition instead.
Gain risk(int condition) { return {GainKind::RiskCondition, condition, 0}; }
// There is no single target here, so the amount sits in the second field, where the other gains
// hold their target.
Gain all_stats(int amount) { return {GainKind::AllStats, amount, 0}; }

constexpr std::string_view kErrands[] = {"Lost Ribbon",   "Early Bus",    "Borrowed Kite",
                                         "Secret Recipe", "Rainy Picnic", "Tangled Laces",
                                         "Library Fine"};
constexpr std::string_view kLessonsLearned[] = {"Best Advice", "Old Notebook", "Favorite Drill",
                                                "Proudest Day", "Hardest Loss"};

// Needs the character to exist, as at() throws otherwise. Ids above 9000 keep the full name; a
// name without a space also stays whole, because find then returns npos.
std::string first_name(const World& world, int chara_id) {
  const std::string& name = world.characters.at(chara_id).name;
  return chara_id > 9000 ? name : name.substr(0, name.find(' '));
}

// A card tells two stories, the second only after the first.
void add_support_stories(World& world, const SupportCard& card) {
  const auto add = [&](int number, std::string_view title, std::vector<StoryOption> options) {
    const int id = support_story_id(card.id, number);
    // Every option of a support story also raises the bond by 5, so the option lists below leave
    // it out.
    for (StoryOption& option : options) option.push_back({GainKind::Bond, card.chara_id, 5});
    world.stories[id] = {.id = id,
                         .name = fmt::format("{}'s {}", first_name(world, card.chara_id), title),
                         .support_card_id = card.id,
                         .options = std::move(options)};
  };
  // Both titles come from the same sum, but the tables have seven and five entries, so the
  // pairings vary. Character 1001 at rarity 3 gives 1004, hence entry 3, "Secret Recipe", and
  // entry 4, "Hardest Loss".
  const std::string_view errand = kErrands[(card.chara_id + card.rarity) % std::size(kErrands)];
  const std::string_view lesson =
      kLessonsLearned[(card.chara_id + card.rarity) % std::size(kLessonsLearned)];
  if (card.kind != SupportKind::Training) {
    // Stands in both options, so the outing opens whichever one is chosen.
    const Gain unlock{GainKind::UnlockOuting, card.chara_id, 0};
    add(1, errand,
        {{raise(kEnergyTarget, 15), raise(kMoodTarget, 1), unlock}, {all_stats(3), unlock}});
    StoryOption calm{{GainKind::CureAll, 0, 0}, all_stats(2)};
    // A group card's lesson kindles a passion, which one by the card's rarity.
    if (card.kind == SupportKind::Group) {
      // An even rarity gives passion 100, an odd one 101.
      calm.push_back({GainKind::Condition, kFirstPassion + card.rarity % 2, 0});
    }
    add(2, lesson, {{raise(kEnergyTarget, 25)}, calm});
    // Asked along on a training, she says which of two it helps; the first is never hers to take.
    if (card.id == kChainPalCard) {
      add(kChainStoryNumber, "Training Invitation",
          {{raise(stat_target(kSpeed), 4)}, {raise(stat_target(kStamina), 4)}});
      // The story must be stored before this lookup, since `add` sets neither of the two fields
      // changed here. Options count from 1, so 2 means the stamina one.
      Story& invitation = world.stories[support_story_id(card.id, kChainStoryNumber)];
      invitation.first_option = 2;
      invitation.dated = false;
    }
    // What follows reads the card's stat and its hint skills, which only training cards are asked
    // for.
    return;
  }
  const int own = stat_target(card.stat);
  // The offset is 1 to 3, which modulo five never leads back to the card's own stat. Guts (3) with
  // an offset of 3 gives 6, which wraps to stamina (1).
  const int other = stat_target((card.stat + card.id % 3 + 1) % kStatCount);
  // The list must not be empty, as back() has no defined result then.
  const int hint = card.hint_skill_ids.back();
  const StoryOption work{raise(own, 10 + 5 * card.rarity), lower(kEnergyTarget, 5)};
  const StoryOption idle{raise(kEnergyTarget, 10), risk(kNightOwl + card.id % 2)};
  // The card id's parity sets the order of the options and also the ailment risked: even ids put
  // work first and risk Night Owl, odd ids put rest first and risk Slacker.
  add(1, errand, card.id % 2 == 0 ? std::vector{work, idle} : std::vector{idle, work});
  add(2, lesson,
      {{raise(other, 10), raise(kSkillPointTarget, 15)},
       {raise(own, 10),
        {GainKind::Hint, card.rarity == 3 ? better_skill(hint) : hint, card.rarity}}});
}

// The story ids depend on the character and the kind, not on the card, so a second card of the
// same character would replace the first one's stories, hint included.
void add_trainee_stories(World& world, const TraineeCard& card) {
  const int chara_id = chara_of_card(card.id);
  const std::string name = first_name(world, chara_id);
  const auto add = [&](int kind, std::string_view title, std::vector<StoryOption> options) {
    const int id = trainee_story_id(chara_id, kind);
    world.stories[id] = {.id = id,
                         .name = fmt::format("{} {}", name, title),
                         .chara_id = chara_id,
                         .options = std::move(options),
                         .dated = kind < kRaceWonKind};
  };
  // The four random stories take consecutive kinds from here. They must stay below kRaceWonKind,
  // or they would lose their `dated` mark and run into the stories that follow a race.
  int kind = kFirstRandomKind;
  add(kind++, "Raids the Pantry",
      {{raise(kEnergyTarget, 10), raise(kSkillPointTarget, 5)},
       {raise(kEnergyTarget, 30), risk(kSlowMetabolism)}});
  add(kind++, "Cannot Sleep",
      {{raise(stat_target(kWit), 10), lower(kMoodTarget, 1), risk(kMigraine)},
       {raise(stat_target(kGuts), 10), raise(kMoodTarget, 1)}});
  add(kind++, "Meets the Press",
      {{raise(stat_target(kSpeed), 15)},
       {raise(stat_target(kStamina), 15)},
       {{GainKind::Condition, kCharming, 0}}});
  add(kind++, "Finds Her Stride",
      {{{GainKind::Hint, card.skills.front().skill_id, 2}, all_stats(3)},
       {{GainKind::Condition, kPracticePerfect, 0}}});
  add(kRaceWonKind, "Talks About Her Win",
      {{raise(stat_target(kSpeed), 5), raise(kSkillPointTarget, 10)}, {raise(kMoodTarget, 1)}});
  add(kRacePlacedKind, "Studies the Replay",
      {{raise(stat_target(kGuts), 5)}, {raise(stat_target(kWit), 5)}});
  add(kRaceLostKind, "Shakes It Off", {{raise(kEnergyTarget, 10)}, {raise(kSkillPointTarget, 15)}});
  add(kTrainingFailedKind, "Sore Legs",
      {{raise(kEnergyTarget, 5)}, {risk(kPracticePoor), raise(kSkillPointTarget, 10)}});
  add(kTrainingFailedBadlyKind, "A Bad Fall",
      {{raise(kEnergyTarget, 10)}, {{GainKind::Condition, kPracticePoor, 0}, all_stats(2)}});
}

void add_scenario_stories(World& world, int scenario_id) {
  // Raised before each use, so scenario 1 gets 400001001 and 400001002. The order of the calls
  // below therefore fixes the ids.
  int id = 400000000 + scenario_id * 1000;
  const auto add = [&](std::string_view name, std::vector<StoryOption> options) {
    ++id;
    world.stories[id] = {.id = id,
                         .name = std::string(name),
                         .scenario_id = scenario_id,
                         .options = std::move(options)};
  };
  // Scenarios 1 to 5 read positions 13, 16, 19, 22 and 25, so the list needs at least 26 ids.
  const int hint = plain_skills_for(world, -1)[10 + 3 * scenario_id];
  add("A Fresh Calendar", {{raise(stat_target(kPower), 15)},
                           {raise(kEnergyTarget, 25)},
                           {raise(kSkillPointTarget, 25)}});
  add("One Year to Go", {{raise(kEnergyTarget, 30)}, {all_stats(8)}, {{GainKind::Hint, hint, 3}}});
}

}  // namespace

void add_stories(World& world) {
  // These three have no options, so they offer nothing to choose.
  for (const auto& [id, name] : {std::pair{kHintStory, "A Useful Tip"},
                                 {kFailedTrainingStory, "One Lap Too Many"},
                                 {kInheritanceStory, "Family Gifts"}}) {
    world.stories[id] = {.id = id, .name = name, .options = {}};
  }
  // This story and the next carry no character, so they serve every trainee. Their options match
  // those of "Sore Legs" and "A Bad Fall".
  world.stories[kCampFailureStory] = {
      .id = kCampFailureStory,
      .name = "Too Hot to Run",
      .options = {{raise(kEnergyTarget, 5)}, {risk(kPracticePoor), raise(kSkillPointTarget, 10)}}};
  world.stories[kCampFailureStory + 1] = {
      .id = kCampFailureStory + 1,
      .name = "Heatstroke",
      .options = {{raise(kEnergyTarget, 10)},
                  {{GainKind::Condition, kPracticePoor, 0}, all_stats(2)}}};
  // Each goddess teaches her own skill; the one of the highest level gives more (the scenario's).
  const std::vector<int> plain = plain_skills_for(world, -1);
  // Takes positions 21 to 23, so at least 24 plain skills without an aptitude must exist by now.
  world.stories[kBlessingStory] = {.id = kBlessingStory,
                                   .name = "The Goddesses' Blessing",
                                   .options = {{{GainKind::Hint, plain[21], 1}},
                                               {{GainKind::Hint, plain[22], 1}},
                                               {{GainKind::Hint, plain[23], 1}}}};
  for (const auto& [id, card] : world.supports) add_support_stories(world, card);
  for (const auto& [id, card] : world.trainees) add_trainee_stories(world, card);
  for (int scenario = 1; scenario <= kScenarioCount; ++scenario) {
    add_scenario_stories(world, scenario);
  }
}

}  // namespace velmor::practice
