/*
 * Decides where each partner trains, what a training pays and how likely it is to fail.
 * `place_partners` draws the places and hints for a turn; yields and failure rates then only read
 * them, so what is shown and what `train` uses agree. `train` rolls for failure first and, on
 * success, pays the yield and the scenario's bonus before it raises bonds and hands out hints. All
 * rolls come from the career's dice, so a change in their order changes the draws that follow.
 */
#include "practice/career/training.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/trainee.h"
#include "practice/world/training_yields.h"

namespace velmor::practice {
namespace {

using enum SupportEffect;

// Below this energy a training can fail, by two percent for each missing point.
constexpr int kSafeEnergy = 50;
constexpr int kSafeEnergyForWit = 25;
constexpr int kFailurePenalty = 8;
constexpr int kPracticePoorChance = 20;

// The weights with which a partner picks a facility, or none.
constexpr int kFacilityWeight = 100;
constexpr int kAbsenceWeight = 50;
constexpr int kHintChance = 8;
constexpr int kTrainingBond = 7;
constexpr int kHintBond = 5;

// One roll covers everything: 100 for each of the five facilities, then 50 for staying away, then
// the specialty as extra weight for the card's own stat. With a specialty of 50 the roll is below
// 600: 0 to 499 picks a facility evenly, 500 to 549 none, and 550 to 599 the card's own, which so
// gets 150 of 600.
int pick_facility(Play& play, const Partner& partner) {
  const int specialty = play.effect_of(partner, Specialty);
  const int roll =
      play.career.dice.below(kStatCount * kFacilityWeight + kAbsenceWeight + specialty);
  if (roll < kStatCount * kFacilityWeight) return roll / kFacilityWeight;
  return roll < kStatCount * kFacilityWeight + kAbsenceWeight ? kNowhere
                                                              : play.card_of(partner).stat;
}

// Effects of one kind add up over the partners at the facility; those placed elsewhere count for
// nothing.
int effect_at_facility(const Play& play, int facility, SupportEffect effect) {
  int sum = 0;
  for (const Partner& partner : play.career.partners) {
    if (partner.facility == facility) sum += play.effect_of(partner, effect);
  }
  return sum;
}

int velocity_skills_learned(const Play& play) {
  return static_cast<int>(std::ranges::count_if(
      play.career.skills, [&](int id) { return play.world.skills.at(id).ability == kVelocity; }));
}

// The cards on the training that reward the velocity skills learned, in percent.
int skill_count_bonus_at(const Play& play, int facility) {
  int sum = 0;
  for (const Partner& partner : play.career.partners) {
    if (partner.facility != facility) continue;
    const SkillCountBonus bonus = play.card_of(partner).skill_count_bonus();
    // The percent counts once per skill up to `most`: 3 percent with a limit of 5 gives 15 for
    // seven skills learned.
    if (bonus.percent != 0)
      sum += bonus.percent * std::min(velocity_skills_learned(play), bonus.most);
  }
  return sum;
}

double training_factor(const Play& play, int facility) {
  const Career& career = play.career;
  // Training effects are summed before they multiply, so cards of 10 and 5 percent give 1.15.
  double factor =
      1 +
      (effect_at_facility(play, facility, Training) + skill_count_bonus_at(play, facility)) / 100.0;
  // Mood 3 is neutral and each step is worth a tenth. The mood effect widens the step both ways:
  // at 50 percent, mood 4 gives 1.15 and mood 2 gives 0.85.
  factor *= 1 + 0.1 * (career.mood - 3) * (1 + effect_at_facility(play, facility, Mood) / 100.0);
  for (const Partner& partner : career.partners) {
    if (partner.facility != facility) continue;
    factor *= 1.05;
    // Friendship multiplies per partner instead of adding up: 25 and 20 percent make 1.5, on top
    // of the 1.05 that each partner brings.
    if (is_friendship(play, partner)) factor *= 1 + play.effect_of(partner, Friendship) / 100.0;
  }
  return has_condition(career, kSlacker) ? 0.9 * factor : factor;
}

// The facility's number is also the number of the stat that drops. The rate is passed on because
// the scenario picks the story by it.
void fail_training(Play& play, int facility, int rate) {
  Career& career = play.career;
  change_stat(career, facility, -kFailurePenalty);
  change_mood(career, -1);
  if (career.dice.percent(kPracticePoorChance)) push_unique(career.conditions, kPracticePoor);
  raise_event(career, play.scenario->failure_story(facility, rate));
}

}  // namespace

int training_command(const Career& career, int facility) {
  return is_camp(career.turn) ? kFirstCampCommand + facility : kTrainingCommands[facility];
}

// Starts at 1 and rises with every fourth use: uses 0 to 3 are level 1, 4 to 7 level 2. At camp
// the level is the highest, whatever the uses.
int facility_level(const Career& career, int facility) {
  if (is_camp(career.turn)) return kMaxFacilityLevel;
  return std::min(kMaxFacilityLevel, 1 + career.facility_uses[facility] / kUsesPerFacilityLevel);
}

bool is_friendship(const Play& play, const Partner& partner) {
  const SupportCard& card = play.card_of(partner);
  // The partner must stand at the card's own facility, so the answer changes with each turn's
  // placing, not only with the bond.
  return card.kind == SupportKind::Training && card.stat == partner.facility &&
         partner.bond >= kFriendshipBond;
}

namespace {

// Slow Metabolism halves the speed a training gives; a Grand Masters training, which pays what the
// scenario's world model holds, gives none.
int slowed_speed(const Career& career, const Yield& yield) {
  return career.scenario_id == kGrandMasters ? 0 : yield.stats[kSpeed] / 2;
}

}  // namespace

Yield training_yield(const Play& play, int facility) {
  const Career& career = play.career;
  const int level = facility_level(career, facility);
  const FacilityYield plain = career.scenario_id == kGrandMasters
                                  ? grand_masters_yield(facility, level)
                                  : facility_yield(facility, level);
  Yield yield{plain.stats, plain.skill_points, plain.energy};
  // Only a cost is discounted; a training that restores energy keeps its gain. A cost of 21 with a
  // discount of 10 percent becomes 18, as the division rounds toward zero.
  if (yield.energy < 0) {
    const int discount = effect_at_facility(play, facility, EnergyDiscount);
    yield.energy = yield.energy * (100 - discount) / 100;
  }
  const double factor = training_factor(play, facility);
  const Stats& growth = play.world.trainees.at(career.card_id).growth;
  for (int stat = 0; stat < kStatCount; ++stat) {
    int& gain = yield.stats[stat];
    // A stat the facility does not train stays at 0, so a card's stat bonus cannot bring it in.
    if (gain == 0) continue;
    gain += effect_at_facility(play, facility, for_stat(FirstStatBonus, stat));
    // The bonus is added before the factors and the fraction is cut once, at the end: 10 with a
    // bonus of 1, a factor of 1.2 and a growth of 10 percent gives 14.52, paid as 14.
    gain = static_cast<int>(gain * factor * (100 + growth[stat]) / 100);
  }
  if (has_condition(career, kSlowMetabolism)) yield.stats[kSpeed] = slowed_speed(career, yield);
  // Skill points follow the factor but not the growth, which belongs to the stats.
  yield.skill_points = static_cast<int>(yield.skill_points * factor);
  return yield;
}

// For display only. `train` pays the plain yield, because `apply_yield` softens it on the way in
// and would otherwise do so twice.
Yield shown_yield(const Play& play, int facility) {
  Yield yield = training_yield(play, facility);
  if (play.career.scenario_id != kGrandMasters) return yield;
  for (int stat = 0; stat < kStatCount; ++stat)
    yield.stats[stat] = stat_change(play.career, stat, yield.stats[stat]);
  return yield;
}

namespace {

// Grand Masters reads its failure rate off the master data's training table, whatever the
// facility's level: the rate at no energy less ten for each point of energy, weighed by the
// energy missing; each card on the training cuts its share, and two conditions move it.
int table_failure_rate(const Play& play, int facility) {
  const Career& career = play.career;
  const i64 at_no_energy = facility == kWit ? kWitFailureAtNoEnergy : kFailureAtNoEnergy;
  // With `over` at 200 and an energy of 30, the rate is 200 * 70 / 400 = 35 percent. One card with
  // a protection of 20 makes that 28.
  const i64 over = at_no_energy - 10 * i64{career.energy};
  i64 rate = 0;
  if (over > 0) {
    constexpr i64 kMostWeighed = 39'600;
    // The cap stands for 99 percent, since 39,600 / 400 is 99. It applies before the cards cut
    // their share.
    i64 numerator = std::min(over * (100 - career.energy), kMostWeighed);
    i64 denominator = 400;
    for (const Partner& partner : career.partners) {
      if (partner.facility != facility) continue;
      // Each card multiplies both sides by up to 100, which is why 64 bits are needed. A
      // protection above 100 counts as 100, so the rate cannot turn negative.
      numerator *= std::max(100 - play.effect_of(partner, FailureProtection), 0);
      denominator *= 100;
    }
    // Rounds up, so any rate above zero is at least 1 percent.
    rate = (numerator + denominator - 1) / denominator;
  }
  // Applied outside the energy test, so the condition makes a training risky even when energy
  // alone would not.
  if (has_condition(career, kPracticePoor)) rate += 2;
  if (has_condition(career, kPracticePerfect)) rate -= 2;
  return static_cast<int>(std::clamp<i64>(rate, 0, 99));
}

}  // namespace

// At an energy of 30, any facility but wit lacks 20 points and fails at 40 percent; a protection
// of 20 cuts that to 32. The protections of several cards are added here, where the Grand Masters
// table multiplies them.
int failure_rate(const Play& play, int facility) {
  const Career& career = play.career;
  if (play.scenario->prevents_failure()) return 0;
  if (career.scenario_id == kGrandMasters) return table_failure_rate(play, facility);
  const int missing = (facility == kWit ? kSafeEnergyForWit : kSafeEnergy) - career.energy;
  // Returns before the conditions are looked at, so with enough energy they do not matter here.
  if (missing <= 0) return 0;
  int rate = 2 * missing * (100 - effect_at_facility(play, facility, FailureProtection)) / 100;
  if (has_condition(career, kPracticePoor)) rate += 4;
  if (has_condition(career, kPracticePerfect)) rate -= 4;
  return std::clamp(rate, 0, 99);
}

void place_partners(Play& play) {
  for (Partner& partner : play.career.partners) {
    partner.facility = pick_facility(play, partner);
    const int chance = kHintChance * (100 + play.effect_of(partner, HintFrequency)) / 100;
    // A card with no skills to hint at does not roll at all, which leaves the dice where they
    // were. A hint frequency of 50 raises the chance from 8 to 12 percent.
    partner.has_hint =
        !play.card_of(partner).hint_skill_ids.empty() && play.career.dice.percent(chance);
  }
}

void take_hint(Play& play, const Partner& partner) {
  const std::vector<int>& skills = play.card_of(partner).hint_skill_ids;
  // The card's rarity is the number of levels the hint is worth.
  if (!skills.empty()) add_hint(play, play.career.dice.pick(skills), play.card_of(partner).rarity);
}

bool train(Play& play, int facility) {
  Career& career = play.career;
  const int rate = failure_rate(play, facility);
  // Rolled even at a rate of 0. A failed training ends here: no yield, no use of the facility, no
  // bonds and no hints.
  if (career.dice.percent(rate)) {
    fail_training(play, facility, rate);
    return false;
  }

  // Both yields are worked out before anything is applied, since they depend on mood, bonds and
  // facility level. A bond that reaches the friendship mark now counts from the next training on.
  const Yield common = training_yield(play, facility);
  const Yield bonus = play.scenario->training_bonus(facility, common);
  apply_yield(career, common);
  apply_taken_yield(career, bonus);
  play.scenario->after_training(facility);
  // Camp trainings do not count toward the level, and this use counts only after its own yield is
  // paid.
  if (!is_camp(career.turn)) ++career.facility_uses[facility];
  for (Partner& partner : career.partners) {
    if (partner.facility != facility) continue;
    // A partner with a hint gives 12 points of bond in place of 7, before what `raise_bond` may
    // add.
    raise_bond(career, partner, kTrainingBond + (partner.has_hint ? kHintBond : 0));
    if (!partner.has_hint) continue;
    take_hint(play, partner);
    raise_event(career, kHintStory);
  }
  return true;
}

// Zero entries are left out, so the list can be empty.
DynValue yield_view(const Yield& yield) {
  DynArray rows;
  const auto add = [&](int target, int value) {
    if (value != 0) rows.push_back(DynObject{{"target_type", target}, {"value", value}});
  };
  for (int stat = 0; stat < kStatCount; ++stat) add(stat_target(stat), yield.stats[stat]);
  add(kSkillPointTarget, yield.skill_points);
  add(kEnergyTarget, yield.energy);
  return rows;
}

}  // namespace velmor::practice
