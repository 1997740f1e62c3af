/*
 * Changes the trainee's stats, energy, mood, bonds, conditions and hints, and keeps the bounded
 * values within their limits. Story gains come in through `apply_gain` and training yields through
 * `apply_yield`, and both hand over to the same small setters. A yield that has been softened
 * already takes `apply_taken_yield` instead. Events are queued here too, with ids counted per
 * career.
 */
#include "practice/career/trainee.h"

#include <algorithm>

#include "core/ranges.h"

namespace velmor::practice {
namespace {

constexpr int kMaxBond = 100;
constexpr int kCharmingBond = 2;
constexpr int kRiskChance = 30;
constexpr int kFirstEventId = 10000;

// Any target but the three named ones is taken as a stat, counted from 1 where the stats array
// counts from 0.
void change_target(Career& career, int target, int change) {
  switch (target) {
    case kEnergyTarget: return change_energy(career, change);
    case kMoodTarget: return change_mood(career, change);
    case kSkillPointTarget: career.skill_points = std::max(0, career.skill_points + change); return;
    default: return change_stat(career, target - 1, change);
  }
}

// A story's gains name only characters whose card is in the deck.
Partner& partner_showing(Play& play, int chara_id) {
  return *std::ranges::find(play.career.partners, chara_id,
                            [&](const Partner& partner) { return play.card_of(partner).chara_id; });
}

}  // namespace

void change_stat(Career& career, int stat, int change) {
  career.stats[stat] += stat_change(career, stat, change);
}

// Softens first and clamps second, then returns the difference. Outside Grand Masters, a stat of 5
// and a change of -8 give -4, since a stat never falls below 1 here.
int stat_change(const Career& career, int stat, int change) {
  const int value = career.stats[stat];
  if (career.scenario_id == kGrandMasters) change = softened_gain(value, change);
  return std::clamp(value + change, 1, stat_cap_of(career.scenario_id)) - value;
}

void change_all_stats(Career& career, int change) {
  for (int stat = 0; stat < kStatCount; ++stat) change_stat(career, stat, change);
}

void change_energy(Career& career, int change) {
  career.energy = std::clamp(career.energy + change, 0, career.max_energy);
}

void change_mood(Career& career, int change) {
  // The condition blocks only gains; mood can still fall.
  if (change > 0 && has_condition(career, kMigraine)) return;
  career.mood = std::clamp(career.mood + change, 1, kBestMood);
}

void raise_bond(const Career& career, Partner& partner, int amount) {
  // Added to each raise, whatever its size: a raise of 7 becomes 9.
  if (has_condition(career, kCharming)) amount += kCharmingBond;
  partner.bond = std::min(kMaxBond, partner.bond + amount);
}

bool has_condition(const Career& career, int condition) {
  return contains(career.conditions, condition);
}

bool has_ailment(const Career& career) {
  return std::ranges::any_of(career.conditions, is_ailment);
}

// Takes the first in the list's order, and does nothing when there is no ailment.
void cure_first_ailment(Career& career) {
  const auto ailment = std::ranges::find_if(career.conditions, is_ailment);
  if (ailment != career.conditions.end()) career.conditions.erase(ailment);
}

void cure_all_ailments(Career& career) { std::erase_if(career.conditions, is_ailment); }

void add_hint(Play& play, int skill_id, int levels) {
  const Skill& skill = play.world.skills.at(skill_id);
  int& level = play.career.hints[hint_key(skill.group_id(), skill.rarity)];
  // A hint not held yet starts from 0. Level 3 and three more give 5, not 6, as the shop's
  // discount table ends there.
  level = std::min(kMaxHintLevel, level + levels);
}

void apply_yield(Career& career, const Yield& yield) {
  for (int stat = 0; stat < kStatCount; ++stat) change_stat(career, stat, yield.stats[stat]);
  career.skill_points += yield.skill_points;
  change_energy(career, yield.energy);
}

void apply_taken_yield(Career& career, const Yield& yield) {
  for (int stat = 0; stat < kStatCount; ++stat) {
    int& value = career.stats[stat];
    // Clamped directly because `change_stat` would soften the gain in Grand Masters. In the other
    // scenarios both ways give the same stat.
    value = std::clamp(value + yield.stats[stat], 1, stat_cap_of(career.scenario_id));
  }
  career.skill_points += yield.skill_points;
  change_energy(career, yield.energy);
}

void apply_gain(Play& play, const Gain& gain) {
  Career& career = play.career;
  switch (gain.kind) {
    case GainKind::Raise: return change_target(career, gain.subject, gain.amount);
    // A loss is stored as a positive amount, so the sign is turned here.
    case GainKind::Lower: return change_target(career, gain.subject, -gain.amount);
    case GainKind::Bond:
      return raise_bond(career, partner_showing(play, gain.subject), gain.amount);
    case GainKind::Hint: return add_hint(play, gain.subject, gain.amount);
    // This kind carries its amount in `subject`, as it has no single stat to name.
    case GainKind::AllStats: return change_all_stats(career, gain.subject);
    case GainKind::CureAll: return cure_all_ailments(career);
    case GainKind::UnlockOuting: partner_showing(play, gain.subject).goes_out = true; return;
    case GainKind::Condition: push_unique(career.conditions, gain.subject); return;
    case GainKind::RiskCondition:
      // The dice are rolled even if she has the condition already; `push_unique` then keeps it
      // from being listed twice.
      if (career.dice.percent(kRiskChance)) push_unique(career.conditions, gain.subject);
      return;
  }
}

void raise_event(Career& career, int story_id, int event_id) {
  // Counted even when the id is given: if the second event brings its own id, the third is
  // numbered 10003.
  ++career.events_raised;
  career.events.push_back(
      {event_id != 0 ? event_id : kFirstEventId + career.events_raised, story_id});
}

}  // namespace velmor::practice
