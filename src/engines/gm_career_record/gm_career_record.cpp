/*
 * Follows a career by listening to its requests and replies and files what they tell under the
 * turn that was open at the time. A request notes what the player chose; the reply then adds the
 * outcome under the same turn, and only at its end may it open the next one. Opening a turn takes
 * a snapshot of the spirits and the condition streak. The order inside `record_reply` therefore
 * matters, and a start request or a turn that goes back clears the history.
 */
#include "engines/gm_career_record/gm_career_record.h"

#include <algorithm>
#include <initializer_list>

#include "engines/gm_career_record/trained_chara_summary.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/live_turn.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// The trainee shows this condition while her streak of goal turns runs.
constexpr i64 kStreakCondition = 102;
// The item whose count the state builder reads as the race continues held.
constexpr i64 kContinueItem = 95;
constexpr i64 kTrainingCommandType = 1;
constexpr i64 kPlainResultState = 2;

// The member at a path of keys, or nothing where one is missing.
const DynValue* at_path(const DynValue& root, std::initializer_list<std::string_view> keys) {
  // Each key needs an object to look in, so a list or a plain value midway ends the walk with
  // nothing instead of failing.
  const DynValue* value = &root;
  for (const std::string_view key : keys) {
    value = value->is_object() ? value->find(key) : nullptr;
    if (value == nullptr) return nullptr;
  }
  return value;
}

// A missing member and a real 0 look the same here; `exact_int_at` is for the places that must
// tell them apart.
i64 int_at(const DynValue& root, std::initializer_list<std::string_view> keys) {
  return json_i64_or_zero(at_path(root, keys));
}

// An integer that fits in 64 signed bits, and nothing else.
std::optional<i64> exact_int_at(const DynValue& root,
                                std::initializer_list<std::string_view> keys) {
  const DynValue* value = at_path(root, keys);
  return value == nullptr ? std::nullopt : value->as_int();
}

// An endpoint without a slash is its own name, and one that ends in a slash gives an empty name
// that matches no call.
std::string_view last_segment(std::string_view endpoint) {
  const size_t slash = endpoint.rfind('/');
  return slash == std::string_view::npos ? endpoint : endpoint.substr(slash + 1);
}

std::vector<std::pair<i64, i64>> int_pairs(const DynValue& array, std::string_view first,
                                           std::string_view second) {
  std::vector<std::pair<i64, i64>> pairs;
  for (const DynValue& entry : array.items()) {
    pairs.emplace_back(json_i64_or_zero(entry, first), json_i64_or_zero(entry, second));
  }
  return pairs;
}

// Takes a list of items or a single item. When the item is not among them the earlier count stays,
// since a reply may list only some items.
void note_item95_number(GmCareerRecord& record, const DynValue* items) {
  if (items == nullptr) return;
  const auto note = [&](const DynValue& item) {
    if (item.is_object() && json_i64_or_zero(item, "item_id") == kContinueItem) {
      record.item95_number = json_i64_or_zero(item, "number");
    }
  };
  if (items->is_array()) {
    for (const DynValue& item : items->items()) note(item);
  } else {
    note(*items);
  }
}

void record_request(GmCareerRecord& record, std::string_view name, const DynValue& value) {
  if (name == "start") {
    const DynValue* chara = at_path(value, {"start_chara"});
    if (chara == nullptr || !chara->is_object()) return;
    // The reset has to come first, because it would wipe the start values set below. A start
    // request without a `start_chara` object has already returned and leaves the old career in
    // place.
    gm_career_record_reset(record);
    record.career_start_seen = true;
    record.builder.carried_pick.emplace();
    record.builder.skill_points.present = 0;
    record.running_style = json_i64_or_zero(*chara, "running_style");
  } else if (name == "spirit_use") {
    // A set keeps one entry per turn, so repeated uses on the same turn count once.
    record.spirit_use_turns.insert(record.open_turn);
  } else if (name == "race_entry") {
    if (const i64 program = int_at(value, {"program_id"}); program > 0) {
      // The entry request overwrites an earlier program of the turn, whereas the `race_start`
      // reply only fills a gap.
      record.race_program_by_turn[record.open_turn] = program;
    }
  } else if (name == "check_event") {
    // Held until the next `check_event` reply, which looks up the story of this event.
    record.pending_event_id = int_at(value, {"event_id"});
  } else if (name == "exec_command") {
    std::optional<i64> slot;
    if (int_at(value, {"command_type"}) == kTrainingCommandType) {
      if (const auto index = training_command_index(int_at(value, {"command_id"}))) {
        slot = static_cast<i64>(*index);
      }
    }
    // A command that is not a known training stores an empty slot, so the turn still shows that a
    // command was sent.
    record.training_by_turn[record.open_turn] = slot;
  }
}

void record_named_reply(GmCareerRecord& record, std::string_view name, const DynValue& root) {
  const i64 turn = record.open_turn;
  if (name == "start") {
    const DynValue* programs =
        at_path(root, {"single_mode_start_common", "race_random_program_array"});
    if (programs != nullptr && programs->is_array()) {
      record.race_random_programs = int_pairs(*programs, "turn", "program_id");
    }
  } else if (name == "race_end") {
    // Read strictly, so that a reply without a rank leaves no entry; a stored 0 would make the
    // race look finished to `races_before`.
    if (const auto rank = exact_int_at(root, {"race_reward_info", "result_rank"})) {
      record.race_rank_by_turn[turn] = *rank;
    }
  } else if (name == "race_start") {
    // Counts every start of the turn; `gm_career_memory` takes those beyond the first as retries.
    ++record.race_starts_by_turn[turn];
    const i64 program = int_at(root, {"race_start_info", "program_id"});
    if (program >= 1) record.race_program_by_turn.try_emplace(turn, program);
  } else if (name == "exec_command") {
    if (const auto state = exact_int_at(root, {"command_result", "result_state"})) {
      record.result_state_not_2_by_turn[turn] = *state != kPlainResultState;
    }
  } else if (name == "venus_race_end") {
    const DynValue* history = at_path(root, {"venus_data_set", "venus_race_history_array"});
    if (history != nullptr && history->is_array()) {
      record.venus_race_rows = int_pairs(*history, "turn", "result_rank");
    }
  } else if (name == "venus_race_start") {
    // The program may sit in either of two places. A missing one reads as 0, so the larger value
    // is the one that is there.
    const i64 program = std::max(int_at(root, {"venus_data_set", "race_start_info", "program_id"}),
                                 int_at(root, {"race_start_info", "program_id"}));
    if (program > 0) record.venus_race_program_by_turn[turn] = program;
  }
}

// Runs once for each new turn, on the first ready reply that carries it. Later replies of the same
// turn return early, so the spirits and the streak stay as they were when the turn opened.
void open_turn_step(GmCareerRecord& record, const DynValue& root) {
  const i64 turn = int_at(root, {"chara_info", "turn"});
  // A turn that goes back: a new career began without a recorded start request.
  if (turn < record.open_turn && turn > 0 && record.open_turn > 0) gm_career_record_reset(record);
  if (turn == record.open_turn) return;
  record.open_turn = turn;

  if (const auto snapshot = sim_snapshot_from_reply(root)) {
    const bool holds = std::ranges::find(snapshot->chara_effect_ids, kStreakCondition) !=
                       snapshot->chara_effect_ids.end();
    i64 streak = 0;
    if (holds) {
      // Steps back from the first entry at or after this turn to the last one before it. Earlier
      // values 0, 1, 2 make the streak 3; after a 0, or with no earlier entry, it starts at 1. It
      // counts recorded turns, so a turn that was never opened does not break it.
      const auto earlier = record.effect_102_streak_by_turn.lower_bound(turn);
      streak =
          earlier == record.effect_102_streak_by_turn.begin() ? 1 : std::prev(earlier)->second + 1;
    }
    record.effect_102_streak_by_turn[turn] = streak;
    record.spirits_by_turn[turn] = {snapshot->spirit_ids, snapshot->spirit_effect_group_ids};
  }
  // The parents are looked up until some are found and are then kept for the career. An empty
  // result is tried again when the next turn opens.
  if (record.parent_summaries.empty()) {
    record.parent_summaries =
        pick_parent_summaries(at_path(root, {"chara_info"}), record.trained_charas);
  }
}

void record_reply(GmCareerRecord& record, std::string_view name, const DynValue& reply) {
  if (!reply.is_object()) return;
  const DynValue* data = reply.find("data");
  // The members may lie under "data" or directly in the reply; everything below reads from
  // whichever applies.
  const DynValue& root = data != nullptr && data->is_object() ? *data : reply;

  if (const auto turn = exact_int_at(root, {"chara_info", "turn"})) record.reply_turn = *turn;
  note_item95_number(record, root.find("item_list"));
  note_item95_number(record, root.find("user_item"));

  const bool has_chara = root.contains("chara_info");
  if (name == "check_event") {
    // The pending event is cleared even when no story is added, so that a later reply cannot
    // answer it a second time.
    const std::optional<i64> pending = std::exchange(record.pending_event_id, std::nullopt);
    // `chara_info_seen` still tells of earlier replies here, because it is set for this one only
    // further down. The first reply with `chara_info` thus adds no answered story.
    if (pending && has_chara && record.chara_info_seen) {
      const auto story = record.event_story_by_id.find(*pending);
      // An event that was not in the last list is kept as story 0, so the answer itself is still
      // counted.
      record.answered_event_stories.push_back(
          story == record.event_story_by_id.end() ? 0 : story->second);
    }
  }
  if (has_chara) record.chara_info_seen = true;
  if (const DynValue* events = root.find("unchecked_event_array"); events && events->is_array()) {
    // The new list replaces the old one. This must follow the lookup above, as the answered event
    // may be gone from the new list.
    record.event_story_by_id.clear();
    for (const DynValue& event : events->items()) {
      record.event_story_by_id[json_i64_or_zero(event, "event_id")] =
          json_i64_or_zero(event, "story_id");
    }
  }

  // Must run before `open_turn_step`: when the reply to a command of turn 12 already carries turn
  // 13, its result still belongs to turn 12.
  record_named_reply(record, name, root);

  if (const DynValue* trained = root.find("trained_chara_array"); trained && trained->is_array()) {
    // Stored before the turn opens, so that the parents can be picked from a list that came in the
    // same reply.
    record.trained_charas = summaries_by_id(trained_chara_summaries(*trained).items());
  }
  if (const DynValue* history = root.find("race_history"); history && history->is_array()) {
    record.race_history_rows.clear();
    for (const DynValue& entry : history->items()) {
      const GmRaceRow row{json_i64_or_zero(entry, "turn"), json_i64_or_zero(entry, "program_id"),
                          json_i64_or_zero(entry, "result_rank")};
      // A row needs a turn, a program and a rank. A member that is missing or unreadable reads as
      // 0 and drops the row.
      if (row.turn > 0 && row.program_id > 0 && row.result_rank > 0) {
        record.race_history_rows.push_back(row);
      }
    }
  }
  if (gm_turn_ready(root)) open_turn_step(record, root);
}

}  // namespace

// Every call is counted, but a kind other than "REQ" and "RES" changes nothing else.
void gm_career_recorder(GmCareerRecord& record, std::string_view kind, std::string_view endpoint,
                        const DynValue& value) {
  ++record.call_count;
  const std::string_view name = last_segment(endpoint);
  if (kind == "REQ") {
    record_request(record, name, value);
  } else if (kind == "RES") {
    record_reply(record, name, value);
  }
}

// Builds a fresh record and moves it over the old one, so a field added to the record is cleared
// by default and must be carried over here to survive. The open turn, the call count and the
// builder's values go too.
void gm_career_record_reset(GmCareerRecord& record) {
  GmCareerRecord fresh;
  fresh.item95_number = record.item95_number;
  fresh.trained_charas = std::move(record.trained_charas);
  record = std::move(fresh);
}

}  // namespace velmor::engines
