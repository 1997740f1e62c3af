/*
 * Picks the skill evolutions a trainee has earned and words their outcome for the log and the
 * status. evolution_check reads the owned skills and the met conditions out of chara_info once,
 * holds each catalogue evolution against both, and sorts what passes. Other functions turn evolved
 * skill ids into names and records through the same catalogue. The note functions write one text
 * to both the log and the status; a refusal also changes the career's and the runner's state.
 */
#include "career/evolution/evolution_check.h"

#include <algorithm>
#include <set>

#include "career/events/reward_texts.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

std::set<i64> usable_skills(const DynValue& chara_info) {
  std::set<i64> owned;
  for (const DynValue& skill : chara_info["skill_array"].items()) {
    owned.insert(json_value_as_int(skill["skill_id"]));
  }
  // Runs after the whole skill array is in, so that a disabled skill goes wherever it stood there.
  for (const DynValue& disabled : chara_info["disable_skill_id_array"].items()) {
    owned.erase(json_value_as_int(disabled));
  }
  // With 0 gone, a catalogue entry whose base skill id was left at 0 can't count as owned.
  owned.erase(0);
  return owned;
}

std::set<i64> met_conditions(const DynValue& chara_info) {
  std::set<i64> met;
  for (const DynValue& row : chara_info["skill_upgrade_info_array"].items()) {
    // A count of 3 out of 3 is met, 2 out of 3 is not. A row without a total has nothing to be
    // measured against and is left out.
    if (row.contains("total_count") &&
        json_value_as_int(row["current_count"]) >= json_value_as_int(row["total_count"])) {
      met.insert(json_value_as_int(row["condition_id"]));
    }
  }
  return met;
}

// One condition is enough within a group, but each group needs one: {{1, 2}, {3}} is met by 2 and
// 3, not by 1 and 2. An evolution without groups, or with an empty group, is never met.
bool every_group_is_met(const Evolution& evolution, const std::set<i64>& met) {
  const auto group_is_met = [&](const std::vector<i64>& group) {
    return std::ranges::any_of(group, [&](i64 condition) { return met.contains(condition); });
  };
  return !evolution.condition_groups.empty() &&
         std::ranges::all_of(evolution.condition_groups, group_is_met);
}

// That of the trainee's own card, if several cards have it.
const Evolution* evolution_of(const EvolutionCatalogue& catalogue, i64 card_id, i64 skill_id) {
  for (const Evolution& evolution : catalogue.evolutions()) {
    if (evolution.evolved_skill_id == skill_id && evolution.card_id == card_id) return &evolution;
  }
  return catalogue.find(skill_id);
}

}  // namespace

std::vector<ReadyEvolution> evolution_check(const EvolutionCatalogue& catalogue,
                                            const DynValue& chara_info) {
  const i64 card_id = json_value_as_int(chara_info["card_id"]);
  // Id 0 would otherwise match catalogue entries whose card id is 0.
  if (card_id == 0) return {};
  const i64 talent_level = json_value_as_int(chara_info["talent_level"]);
  const std::set<i64> owned = usable_skills(chara_info);
  const std::set<i64> met = met_conditions(chara_info);

  std::vector<ReadyEvolution> ready;
  for (const Evolution& evolution : catalogue.evolutions()) {
    if (evolution.card_id != card_id || talent_level < evolution.rank) continue;
    // The base skill must still be usable, and an evolution already made is not offered again.
    if (!owned.contains(evolution.base_skill_id) || owned.contains(evolution.evolved_skill_id))
      continue;
    if (!every_group_is_met(evolution, met)) continue;
    ready.push_back({.evolved_skill_id = evolution.evolved_skill_id,
                     .base_skill_id = evolution.base_skill_id,
                     .rank = evolution.rank,
                     .gain = evolution_grade_gain(evolution, chara_info)});
  }
  // The gain is negated to put the greatest first; equal gains go by the lower skill id. The gain
  // orders the list but drops nothing from it.
  std::ranges::stable_sort(ready, {}, [](const ReadyEvolution& evolution) {
    return std::pair(-evolution.gain, evolution.evolved_skill_id);
  });
  return ready;
}

std::vector<std::string> evolved_skill_names(const EvolutionCatalogue& catalogue,
                                             const std::vector<i64>& ids) {
  std::vector<std::string> names;
  for (const i64 id : ids) names.push_back(skill_name_lookup(catalogue, id));
  return names;
}

DynArray evolved_skill_records(const CareerRunner& runner, i64 card_id,
                               const std::vector<i64>& ids) {
  DynArray records;
  for (const i64 id : ids) {
    DynValue base_id;
    DynValue base_name;
    if (const Evolution* evolution = evolution_of(runner.evolutions, card_id, id)) {
      // Set before the name lookup, so the record has the base id whatever becomes of the name.
      base_id = evolution->base_skill_id;
      attempt([&] { base_name = skill_name_value(runner.career.data->skill_data, base_id); });
    }
    records.push_back(DynObject{{"id", id},
                                {"name", skill_name_lookup(runner.evolutions, id)},
                                {"base_id", base_id},
                                {"base", base_name.text()}});
  }
  return records;
}

std::string rank_score_suffix(std::optional<i64> rank_score) {
  return rank_score ? fmt::format(", rank_score {}", *rank_score) : "";
}

std::string refusal_code_text(const Error& error) {
  const auto code = game::game_error_code(error);
  return code ? std::to_string(*code) : fmt::format("none ({})", error.message());
}

void evolution_note(CareerRunner& runner, i64 turn, std::string_view text) {
  kRunnerLog.info("{}", text);
  turn_detail_log(runner, "evolution", turn, text);
}

void evolution_refusal_note(CareerRunner& runner, i64 turn, const std::vector<i64>& sent_ids,
                            std::string_view code_text, bool counted) {
  // Set for uncounted refusals too; those leave the runner's counter as it is.
  runner.career.evolution.refused = true;
  if (counted) ++runner.evolution_refusals;
  // The counter has already been raised here: the first counted refusal makes it 1 and is worded
  // for this career, the second makes it 2 and is worded for the run.
  const bool again = counted && runner.evolution_refusals > 1;
  const std::string text = fmt::format(
      "EVOLUTION refused: code {} on t{} (sent {}) - evolution off for {}; sending factor_select "
      "with no evolution",
      code_text, turn, py_int_list_repr(sent_ids),
      again ? "this run (a second refusal)" : "this career");
  kRunnerLog.warn("{}", text);
  turn_detail_log(runner, "evolution", turn, text);
}

}  // namespace velmor::career
