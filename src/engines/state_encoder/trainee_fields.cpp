// The trainee, its deck, evaluations, skills and hints, the race history and the phase members.
#include <algorithm>
#include <map>
#include <string>

#include "engines/brain/numbers.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/state_encoder/encoder_reads.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// Copies the trainee, deck, skill, history and phase members of the state into fixed slots of the
// engine state. Most missing members take a default, but a deck card without position or id, a
// skill without an id and a hint without a level end the encoding through fail_table.
// encode_trainee comes first: encode_history_and_phase works out the best distance from the
// aptitudes it stores. Five-entry training fields follow kTrainingIds, and list columns keep one
// row per source item so that columns of the same list line up.
constexpr const char* kStatNames[] = {"speed", "stamina", "power", "guts", "wiz"};

i64 floor_div(i64 value, i64 divisor) {
  const i64 quotient = value / divisor;
  // Steps down by one when the truncated quotient lies above the true one: -150 by 100 truncates
  // to -1 and becomes -2, while 100101 gives 1001. The divisor must not be zero.
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

void read_into(const EncodeInput& in, Ints& out, std::initializer_list<const char*> names,
               i64 fallback, std::string_view prefix = "") {
  size_t k = 0;
  for (const char* name : names) {
    // Writes by index, so the list must already have a slot per name, and the order of the names
    // is the slot order. Prefix and name are joined: "proper_ground_" and "turf" read
    // proper_ground_turf.
    out[k++] = int_or(in.chara_member(std::string(prefix) + name), fallback);
  }
}

// The column of one member over the items, by the loose reading (0 for an item that is no
// object), fitted into the slots.
Ints loose_column(const DynValue* items, std::string_view member, std::string_view name,
                  size_t slots) {
  Ints column;
  if (items != nullptr && items->is_array()) {
    // An item that lacks the member still adds an entry; skipping it would shift later rows
    // against the other columns of the list.
    for (const DynValue& item : items->items())
      column.push_back(loose_int(member_of(&item, member)));
  }
  return fit_slots(name, slots, std::move(column));
}

// Like loose_column, but a value that int_or cannot read becomes 0. It also keeps one entry per
// item.
Ints whole_column(const DynValue* items, std::string_view member, std::string_view name,
                  size_t slots) {
  Ints column;
  if (items != nullptr && items->is_array()) {
    for (const DynValue& item : items->items())
      column.push_back(int_or(member_of(&item, member), 0));
  }
  return fit_slots(name, slots, std::move(column));
}

void encode_deck(const EncodeInput& in, EngineState& out) {
  const DynValue* cards = in.chara_member("support_card_array");
  // Without a deck array the card slots stay as they were.
  if (cards == nullptr || !cards->is_array()) return;
  for (const DynValue& card : cards->items()) {
    const auto position = int_or(member_of(&card, "position"));
    if (!position) fail_table("support card without a position");
    // Guards the slot index below, where position 1 becomes slot 0 and 6 becomes slot 5. Two cards
    // at one position do not fail; the later one overwrites.
    if (*position < 1 || *position > 6) fail_table("support card position " + decimal(*position));
    const auto id = int_or(member_of(&card, "support_card_id"));
    if (!id) fail_table("support card without an id");
    const auto slot = static_cast<size_t>(*position - 1);
    out.card_ids[slot] = *id;
    out.card_limit_breaks[slot] = int_or(member_of(&card, "limit_break_count"), 0);
    out.card_exp[slot] = int_or(member_of(&card, "exp"), 0);
  }
}

void encode_evaluations(const EncodeInput& in, EngineState& out) {
  const DynValue* items = in.chara_member("evaluation_info_array");
  constexpr std::string_view kName = "evaluation_info_array";
  // The six columns come from one list, so row k in each of them describes the same evaluation.
  // More than 32 items fail instead of losing rows.
  out.bond_targets = loose_column(items, "target_id", kName, 32);
  out.bonds = loose_column(items, "evaluation", kName, 32);
  EncoderFields& extra = out.encoder;
  extra.eval_partner_ids = loose_column(items, "training_partner_id", kName, 32);
  extra.eval_is_outing = loose_column(items, "is_outing", kName, 32);
  extra.eval_story_steps = loose_column(items, "story_step", kName, 32);
  extra.eval_is_appear = loose_column(items, "is_appear", kName, 32);
}

void encode_facility_levels(const EncodeInput& in, EngineState& out) {
  const DynValue* levels = in.state_member("facility_levels");
  // A filled facility_levels object decides alone: a training missing from it reads as level 1 and
  // is not looked up in training_level_info_array. An empty object falls through to that array.
  if (levels != nullptr && levels->is_object() && levels->truthy()) {
    for (size_t t = 0; t < 5; ++t) {
      out.training_levels[t] = int_or(levels->find(decimal(kTrainingIds[t])), 1);
    }
    return;
  }
  std::map<i64, i64> by_command;
  const DynValue* items = in.chara_member("training_level_info_array");
  if (items != nullptr && items->is_array()) {
    for (const DynValue& item : items->items()) {
      const auto command = int_or(member_of(&item, "command_id"));
      const auto level = int_or(member_of(&item, "level"));
      // A command listed twice keeps its later level; an entry missing either number is ignored.
      if (command && level) by_command[*command] = *level;
    }
  }
  // Lookup by id puts the levels in the order of kTrainingIds, whatever the order of the source,
  // so slot 1 is command 105. Unlisted trainings get level 1.
  for (size_t t = 0; t < 5; ++t) {
    const auto found = by_command.find(kTrainingIds[t]);
    out.training_levels[t] = found == by_command.end() ? 1 : found->second;
  }
}

// The deck's card per position, positions unlimited; later items win.
std::map<i64, i64> deck_by_position(const DynValue* cards) {
  std::map<i64, i64> deck;
  if (cards == nullptr || !cards->is_array()) return deck;
  for (const DynValue& card : cards->items()) {
    const auto position = int_or(member_of(&card, "position"));
    const auto id = int_or(member_of(&card, "support_card_id"));
    // Incomplete cards are skipped here, where encode_deck fails on them.
    if (position && id) deck[*position] = *id;
  }
  return deck;
}

}  // namespace

void encode_trainee(const EncodeInput& in, EngineState& out) {
  const auto read = [&](const char* name, i64 fallback) {
    return int_or(in.chara_member(name), fallback);
  };
  out.turn = read("turn", 0);
  out.state = read("state", 0);
  out.playing_state = read("playing_state", 1);
  out.card_id = read("card_id", 0);
  // Rounds down, so card 100101 belongs to character 1001. encode_supporters_outside_deck depends
  // on this value.
  out.chara_id = floor_div(out.card_id, 100);
  out.rarity = read("rarity", 3);
  out.talent_level = read("talent_level", 1);
  out.scenario_id = read("scenario_id", 3);
  out.route_id = read("route_id", 0);
  out.vital = read("vital", 100);
  out.max_vital = read("max_vital", 100);
  out.motivation = read("motivation", 3);
  out.fans = read("fans", 1);
  out.skill_point = read("skill_point", 0);
  out.running_style = read("race_running_style", 0);

  for (size_t k = 0; k < 5; ++k) {
    out.stats[k] = read(kStatNames[k], 0);
    // Joins the prefix and the stat name, so slot 0 reads max_speed and default_max_speed; either
    // cap is 1200 when absent.
    out.stat_caps[k] = int_or(in.chara_member(std::string("max_") + kStatNames[k]), 1200);
    out.default_caps[k] =
        int_or(in.chara_member(std::string("default_max_") + kStatNames[k]), 1200);
  }
  read_into(in, out.ground_aptitudes, {"turf", "dirt"}, 1, "proper_ground_");
  read_into(in, out.style_aptitudes, {"nige", "senko", "sashi", "oikomi"}, 1,
            "proper_running_style_");
  read_into(in, out.distance_aptitudes, {"short", "mile", "middle", "long"}, 1, "proper_distance_");
  out.encoder.succession_chara_ids = {read("succession_trained_chara_id_1", 0),
                                      read("succession_trained_chara_id_2", 0)};
}

void encode_deck_and_bonds(const EncodeInput& in, EngineState& out) {
  encode_deck(in, out);
  encode_evaluations(in, out);
  // The id lists have fixed widths of 16 and 8: shorter ones are padded with zeros, longer ones
  // fail the encoding.
  out.route_race_ids =
      fit_slots("route_race_id_array", 16, int_list(in.chara_member("route_race_id_array")));
  out.chara_effect_ids =
      fit_slots("chara_effect_id_array", 8, int_list(in.chara_member("chara_effect_id_array")));
}

void encode_skills(const EncodeInput& in, EngineState& out) {
  encode_facility_levels(in, out);
  const SkillsSection& skills = in.core.skills;
  const DynValue* owned = in.chara_member("skill_array");
  if (owned != nullptr && owned->is_array()) {
    for (const DynValue& item : owned->items()) {
      const auto id = int_or(member_of(&item, "skill_id"));
      if (!id) fail_table("skill without an id");
      // The level is stored at the skill's position in the index, so an unknown skill has nowhere
      // to go and fails. An inspiration factor with an unknown skill gets -1 instead.
      const auto position = skills.id_index.find(*id);
      if (position == skills.id_index.end()) {
        fail_table("skill " + decimal(*id) + " is not in skill_data");
      }
      out.skill_levels[static_cast<size_t>(position->second)] =
          int_or(member_of(&item, "level"), 1);
    }
  }
  const DynValue* hints = in.chara_member("skill_tips_array");
  if (hints != nullptr && hints->is_array()) {
    for (const DynValue& item : hints->items()) {
      const i64 group = int_or(member_of(&item, "group_id"), 0);
      const i64 rarity = int_or(member_of(&item, "rarity"), 0);
      // Hints are keyed by group and rarity together. A missing half reads as 0, and the pair
      // fails if that key is unknown.
      const auto position = skills.group_position(group, rarity);
      if (!position) {
        fail_table("hint key (" + decimal(group) + ", " + decimal(rarity) + ") unknown");
      }
      const auto level = int_or(member_of(&item, "level"));
      // A hint level has no default, unlike an owned skill, whose missing level reads as 1.
      if (!level) fail_table("hint without a level");
      out.skill_hints[static_cast<size_t>(*position)] = *level;
    }
  }
}

void encode_history_and_phase(const EncodeInput& in, EngineState& out) {
  const DynValue* history = in.state_member("race_history");
  constexpr std::string_view kName = "race_history";
  // The four columns share the rows of race_history, so index k is the same race in each; more
  // than 32 races fail.
  out.race_turns = whole_column(history, "turn", kName, 32);
  out.race_programs = whole_column(history, "program_id", kName, 32);
  out.race_ranks = whole_column(history, "result_rank", kName, 32);
  out.race_fans = whole_column(history, "fans_after", kName, 32);

  const DynValue* phase = in.state_member("rl_phase");
  if (phase != nullptr && phase->is_object()) {
    const DynValue* buying = phase->find("buying_open");
    const DynValue* reserve = phase->find("reserve_open");
    // Both switches are open unless rl_phase holds the member with a falsy value; a missing member
    // or a missing phase object means open.
    out.buying_open = buying == nullptr || buying->truthy();
    out.reserve_open = reserve == nullptr || reserve->truthy();
  } else {
    out.buying_open = out.reserve_open = true;
  }

  out.pal_partner = 0;
  const DynValue* partners = in.state_member("pal_partners");
  // The truthy test comes before front() because an empty array has no first element to read. The
  // partner is the first element of the first entry, and 0 when there is none.
  if (partners != nullptr && partners->truthy() && partners->is_array()) {
    const DynValue& first = partners->items().front();
    if (first.is_array() && first.size() > 0) {
      if (const auto partner = int_or(&first.items().front())) out.pal_partner = *partner;
    }
  }

  // Equal aptitudes favour the shorter distance.
  const Ints& d = out.distance_aptitudes;
  // The strict comparisons let ties fall through to the shorter distance: aptitudes 5, 7, 6, 7
  // fail the first two tests and give 1, and 7, 7, 6, 5 give 0. The values must already have been
  // set by encode_trainee.
  if (d[3] > std::max({d[0], d[1], d[2]})) {
    out.best_distance = 3;
  } else if (d[2] > std::max(d[0], d[1])) {
    out.best_distance = 2;
  } else {
    out.best_distance = d[1] > d[0] ? 1 : 0;
  }
}

void encode_career_keys(const EncodeInput& in, EngineState& out) {
  out.career_style = int_or(in.state_member("career_style_choice"), 0);
  out.career_seed = int_or(in.state_member("career_seed"), 0);

  const auto deck = deck_by_position(in.chara_member("support_card_array"));
  const DynValue* stacks = in.state_member("friendship_stack_counts");
  for (i64 position = 1; position <= 6; ++position) {
    const auto card = deck.find(position);
    const i64 id = card == deck.end() ? 0 : card->second;
    // The counts are keyed by card id, not by position; an empty position looks up the key "0".
    out.friendship_stacks[static_cast<size_t>(position - 1)] =
        loose_int(member_of(stacks, decimal(id)));
  }

  Ints npcs;
  // When unlocked_versus_npcs is present it decides alone, even if empty or not an array. The
  // evaluation list is consulted only when the member is absent.
  if (const DynValue* unlocked = in.state_member("unlocked_versus_npcs")) {
    if (unlocked->is_array()) {
      for (const DynValue& item : unlocked->items()) {
        // Each entry is itself a list whose first element is the id; entries of another shape are
        // ignored.
        if (item.is_array() && item.size() > 0) {
          if (const auto id = int_or(&item.items().front())) npcs.push_back(*id);
        }
      }
    }
  } else if (const DynValue* items = in.chara_member("evaluation_info_array");
             items != nullptr && items->is_array()) {
    for (const DynValue& item : items->items()) {
      const DynValue* appear = member_of(&item, "is_appear");
      const auto target = int_or(member_of(&item, "target_id"));
      // In the fallback, an evaluation counts as unlocked when is_appear is truthy and its target
      // id is readable.
      if (appear != nullptr && appear->truthy() && target) npcs.push_back(*target);
    }
  }
  const auto has = [&](i64 id) { return std::find(npcs.begin(), npcs.end(), id) != npcs.end(); };
  // The order 105, 102, 103 is fixed by position and matches partner_commands in the training
  // step.
  out.encoder.npc_unlocked = {has(105), has(102), has(103)};

  const DynValue* trains = in.state_member("facility_trains");
  for (size_t t = 0; t < 5; ++t) {
    // The source is keyed by training id as text, so slot 0 reads "101" and slot 1 reads "105".
    out.facility_trains[t] = loose_int(member_of(trains, decimal(kTrainingIds[t])));
  }
}

}  // namespace velmor::engines
