/*
 * Reads the trainee's numbers out of the game's data and shapes them for the records. The table
 * kStatMembers ties the name of each stat in the records to the game's members for its value and
 * caps, and both career_stats_read and stat_caps_read go through it. stat_figures_text relies on
 * the names that are set there.
 */
#include "career/records/career_numbers.h"

#include "core/value/value.h"

namespace velmor::career {
namespace {

struct StatKeys {
  std::string_view shown;
  std::string_view value;
  std::string_view cap;
  std::string_view default_cap;
};

// Wit is the one stat whose name in the records differs from the game's, which is wiz.
constexpr StatKeys kStatMembers[] = {
    {"speed", "speed", "max_speed", "default_max_speed"},
    {"stamina", "stamina", "max_stamina", "default_max_stamina"},
    {"power", "power", "max_power", "default_max_power"},
    {"guts", "guts", "max_guts", "default_max_guts"},
    {"wit", "wiz", "max_wiz", "default_max_wiz"},
};

DynObject stat_caps_read(const DynValue& chara_info) {
  DynObject caps;
  for (const StatKeys& stat : kStatMembers) {
    i64 cap = py_int_or_zero(chara_info[stat.cap]);
    // A cap that reads as 0 gives way to the default: max_speed 0 and default_max_speed 1200 give
    // 1200. If that isn't positive either, the stat is left out of the caps.
    if (cap == 0) cap = py_int_or_zero(chara_info[stat.default_cap]);
    if (cap > 0) caps.set(stat.shown, cap);
  }
  return caps;
}

DynObject career_bonds_read(const DynValue& chara_info) {
  DynObject bonds;
  for (const DynValue& partner : py_items(chara_info["evaluation_info_array"])) {
    const DynValue& target = partner["target_id"];
    // A partner without a target is skipped. The id becomes text to serve as a key, and a repeated
    // id keeps its last value.
    if (target.truthy()) bonds.set(py_str(target), py_int_or_zero(partner["evaluation"]));
  }
  return bonds;
}

}  // namespace

DynValue career_stats_read(const DynValue& chara_info) {
  if (!chara_info.truthy()) return DynObject{};

  DynObject stats{{"hp", py_int_or_zero(chara_info.get("vital"))},
                  {"max_hp", py_int_or(chara_info["max_vital"], kDefaultMaxEnergy)},
                  {"motivation", py_int_or_zero(chara_info["motivation"])}};
  for (const StatKeys& stat : kStatMembers) {
    stats.set(stat.shown, py_int_or_zero(chara_info[stat.value]));
  }
  stats.set("caps", stat_caps_read(chara_info));
  stats.set("skill_point", py_int_or_zero(chara_info["skill_point"]));
  stats.set("fans", py_int_or_zero(chara_info["fans"]));
  stats.set("bonds", career_bonds_read(chara_info));
  return stats;
}

std::string stat_figures_text(const DynValue& stats) {
  return fmt::format("SPD {} STA {} PWR {} GUT {} WIT {} SP {}", stats["speed"], stats["stamina"],
                     stats["power"], stats["guts"], stats["wit"], stats["skill_point"]);
}

i64 reply_coin_count(const DynValue& reply) {
  const DynValue& shop = reply.get("data").get("free_data_set");
  const DynValue& coins = shop.get("coin_num");
  // A coin_num of 0 is a real count and is kept; gained_coin_num steps in just for null.
  return coins.is_null() ? py_int_or_zero(shop["gained_coin_num"]) : py_int(coins);
}

const ScenarioProfile& scenario_name_or_default(const DynValue& record) {
  return scenario_name_of(py_or(record["scenario_id"], scenario_number(ScenarioKind::Mant)));
}

std::string_view motivation_name(i64 motivation) {
  constexpr std::string_view kNames[] = {"Awful", "Bad", "Normal", "Good", "Great"};
  // Motivation counts from 1 and the array from 0, so 3 gives kNames[2], "Normal".
  return motivation >= 1 && motivation <= std::ssize(kNames) ? kNames[motivation - 1] : "";
}

}  // namespace velmor::career
