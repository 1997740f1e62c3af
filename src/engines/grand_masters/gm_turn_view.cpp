#include "engines/grand_masters/gm_turn_view.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor::engines {
namespace {

struct ActionRow {
  std::string_view label;
  u64 command_id;
  u64 camp_command_id;
};

constexpr std::array<ActionRow, kGmCommandActions + 1> kActions{{
    {"Speed", 101, 601},
    {"Stamina", 105, 602},
    {"Power", 102, 603},
    {"Guts", 103, 604},
    {"Wit", 106, 605},
    {"Rest", 701, 304},
    {"Outing", 301, 301},
    {"Outing (390)", 390, 390},
    {"Infirmary", 801, 801},
    {"Race", 401, 401},
    {"Obtain Wisdom", 0, 0},
}};

constexpr std::array<i64, 8> kSummerCampTurns{37, 38, 39, 40, 61, 62, 63, 64};
constexpr std::array<std::string_view, kGmTrainings> kStatKeys{"speed", "stamina", "power", "guts",
                                                               "wiz"};
constexpr std::array<std::string_view, kGmTrainings> kCapKeys{"max_speed", "max_stamina",
                                                              "max_power", "max_guts", "max_wiz"};
// The reply's target_type of each gain slot: five stats, skill points, vital.
constexpr std::array<i64, kGmGainSlots> kGainTargets{1, 2, 3, 4, 5, 30, 10};
constexpr i64 kDefaultStatCap = 1200;
constexpr i64 kStrongBond = 80;
constexpr std::array<i64, 3> kGoddessIds{9040, 9041, 9042};
constexpr i64 kFirstGoddess = 9040;
constexpr i64 kFragmentsPerColour = 8;
constexpr i64 kStatFragments = 6;

enum CommandType : i64 { kTraining = 1, kOuting = 3, kRace = 4, kRest = 7 };

// An integer as it stands; a float cut toward zero and held to the signed range (NaN is 0).
std::optional<i64> number_of(const DynValue& value) {
  if (const auto integer = value.as_int()) return integer;
  if (value.is_int()) return std::numeric_limits<i64>::max();  // above the signed range
  if (!value.is_float()) return std::nullopt;
  const double number = *value.as_number();
  if (std::isnan(number)) return 0;
  if (number >= 9223372036854775807.0) return std::numeric_limits<i64>::max();
  if (number <= -9223372036854775808.0) return std::numeric_limits<i64>::min();
  return static_cast<i64>(number);
}

i64 number_or(const DynValue& value, i64 fallback) { return number_of(value).value_or(fallback); }

std::optional<size_t> training_of_command(i64 command_id) {
  const auto action = gm_action_of_command(command_id);
  if (!action || *action >= kGmTrainings) return std::nullopt;
  return action;
}

std::array<i64, kGmGainSlots> gains_of(const DynValue& command) {
  std::array<i64, kGmGainSlots> gains{};
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    const auto slot = std::ranges::find(kGainTargets, number_or(row["target_type"], 0));
    if (slot != kGainTargets.end()) {
      gains[static_cast<size_t>(slot - kGainTargets.begin())] += number_or(row["value"], 0);
    }
  }
  return gains;
}

// Support position k's bond: the evaluation of the first entry whose target is k.
std::array<i64, kGmSupportPositions> bonds_of(const DynValue& chara) {
  std::array<i64, kGmSupportPositions> bonds{};
  std::array<bool, kGmSupportPositions> seen{};
  for (const DynValue& entry : chara["evaluation_info_array"].items()) {
    const i64 target = number_or(entry["target_id"], 0);
    if (target < 1 || target > static_cast<i64>(kGmSupportPositions)) continue;
    const auto position = static_cast<size_t>(target - 1);
    if (seen[position]) continue;
    seen[position] = true;
    bonds[position] = number_or(entry["evaluation"], 0);
  }
  return bonds;
}

// The facility levels by training, when the reply lists them.
std::array<std::optional<i64>, kGmTrainings> levels_of(const DynValue& chara) {
  std::array<std::optional<i64>, kGmTrainings> levels{};
  for (const DynValue& entry : chara["training_level_info_array"].items()) {
    if (const auto training = training_of_command(number_or(entry["command_id"], 0))) {
      levels[*training] = number_of(entry["level"]);
    }
  }
  return levels;
}

GmTrainingRow training_row(const DynValue& command, const std::optional<i64>& listed_level,
                           const std::array<i64, kGmSupportPositions>& bonds) {
  GmTrainingRow row;
  row.level = std::max<i64>(1, listed_level.value_or(number_or(command["level"], 0)));
  row.gains = gains_of(command);
  row.failure_rate = number_or(command["failure_rate"], 0);
  for (const DynValue& partner : command["training_partner_array"].items()) {
    const i64 id = number_or(partner, 0);
    if (id >= 1 && id <= static_cast<i64>(kGmSupportPositions)) {
      ++row.support_count;
      if (bonds[static_cast<size_t>(id - 1)] >= kStrongBond) ++row.bond80_count;
    } else if (id == 102 || id == 103) {
      ++row.special_partner_count;
    }
  }
  row.hint_count = static_cast<i64>(command["tips_event_partner_array"].size());
  row.row_enabled = number_or(command["is_enable"], 0) == 1;
  return row;
}

void read_trainings(const DynValue& reply, GmTurnView& view) {
  const DynValue& chara = reply["chara_info"];
  const auto bonds = bonds_of(chara);
  const auto levels = levels_of(chara);
  for (const DynValue& command : reply["home_info"]["command_info_array"].items()) {
    if (number_or(command["command_type"], 0) != kTraining) continue;
    const auto training = training_of_command(number_or(command["command_id"], 0));
    if (training) view.trainings[*training] = training_row(command, levels[*training], bonds);
  }
  for (const DynValue& command : reply["venus_data_set"]["command_info_array"].items()) {
    const auto training = training_of_command(number_or(command["command_id"], 0));
    if (training) view.trainings[*training].extra_gains = gains_of(command);
  }
  view.bonds = bonds;
}

void read_trainee(const DynValue& chara, GmTurnView& view) {
  for (const DynValue& id : chara["chara_effect_id_array"].items())
    view.effect_ids.push_back(number_or(id, 0));
  view.turn = number_or(chara["turn"], 0);
  view.motivation = number_or(chara["motivation"], 3);
  view.vital = number_or(chara["vital"], 0);
  view.max_vital = number_or(chara["max_vital"], 100);
  view.fans = number_or(chara["fans"], 0);
  view.skill_point = number_or(chara["skill_point"], 0);
  for (size_t stat = 0; stat < kGmTrainings; ++stat) {
    view.stats[stat] = number_or(chara[kStatKeys[stat]], 0);
    view.stat_caps[stat] = number_or(chara[kCapKeys[stat]], kDefaultStatCap);
  }
}

void read_goddesses(const DynValue& venus, GmTurnView& view) {
  for (const DynValue& slot : venus["spirit_info_array"].items()) {
    const i64 number = number_or(slot["spirit_num"], -1);
    if (number >= 0 && number < static_cast<i64>(kGmSpiritSlots)) {
      view.spirits[static_cast<size_t>(number)] = number_or(slot["spirit_id"], 0);
    }
  }
  for (const DynValue& goddess : venus["venus_chara_info_array"].items()) {
    const auto found = std::ranges::find(kGoddessIds, number_or(goddess["chara_id"], 0));
    if (found != kGoddessIds.end()) {
      view.goddess_levels[static_cast<size_t>(found - kGoddessIds.begin())] =
          number_or(goddess["venus_level"], 0);
    }
  }
}

void read_previews(const DynValue& venus, GmTurnView& view) {
  for (const DynValue& row : venus["venus_chara_command_info_array"].items()) {
    const auto spirit = gm_spirit_decode(number_or(row["spirit_id"], 0));
    if (!spirit) continue;
    const GmSpiritPreview preview{.colour = spirit->colour,
                                  .stat = spirit->stat_index ? *spirit->stat_index + 1 : 0,
                                  .boosted = number_or(row["is_boost"], 0) == 1};
    switch (number_or(row["command_type"], 0)) {
      case kTraining:
        if (const auto training = training_of_command(number_or(row["command_id"], 0)))
          view.previews[*training] = preview;
        break;
      case kOuting:
        view.previews[kGmOutingAction] = preview;
        view.previews[kGmPalOutingAction] = preview;
        break;
      case kRace: view.previews[kGmRaceAction] = preview; break;
      case kRest: view.previews[kGmRestAction] = preview; break;
      default: break;
    }
  }
}

void read_running_effects(const DynValue& venus, GmTurnView& view) {
  for (const DynValue& row : venus["venus_spirit_active_effect_info_array"].items()) {
    if (number_or(row["begin_turn"], 0) > view.turn || view.turn > number_or(row["end_turn"], 0))
      continue;
    switch (number_or(row["effect_group_id"], 0)) {
      case 401: view.effect_401_active = true; break;
      case 411: view.effect_411_active = true; break;
      case 421: view.effect_421_active = true; break;
      default: break;
    }
  }
}

// Rest has two ids; an offered one is never hidden by one that is not.
void read_offered(const DynArray& commands, GmTurnView& view) {
  view.enabled = {};
  for (const DynValue& command : commands) {
    if (!command.is_object()) continue;
    const i64 id = number_or(command["command_id"], 0);
    const auto action = gm_action_of_command(id);
    if (!action) continue;
    if (number_or(command["is_enable"], 0) == 1) {
      view.command_ids[*action] = static_cast<u64>(id);
      view.enabled[*action] = true;
    } else if (!view.enabled[*action]) {
      view.command_ids[*action] = static_cast<u64>(id);
    }
  }
}

// The 390 outing stays offered only while some outing partner's group story is unfinished.
void check_pal_outing(const DynValue& chara, GmTurnView& view) {
  const DynValue& partners = chara["evaluation_info_array"];
  if (partners.size() == 0 || !partners.is_array()) {
    view.enabled[kGmPalOutingAction] = false;
    return;
  }
  for (const DynValue& partner : partners.items()) {
    if (number_or(partner["is_outing"], 0) != 1) continue;
    const DynValue& group = partner["group_outing_info_array"];
    if (!group.is_array() || group.size() == 0) return;
    for (const DynValue& member : group.items()) {
      const auto step = member.is_object() ? number_of(member["story_step"]) : std::nullopt;
      if (!step || *step <= 0) return;
    }
    const auto own_step = number_of(partner["story_step"]);
    if (!own_step || *own_step < 2) return;
  }
  view.enabled[kGmPalOutingAction] = false;
}

// The career's own fold of the goddesses' gains, when the reply was unfolded for the model.
void fold_extra_gains(const DynArray& commands, GmTurnView& view) {
  std::array<bool, kGmTrainings> folded{};
  for (const DynValue& command : commands) {
    if (number_or(command["command_type"], 0) != kTraining) continue;
    if (command["_gm_extra_unfolded"].as_bool() != true) continue;
    const auto training = training_of_command(number_or(command["command_id"], 0));
    if (!training || folded[*training]) continue;
    folded[*training] = true;
    GmTrainingRow& row = view.trainings[*training];
    for (size_t slot = 0; slot < kGmGainSlots; ++slot) row.gains[slot] += row.extra_gains[slot];
  }
}

}  // namespace

std::string_view gm_action_label(size_t action) {
  return action < kActions.size() ? kActions[action].label : "?";
}

std::optional<size_t> gm_action_of_command(i64 command_id) {
  if (command_id == 104) return std::nullopt;
  for (size_t action = 0; action < kGmCommandActions; ++action) {
    const ActionRow& row = kActions[action];
    if (static_cast<i64>(row.command_id) == command_id ||
        static_cast<i64>(row.camp_command_id) == command_id)
      return action;
  }
  return std::nullopt;
}

bool gm_is_summer_camp(i64 turn) { return std::ranges::count(kSummerCampTurns, turn) > 0; }

std::array<u64, kGmCommandActions> gm_turn_command_ids(i64 turn) {
  const bool camp = gm_is_summer_camp(turn);
  std::array<u64, kGmCommandActions> ids{};
  for (size_t action = 0; action < kGmCommandActions; ++action) {
    ids[action] = camp ? kActions[action].camp_command_id : kActions[action].command_id;
  }
  return ids;
}

std::optional<GmSpirit> gm_spirit_decode(i64 spirit_id) {
  if (spirit_id >= 1 && spirit_id <= 3 * kFragmentsPerColour &&
      (spirit_id - 1) % kFragmentsPerColour < kStatFragments) {
    return GmSpirit{.colour = static_cast<u64>((spirit_id - 1) / kFragmentsPerColour),
                    .stat_index = static_cast<u64>((spirit_id - 1) % kFragmentsPerColour)};
  }
  if (spirit_id >= kFirstGoddess && spirit_id < kFirstGoddess + 3) {
    return GmSpirit{.colour = static_cast<u64>(spirit_id - kFirstGoddess)};
  }
  return std::nullopt;
}

bool GmTurnView::race_only() const {
  return std::none_of(enabled.begin(), enabled.begin() + kGmRaceAction,
                      [](bool on) { return on; }) &&
         enabled[kGmRaceAction];
}

Outcome<GmTurnView> gm_legal_actions(const DynValue& reply) {
  const DynValue& chara = reply["chara_info"];
  if (!chara.is_object()) return Failure{"reply: no chara_info"};
  GmTurnView view;
  read_trainee(chara, view);
  read_trainings(reply, view);
  const DynValue& venus = reply["venus_data_set"];
  read_goddesses(venus, view);
  view.command_ids = gm_turn_command_ids(view.turn);
  read_previews(venus, view);
  read_running_effects(venus, view);

  const DynArray* commands = reply["home_info"]["command_info_array"].as_array();
  if (!commands) return Failure{"reply: no home_info.command_info_array"};
  read_offered(*commands, view);
  check_pal_outing(chara, view);
  fold_extra_gains(*commands, view);
  return view;
}

std::vector<u64> gm_excluded_actions(std::span<const u64> command_ids) {
  std::vector<u64> excluded;
  for (const u64 id : command_ids) {
    if (id > static_cast<u64>(std::numeric_limits<i64>::max())) continue;
    if (const auto action = gm_action_of_command(static_cast<i64>(id))) excluded.push_back(*action);
  }
  excluded.push_back(kGmPalOutingAction);
  return excluded;
}

Outcome<GmLegalSet> gm_legal_set(const GmTurnView& view, const GmPickRules& rules) {
  GmLegalSet set;
  for (size_t action = 0; action < kGmCommandActions; ++action)
    set.legal[action] = view.enabled[action] && view.command_ids[action] != 0;
  for (const u64 action : rules.excluded) {
    if (action < kGmCommandActions) set.legal[action] = false;
  }
  const auto& legal = set.legal;
  const bool other =
      std::any_of(legal.begin(), legal.begin() + kGmOutingAction, [](bool on) { return on; }) ||
      legal[kGmPalOutingAction] || legal[kGmInfirmaryAction];
  // In good spirits an outing is wasted while anything else can be done.
  if (other && view.motivation >= 4) set.legal[kGmOutingAction] = false;

  const bool any = std::ranges::any_of(set.legal, [](bool on) { return on; });
  set.wisdom = !rules.no_wisdom && gm_spirit_decode(view.spirits[kGmWisdomSlot]).has_value() &&
               !view.any_spirit_effect() && any;
  if (rules.races_last &&
      std::any_of(legal.begin(), legal.begin() + kGmRaceAction, [](bool on) { return on; })) {
    set.legal[kGmRaceAction] = false;
  }
  if (std::ranges::none_of(set.legal, [](bool on) { return on; })) {
    return Failure{fmt::format("turn {}: no legal action on this screen", view.turn)};
  }
  return set;
}

}  // namespace velmor::engines
