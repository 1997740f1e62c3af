/*
 * Adds the worth of the team's gauges and bursts to the score of a Unity Cup training, in one of
 * two ways. Both build a base record from the option's terms, count the bursts, work out a team
 * term and finish in with_team_term, which adds it and applies the failure gate. The v2 way sums
 * bonuses that the preset can tune and weights them by year, while the eclipse way values the
 * team's gains in rank points. The eclipse way depends on unity_eclipse_annotate having gone over
 * the reply first, since it reads the gauges and the extreme bursts from what that wrote.
 */
#include "career/scoring/unity_score.h"

#include <algorithm>
#include <cmath>

#include "career/scoring/option_score.h"
#include "career/scoring/rank_points.h"
#include "career/scoring/score_terms.h"
#include "core/value/floats.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// A spirit gauge bursts once it has been filled to this step.
constexpr i64 kFullGauge = 4;

struct TeamMember {
  i64 target_id = 0;
  i64 gauge = 0;
  i64 bursts = 0;  // the second one is the extreme burst
};

// Entries whose member_state isn't the integer 1 are left out. A missing id, gauge or burst state
// reads as 0.
std::vector<TeamMember> team_members(const DynValue& team) {
  constexpr i64 kOnTheTeam = 1;
  std::vector<TeamMember> members;
  for (const DynValue& entry : team["evaluation_info_array"].items()) {
    if (entry["member_state"].as_int() != kOnTheTeam) continue;
    members.push_back({.target_id = entry["target_id"].as_int().value_or(0),
                       .gauge = entry["soul_threshold_id"].as_int().value_or(0),
                       .bursts = entry["soul_event_state"].as_int().value_or(0)});
  }
  return members;
}

// Keeps the gauge of each partner that is on the team and hasn't burst yet, in the order of the
// partner list. A gauge already at 4 still counts, and a partner that isn't found is dropped, so
// the result can be shorter than the list.
std::vector<i64> gauges_filled_by(const DynValue& entry, const std::vector<TeamMember>& members) {
  std::vector<i64> gauges;
  for (const i64 id : json_int_list(entry["guide_event_partner_array"])) {
    const auto member = std::ranges::find(members, id, &TeamMember::target_id);
    if (member != members.end() && member->bursts == 0 && member->gauge <= kFullGauge) {
      gauges.push_back(member->gauge);
    }
  }
  return gauges;
}

// An id that is null becomes 0 instead of being dropped, so the size of the result is the number
// of partners listed.
std::vector<i64> partner_ids(const DynValue& team_entry, std::string_view key) {
  std::vector<i64> ids;
  for (const DynValue& id : py_items(team_entry.get(key))) ids.push_back(py_int_or_zero(id));
  return ids;
}

// Sets both counts, with 0 for an empty list, so the callers may dereference them afterwards.
void count_bursts(const DynValue& team_entry, TrainingCandidate& record) {
  record.burst = std::ssize(partner_ids(team_entry, "soul_event_partner_array"));
  record.extreme = std::ssize(partner_ids(team_entry, "sp_soul_event_partner_array"));
}

// Adds the team term to a base record, which also counts when the stat cap gates the option.
TrainingCandidate with_team_term(TrainingCandidate record, double team_term,
                                 const OptionTerms& terms, const TurnInputs& inputs) {
  // The trace shows the team term as it is, even when negative, but the total stops at 0: a base
  // of 30 with a term of -50 gives 0. The failure gate comes last so that it acts on the full
  // score.
  record.mode = ScoringMode::Unity;
  record.team = py_round(team_term, 1);
  record.score = std::max(0.0, record.score + team_term);
  failure_gate(terms, inputs, record);
  return record;
}

// The terms of the v2 engine.

double fill_term(i64 supports, i64 members, CareerYear year, const DynValue& config) {
  // With the defaults, two supports and one member weigh 2.5, which gives 300 + 250 = 550, or 750
  // in the junior year. A weight of 0 ends early, so an option that fills nothing gets neither the
  // base nor the junior bonus.
  const double support_weight =
      static_cast<double>(supports) * py_get_float(config, "fill_support_weight", 1);
  const double weight = support_weight + static_cast<double>(members) *
                                             py_get_float(config, "fill_member_weight", 0.5);
  if (weight == 0) return 0;
  const double term =
      py_get_float(config, "fill_base", 300) + weight * py_get_float(config, "fill_per", 100);
  return year == CareerYear::Junior ? term + py_get_float(config, "junior_flat_bonus", 200) : term;
}

// The base is paid once however many burst: two give 800 + 2 * 400 = 1600 by default.
double burst_term(i64 bursts, const DynValue& config) {
  if (bursts == 0) return 0;
  return py_get_float(config, "burst_base", 800) +
         static_cast<double>(bursts) * py_get_float(config, "burst_per", 400);
}

// Built like burst_term and added beside it, from a separate partner list; one extreme burst gives
// 900 + 450 = 1350 by default.
double extreme_term(i64 extremes, const DynValue& config) {
  if (extremes == 0) return 0;
  return py_get_float(config, "extreme_base", 900) +
         static_cast<double>(extremes) * py_get_float(config, "extreme_per", 450);
}

// Each further rainbow partner adds less than the one before.
double rainbow_term(i64 partners, const DynValue& config) {
  // With the defaults, three partners give 200 + 100 + 50 = 350, and none gives 0.
  const double first = py_get_float(config, "rainbow_per_instance_base", 200);
  const double decay = py_get_float(config, "rainbow_decay", 0.5);
  std::vector<double> values;
  for (i64 i = 0; i < partners; ++i)
    values.push_back(first * std::pow(decay, static_cast<double>(i)));
  return py_sum_floats(values);
}

// Guts is worth its place only when it fills at least two gauges. Stamina and Power earn the bonus
// while the stat is under 80 percent of its scaled target: with a target of 600 the line is 480,
// so 450 earns it and 480 doesn't. Only these two read the target list, so a list that ends too
// early throws for them alone.
double facility_preference(Stat facility, const TurnInputs& inputs, const DynValue& config,
                           i64 gauges_filled) {
  constexpr double kOnPace = 0.8;
  switch (facility) {
    case Stat::Speed:
    case Stat::Wit: return py_get_float(config, "pref_speed_wit", 200);
    case Stat::Guts: return gauges_filled < 2 ? -50 : 100;
    case Stat::Stamina:
    case Stat::Power: break;
  }
  const bool behind = target_of(inputs.stat_targets, facility) * kOnPace >
                      static_cast<double>(inputs.stat(facility));
  return behind ? py_get_float(config, "pref_behind_pace", 150) : 0;
}

// A year that the preset's weights leave out keeps its built-in weight, as does a preset with no
// weights.
double phase_weight(CareerYear year, const DynValue& config) {
  constexpr std::string_view kPhases[] = {"junior", "classic", "senior"};
  const double built_in = year == CareerYear::Senior ? 0.6 : 1.0;
  const DynValue& weights = config["phase_weights"];
  if (!weights.truthy()) return built_in;
  return py_get_float(weights, kPhases[static_cast<size_t>(year)], built_in);
}

// The terms of the eclipse engine.

constexpr double kBurstHintPoints = kRankPointsPerHint * 1.5;
// Counted in rank points, before kBurstWeight and kRankPointScale multiply them.
constexpr double kBurstTeamPoints = 15;
constexpr double kBurstWeight = 8;

struct TeamGains {
  PerStat<double> stats{};
  double energy = 0;
  double skill_points = 0;
};

// Rows for the same target add up, and a target that is neither energy, skill points nor a stat is
// ignored.
TeamGains team_gains(const DynValue& team_entry) {
  TeamGains gains;
  for (const DynValue& row : py_items(team_entry.get("params_inc_dec_info_array"))) {
    const i64 target = py_int_or_zero(py_dict_get(row, "target_type"));
    const double value = py_get_float(row, "value", 0);
    if (target == kEnergyTarget) gains.energy += value;
    if (target == kSkillPointTarget) gains.skill_points += value;
    if (const auto stat = stat_of_target(target)) gains.stats[stat_index(*stat)] += value;
  }
  return gains;
}

// The team's gains come on top of those of the training itself.
double team_rank_points(const TeamGains& gains, const OptionTerms& terms,
                        const TurnInputs& inputs) {
  // The worth of a stat point depends on where the stat stands, so the training's own gains go in
  // first: at 590 with 20 from the training, the team's gain is valued from 610. Losses count as 0
  // here, and the addition saturates instead of overflowing.
  PerStat<i64> trained = inputs.stats;
  for (size_t i = 0; i < kStatCount; ++i) {
    trained[i] = saturating_add(trained[i], saturating_int(std::max(terms.gains[i], 0.0)));
  }
  return rank_points_gain(gains.stats, trained, inputs.stat_caps);
}

// A step of a gauge is a quarter of a burst, as far as the career has time left to get there.
double gauge_step_points(i64 gauge, const TurnInputs& inputs) {
  // The remaining steps take three turns each, plus three for the burst itself. A gauge of 2 on
  // turn 50 leaves 77 - 50 - 9 = 18 turns to spare, so the chance is capped at 1; on turn 70 it
  // leaves -2, and the chance is about 0.33. It is 1 from 6 spare turns up and 0 from -6 down.
  constexpr double kLastUsefulTurn = 77;
  constexpr double kTurnsPerStep = 3;
  constexpr double kTurnsOfDoubt = 12;
  constexpr double kBurstStats = 22;
  constexpr double kBurstSkillPoints = 5;
  const double steps_left = std::max(kFullGauge - static_cast<double>(gauge), 0.0);
  const double turns_to_spare = kLastUsefulTurn - static_cast<double>(inputs.turn) -
                                (steps_left * kTurnsPerStep + kTurnsPerStep);
  const double chance = std::clamp(turns_to_spare / kTurnsOfDoubt + 0.5, 0.0, 1.0);
  const double burst = kBurstHintPoints + rank_points_slope(inputs.stats) * kBurstStats +
                       kRankPointsPerSkillPoint * kBurstSkillPoints + kBurstTeamPoints;
  return burst * kBurstWeight * 0.25 * chance;
}

// An entry that wasn't annotated reads as 0 extreme bursts so far, and so counts as the first.
double first_extreme_points(const DynValue& team_entry, i64 extremes, i64 turn) {
  constexpr i64 kTooLateFrom = 60;
  constexpr double kPoints = 480;
  const bool is_first = team_entry["_eclipse_extremes_done"].as_int().value_or(0) == 0;
  return extremes > 0 && is_first && turn < kTooLateFrom ? kPoints : 0;
}

}  // namespace

void unity_eclipse_annotate(DynValue& data) {
  // Works on the reply in place, and leaves it as it was when there is no team or no command list.
  DynValue* team = data.find("team_data_set");
  DynValue* list = team ? team->find("command_info_array") : nullptr;
  if (!list || !list->is_array()) return;

  const std::vector<TeamMember> members = team_members(*team);
  // A member with two bursts is counted in both totals. These are the same for each entry, as they
  // describe the team and not the option.
  const auto members_with = [&](i64 bursts) {
    return std::ranges::count_if(members, [&](const TeamMember& m) { return m.bursts >= bursts; });
  };
  for (DynValue& entry : *list->as_array()) {
    if (!entry.is_object()) continue;
    entry.set("_eclipse_fill", gauges_filled_by(entry, members));
    entry.set("_eclipse_bursts_done", members_with(1));
    entry.set("_eclipse_extremes_done", members_with(2));
  }
}

TrainingCandidate unity_partner_terms(const DynValue& command, const TurnInputs& inputs,
                                      const DynValue& team_entry, const DynValue& unity_config) {
  constexpr i64 kFirstTeamMemberId = 100;  // lower ids are the cards of the deck
  const OptionTerms terms = training_option_terms(command, inputs);
  TrainingCandidate record = base_option_score(terms, inputs, raw_option_score);

  const std::vector<i64> filled = partner_ids(team_entry, "guide_event_partner_array");
  // The rest of the filled partners count as team members, which fill_term weighs at half by
  // default.
  const i64 supports =
      std::ranges::count_if(filled, [](i64 id) { return id < kFirstTeamMemberId; });
  count_bursts(team_entry, record);

  const DynValue config = py_or(unity_config, DynObject{});
  const double fills = fill_term(supports, std::ssize(filled) - supports, inputs.year, config);
  const double bursts = burst_term(*record.burst, config);
  const double extremes = extreme_term(*record.extreme, config);
  const double bonds =
      relationship_bar_total(terms, inputs) * py_get_float(config, "relationship_scale", 1.5);
  const double rainbows = rainbow_term(terms.rainbow_count, config);
  const double preference = facility_preference(terms.facility, inputs, config, std::ssize(filled));
  const double phase = phase_weight(inputs.year, config);

  record.fill = std::ssize(filled);
  record.fill_sup = supports;
  // Replaces the base record's relationship term with the scaled one that goes into the team term.
  record.rel = py_round(bonds, 1);
  record.rb = terms.rainbow_count > 0 ? DynValue(py_round(rainbows, 1)) : DynValue(0);
  record.pref = preference;
  record.phase_w = phase;
  // The floor keeps a poor facility from lowering the base score: a Guts training with nothing
  // else to offer would come to -50 and adds 0. A senior Speed training with fills worth 550 and a
  // preference of 200 adds 750 * 0.6 = 450.
  const double team = (fills + bursts + extremes + bonds + rainbows + preference) * phase;
  return with_team_term(std::move(record), std::max(0.0, team), terms, inputs);
}

TrainingCandidate unity_rank_terms(const DynValue& command, const TurnInputs& inputs,
                                   const DynValue& team_entry) {
  const OptionTerms terms = training_option_terms(command, inputs);
  TrainingCandidate record = base_option_score(terms, inputs, rank_mode_score);

  const TeamGains gains = team_gains(team_entry);
  count_bursts(team_entry, record);
  const std::vector<i64> gauges = json_int_list(team_entry["_eclipse_fill"]);
  record.fill = std::ssize(gauges);

  const auto bursts = static_cast<double>(*record.burst + *record.extreme);
  // An extreme burst is paid at the same rate as a normal one here, and the first one earns its
  // extra points below.
  double points = (kBurstTeamPoints + kBurstHintPoints) * bursts * kBurstWeight +
                  gains.skill_points * kRankPointsPerSkillPoint +
                  team_rank_points(gains, terms, inputs);
  points += first_extreme_points(team_entry, *record.extreme, inputs.turn);
  for (const i64 gauge : gauges) points += gauge_step_points(gauge, inputs);

  // Energy has its own weight and stays outside the rank scale. The term may be negative when the
  // team entry costs energy; with_team_term then floors the total.
  const double team = energy_weight(inputs) * gains.energy + kRankPointScale * points;
  return with_team_term(std::move(record), team, terms, inputs);
}

}  // namespace velmor::career
