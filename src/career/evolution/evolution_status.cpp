/*
 * Turns the evolution catalogue and the trainee's state into dashboard rows, race ids that the
 * career should want, and answers for the skill buyer. turn_evolution_status keeps the candidates
 * within reach in career.evolution.targets and derives the wanted races from them; marks reads the
 * same targets, or evaluates afresh without a race calendar when none are stored. gain_of and
 * pink_candidates take the progress counts in chara_info instead and work out what one more
 * purchase would make of them. For both, an evolution needs all its condition groups, and a group
 * needs one met condition.
 */
#include "career/evolution/evolution_status.h"

#include <algorithm>
#include <cmath>

#include "career/decision/learned_player.h"
#include "career/evolution/evolution_check.h"
#include "career/evolution/evolution_conditions.h"
#include "career/runner/career_runner.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/skills/skill_table.h"

namespace velmor::career {
namespace {

using Candidates = std::vector<EvolutionCandidate>;

// A race is worth a turn of a learned engine only when the rest of its evolution is this likely.
constexpr double kLikelyGroupChance = 0.5;

bool is_grand_masters(const DynValue& chara_info) {
  return json_value_as_int(chara_info["scenario_id"]) ==
         scenario_number(ScenarioKind::GrandMasters);
}

// A setting that is absent reads as null and leaves the feature on; a value has to be present and
// falsy, such as false, to switch it off.
bool is_switched_off(const DynValue& setting) { return !setting.is_null() && !setting.truthy(); }

// Whether races and skills are chosen with the evolutions in mind.
bool evolution_enabled_for(const DynValue& chara_info, const DynValue& settings) {
  // Unlike evolution_enabled, this also needs evolve_target to be on, and it does not look at the
  // refusals.
  return is_grand_masters(chara_info) && !is_switched_off(settings["evolve_skills"]) &&
         !is_switched_off(settings["evolve_target"]);
}

Candidates only(Candidates candidates, bool (EvolutionCandidate::*test)() const) {
  std::erase_if(candidates, std::not_fn(test));
  return candidates;
}

// A condition with a chance of zero is passed over, because racing could no longer complete it. An
// id can occur twice when two conditions name the same race; the caller's set absorbs that.
std::vector<i64> races_that_serve(const ConditionGroup& group,
                                  const EvolutionCatalogue& catalogue) {
  std::vector<i64> race_ids;
  for (const ConditionProgress& condition : group.conditions) {
    if (!is_race_condition(condition.type) || condition.chance <= 0) continue;
    for (const auto& ids : race_id_groups(catalogue.condition(condition.condition_id))) {
      race_ids.insert(race_ids.end(), ids.begin(), ids.end());
    }
  }
  return race_ids;
}

// A race run for one group is wasted if another group fails, so the others are judged here. The
// group is recognised by its address and must be an element of candidate.groups, not a copy.
// Others at 0.5 and 0.6 give true, at 0.5 and 0.4 false; a single group passes.
bool other_groups_likely(const EvolutionCandidate& candidate, const ConditionGroup& group) {
  return std::ranges::all_of(candidate.groups, [&](const ConditionGroup& other) {
    return &other == &group || other.met() || other.chance() >= kLikelyGroupChance;
  });
}

// A learned engine that plans the career's skills has its own plans for most turns, so it is only
// told of a last chance.
std::set<i64> evolution_race_targets(const CareerRunner& runner, const Candidates& targets,
                                     const RaceSource& races, i64 turn) {
  const auto& hooks = runner.career.strategy.engine_hooks;
  const bool last_chance_only = hooks != nullptr && hooks->skill_plan_ready();
  // race_turns is ascending, so its last element is the final running: with turns 20 and 44, turn
  // 44 is the last chance and turn 20 is not. A race without known turns never counts as one.
  const auto is_last_chance = [&](i64 race_id) {
    const std::vector<i64> turns = races.race_turns(race_id);
    return !turns.empty() && turns.back() == turn;
  };

  std::set<i64> wanted;
  for (const EvolutionCandidate& candidate : targets) {
    for (const ConditionGroup& group : candidate.groups) {
      if (group.met() || (last_chance_only && !other_groups_likely(candidate, group))) continue;
      for (const i64 race_id : races_that_serve(group, runner.evolutions)) {
        if (!last_chance_only || is_last_chance(race_id)) wanted.insert(race_id);
      }
    }
  }
  return wanted;
}

void publish(RunState& run_state, const Candidates& candidates) {
  DynArray rows;
  std::vector<std::string> lines;
  for (const EvolutionCandidate& candidate : candidates) {
    // The line is stored first because the row below reads it back through lines.back(). The
    // chance is rounded to two decimals, so 0.4567 becomes 46 / 100 = 0.46.
    lines.push_back(evolution_progress_line(candidate));
    rows.emplace_back(DynObject{{"evolved", candidate.evolved_skill_id},
                                {"name", candidate.name},
                                {"rank", candidate.rank},
                                {"gain", candidate.gain},
                                {"p", std::round(candidate.chance() * 100) / 100},
                                {"met", candidate.ready()},
                                {"base_owned", candidate.base_owned},
                                {"line", lines.back()}});
  }
  run_state.update({{"pink_skills", std::move(rows)}, {"pink_skills_text", join(lines, " | ")}});
}

// The skills whose purchase can advance the condition: the ids it lists for own_skill, the
// catalogue's set for the kind of a skill_count. Other types give an empty list, so no purchase is
// credited to them.
std::vector<i64> skills_that_serve(const DynValue& condition, const EvolutionCatalogue& catalogue) {
  const std::string& type = condition["type"].text();
  if (type == "own_skill") return json_int_list(condition["skill_ids"]);
  const auto* of_kind = type == "skill_count" ? catalogue.skills_of_kind(condition) : nullptr;
  return of_kind ? std::vector<i64>(of_kind->begin(), of_kind->end()) : std::vector<i64>();
}

// Whether the condition is met once the skill is bought and those it replaces are gone.
bool met_after_purchase(const DynValue& condition, const std::vector<i64>& serving,
                        UpgradeProgress progress, i64 skill_id, const std::vector<i64>& replaced) {
  if (progress.met()) return true;
  if (!contains(serving, skill_id)) return false;
  if (condition["type"].text() == "own_skill") return true;
  // The new skill adds one and each replaced skill that also counted takes one away. From 4, an
  // upgrade of a counted skill gives 4 + 1 - 1 = 4, and a skill that replaces none gives 5.
  // progress is a copy, so the caller's counts stay as they are.
  progress.current +=
      1 - std::ranges::count_if(replaced, [&](i64 id) { return contains(serving, id); });
  return progress.met();
}

enum class ConditionStatus { Met, NotMet, Untracked };

// Untracked: the game shows no progress for the condition.
ConditionStatus condition_status_after_purchase(const EvolutionCatalogue& catalogue,
                                                const std::map<i64, UpgradeProgress>& progress,
                                                i64 condition_id, i64 skill_id,
                                                const std::vector<i64>& replaced) {
  const UpgradeProgress* counted = find_in(progress, condition_id);
  if (!counted) return ConditionStatus::Untracked;
  const DynValue& condition = catalogue.condition(condition_id);
  return met_after_purchase(condition, skills_that_serve(condition, catalogue), *counted, skill_id,
                            replaced)
             ? ConditionStatus::Met
             : ConditionStatus::NotMet;
}

// Nothing when a group cannot be met; else whether every group is known to be.
std::optional<bool> groups_met_after_purchase(const EvolutionCatalogue& catalogue,
                                              const Evolution& evolution,
                                              const DynValue& chara_info, i64 skill_id,
                                              const std::vector<i64>& replaced) {
  // Without this an evolution that has no groups would skip the loop and come out as fully met.
  if (evolution.condition_groups.empty()) return std::nullopt;
  const auto progress = upgrade_progress_map(chara_info);
  bool all_met = true;
  for (const std::vector<i64>& group : evolution.condition_groups) {
    bool met = false;
    bool untracked = false;
    for (const i64 condition_id : group) {
      const ConditionStatus status =
          condition_status_after_purchase(catalogue, progress, condition_id, skill_id, replaced);
      met = met || status == ConditionStatus::Met;
      untracked = untracked || status == ConditionStatus::Untracked;
    }
    // One met condition carries a group, and an untracked one keeps it undecided. Groups {Met,
    // NotMet} and {Untracked, NotMet} together give false, as the second is not known to be met; a
    // group of NotMet alone ends the search with nothing.
    if (!met && !untracked) return std::nullopt;
    all_met = all_met && met;
  }
  return all_met;
}

// Builds the buyer's candidate when the skill is the base of one of this card's evolutions, the
// talent level reaches its rank and neither the base nor the evolved skill is learned yet.
std::optional<roster::PinkCandidate> pink_candidate_of(const EvolutionCatalogue& catalogue,
                                                       const roster::SkillTable& table,
                                                       const roster::SkillEntry& entry,
                                                       const DynValue& chara_info) {
  const i64 id = entry.skill_id;
  const i64 card_id = json_value_as_int(chara_info["card_id"]);
  const auto evolution = std::ranges::find_if(catalogue.evolutions(), [&](const Evolution& row) {
    return row.card_id == card_id && row.base_skill_id == id;
  });
  if (evolution == catalogue.evolutions().end() ||
      json_value_as_int(chara_info["talent_level"]) < evolution->rank) {
    return std::nullopt;
  }
  const std::set<i64> learned = active_skill_ids(chara_info);
  if (learned.contains(id) || learned.contains(evolution->evolved_skill_id)) return std::nullopt;

  const roster::SkillIds owned(learned.begin(), learned.end());
  const auto all_met = groups_met_after_purchase(catalogue, *evolution, chara_info, id,
                                                 roster::owned_of_same_group(table, id, owned));
  const i64 gain = evolution_grade_gain(*evolution, chara_info);
  // all_met is an optional: the test rejects the empty one, while a contained false goes on and is
  // handed over as conditions_met = false.
  if (!all_met || gain < 1) return std::nullopt;
  // A zero cost in the entry is treated as not filled in and is worked out from the hint level; a
  // negative result gives no candidate.
  const i64 cost =
      entry.cost != 0 ? entry.cost : roster::skill_cost(table, id, entry.hint_level, entry.name);
  if (cost < 0) return std::nullopt;
  return roster::PinkCandidate{.entry = entry,
                               .evolved_skill_id = evolution->evolved_skill_id,
                               .gain = gain,
                               .conditions_met = *all_met,
                               .cost = cost};
}
}  // namespace

// The refusals are counted on the runner, not in the career, so they carry over between careers.
// With a limit of 2, one refusal still leaves evolving on and the second turns it off.
bool evolution_enabled(const CareerRunner& runner, const DynValue& chara_info,
                       const DynValue& settings) {
  return is_grand_masters(chara_info) && !is_switched_off(settings["evolve_skills"]) &&
         runner.evolution_refusals < kEvolutionRefusalsTolerated;
}

void turn_evolution_status(CareerRunner& runner, const DynValue& chara_info) {
  CareerState& career = runner.career;
  const i64 turn = json_value_as_int(chara_info["turn"]);
  const i64 card_id = json_value_as_int(chara_info["card_id"]);
  // The turn is recorded after these checks, so a call without a card or outside Grand Masters
  // does not use it up. A second call on the same turn returns here and keeps the first result.
  if (career.evolution.turn == turn || card_id == 0 || !is_grand_masters(chara_info)) return;
  career.evolution.turn = turn;

  const RaceSource races(career.races.state.race_map());
  Candidates open = evolution_conditions_eval(runner.evolutions, chara_info, races);
  if (!evolution_enabled_for(chara_info, career.settings)) {
    publish(runner.run_state, only(std::move(open), &EvolutionCandidate::ready));
    return;
  }
  const Candidates& targets =
      career.evolution.targets.emplace(only(std::move(open), &EvolutionCandidate::within_reach));
  career.races.state.wanted_race_ids = evolution_race_targets(runner, targets, races, turn);
  publish(runner.run_state, targets);
}

roster::EvolutionMarks CareerEvolutions::marks(const DynValue& chara_info,
                                               const DynValue& preset) const {
  if (!evolution_enabled_for(chara_info, preset)) return {};
  const EvolutionCatalogue& catalogue = runner_.evolutions;
  const auto& known = runner_.career.evolution.targets;
  const Candidates targets = known ? *known
                                   : only(evolution_conditions_eval(catalogue, chara_info, {}),
                                          &EvolutionCandidate::within_reach);

  roster::EvolutionMarks marks;
  for (const EvolutionCandidate& target : targets) {
    // BaseSkill takes precedence whatever the order of the targets: this assignment overwrites an
    // earlier mark, while try_emplace below leaves an existing one alone. A skill that is the base
    // of one target and counts toward another is thus marked BaseSkill.
    if (!target.base_owned) marks[target.base_skill_id] = roster::EvolutionMark::BaseSkill;
    for (const ConditionGroup& group : target.groups) {
      if (group.met()) continue;
      for (const ConditionProgress& condition : group.conditions) {
        for (const i64 id :
             skills_that_serve(catalogue.condition(condition.condition_id), catalogue)) {
          marks.try_emplace(id, roster::EvolutionMark::CountsTowardCondition);
        }
      }
    }
  }
  return marks;
}

// Stricter than pink_candidates: an untracked condition counts as not met here, so a gain is given
// just when each group has a condition that the progress counts show as met after the purchase.
std::optional<roster::EvolutionGain> CareerEvolutions::gain_of(
    const DynValue& chara_info, const DynValue& preset, i64 skill_id,
    const std::vector<i64>& same_group) const {
  if (!career::evolution_enabled(runner_, chara_info, preset)) return std::nullopt;
  const EvolutionCatalogue& catalogue = runner_.evolutions;
  const i64 card_id = json_value_as_int(chara_info["card_id"]);
  const auto evolution = std::ranges::find_if(catalogue.evolutions(), [&](const Evolution& row) {
    return row.card_id == card_id && row.base_skill_id == skill_id;
  });
  if (evolution == catalogue.evolutions().end() || evolution->condition_groups.empty() ||
      evolution->rank > json_value_as_int(chara_info["talent_level"])) {
    return std::nullopt;
  }

  const std::set<i64> skills = active_skill_ids(chara_info);
  if (skills.contains(skill_id) || skills.contains(evolution->evolved_skill_id))
    return std::nullopt;
  // same_group may list skills that the trainee does not own; those are removed, as they cannot
  // lower a count.
  std::vector<i64> replaced = same_group;
  std::erase_if(replaced, [&](i64 id) { return !skills.contains(id); });

  const auto progress = upgrade_progress_map(chara_info);
  const auto would_be_met = [&](i64 condition_id) {
    const DynValue& condition = catalogue.condition(condition_id);
    const UpgradeProgress* counted = find_in(progress, condition_id);
    return counted && met_after_purchase(condition, skills_that_serve(condition, catalogue),
                                         *counted, skill_id, replaced);
  };
  for (const std::vector<i64>& group : evolution->condition_groups) {
    if (std::ranges::none_of(group, would_be_met)) return std::nullopt;
  }

  const i64 gain = evolution_grade_gain(*evolution, chara_info);
  if (gain < 1) return std::nullopt;
  return roster::EvolutionGain{
      .evolved_name = skill_name_lookup(catalogue, evolution->evolved_skill_id),
      .rating_gain = gain};
}

bool CareerEvolutions::evolution_enabled(const DynValue& chara_info,
                                         const DynValue& settings) const {
  return career::evolution_enabled(runner_, chara_info, settings);
}

size_t CareerEvolutions::ready_evolutions(const DynValue& chara_info) const {
  return evolution_check(runner_.evolutions, chara_info).size();
}

std::vector<roster::PinkCandidate> CareerEvolutions::pink_candidates(
    const roster::SkillTable& table, const roster::SkillEntries& entries,
    const roster::SkillIds& bought, const DynValue& chara_info) const {
  std::vector<roster::PinkCandidate> candidates;
  for (const roster::SkillEntry& entry : entries) {
    // pink_candidate_of recognises learned skills from chara_info alone, so purchases that it does
    // not yet show have to be left out here.
    if (bought.contains(entry.skill_id)) continue;
    if (auto candidate = pink_candidate_of(runner_.evolutions, table, entry, chara_info)) {
      candidates.push_back(std::move(*candidate));
    }
  }
  return candidates;
}

std::string CareerEvolutions::evolved_skill_name(i64 evolved_skill_id) const {
  return skill_name_lookup(runner_.evolutions, evolved_skill_id);
}

}  // namespace velmor::career
