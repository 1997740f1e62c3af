// The career-state encoder: the running Grand Live career as the fixed-shape record the policy
// evaluates. Every list of varying length goes into a fixed number of slots, and every id the
// policy knows by position is turned into that position here.
#include "engines/state_encoder/career_state_encode.h"

#include "engines/policy_tables/table_failure.h"
#include "engines/state_encoder/encoder_reads.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// Every field at its default, every list at its length.
EngineState blank_state(const BrainCore& core) {
  EngineState out;
  out.stats.assign(5, 0);
  out.stat_caps.assign(5, 1200);
  out.default_caps.assign(5, 1200);
  out.ground_aptitudes.assign(2, 1);
  out.style_aptitudes.assign(4, 1);
  out.distance_aptitudes.assign(4, 1);
  out.card_ids.assign(6, 0);
  out.card_limit_breaks.assign(6, 0);
  out.card_exp.assign(6, 0);
  out.bond_targets.assign(32, 0);
  out.bonds.assign(32, 0);
  out.route_race_ids.assign(16, 0);
  out.chara_effect_ids.assign(8, 0);
  out.training_levels.assign(5, 1);
  // Skill levels have one slot per skill id, hints one per skill group, so the two lists are not
  // indexed alike.
  out.skill_levels.assign(core.skills.ids.size(), 0);
  out.skill_hints.assign(core.skills.groups.size(), 0);
  out.race_turns.assign(32, 0);
  out.race_programs.assign(32, 0);
  out.race_ranks.assign(32, 0);
  out.race_fans.assign(32, 0);
  out.command_hint_partners.assign(5, 0);
  out.friendship_stacks.assign(6, 0);
  out.facility_trains.assign(5, 0);
  out.training_bonus.assign(6, 0);
  out.card_command.assign(6, 5);
  out.partner_commands.assign(3, 5);
  out.other_partners.assign(5, 0);
  out.command_gains.assign(35, 0);
  out.failure_rates.assign(5, 0);
  out.preview_gains.assign(30, 0);
  out.performance.assign(5, 0);
  // The bonus table holds three entries per song, so 60 entries make 20 songs; the three song
  // lists share that length.
  const u64 songs = core.ids.song_bonus.size() / 3;
  out.songs.assign(songs, 0);
  out.pending_songs.assign(songs, 0);
  out.active_songs.assign(songs, 0);
  out.next_squares.assign(3, -1);
  out.pal_met.assign(6, 0);
  out.pal_unlocked.assign(6, 0);
  out.pal_step.assign(6, 0);
  // Six positions of six parts, in the cell order 6 * position + part that encode_pal_progress
  // writes.
  out.pal_steps.assign(36, 0);
  out.pal_new_year_fired.assign(6, 0);
  return out;
}

// Runs the steps on one record, each adding its part. A failing step abandons the whole record, so
// no half-filled state reaches the caller.
EngineState encode_steps(const BrainCore& core, const DynValue& state) {
  // Only the presence of chara_info is required; if it is not an object, member reads on it give
  // null.
  if (!state.is_object() || !state.contains("chara_info")) fail_table("state: no chara_info");
  const EncodeInput in{core, state, state.find("chara_info")};
  // The defaults must be in place before the steps, because a step that finds nothing to read may
  // leave its fields as they are.
  EngineState out = blank_state(core);

  encode_trainee(in, out);
  encode_deck_and_bonds(in, out);
  encode_skills(in, out);
  encode_history_and_phase(in, out);
  encode_hint_partners(in, out);
  encode_career_keys(in, out);
  encode_supporters_outside_deck(in, out);
  encode_live_activity(in, out);
  encode_training_commands(in, out);
  encode_live_members(in, out);
  encode_performance_preview(in, out);
  encode_board(in, out);
  encode_event_flags(core.ids, state, in.chara, out);
  encode_pal_progress(core.ids, state, in.chara, out);
  out.encoder.inspiration = encode_inspiration(core, state);
  return out;
}

}  // namespace

const DynValue* EncodeInput::chara_member(std::string_view name) const {
  return member_of(chara, name);
}

// Both id families map to the same five slots, but only 601 to 605 follow slot order: 105 is slot
// 1 and 102 is slot 2, so the slot cannot be computed from the last digit. Other ids, 104 among
// them, give nothing.
std::optional<size_t> training_command_index(i64 command_id) {
  switch (command_id) {
    case 101:
    case 601: return 0;
    case 105:
    case 602: return 1;
    case 102:
    case 603: return 2;
    case 103:
    case 604: return 3;
    case 106:
    case 605: return 4;
    default: return std::nullopt;
  }
}

// Too many values fail instead of being cut, as a cut would silently hide part of the career.
// Shorter lists are padded with 0: {7, 9} in four slots becomes {7, 9, 0, 0}.
Ints fit_slots(std::string_view name, size_t slots, Ints values) {
  if (values.size() > slots) {
    fail_table(std::string(name) + ": " + std::to_string(values.size()) + " items do not fit in " +
               std::to_string(slots) + " slots");
  }
  values.resize(slots, 0);
  return values;
}

// The steps report failure through fail_table, so they have to run inside table_outcome, which
// hands the failure back as an Outcome.
Outcome<EngineState> career_state_encode(const BrainCore& core, const DynValue& reply) {
  return table_outcome([&] { return encode_steps(core, reply); });
}

}  // namespace velmor::engines
