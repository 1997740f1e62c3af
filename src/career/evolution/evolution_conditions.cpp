/*
 * Rates how near a trainee is to each evolution still open to her and how likely the missing
 * conditions are to be met. evolution_conditions_eval picks the open evolutions and has one
 * ConditionReader turn their condition groups into labelled progress with a chance. The reader
 * joins the catalogue's description of a condition with the game's own count for it. For an unmet
 * condition, named races are rated from the race source; other types use the measured odds, or a
 * fixed guess where there are none. The candidates are then sorted by expected gain.
 */
#include "career/evolution/evolution_conditions.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

struct RaceConditionType {
  std::string_view type;
  double base_chance;  // of one race that suits the trainee
  std::string_view label_prefix;
};

// A type listed here is rated by race_condition_chance and labelled with its race names;
// is_race_condition answers from the same table. A new type of named races needs its row here.
constexpr RaceConditionType kRaceConditionTypes[] = {
    {"win_races", 0.55, ""},
    {"run_races", 0.9, "Run "},
    {"place_races", 0.7, "Place "},
    {"win_streak", 0.3, ""},
};

using Wording = std::pair<std::string_view, std::string_view>;

// Both "wiz" and "wit" are shown as Wit.
constexpr Wording kStatWords[] = {{"speed", "Speed"}, {"stamina", "Stamina"}, {"power", "Power"},
                                  {"guts", "Guts"},   {"wiz", "Wit"},         {"wit", "Wit"}};
// The keys must match what skill_kind_key builds, a kind and its value joined by a colon.
constexpr Wording kSkillKindWords[] = {{"distance:1", "sprint"},    {"distance:2", "mile"},
                                       {"distance:3", "medium"},    {"distance:4", "long"},
                                       {"ground:1", "turf"},        {"ground:2", "dirt"},
                                       {"style:1", "Front Runner"}, {"style:2", "Pace Chaser"},
                                       {"style:3", "Late Surger"},  {"style:4", "End Closer"}};

constexpr size_t kMaxLabelLength = 40;

// The measured odds are kept by stretches of six turns, and by tenths of the way or by how many
// are still needed.
constexpr i64 kTurnsPerBin = 6;
constexpr i64 kLastTurnBin = 12;
constexpr i64 kLastDecile = 9;
constexpr i64 kLargestNeedBucket = 4;

const RaceConditionType* race_condition_type(std::string_view type) {
  const auto* found = std::ranges::find(kRaceConditionTypes, type, &RaceConditionType::type);
  return found == std::end(kRaceConditionTypes) ? nullptr : found;
}

// A key that is not in the table is returned unchanged, so a skill kind such as "velocity" is
// labelled "velocity skills".
template <size_t N>
std::string worded(const Wording (&words)[N], std::string_view key) {
  const auto* found = std::ranges::find(words, key, &Wording::first);
  return std::string(found == std::end(words) ? key : found->second);
}

// Races without a text for a name are left out; if none has one, the result is empty and the label
// is just the prefix.
std::string race_names(const DynValue& condition) {
  std::vector<std::string_view> names;
  for (const DynValue& race : condition["races"].items()) {
    if (race["name"].is_string()) names.emplace_back(race["name"].text());
  }
  return join(names, " + ");
}

std::string condition_label(const DynValue& condition) {
  const std::string& type = condition["type"].text();
  if (type == "stat") return worded(kStatWords, condition["stat"].text());
  if (type == "fans") return "Fans";
  if (type == "own_skill") return condition["name"].text();
  if (type == "win_count") return "Wins";
  if (type == "place_count") return "Placings";
  if (type == "skill_count") return worded(kSkillKindWords, skill_kind_key(condition)) + " skills";
  if (const auto* race_type = race_condition_type(type)) {
    return std::string(race_type->label_prefix) + race_names(condition);
  }
  // Types not named above show their own text. One of 41 characters or more is cut to 37 and three
  // dots, which keeps it within 40; the limit does not apply to race names.
  const std::string& text = condition["text"].text();
  if (char_count(text) <= kMaxLabelLength) return text;
  return std::string(py_str_prefix(text, kMaxLabelLength - 3)) + "...";
}

// The bins must be cut just as those of the stored odds, or the lookup finds the wrong entry or
// none.
std::optional<double> measured_chance(const ConditionOdds& odds, const std::string& type,
                                      UpgradeProgress progress, i64 turn) {
  // Turns count from 1: turns 1 to 6 fall in bin 0, and turn 13 gives 12 / 6 = bin 2. Later turns
  // than the last bin covers share that bin.
  const i64 turn_bin = std::clamp<i64>((turn - 1) / kTurnsPerBin, 0, kLastTurnBin);
  // Integer division rounds down: 450 of 600 gives 4500 / 600 = 7. The floor of 1 on the total
  // prevents a division by zero.
  const i64 decile = 10 * progress.current / std::max<i64>(progress.total, 1);
  // Stats and fans go by the share reached, the other types by the number still missing, where 4
  // stands for 4 or more.
  const i64 bucket = is_one_of(type, "stat", "fans")
                         ? std::clamp<i64>(decile, 0, kLastDecile)
                         : std::min(progress.total - progress.current, kLargestNeedBucket);
  return odds.chance(type, turn_bin, bucket);
}

// From what a career usually manages: 10 of a stat or 4,000 fans a turn, a win in five turns and a
// placing in four.
double guessed_chance(std::string_view type, i64 needed, i64 turns_left) {
  // The need must be at least 1, since it is a divisor below and picks an array element.
  // chance_to_meet keeps to this by being called for unmet conditions only.
  const auto need = static_cast<double>(needed);
  const auto remaining = static_cast<double>(turns_left);
  // For 150 points in 10 turns this is 100 / 150 * 0.9 = 0.6. The factor after the cap keeps even
  // an easy target below certainty.
  if (type == "stat") return std::min(1.0, remaining * 10 / need) * 0.9;
  if (type == "fans") return std::min(1.0, remaining * 4000 / need) * 0.9;
  // Two wins in 5 turns give 5 / 10 * 0.8 = 0.4.
  if (type == "win_count") return std::min(1.0, remaining / (need * 5)) * 0.8;
  if (type == "place_count") return std::min(1.0, remaining / (need * 4)) * 0.85;
  if (type == "own_skill") return 0.6;
  if (type == "skill_count") {
    constexpr double kBySkillsNeeded[] = {0.9, 0.75, 0.5, 0.3};
    // One missing skill gives 0.9, two give 0.75, and four or more share the last value, 0.3.
    return kBySkillsNeeded[std::min(needed, std::ssize(kBySkillsNeeded)) - 1];
  }
  return 0.1;
}

// Reads the turn and the progress rows once for all groups. It keeps references to its arguments,
// so it must not outlive them.
class ConditionReader {
 public:
  ConditionReader(const EvolutionCatalogue& catalogue, const DynValue& chara_info,
                  const RaceSource& races)
      : catalogue_(catalogue),
        chara_info_(chara_info),
        races_(races),
        turn_(json_value_as_int(chara_info["turn"])),
        progress_(upgrade_progress_map(chara_info)) {}

  ConditionGroup group_read(const std::vector<i64>& condition_ids) const {
    ConditionGroup group;
    for (const i64 id : condition_ids) group.conditions.push_back(condition_read(id));
    return group;
  }

 private:
  ConditionProgress condition_read(i64 id) const {
    const DynValue& condition = catalogue_.condition(id);
    const std::string* type = condition["type"].as_string();
    // These values stand when the game has no progress row for the condition. The total then comes
    // from the catalogue's n and is at least 1.
    ConditionProgress read{.condition_id = id,
                           .type = type ? *type : "unparsed",
                           .label = condition_label(condition),
                           .total = std::max<i64>(json_value_as_int(condition["n"]), 1)};
    // The game's own total replaces the catalogue's, so progress and chance are measured against
    // the same number.
    if (const UpgradeProgress* progress = find_in(progress_, id)) {
      read.current = progress->current;
      read.total = progress->total;
      read.met = progress->met();
      read.chance = read.met ? 1 : chance_to_meet(condition, *progress);
    }
    return read;
  }

  double chance_to_meet(const DynValue& condition, UpgradeProgress progress) const {
    const i64 turns_left = kLastCareerTurn - turn_;
    // No turn is left to make up what is missing, so the chance is nothing whatever the type.
    if (turns_left < 1) return 0;

    const std::string& type = condition["type"].text();
    const i64 needed = progress.total - progress.current;
    if (const auto* race_type = race_condition_type(type)) {
      // A streak is passed on as a need of 1, whatever its count says; the other race types pass
      // the number still missing.
      return race_condition_chance(condition, chara_info_, type == "win_streak" ? 1 : needed,
                                   race_type->base_chance, races_);
    }
    // value_or has its argument worked out even when measured odds exist, so the need and the
    // turns left must be valid for the guess in either case.
    return measured_chance(catalogue_.odds(), type, progress, turn_)
        .value_or(guessed_chance(type, needed, turns_left));
  }

  const EvolutionCatalogue& catalogue_;
  const DynValue& chara_info_;
  const RaceSource& races_;
  i64 turn_;
  std::map<i64, UpgradeProgress> progress_;
};

}  // namespace

std::map<i64, UpgradeProgress> upgrade_progress_map(const DynValue& chara_info) {
  std::map<i64, UpgradeProgress> progress;
  for (const DynValue& row : chara_info["skill_upgrade_info_array"].items()) {
    if (!row.contains("total_count")) continue;
    // If a condition has several rows, the last one counts.
    progress[json_value_as_int(row["condition_id"])] = {
        .current = json_value_as_int(row["current_count"]),
        .total = json_value_as_int(row["total_count"])};
  }
  return progress;
}

std::set<i64> active_skill_ids(const DynValue& chara_info) {
  std::set<i64> skills;
  for (const DynValue& skill : chara_info["skill_array"].items()) {
    // Id 0 is never stored, so an evolution without a base skill id does not pass for one whose
    // base is owned.
    if (const i64 id = json_value_as_int(skill["skill_id"]); id != 0) skills.insert(id);
  }
  for (const DynValue& id : chara_info["disable_skill_id_array"].items()) {
    skills.erase(json_value_as_int(id));
  }
  return skills;
}

bool is_race_condition(std::string_view type) { return race_condition_type(type) != nullptr; }

std::vector<EvolutionCandidate> evolution_conditions_eval(const EvolutionCatalogue& catalogue,
                                                          const DynValue& chara_info,
                                                          const RaceSource& races) {
  const i64 card_id = json_value_as_int(chara_info["card_id"]);
  const i64 talent_level = json_value_as_int(chara_info["talent_level"]);
  const std::set<i64> skills = active_skill_ids(chara_info);
  const ConditionReader reader(catalogue, chara_info, races);

  std::vector<EvolutionCandidate> candidates;
  for (const Evolution& evolution : catalogue.evolutions()) {
    // Owning the base skill is not required here, unlike in evolution_check; base_owned passes
    // that on with the candidate.
    const bool open = evolution.card_id == card_id && evolution.rank <= talent_level &&
                      !skills.contains(evolution.evolved_skill_id);
    // Without condition groups there is no progress to rate.
    if (!open || evolution.condition_groups.empty()) continue;

    EvolutionCandidate candidate{.evolved_skill_id = evolution.evolved_skill_id,
                                 .base_skill_id = evolution.base_skill_id,
                                 .name = skill_name_lookup(catalogue, evolution.evolved_skill_id),
                                 .rank = evolution.rank,
                                 .gain = evolution_grade_gain(evolution, chara_info),
                                 .base_owned = skills.contains(evolution.base_skill_id)};
    for (const std::vector<i64>& group : evolution.condition_groups) {
      candidate.groups.push_back(reader.group_read(group));
    }
    candidates.push_back(std::move(candidate));
  }
  // Negated to put the greatest expected gain first; equal ones go by the lower skill id, which
  // keeps the order the same from call to call.
  std::ranges::stable_sort(candidates, {}, [](const EvolutionCandidate& candidate) {
    return std::pair(-candidate.expected_gain(), candidate.evolved_skill_id);
  });
  return candidates;
}

}  // namespace velmor::career
