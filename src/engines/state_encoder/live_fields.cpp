// The turn's training commands, the token preview and the Grand Live members. Most live values
// have two sources: the state's own grand_live object, which wins whenever it holds the member,
// and the game's live_data_set.
#include <algorithm>
#include <map>
#include <string>

#include "engines/brain/numbers.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/state_encoder/encoder_reads.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// Fills the live, token and training-command fields of the engine state, mostly by picking between
// grand_live and live_data_set for each value. The public steps write straight into EngineState,
// and small readers such as supporter_ids and live_unlocked keep the choice of source the same
// wherever a value is needed twice. encode_supporters_outside_deck reads out.chara_id, so
// encode_trainee has to run before it. Partner counts and the summed training bonus are added to
// what the output already holds, so they need a zeroed state. Targets, live types and preview
// commands that have no slot end the encoding through fail_table.
constexpr const char* kTokenColours[] = {"dance", "passion", "vocal", "visual", "mental"};

const DynValue* grand_live(const EncodeInput& in) { return in.state_member("grand_live"); }
const DynValue* live_data(const EncodeInput& in) { return in.state_member("live_data_set"); }

// The grand_live member when grand_live holds it, else the live_data_set member.
const DynValue* live_member(const EncodeInput& in, std::string_view own, std::string_view game) {
  // Presence decides, not content: an empty list in grand_live hides the game's list.
  if (const DynValue* value = member_of(grand_live(in), own)) return value;
  return member_of(live_data(in), game);
}

bool has_grand_live_member(const EncodeInput& in, std::string_view name) {
  return member_of(grand_live(in), name) != nullptr;
}

const DynArray& items_of(const DynValue* value) {
  // Static because the function returns a reference, which has to stay valid while callers loop
  // over it.
  static const DynArray kNone;
  return value != nullptr && value->is_array() ? value->items() : kNone;
}

// The turn's command list of home_info.
const DynArray& home_commands(const EncodeInput& in) {
  return items_of(member_of(in.state_member("home_info"), "command_info_array"));
}

// The training of a home command of command_type 1.
std::optional<size_t> training_command(const DynValue& item) {
  if (!item.is_object()) return std::nullopt;
  const auto type = int_or(item.find("command_type"));
  const auto id = int_or(item.find("command_id"));
  // Both members must be readable; other command types are dropped here, so callers see training
  // commands alone.
  if (!type || *type != 1 || !id) return std::nullopt;
  return training_command_index(*id);
}

bool live_unlocked(const EncodeInput& in) {
  // An own flag that is false settles the matter even when the game data lists songs.
  if (const DynValue* unlocked = member_of(grand_live(in), "unlocked")) return unlocked->truthy();
  const DynValue* songs = member_of(live_data(in), "master_live_id_array");
  return songs != nullptr && songs->truthy();
}

bool live_active(const EncodeInput& in) {
  if (!live_unlocked(in)) return false;
  const auto since = int_or(member_of(grand_live(in), "unlocked_turn"));
  if (!since || *since == 0) return true;
  // Strictly later than the unlocking turn: unlocked on turn 4, the live counts as active from
  // turn 5. A missing or zero unlocking turn has already counted as active above.
  return *since < int_or(in.chara_member("turn"), 0);
}

Ints supporter_ids(const EncodeInput& in) {
  if (const DynValue* own = member_of(grand_live(in), "supporters")) return int_list(own);
  Ints ids;
  for (const DynValue& item : items_of(member_of(live_data(in), "evaluation_info_array"))) {
    if (!item.is_object()) continue;
    // The own list is taken whole, but the game's entries count only with member_state 1.
    const auto state = int_or(item.find("member_state"));
    if (state && *state == 1) ids.push_back(loose_int(item.find("chara_id")));
  }
  return ids;
}

// Two values are the same turn when they are of one kind and equal; two absent turns are too.
bool same_turn(const DynValue* a, const DynValue* b) {
  // With one side null, this comparison of pointers holds only when both are.
  if (a == nullptr || b == nullptr) return a == b;
  return a->type_name() == b->type_name() && *a == *b;
}

size_t preview_badge(i64 target) {
  // Targets 1 to 6 give badges 0 to 5, and 30 shares badge 5. Targets 0 down to -5 give -1 to -6
  // and wrap round from the end, so 0 lands on 5 and -5 on 0. Anything else, such as 7, fails.
  i64 badge = target == 30 ? 5 : target - 1;
  if (badge >= -6 && badge <= -1) badge += 6;
  if (badge < 0 || badge > 5) fail_table("token preview badge target " + decimal(target));
  return static_cast<size_t>(badge);
}

// The gain kind of a params_inc_dec_info_array target type: five stats, skill points, energy.
std::optional<size_t> gain_kind(i64 target_type) {
  // The order here is the layout of command_gains within a training: 30 sits at 5 and 10 at 6.
  constexpr i64 kTargets[] = {1, 2, 3, 4, 5, 30, 10};
  for (size_t kind = 0; kind < std::size(kTargets); ++kind) {
    if (kTargets[kind] == target_type) return kind;
  }
  return std::nullopt;
}

void command_partners_and_gains(const DynValue& item, size_t t, EngineState& out) {
  const i64 command = static_cast<i64>(t);
  for (const i64 partner : int_list(item.find("training_partner_array"))) {
    // Partners 1 to 6 are deck positions and record which training the card stands at. If one is
    // listed under several commands, the last command read wins.
    if (partner >= 1 && partner <= 6) {
      out.card_command[static_cast<size_t>(partner - 1)] = command;
    } else if (partner == 105) {
      // The slot order 105, 102, 103 is the one encode_career_keys uses for npc_unlocked; keep the
      // two in step.
      out.partner_commands[0] = command;
    } else if (partner == 102) {
      out.partner_commands[1] = command;
    } else if (partner == 103) {
      out.partner_commands[2] = command;
    } else if (partner > 999) {
      // Ids above 999 are counted per training without being told apart; ids that match no branch
      // are ignored.
      ++out.other_partners[t];
    }
  }
  for (const DynValue& entry : items_of(item.find("params_inc_dec_info_array"))) {
    const auto target = int_or(member_of(&entry, "target_type"));
    if (!target) continue;
    if (const auto kind = gain_kind(*target)) {
      // Seven gains per training: training 2 with target 30 writes index 7 * 2 + 5 = 19. A
      // repeated target overwrites and does not add.
      out.command_gains[7 * t + *kind] = loose_int(entry.find("value"));
    }
  }
  out.failure_rates[t] = int_or(item.find("failure_rate"), 0);
}

void token_preview_badges(const EncodeInput& in, EngineState& out) {
  const DynValue* preview = in.state_member("grand_live_token_preview");
  // A preview made for another turn is ignored, which leaves preview_gains as it was.
  if (!same_turn(member_of(preview, "turn"), in.chara_member("turn"))) return;
  for (const DynValue& command : items_of(member_of(preview, "commands"))) {
    if (!command.is_object()) continue;
    const auto id = int_or(command.find("command_id"));
    const auto t = id ? training_command_index(*id) : std::nullopt;
    if (!t) continue;
    for (const DynValue& entry : items_of(command.find("params_inc_dec_info_array"))) {
      const size_t badge = preview_badge(loose_int(entry["target_type"]));
      // Six badges per training, so training 1 with badge 5 writes index 11.
      out.preview_gains[6 * *t + badge] = loose_int(entry["value"]);
    }
  }
}

void read_tokens(const EncodeInput& in, EngineState& out) {
  const DynValue* own = member_of(grand_live(in), "tokens");
  const DynValue* info = member_of(live_data(in), "live_performance_info");
  for (size_t k = 0; k < 5; ++k) {
    // The own tokens are keyed "1" to "5" and the game's by colour name, so key "1" matches
    // "dance". Once the own object exists, a key missing from it is not looked up in the game
    // data.
    out.performance[k] = own != nullptr && own->is_object()
                             ? loose_int(own->find(decimal(static_cast<i64>(k) + 1)))
                             : loose_int(member_of(info, kTokenColours[k]));
  }
  const auto own_cap = int_or(member_of(grand_live(in), "token_cap"));
  const auto game_cap = int_or(member_of(info, "max_dance"));
  // Zero counts as missing at both sources: an own cap of 0 with max_dance 250 gives 250, and
  // neither gives 200.
  out.performance_cap = own_cap && *own_cap != 0     ? *own_cap
                        : game_cap && *game_cap != 0 ? *game_cap
                                                     : 200;
}

void read_summed_training_bonus(const EncodeInput& in, EngineState& out) {
  std::vector<std::pair<i64, i64>> pairs;
  const DynValue* own = member_of(grand_live(in), "training_bonus");
  if (own != nullptr && own->is_object()) {
    // Either source ends up as target and value pairs, so the range check and the summing below
    // are written once.
    pairs = object_int_pairs(*own);
  } else {
    for (const DynValue& item : items_of(member_of(live_data(in), "training_bonus_array"))) {
      pairs.emplace_back(loose_int(item["target_type"]), loose_int(item["effect_value"]));
    }
  }
  Ints& bonus = out.encoder.live.summed_training_bonus;
  for (const auto& [target, value] : pairs) {
    if (target < 1 || target > 6) fail_table("training bonus target " + decimal(target));
    // Repeated targets add up here, while in encode_live_activity the last one wins.
    bonus[static_cast<size_t>(target - 1)] += value;
  }
}

void read_lives(const EncodeInput& in, EngineState& out) {
  const DynValue* lives = has_grand_live_member(in, "lives_done")
                              ? member_of(grand_live(in), "lives_done")
                              : member_of(live_data(in), "live_result_array");
  const DynArray& items = items_of(lives);
  // Counts the entries whatever their type, while lives_by_type keeps one result per type, the
  // last one read.
  out.lives_done = static_cast<i64>(items.size());
  for (const DynValue& live : items) {
    const i64 type = loose_int(live["live_type"]);
    // Types 1 to 4 take slots 0 to 3 and type 10 takes slot 4. The check below has to come before
    // the slot is used as an index: type 7 would give 6.
    const i64 slot = type == 10 ? 4 : type - 1;
    if (type != 10 && (type < 1 || type > 4)) fail_table("live type " + decimal(type));
    out.encoder.live.lives_by_type[static_cast<size_t>(slot)] = loose_int(live["result_state"]);
  }
}

// The preview's training id: the summer camp's 601 to 605 read as the five trainings.
std::optional<size_t> preview_training(i64 id) {
  // Other ids give nothing, which encode_performance_preview turns into a failure.
  if (id >= 601 && id <= 605) return training_command_index(id);
  if (id == 101 || id == 102 || id == 103 || id == 105 || id == 106)
    return training_command_index(id);
  return std::nullopt;
}

}  // namespace

void encode_hint_partners(const EncodeInput& in, EngineState& out) {
  for (const DynValue& item : home_commands(in)) {
    const auto t = training_command(item);
    if (!t) continue;
    const DynValue* partners = item.find("tips_event_partner_array");
    // A listed training without a partner array is set to 0; a training absent from the home
    // commands keeps its earlier value.
    out.command_hint_partners[*t] =
        partners != nullptr && partners->is_array() ? static_cast<i64>(partners->size()) : 0;
  }
}

void encode_supporters_outside_deck(const EncodeInput& in, EngineState& out) {
  Ints deck_charas;
  for (const DynValue& card : items_of(in.chara_member("support_card_array"))) {
    const auto id = int_or(member_of(&card, "support_card_id"));
    if (!id || *id == 0) continue;
    // Two lookups in a row: the card id gives the card's index, and that index gives its
    // character.
    deck_charas.push_back(bounded(in.core.ids.tr_chara, bounded(in.core.ids.tr_card_index, *id)));
  }
  // Keeps the trainee from being counted as a supporter outside the deck; it relies on
  // encode_trainee having set chara_id.
  deck_charas.push_back(out.chara_id);
  i64 outside = 0;
  for (const i64 supporter : supporter_ids(in)) {
    // Supporters are not made unique, so an id listed twice outside the deck counts twice.
    if (std::find(deck_charas.begin(), deck_charas.end(), supporter) == deck_charas.end()) {
      ++outside;
    }
  }
  out.encoder.supporters_outside_deck = outside;
}

void encode_live_activity(const EncodeInput& in, EngineState& out) {
  const Ints active = int_list(live_member(in, "active_songs", "effected_live_id_array"));
  i64 first = 0;
  i64 second = 0;
  for (const i64 id : active) {
    const auto song = in.core.ids.song_pos.find(id);
    if (song == in.core.ids.song_pos.end()) continue;
    // song_bonus holds three values per song, so the song at position 2 reads indexes 6 and 7.
    // Songs without a position are skipped.
    first += bounded(in.core.ids.song_bonus, 3 * song->second);
    second += bounded(in.core.ids.song_bonus, 3 * song->second + 1);
  }
  const bool active_live = live_active(in);
  out.song_effect_b = second;
  // The first sum is held back until the live is active, while song_effect_b above is stored
  // either way.
  out.song_friendship_bonus = active_live ? first : 0;

  std::map<i64, i64> bonus;
  const DynValue* own = member_of(grand_live(in), "training_bonus");
  if (own != nullptr && own->is_object()) {
    for (i64 target = 1; target <= 6; ++target)
      bonus[target] = loose_int(own->find(decimal(target)));
  } else {
    for (const DynValue& item : items_of(member_of(live_data(in), "training_bonus_array"))) {
      // Assignment makes the last entry for a target win, and targets outside 1 to 6 are dropped
      // without an error by the loop below.
      bonus[loose_int(item["target_type"])] = loose_int(item["effect_value"]);
    }
  }
  for (i64 target = 1; target <= 6; ++target) {
    const auto found = bonus.find(target);
    out.training_bonus[static_cast<size_t>(target - 1)] =
        active_live && !bonus.empty() && found != bonus.end() ? found->second : 0;
  }
}

void encode_training_commands(const EncodeInput& in, EngineState& out) {
  for (const DynValue& item : home_commands(in)) {
    if (const auto t = training_command(item)) command_partners_and_gains(item, *t, out);
  }
  token_preview_badges(in, out);
}

void encode_live_members(const EncodeInput& in, EngineState& out) {
  read_tokens(in, out);
  // Three bonus values per song, so this is the number of songs and the length wanted for the flag
  // lists.
  const u64 songs = in.core.ids.song_bonus.size() / 3;
  const auto& positions = in.core.ids.song_pos;
  out.songs = song_flags(positions, songs, in.state, "songs", "master_live_id_array");
  out.pending_songs = song_flags(positions, songs, in.state, "pending_songs", "next_live_id_array");
  out.active_songs =
      song_flags(positions, songs, in.state, "active_songs", "effected_live_id_array");
  read_summed_training_bonus(in, out);
  read_lives(in, out);

  LiveFields& live = out.encoder.live;
  out.segment_songs = loose_int(member_of(grand_live(in), "segment_songs"));
  live.segment_techniques = loose_int(member_of(grand_live(in), "segment_techniques"));
  out.techniques_since_song = loose_int(member_of(grand_live(in), "techniques_since_song"));
  live.unlocked = live_unlocked(in);
  const auto since = int_or(member_of(grand_live(in), "unlocked_turn"));
  // Without a recorded turn, an unlocked live reads as unlocked on turn 4 and a locked one as 0. A
  // recorded 0 is kept.
  live.unlocked_turn = since ? *since : live.unlocked ? 4 : 0;
  live.supporters = supporter_ids(in);
  // Pads with zeros but also cuts a longer list without an error, unlike fit_slots.
  // encode_supporters_outside_deck counts the uncut list.
  live.supporters.resize(24, 0);
  const DynValue* carried = member_of(grand_live(in), "carried_song_board");
  out.carried_song = carried != nullptr && carried->truthy() ? 1 : 0;
}

void encode_performance_preview(const EncodeInput& in, EngineState& out) {
  const DynValue* commands =
      in.state.contains("grand_live")
          ? member_of(in.state_member("grand_live_token_preview"), "commands")
          : member_of(live_data(in), "command_info_array");
  LiveFields& live = out.encoder.live;
  for (const DynValue& command : items_of(commands)) {
    const i64 id = loose_int(command["command_id"]);
    const auto t = preview_training(id);
    if (!t) fail_table("token preview command " + decimal(id));
    const DynArray& entries = items_of(command.find("performance_inc_dec_info_array"));
    if (entries.size() > 2) fail_table("token preview: more than 2 colours");
    // A missing first or second colour is read from a null value, so the writes below need no
    // cases of their own.
    const DynValue& first = entries.empty() ? DynValue::null() : entries[0];
    const DynValue& second = entries.size() < 2 ? DynValue::null() : entries[1];
    // Two colour types per training: training 3 fills indexes 6 and 7. perf_values has one entry
    // per training, taken from the first colour.
    live.perf_types[2 * *t] = loose_int(first["performance_type"]);
    live.perf_types[2 * *t + 1] = loose_int(second["performance_type"]);
    live.perf_values[*t] = loose_int(first["value"]);
  }
}

void encode_board(const EncodeInput& in, EngineState& out) {
  Ints square_ids;
  if (const DynValue* own = member_of(grand_live(in), "board")) {
    // The own board is already in its order; the game's squares have to be sorted by number first.
    square_ids = int_list(own);
  } else {
    const DynArray& offered = items_of(member_of(live_data(in), "next_square_info_array"));
    // Copied because the sort reorders in place and the offered list belongs to the constant
    // state.
    std::vector<DynValue> squares(offered.begin(), offered.end());
    sort_squares_by_num(squares);
    for (const DynValue& square : squares) square_ids.push_back(loose_int(square["square_id"]));
  }
  Ints board = square_indexes(in.core.ids.square_pos, square_ids);
  // Fixes the board at three squares: missing ones become -1 and further ones are cut.
  board.resize(3, -1);
  out.next_squares = std::move(board);

  const DynValue* reserve = has_grand_live_member(in, "reserve_square_id")
                                ? member_of(grand_live(in), "reserve_square_id")
                                : member_of(live_data(in), "reserve_square_id");
  const auto id = int_or(reserve);
  // A missing or zero id gives -1, the mark that also fills empty board slots.
  out.reserved_square = id && *id != 0 ? square_indexes(in.core.ids.square_pos, {*id}).front() : -1;
}

}  // namespace velmor::engines
