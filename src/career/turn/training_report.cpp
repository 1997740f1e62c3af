/*
 * Builds a record of a training from the state before the command and turns it into a log line
 * once the state after it is known. training_preview has to run first, since the gains in the line
 * are the difference between the stats it stored and those in the later state. The slot table
 * gives both halves the same order, so an index means the same figure in each StatVector.
 */
#include "career/turn/training_report.h"

#include "career/state/commands.h"
#include "career/state/conditions.h"
#include "career/state/stats.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// The one id among those of the trainings that has no facility.
constexpr i64 kUnnamedTraining = 104;

struct StatSlot {
  std::string_view label;
  i64 target_type;
  std::string_view key;
};

// The position of a row is its index in StatVector and its place in the log line. target_type
// matches the rows of a command's gain list, while key names the field of chara_info.
constexpr std::array<StatSlot, std::tuple_size_v<StatVector>> kSlots = {{
    {"SPD", 1, "speed"},
    {"STA", 2, "stamina"},
    {"PWR", 3, "power"},
    {"GUT", 4, "guts"},
    {"WIT", 5, "wiz"},
    {"SP", kSkillPointTarget, "skill_point"},
    {"HP", kEnergyTarget, "vital"},
}};

// Adds to what sum already holds, so it can run over several entries in turn. Rows for the same
// target add up, and a target without a slot is dropped.
void params_gain_sum(StatVector& sum, const DynValue& command) {
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    const i64 target_type = json_number_as_int(row["target_type"]);
    for (size_t i = 0; i < kSlots.size(); ++i) {
      if (kSlots[i].target_type == target_type) sum[i] += json_number_as_int(row["value"]);
    }
  }
}

StatVector chara_stats_read(const DynValue& chara_info) {
  StatVector stats{};
  for (size_t i = 0; i < kSlots.size(); ++i)
    stats[i] = json_number_as_int(chara_info[kSlots[i].key]);
  return stats;
}

// Slots at zero are left out and the sign is written for gains too: 12 speed and -20 energy read
// "SPD +12 HP -20".
std::string stat_gains_text(const StatVector& gains) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < kSlots.size(); ++i) {
    if (gains[i] != 0) parts.push_back(fmt::format("{} {:+}", kSlots[i].label, gains[i]));
  }
  return parts.empty() ? "nothing" : join(parts, " ");
}

// The result refers into data_set and must not outlive it; an unknown id gives the null value.
const DynValue& entry_of(const DynValue& data_set, i64 command_id) {
  const DynValue* entry = command_by_id_in(data_set["command_info_array"].items(), command_id);
  return entry ? *entry : DynValue::null();
}

std::vector<std::string> condition_names(const DynValue& chara_info) {
  std::vector<std::string> names;
  for (const DynValue& effect : chara_info["chara_effect_id_array"].items()) {
    const i64 id = json_number_as_int(effect);
    const std::string_view name = condition_name(id);
    names.push_back(name.empty() ? fmt::format("#{}", id) : std::string(name));
  }
  return names;
}

// Compares two states, so it takes in whatever else changed between them. Speed 300 before and 318
// after reads "SPD +18 (incl. events after)".
std::string gains_since(const StatVector& before, const DynValue& chara_info) {
  if (!chara_info.is_object()) return "unknown";
  StatVector gains = chara_stats_read(chara_info);
  for (size_t i = 0; i < gains.size(); ++i) gains[i] -= before[i];
  return stat_gains_text(gains) + " (incl. events after)";
}

}  // namespace

std::optional<TrainingLogRecord> training_preview(const DynValue& state, i64 command_type,
                                                  i64 command_id) {
  const DynValue& data = state["data"];
  const bool is_training = command_type == kTrainingCommandType &&
                           (training_stat(command_id) || command_id == kUnnamedTraining);
  if (!is_training || !data.contains("chara_info")) return std::nullopt;

  const DynValue& chara_info = data["chara_info"];
  const DynValue& entry = entry_of(data["home_info"], command_id);
  TrainingLogRecord training{.facility = facility_name_or_id(command_id),
                             .conditions = condition_names(chara_info),
                             .turn = json_number_as_int(chara_info["turn"]),
                             .failure_rate = json_number_as_int(entry["failure_rate"]),
                             .before = chara_stats_read(chara_info)};
  // An entry with 10 speed and a share of 3 from the second data set show as "SPD +13".
  params_gain_sum(training.shown, entry);
  // The goddesses' share, unless the strategy has already folded it into the entry.
  if (!entry["_gm_extra_applied"].truthy()) {
    params_gain_sum(training.shown, entry_of(data["venus_data_set"], command_id));
  }
  return training;
}

std::string training_log_line(const TrainingLogRecord& training, const DynValue& state_after) {
  return fmt::format("Training {} t{} | conditions: {} | shown {} (fail {}%) | got {}",
                     training.facility, training.turn,
                     training.conditions.empty() ? "none" : join(training.conditions, ", "),
                     stat_gains_text(training.shown), training.failure_rate,
                     gains_since(training.before, state_after["data"]["chara_info"]));
}

std::string facility_name_or_id(i64 command_id) {
  const auto stat = training_stat(command_id);
  return stat ? std::string(facility_name(*stat)) : std::to_string(command_id);
}

}  // namespace velmor::career
