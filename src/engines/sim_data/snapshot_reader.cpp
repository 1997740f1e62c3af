/*
 * Builds a SimSnapshot from a reply by handing each section to a reader that writes into the same
 * snapshot. The number helpers turn missing or mistyped fields into defaults, so a failure comes
 * only from a missing chara_info or a support card position outside the deck. Training commands
 * from three sections go through one lookup to a slot, which brings levels, gains and bonus gains
 * together per training. The home commands have to be read after the training level list, because
 * both write training_levels and the command's value must win.
 */
#include "engines/sim_data/snapshot_reader.h"

#include <cmath>
#include <limits>
#include <string>

#include "engines/sim_data/document_read.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// The training slot a command id names, or -1.
int training_slot_of_command(i64 command_id) {
  const auto slot = training_command_index(command_id);
  return slot ? static_cast<int>(*slot) : -1;
}

constexpr i64 kDefaultAptitude = 7;
constexpr i64 kCampCommandFirst = 601;
constexpr std::array<i64, 3> kGoddessCharas = {9040, 9041, 9042};

// A number: integers as they are (above the signed range held to its top), floats cut toward
// zero and held to the range (NaN 0); anything else the default.
i64 int_or(const DynValue& value, i64 fallback) {
  if (value.is_int()) {
    if (auto v = value.as_int()) return *v;
    return std::numeric_limits<i64>::max();
  }
  if (value.is_float()) {
    const double d = *value.as_number();
    if (std::isnan(d)) return 0;
    // The bound is 2^63, one above the largest i64. Casting a double outside the range is
    // undefined, so both ends are held before the cast below, which cuts 2.9 to 2 and -2.9 to -2.
    if (d >= 9.2233720368547758e18) return std::numeric_limits<i64>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<i64>::min();
    return static_cast<i64>(d);
  }
  return fallback;
}

// Only integers that fit: a spirit field of any other kind reads 0.
i64 exact_or_zero(const DynValue& value) { return whole_number(value).value_or(0); }

// Maps a gain's target type to its place in the seven gain slots: 1 to 5 are the stats in order,
// 30 goes to slot 5 and 10 to slot 6. A result of -1 tells read_gain_slots to drop the entry.
int gain_slot_of_target(i64 target_type) {
  switch (target_type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 30: return 5;
    case 10: return 6;
    default: return -1;
  }
}

// Gives the index into command_enabled. Type 1, the trainings, has no index here because each
// training keeps its own is_enable.
int command_type_flag(i64 command_type) {
  switch (command_type) {
    case 3: return 0;
    case 4: return 1;
    case 7: return 2;
    case 8: return 3;
    default: return -1;
  }
}

// Fills the trainee's own fields. Defaults differ by field: mood 3, maximum vital 100, stat caps
// 1200 and aptitudes 7, while most others start at 0. The skill lists are appended to, so the
// snapshot must come in with them empty.
void read_chara(const DynValue& chara, SimSnapshot& s) {
  s.turn = int_or(chara["turn"], 0);
  s.playing_state = int_or(chara["playing_state"], 0);
  s.card_id = int_or(chara["card_id"], 0);
  s.motivation = int_or(chara["motivation"], 3);
  s.vital = int_or(chara["vital"], 0);
  s.max_vital = int_or(chara["max_vital"], 100);
  s.fans = int_or(chara["fans"], 0);
  s.skill_point = int_or(chara["skill_point"], 0);
  static constexpr std::array<std::string_view, kStatCount> kStats = {"speed", "stamina", "power",
                                                                      "guts", "wiz"};
  for (std::size_t i = 0; i < kStatCount; ++i) {
    s.stats[i] = int_or(chara[kStats[i]], 0);
    // The cap's key is the stat's key with a prefix, for example "max_speed" beside "speed".
    s.max_stats[i] = int_or(chara["max_" + std::string(kStats[i])], 1200);
  }
  s.chara_effect_ids = read_int_list(chara["chara_effect_id_array"]);
  s.route_race_ids = read_int_list(chara["route_race_id_array"]);

  s.proper_distance_short = int_or(chara["proper_distance_short"], kDefaultAptitude);
  s.proper_distance_mile = int_or(chara["proper_distance_mile"], kDefaultAptitude);
  s.proper_distance_middle = int_or(chara["proper_distance_middle"], kDefaultAptitude);
  s.proper_distance_long = int_or(chara["proper_distance_long"], kDefaultAptitude);
  s.proper_ground_turf = int_or(chara["proper_ground_turf"], kDefaultAptitude);
  s.proper_ground_dirt = int_or(chara["proper_ground_dirt"], kDefaultAptitude);
  // Running styles also accept numbers given as text, and a 0 counts as not given and becomes 7.
  // The distance and ground aptitudes above take the default only when the value is not a number,
  // so a 0 there stays 0.
  const auto style = [&](std::string_view key) {
    const i64 v = lenient_int(chara[key]);
    return v == 0 ? kDefaultAptitude : v;
  };
  s.proper_running_style_nige = style("proper_running_style_nige");
  s.proper_running_style_senko = style("proper_running_style_senko");
  s.proper_running_style_sashi = style("proper_running_style_sashi");
  s.proper_running_style_oikomi = style("proper_running_style_oikomi");

  for (const DynValue& e : chara["skill_array"].items()) {
    s.skills.push_back({lenient_int(e["skill_id"]), lenient_int(e["level"])});
  }
  for (const DynValue& e : chara["skill_tips_array"].items()) {
    s.skill_tips.push_back(
        {lenient_int(e["group_id"]), lenient_int(e["rarity"]), lenient_int(e["level"])});
  }
  for (const DynValue& e : chara["skill_upgrade_info_array"].items()) {
    s.skill_upgrades.push_back({lenient_int(e["condition_id"]), lenient_int(e["current_count"]),
                                lenient_int(e["total_count"])});
  }
  s.talent_level = lenient_int(chara["talent_level"]);
  s.rarity = lenient_int(chara["rarity"]);
  s.race_running_style = lenient_int(chara["race_running_style"]);
}

// Positions are 1-based and stored 0-based: position 3 fills index 2. An entry that is not an
// object counts as position 0 and is refused like any other position outside the deck. Two cards
// with the same position leave the later one in place, and an empty list changes nothing.
Outcome<Done> read_support_cards(const DynValue& cards, SimSnapshot& s) {
  for (const DynValue& card : cards.items()) {
    const i64 position = card.is_object() ? int_or(card["position"], 0) : 0;
    if (position < 1 || position > static_cast<i64>(kDeckSlots)) {
      return Failure{"support card position " + std::to_string(position)};
    }
    const auto at = static_cast<std::size_t>(position - 1);
    s.support_card_ids[at] = int_or(card["support_card_id"], 0);
    s.support_card_exp[at] = int_or(card["exp"], 0);
  }
  return Done{};
}

// Fills four parallel lists in which index i is the same entry everywhere. Each path therefore has
// to push to all four, and an entry that is not an object pushes placeholders where skipping it
// would be simpler.
void read_evaluations(const DynValue& evaluations, SimSnapshot& s) {
  for (const DynValue& e : evaluations.items()) {
    if (!e.is_object()) {
      s.eval_target_ids.push_back(0);
      s.evaluations.push_back(0);
      s.eval_is_outing.push_back(false);
      s.outing_steps.push_back(0);
      continue;
    }
    s.eval_target_ids.push_back(int_or(e["target_id"], 0));
    s.evaluations.push_back(int_or(e["evaluation"], 0));
    s.eval_is_outing.push_back(int_or(e["is_outing"], 0) == 1);
    // Each group member whose own story has begun adds one step, however far she is. A story_step
    // of 2 with members at 1, 0 and 3 gives 4.
    i64 steps = int_or(e["story_step"], 0);
    for (const DynValue& group : e["group_outing_info_array"].items()) {
      if (group.is_object() && int_or(group["story_step"], 0) > 0) ++steps;
    }
    s.outing_steps.push_back(steps);
  }
}

// Gives the levels a first value; read_home_commands later overwrites the slot of each training
// command it finds.
void read_training_levels(const DynValue& levels, SimSnapshot& s) {
  for (const DynValue& e : levels.items()) {
    if (!e.is_object()) continue;
    const int slot = training_slot_of_command(int_or(e["command_id"], 0));
    if (slot >= 0) s.training_levels[static_cast<std::size_t>(slot)] = int_or(e["level"], 1);
  }
}

void read_home_commands(const DynValue& commands, SimSnapshot& s) {
  if (!commands.is_array()) return;
  for (const DynValue& command : commands.items()) {
    if (!command.is_object()) continue;
    const i64 type = int_or(command["command_type"], 0);
    const int flag = command_type_flag(type);
    // The flag is only ever raised, so one enabled command of a type is enough even if another of
    // that type is disabled. This comes before the training filter below, which skips these types.
    if (flag >= 0 && int_or(command["is_enable"], 0) == 1) s.command_enabled[flag] = true;
    const i64 command_id = int_or(command["command_id"], 0);
    const int slot = training_slot_of_command(command_id);
    // Both tests are needed: the id must name a training slot and the type must be 1, otherwise
    // another kind of command could overwrite a training.
    if (slot < 0 || type != 1) continue;

    SimTraining& training = s.trainings[static_cast<std::size_t>(slot)];
    training.command_id = command_id;
    training.level = int_or(command["level"], 1);
    training.is_enable = int_or(command["is_enable"], 0) == 1;
    training.partner_ids = read_int_list(command["training_partner_array"]);
    // Kept apart from the gains, since a missing list and a list without usable gains both read as
    // seven zeros.
    training.has_gain_list = command["params_inc_dec_info_array"].is_array();
    training.gains = read_gain_slots(command["params_inc_dec_info_array"]);
    training.failure_rate = int_or(command["failure_rate"], 0);
    training.tip_partner_ids = read_int_list(command["tips_event_partner_array"]);
    // Ids from 601 up set the slot's level to 5 whatever level was sent, while training.level
    // keeps the sent value. A level 2 command with id 601 thus gives 2 in the training and 5 in
    // training_levels.
    s.training_levels[static_cast<std::size_t>(slot)] =
        command_id < kCampCommandFirst ? training.level : 5;
    // Partners from 1 up to the deck size are deck positions and record the 0-based training slot.
    // Partners 102 and 103 record the slot plus one, so the two kinds must not be compared
    // directly. A partner listed in several trainings ends up with the last one read.
    for (const i64 partner : training.partner_ids) {
      if (partner >= 1 && partner <= static_cast<i64>(kDeckSlots)) {
        s.card_training_slot[static_cast<std::size_t>(partner - 1)] = slot;
      } else if (partner == 102) {
        s.partner_102_slot = slot + 1;
      } else if (partner == 103) {
        s.partner_103_slot = slot + 1;
      }
    }
  }
}

// Reads the Grand Masters section and leaves the defaults when it is not an object. Of a training
// it writes only bonus_gains, so what read_home_commands stored in the same slot stays intact.
void read_venus(const DynValue& venus, SimSnapshot& s) {
  if (!venus.is_object()) return;
  for (const DynValue& race : venus["venus_race_history_array"].items()) {
    if (!race.is_object()) continue;
    const i64 turn = int_or(race["turn"], 0);
    // Turns 24, 48 and 72 map to bits 0, 1 and 2, set only for a first place. Wins on turns 24 and
    // 72 give 1 | 4 = 5, and a repeated entry changes nothing.
    const int bit = turn == 24 ? 0 : turn == 48 ? 1 : turn == 72 ? 2 : -1;
    if (bit >= 0 && int_or(race["result_rank"], 0) == 1) {
      s.venus_race_wins = static_cast<u8>(s.venus_race_wins | (1U << bit));
    }
  }
  if (venus["command_info_array"].is_array()) {
    // Set for an empty list as well, so a section without commands can be told from one that was
    // not sent.
    s.venus_commands_present = true;
    for (const DynValue& command : venus["command_info_array"].items()) {
      if (!command.is_object() || int_or(command["command_type"], 0) != 1) continue;
      const int slot = training_slot_of_command(int_or(command["command_id"], 0));
      if (slot < 0) continue;
      s.trainings[static_cast<std::size_t>(slot)].bonus_gains =
          read_gain_slots(command["params_inc_dec_info_array"]);
    }
  }
  for (const DynValue& spirit : venus["spirit_info_array"].items()) {
    if (!spirit.is_object()) continue;
    const auto num = whole_number(spirit["spirit_num"]);
    // Spirit numbers index the arrays directly from 1 to 15, unlike the deck positions. The range
    // is checked before the cast, as a negative number would become a huge index.
    if (!num || *num < 1 || *num > 15) continue;
    s.spirit_ids[static_cast<std::size_t>(*num)] = exact_or_zero(spirit["spirit_id"]);
    s.spirit_effect_group_ids[static_cast<std::size_t>(*num)] =
        exact_or_zero(spirit["effect_group_id"]);
  }
  for (const DynValue& chara : venus["venus_chara_info_array"].items()) {
    if (!chara.is_object()) continue;
    const i64 id = int_or(chara["chara_id"], 0);
    // The index is the goddess's place in the id list: 9041 sets venus_levels[1]. Other charas are
    // ignored.
    for (std::size_t k = 0; k < kGoddessCharas.size(); ++k) {
      if (id == kGoddessCharas[k]) s.venus_levels[k] = int_or(chara["venus_level"], 0);
    }
  }
  for (const DynValue& c : venus["venus_chara_command_info_array"].items()) {
    // Entries are kept in list order and for every command type, with no translation to training
    // slots.
    s.venus_commands.push_back({int_or(c["command_type"], 0), int_or(c["command_id"], 0),
                                int_or(c["spirit_id"], 0), int_or(c["is_boost"], 0) == 1});
  }
  for (const DynValue& e : venus["venus_spirit_active_effect_info_array"].items()) {
    s.venus_active_effects.push_back({int_or(e["chara_id"], 0), int_or(e["effect_group_id"], 0),
                                      int_or(e["begin_turn"], 0), int_or(e["end_turn"], 0)});
  }
}

}  // namespace

// Items that do not read as whole numbers are dropped, so positions in the result need not match
// positions in the list.
std::vector<i64> read_int_list(const DynValue& list) {
  std::vector<i64> out;
  for (const DynValue& item : list.items()) {
    if (auto v = whole_number(item)) out.push_back(*v);
  }
  return out;
}

// Slots without an entry stay 0, and a target that appears twice keeps its last value; the values
// are not summed. Targets 1 with value 10 and 30 with value 4 give 10 in slot 0 and 4 in slot 5.
std::array<i64, kGainSlotCount> read_gain_slots(const DynValue& list) {
  std::array<i64, kGainSlotCount> gains{};
  for (const DynValue& entry : list.items()) {
    if (!entry.is_object() || !entry["target_type"].is_number()) continue;
    const int slot = gain_slot_of_target(int_or(entry["target_type"], 0));
    if (slot >= 0) gains[static_cast<std::size_t>(slot)] = int_or(entry["value"], 0);
  }
  return gains;
}

// Works like int_or with a default of 0, but also reads text through parse_decimal. Text that does
// not parse gives 0, so a caller cannot tell it from a real 0.
i64 lenient_int(const DynValue& value) {
  if (value.is_number()) return int_or(value, 0);
  if (const std::string* text = value.as_string()) return parse_decimal(*text).value_or(0);
  return 0;
}

Outcome<SimSnapshot> sim_snapshot_from_reply(const DynValue& data) {
  if (!data.is_object() || !data.contains("chara_info")) return Failure{"reply: no chara_info"};
  SimSnapshot s;
  const DynValue& chara = data["chara_info"];
  // A chara_info that is present but not an object is accepted: the trainee keeps her defaults and
  // the other sections are still read.
  if (chara.is_object()) {
    read_chara(chara, s);
    // A refused card ends the whole read, and the partly filled snapshot is discarded.
    if (auto done = read_support_cards(chara["support_card_array"], s); !done.ok()) {
      return done.failure();
    }
    read_evaluations(chara["evaluation_info_array"], s);
    read_training_levels(chara["training_level_info_array"], s);
  }
  read_home_commands(data["home_info"]["command_info_array"], s);
  read_venus(data["venus_data_set"], s);
  return s;
}

}  // namespace velmor::engines
