/*
 * Builds the GmState that the network's observation is encoded from, by two routes: build_gm_state
 * starts from a game reply and the career record, gm_state_from_sim from a simulated state. Both
 * fill a Description and pass it to describe, so the shared feature blocks come from the same
 * calls in the same order. On a live turn gm_turn_skill_plan may first play the skill purchases in
 * a simulation of its own and leave the result in record.builder, which build_gm_state then reads.
 * Its model-made choices go through gm_state_from_sim, the encoder, the network and
 * gm_masked_pick.
 */
#include "engines/grand_masters_model/gm_state_build.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "engines/common/hex16.h"
#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/gm_state/start_state.h"
#include "engines/grand_masters/gm_snapshot_view.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "engines/grand_masters_model/gm_masked_pick.h"
#include "engines/grand_masters_model/gm_sim_command_mask.h"
#include "engines/sim_data/embedded_tables.h"
#include "engines/sim_data/event_pool_queries.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/sim_data/target_lists.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/live_turn.h"
#include "engines/simulator/race_draws.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/skill_options.h"

namespace velmor::engines {
namespace {

constexpr i64 kFirstRaceTurn = 13;
constexpr i64 kLastRaceTurn = 72;
constexpr std::size_t kPalEntries = 4;
constexpr i64 kCard30137 = 30137;
// The order is that of the model's training slots, not of the numbers. The camp list below must
// keep the same order, since index i of either one becomes command_ids[i].
constexpr std::array<i64, 5> kTrainingIds = {101, 105, 102, 103, 106};
constexpr std::array<i64, 5> kCampTrainingIds = {601, 602, 603, 604, 605};
constexpr i64 kRestId = 701, kCampRestId = 304, kOutingId = 301, kInfirmaryId = 801;
constexpr i64 kRaceId = 401;
constexpr i64 kObjectiveCommandType = 4;
// The goal value's draw tables: the seven-point one under the pal-chain rule.
constexpr std::array<double, 5> kGoalWeights5 = {48, 78, 37, 26, 11};
constexpr std::array<double, 7> kGoalWeights7 = {254, 160, 76, 48, 3, 5, 1};
constexpr i64 kFacilityStep = 30;

bool is_camp(i64 turn) { return career::is_summer_camp(turn); }

// The number of outings in a pal card's chain; the pal entries get what is left by taking off the
// steps already done.
i64 chain_length(i64 card_id) {
  switch (card_id) {
    case 10074:
    case 30080: return 3;
    case 30081: return 7;
    default: return 5;
  }
}

// The three listed cards count as pals whatever type the card table gives them; other cards go by
// their type.
bool slot_is_pal(const SimState& state, std::size_t slot) {
  const i64 card = state.snapshot.support_card_ids[slot];
  return card == 30137 || card == 30067 || card == 30081 ||
         sim_card_type(state.support_tables.get(), card) == kPalCardType;
}

// Target ids count from 1 while deck slots count from 0, so slot 0 looks for id 1. The index found
// here is also the one for evaluations, outing_steps and eval_is_outing.
std::optional<std::size_t> evaluation_of_slot(const SimSnapshot& s, std::size_t slot) {
  for (std::size_t i = 0; i < s.eval_target_ids.size(); ++i) {
    if (s.eval_target_ids[i] == i64(slot) + 1) return i;
  }
  return std::nullopt;
}

// The first index from `start` on whose running share of the weights passes u.
template <std::size_t N>
i64 draw_from(const std::array<double, N>& weights, i64 start, double u) {
  // start counts from 1 and is clamped into the table; weights before it are left out of the total
  // as well, so the remaining shares still add up to 1.
  const std::size_t from = std::size_t(std::clamp<i64>(start, 1, i64(N))) - 1;
  double total = 0;
  for (std::size_t i = from; i < N; ++i) total += weights[i];
  double running = 0;
  for (std::size_t i = from; i < N; ++i) {
    running += weights[i];
    // The comparison is strict. In the five-point table with start 3 and u 0.5, the total is 74
    // and 37/74 is exactly 0.5, which does not pass; 63/74 does, so the answer is 4.
    if (total > 0 && u < running / total) return i64(i) + 1;
  }
  return i64(N);
}

// What can be rebuilt from the record of past turns: one figure for each of the five trainings,
// and a goal value that stays empty when there is no streak to draw it from.
struct History {
  std::array<i64, 5> figures{};
  std::optional<i64> weighted_goal;
};

i64 year_end_of(i64 turn) { return turn <= 24 ? 24 : turn <= 48 ? 48 : 72; }

// Replays the turns before the current one and adds up the figures: 5 for a training, 3 for a
// spirit placed, and 20 or 10 on all five for a goddess race. The current turn is left out, as its
// outcome is not yet known.
History record_history(const GmCareerRecord& record, i64 turn, u32 rule_flags) {
  History history;
  auto& c = history.figures;
  for (i64 t = 1; t < turn; ++t) {
    const auto trained = record.training_by_turn.find(t);
    // A training counts when its result is on record with the flag false, and not in summer camp.
    // A turn without a recorded result adds nothing.
    const auto result = record.result_state_not_2_by_turn.find(t);
    if (trained != record.training_by_turn.end() && trained->second &&
        result != record.result_state_not_2_by_turn.end() && !result->second && !is_camp(t)) {
      c[std::size_t(std::clamp<i64>(*trained->second, 0, 4))] += 5;
    }
    const auto at = record.spirits_by_turn.find(t);
    if (at != record.spirits_by_turn.end()) {
      // The comparison is with the next turn on record, which need not be t + 1 when turns were
      // missed.
      const auto later = record.spirits_by_turn.upper_bound(t);
      if (later != record.spirits_by_turn.end()) {
        const auto& before = at->second[0];
        const auto& after = later->second[0];
        const auto held = [](const auto& row) {
          return std::any_of(row.begin() + 1, row.begin() + 9, [](i64 v) { return v != 0; });
        };
        // A board that held spirits and is then empty was cleared, not added to, so that step is
        // skipped.
        if (held(after) || !held(before)) {
          for (std::size_t place = 1; place <= 8; ++place) {
            const i64 v = after[place];
            // A place adds when its value is new, from 1 to 24, and falls on one of the five
            // trainings: 10 gives (10 - 1) % 8 = 1 and adds to figure 1, while 6 gives 5 and is
            // ignored.
            if (v != 0 && v <= 24 && v != before[place] && (v - 1) % 8 <= 4)
              c[std::size_t((v - 1) % 8)] += 3;
          }
        }
      }
    }
    for (const auto& [e, value] : record.venus_race_rows) {
      // A race is booked on the year end that its turn belongs to. One from turn 23 is added at t
      // = 24, so it first shows in the figures on turn 25.
      if (year_end_of(e) != t) continue;
      for (i64& counter : c) counter += value == 1 ? 20 : 10;
    }
  }
  const auto goal = record.effect_102_streak_by_turn.find(turn);
  // The draw uses a fixed 0.5 instead of a random number, so the same record gives the same goal
  // value each time.
  if (goal != record.effect_102_streak_by_turn.end() && goal->second > 0) {
    history.weighted_goal = (rule_flags & rule_bit::pal_chain) != 0
                                ? draw_from(kGoalWeights7, goal->second, 0.5)
                                : draw_from(kGoalWeights5, goal->second, 0.5);
  }
  return history;
}

bool objective_turn(const SimState& state) {
  const std::vector<i64> open = open_target_turns(state.targets);
  const i64 turn = state.snapshot.turn;
  return turn < 78 && std::find(open.begin(), open.end(), turn) != open.end();
}

// Slots 0 to 3 the best four options, slot 4 the best-graded of the rest.
std::array<GmRaceOption, 5> race_options(const SimWorld& world, const SimState& state) {
  std::array<GmRaceOption, 5> slots{};
  const i64 turn = state.snapshot.turn;
  // Outside turns 13 to 72, and on a turn with an open objective, the five slots stay empty.
  if (turn < kFirstRaceTurn || turn > kLastRaceTurn || objective_turn(state)) return slots;
  return race_slots_compute(world.race_tables(), state);
}

i64 race_streak(const std::vector<RaceRun>& history, i64 turn) {
  i64 streak = 0;
  for (i64 t = turn - 1; t >= 1; --t) {
    if (std::none_of(history.begin(), history.end(), [&](const RaceRun& r) { return r.turn == t; }))
      break;
    ++streak;
  }
  return streak;
}

// Packs the deck's usable pal cards to the front, at most four, so an entry's index is not its
// deck slot; the slot is stored inside the entry. Cards without an evaluation row, with a finished
// chain or with the outing flag unset are passed over.
std::array<GmPalEntry, 4> pal_entries(const SimState& state) {
  std::array<GmPalEntry, 4> pals{};
  const SimSnapshot& s = state.snapshot;
  std::size_t used = 0;
  for (std::size_t slot = 0; slot < kDeckSlots && used < kPalEntries; ++slot) {
    if (!slot_is_pal(state, slot)) continue;
    const auto at = evaluation_of_slot(s, slot);
    if (!at) continue;
    const i64 card = s.support_card_ids[slot];
    const i64 steps = *at < s.outing_steps.size() ? s.outing_steps[*at] : 0;
    const i64 left = chain_length(card) - steps;
    const bool outing = *at < s.eval_is_outing.size() && s.eval_is_outing[*at];
    if (left <= 0 || !outing) continue;
    pals[used++] = {
        i64(slot), card, steps, left, s.evaluations[*at], u8(card == kCard30137 ? 1 : 0)};
  }
  return pals;
}

// An entry is finished when its group list is not empty, all members have reached step 1 and its
// own step is at least 2. Without a group list it therefore counts as unfinished.
bool outing_unfinished(const DynValue& entry) {
  const DynValue& group = entry["group_outing_info_array"];
  const bool group_done =
      group.is_array() && group.size() > 0 &&
      std::all_of(group.items().begin(), group.items().end(),
                  [](const DynValue& g) { return lenient_int(g["story_step"]) >= 1; });
  return !(group_done && lenient_int(entry["story_step"]) >= 2);
}

bool outing_available(const DynValue& reply) {
  for (const DynValue& entry : reply["chara_info"]["evaluation_info_array"].items()) {
    if (lenient_int(entry["is_outing"]) == 1 && outing_unfinished(entry)) return true;
  }
  return false;
}

// Reads out.race_slots and out.pals to open the race and pal actions, so both must be filled
// before this call.
void commands_open(GmState& out, const DynValue& reply, i64 turn) {
  const std::vector<CommandEntry> entries =
      command_entries(reply["home_info"]["command_info_array"]);
  const bool camp = is_camp(turn);
  const auto& trainings = camp ? kCampTrainingIds : kTrainingIds;
  for (std::size_t i = 0; i < 5; ++i) out.command_ids[i] = trainings[i];
  out.command_ids[kGmRestCommand] = camp ? kCampRestId : kRestId;
  out.command_ids[kGmOutingCommand] = kOutingId;
  out.command_ids[kGmInfirmaryCommand] = kInfirmaryId;
  out.command_ids[kGmRaceCommand] = kRaceId;

  const auto enabled = [&](i64 id) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CommandEntry& e) { return e.enabled && e.command_id == id; });
  };
  // The trainings and rest are matched by id, and the id list depends on camp: a normal training
  // id that the reply enables during camp opens nothing.
  for (std::size_t i = 0; i <= kGmRestCommand; ++i)
    out.command_open[i] = enabled(out.command_ids[i]);
  out.command_open[6] = enabled(kOutingId) && !camp;
  out.command_open[7] = enabled(kInfirmaryId);
  if (enabled(kRaceId)) {
    // When all enabled entries are of the objective type, the turn is an objective race: action 8
    // alone stands for it, and the slots play no part. Otherwise actions 8 to 12 open where their
    // slot holds a race.
    const bool only_objective = std::all_of(entries.begin(), entries.end(), [](auto& e) {
      return !e.enabled || e.command_type == kObjectiveCommandType;
    });
    if (only_objective) {
      out.command_open[8] = 1;
      out.objective_race = 1;
    } else {
      for (std::size_t k = 0; k < 5; ++k)
        out.command_open[8 + k] = out.race_slots.slots[k].state != kRaceSlotEmpty;
    }
  }
  // Actions 13 to 16 follow the packed pal entries. An objective race or camp closes them all, as
  // does a reply without an unfinished outing.
  const bool outing = !out.objective_race && !camp && outing_available(reply);
  for (std::size_t k = 0; k < kPalEntries; ++k)
    out.command_open[13 + k] = outing && out.pals[k].state != kGmNoEntry;
}

// What each command would bring of the goddess; the infirmary brings nothing.
void fragments_of(GmState& out) {
  // The turn view's commands: trainings, rest, outing, the pal outing, infirmary, race.
  constexpr std::array<std::size_t, kGmStateCommands> kViewCommand = {0, 1, 2, 3, 4, 5, 6, 8, 9};
  // The turn view has a pal outing at position 7 that this state lacks, so from the infirmary on
  // the positions differ by one: command 8, the race, reads preview 9.
  for (std::size_t i = 0; i < kGmStateCommands; ++i) {
    const auto& preview = out.goddess.previews[kViewCommand[i]];
    if (i == kGmInfirmaryCommand || !preview) {
      out.fragments[i] = {};
      continue;
    }
    out.fragments[i] = {i64(preview->colour), i64(preview->stat), u8(preview->boosted ? 1 : 0)};
  }
}

// The inputs that the live and the simulated builder obtain in different ways, gathered so that
// describe can treat both alike. It holds a reference and plain pointers, so the state, rows and
// setup must outlive it.
struct Description {
  const SimState& features;  // the state the features read
  i64 running_style = 2;
  std::array<GmRaceOption, 5> options{};
  i64 streak = 0;
  i64 retry_allowance = 0;
  i64 condition_102 = 0;
  std::optional<SkillPointSummary> summary;
  const SuccessionRows* succession = nullptr;
  std::array<i64, 3> skill_summary{-1, 0, 0};
  const CareerSetup* setup = nullptr;
};

// The feature blocks, in the order both builders run them.
void describe(GmState& out, const GmLoadedModel& model, const Description& d,
              GmFeatureCache& cache) {
  const SimWorld& world = model.sim;
  const SimState& r = d.features;
  // Computed once and shared by the race slot, target and style blocks, so the three describe the
  // same entrant.
  const RaceEntrant entrant = race_entrant_features(r, model.world_model().skill_book.get());
  out.clock =
      turn_clock_features(r.snapshot.turn, r.targets, race_turn_list(r), r.snapshot.card_id / 100);
  out.trainee = trainee_features(r, d.running_style);
  out.effects = effect_features(r.snapshot.chara_effect_ids, d.condition_102);
  // The goddess view must come before tile_partners and fragments_of, which both read it.
  out.goddess = gm_turn_view_from_snapshot(r.snapshot);
  out.tile_partners = tile_partner_features(out.goddess, r);
  out.race_slots = race_slot_features(world, r, entrant, d.options, d.streak, cache);
  out.targets = target_features(world, r, entrant, d.retry_allowance, cache);
  out.wisdom_open = goddess_wisdom_usable(r) ? 1 : 0;
  out.support_slots = support_slot_features(r, d.setup);
  out.skills = gm_skill_features(world, r, d.summary, cache);
  out.style = style_race_features(world, r, entrant, d.running_style, cache);
  out.race_counts = race_count_features(world, r, d.streak, d.retry_allowance, 0);
  out.cast_summary = cast_summary_features(d.succession, r.snapshot.turn, r, d.skill_summary);
  out.planner = {};  // the planner's block stays empty: this build has no live-rules planner
  fragments_of(out);
}

GmPendingEvent numbered_event(i64 story_id, i64 choices, u8 kind, std::array<u8, 5> available) {
  return {story_id, choices, {1, 2, 3, 4, 5}, kind, available};
}

// Marks the first options as available, with counts above five cut to the five places: 2 choices
// give 1, 1, 0, 0, 0.
std::array<u8, 5> first_available(i64 choices) {
  std::array<u8, 5> available{};
  for (i64 i = 0; i < std::min<i64>(choices, 5); ++i) available[std::size_t(i)] = 1;
  return available;
}

// Tests the last three digits within the 5xxxxxxxx range: 501001713 leaves 713 and matches.
bool story_in_range(i64 story_id, std::initializer_list<i64> rests) {
  if (story_id < 500000000 || story_id > 599999999) return false;
  return std::find(rests.begin(), rests.end(), story_id % 1000) != rests.end();
}

// The waiting event as the model's event features take it; none for an event it cannot place.
std::optional<GmPendingEvent> pending_event(const GmWorldModel& world, const SimState& state,
                                            i64 event_id, i64 story_id, i64 choices) {
  // The fixed cases come first because they need no event tables and carry their own options. This
  // one has three choices, numbered 1, 3 and 5; the last two places are filler marked unavailable.
  if (event_id == 205023) return GmPendingEvent{story_id, 3, {1, 3, 5, 4, 5}, 8, {1, 1, 1, 0, 0}};
  if (story_id == 830137003) return numbered_event(story_id, 3, 7, {0, 1, 1, 0, 0});
  if (story_id == 400000043 || story_id == 400000044 || story_in_range(story_id, {713, 714}))
    return numbered_event(story_id, 2, 6, {1, 1, 0, 0, 0});
  // Without event tables the fixed cases above are the ones that can be placed.
  if (!world.events) return std::nullopt;
  std::vector<i64> deck(state.snapshot.support_card_ids.begin(),
                        state.snapshot.support_card_ids.end());
  const auto found = event_classify(*world.events, story_id, deck_event_lists(*world.events, deck),
                                    trainee_event_pool(*world.events, state.snapshot.card_id));
  if (found) return numbered_event(story_id, choices, u8(found->list), first_available(choices));
  if (world.post_race && world.post_race->stories.contains(story_id))
    return numbered_event(story_id, choices, 5, first_available(choices));
  // A story the pools do not place, known to the world model's choice statistics.
  if (const auto story = world.events->choices.find(story_id);
      story != world.events->choices.end()) {
    const EventChoiceContext point = choice_point_from_story(choices, story->second);
    GmPendingEvent event{story_id, point.option_count, point.option_numbers, point.event_class, {}};
    for (std::size_t k = 0; k < kGmEventChoices; ++k) {
      event.available[k] = point.option_modelled[k] ? 1 : 0;
    }
    return event;
  }
  return std::nullopt;
}

// Looks at the first waiting event. When it can be placed, the phase becomes Event whatever the
// caller asked for; when it cannot, out keeps the phase and has no event.
void event_of_reply(GmState& out, const GmLoadedModel& model, const DynValue& reply,
                    const SimState& state, i64 running_style) {
  const DynValue& events = reply["unchecked_event_array"];
  if (!events.is_array() || events.size() == 0) return;
  const DynValue& first = events[0];
  const i64 event_id = lenient_int(first["event_id"]);
  const i64 story_id = lenient_int(first["story_id"]);
  const i64 choices = i64(first["event_contents_info"]["choice_array"].size());
  const auto pending = pending_event(model.world_model(), state, event_id, story_id, choices);
  if (!pending) return;
  ConditionContext context;
  context.mood = state.snapshot.motivation;
  if (!state.race_history.empty()) {
    const auto latest =
        std::max_element(state.race_history.begin(), state.race_history.end(),
                         [](const RaceRun& a, const RaceRun& b) { return a.turn <= b.turn; });
    context.placement = latest->place;
  }
  (void)running_style;
  const std::vector<i64> deck(state.snapshot.support_card_ids.begin(),
                              state.snapshot.support_card_ids.end());
  out.event = gm_event_features(&model.world_model(), deck, state.snapshot.card_id, *pending,
                                event_id, 0, 0, context);
  out.phase = GmPhase::Event;
}

// Uses the replayed figures when the career was seen from its start. Otherwise it estimates them
// from the level, 30 for each level above the first: level 3 gives 60, level 5 gives 120.
void facility_block(GmState& out, const SimSnapshot& s, const std::optional<History>& history) {
  for (std::size_t i = 0; i < 5; ++i) {
    out.facility_levels[i] = s.training_levels[i];
    out.facility_figures[i] =
        history ? history->figures[i]
                : kFacilityStep * (std::clamp<i64>(s.training_levels[i], 1, 5) - 1);
  }
}

// The year-end goddess races won, once the career is past them.
u8 year_flags_of(const SimSnapshot& s) {
  constexpr std::array<i64, 3> kYearEnds = {24, 48, 72};
  u8 flags = 0;
  for (std::size_t k = 0; k < kYearEnds.size(); ++k) {
    // A win shows from the turn after the race, so one in the first year sets bit 0 from turn 25
    // on.
    if (s.turn > kYearEnds[k] && (s.venus_race_wins & (1U << k)) != 0) flags |= u8(1U << k);
  }
  return flags;
}

// Caps a counter at 255 where a plain cast would wrap: 300 becomes 255, not 44.
u8 saturated(u32 value) { return u8(std::min<u32>(value, 255)); }

}  // namespace

// Prefers the recorded style, then the one in the snapshot, then the best aptitude. The comparison
// is strict, so a tie goes to the lower number: aptitudes 5, 7, 7, 3 give style 2.
i64 gm_running_style(i64 recorded, const SimSnapshot& s) {
  if (recorded >= 1 && recorded <= 4) return recorded;
  if (s.race_running_style >= 1 && s.race_running_style <= 4) return s.race_running_style;
  i64 style = 1;
  i64 best = s.proper_running_style_nige;
  const std::array<i64, 3> rest = {s.proper_running_style_senko, s.proper_running_style_sashi,
                                   s.proper_running_style_oikomi};
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] > best) std::tie(style, best) = std::pair(i64(i) + 2, rest[i]);
  }
  return style;
}

// Besides returning the state it may change the record, as the skill plan for the turn is stored
// in record.builder. The steps depend on their order: setup, memory and history, then the plan,
// then the simulated start state and the features. A failed snapshot, setup or plan ends the build
// with its own failure.
Outcome<GmState> build_gm_state(const GmLoadedModel& model, GmCareerRecord& record,
                                const DynValue& reply, GmPhase phase) {
  auto snapshot = sim_snapshot_from_reply(reply);
  if (!snapshot) return snapshot.failure();
  const GmWorldModel& world = model.world_model();
  auto setup = career_setup_get(
      model.setup_cache, {world, model.world->master_db, model.world->master_lock}, *snapshot,
      record.running_style, record.parent_summaries, record.builder.extra_numbers);
  if (!setup) return setup.failure();
  const i64 turn = snapshot->turn;
  GmCareerMemory memory = gm_career_memory(record, turn);
  std::optional<History> history;
  // The history needs the whole career from its start; without it the figures are estimated and
  // the closing flags say so. A goal value drawn from it replaces the one in memory, before the
  // start state is made from that memory.
  if (record.career_start_seen) {
    history = record_history(record, turn, model.sim.modelled);
    if (history->weighted_goal) memory.condition_102_value = history->weighted_goal;
  }

  // This is a reference, so after gm_turn_skill_plan has written a new summary the reads below see
  // the new values.
  const GmTurnSummary& summary = record.builder.turn_summary;
  // The plan is made once for a turn: a summary of this turn with a marker other than 2 is reused,
  // so asking again does not advance the record counter.
  if (summary.marker == 2 || summary.turn != turn) {
    if (const auto planned = gm_turn_skill_plan(model, record, **setup, *snapshot, memory);
        !planned)
      return planned.failure();
  }
  GmState out;
  // Marker 1 says that the skill phase was left for Wisdom. On the Command screen that counts as
  // one more step, so 2 planned steps become 3.
  const u32 steps = summary.steps + ((summary.marker == 1 && phase == GmPhase::Command) ? 1 : 0);
  out.context = {record.builder.record_counter, {summary.purchases, 0, saturated(steps), 0}};
  out.phase = phase;
  out.phase_flags = {u8(phase == GmPhase::Command && record.spirit_use_turns.contains(turn)), 0, 0};

  SimState sim = gm_start_state(model.sim, **setup, *snapshot, memory);
  GmFeatureCache cache = gm_feature_cache_for(&world, turn);
  const i64 style = gm_running_style(memory.running_style, *snapshot);
  // Drops races of this turn and later, so that the streak and the race options are worked out
  // from what had happened before the decision.
  std::erase_if(sim.race_history, [&](const RaceRun& r) { return r.turn >= turn; });
  // Three retries less those used, but no more than the item count and not below 0: 1 used and 5
  // items give 2, 3 used give 0. An unknown item count also gives 0.
  const i64 allowance =
      memory.item95_number
          ? std::max<i64>(0, std::min<i64>(3 - memory.race_retries_before, *memory.item95_number))
          : 0;
  Description d{sim};
  d.running_style = style;
  d.options = race_options(model.sim, sim);
  d.streak = race_streak(sim.race_history, turn);
  d.retry_allowance = allowance;
  // The stored value may outlast the effect, so it is passed on while effect 102 is active and is
  // 0 otherwise.
  const bool has_102 =
      std::find(snapshot->chara_effect_ids.begin(), snapshot->chara_effect_ids.end(), 102) !=
      snapshot->chara_effect_ids.end();
  d.condition_102 = has_102 ? memory.condition_102_value.value_or(0) : 0;
  const GmSkillPointSummary& points = record.builder.skill_points;
  if (points.present != 2)
    d.summary = SkillPointSummary{points.hint_total, points.owned_fingerprint, points.skill_points,
                                  points.present};
  d.succession = (*setup)->succession ? (*setup)->succession->rows.get() : nullptr;
  d.skill_summary = memory.skill_point_summary;
  d.setup = setup->get();

  out.pals = pal_entries(sim);
  describe(out, model, d, cache);
  commands_open(out, reply, turn);
  facility_block(out, *snapshot, history);
  // Counts the recorded spirit uses before this turn, by taking those of this turn and later off
  // the total.
  out.record_value =
      i64(record.spirit_use_turns.size()) -
      i64(std::count_if(record.spirit_use_turns.begin(), record.spirit_use_turns.end(),
                        [&](i64 t) { return t >= turn; }));
  out.year_flags = year_flags_of(*snapshot);
  // Runs after the other blocks because it may switch the phase to Event, which replaces the phase
  // set above.
  event_of_reply(out, model, reply, sim, style);

  // Tells the network which inputs were known, so that a 0 from missing data can be told from a
  // real 0.
  out.closing_flags = {u8(memory.condition_102_value && history ? 1 : 0),
                       u8(history ? 1 : 0),
                       u8((model.sim.modelled & rule_bit::races) != 0),
                       u8((model.sim.modelled & rule_bit::races) != 0),
                       u8(world.skill_book ? 1 : 0),
                       u8(world.events && record.career_start_seen ? 1 : 0),
                       u8(points.present != 2 ? 1 : 0),
                       u8(memory.item95_number ? 1 : 0),
                       u8((*setup)->succession ? 1 : 0)};
  // The state is moved out last: d refers to it, and the blocks above read it.
  out.sim = std::move(sim);
  return out;
}

namespace {

constexpr u64 kHoldSkills = 19;
constexpr u64 kFirstSkillOption = 20;
constexpr int kSkillRounds = 64;
constexpr std::size_t kMaxPurchases = 4;
// The simulator's rule never buys more velocity skills than this.
constexpr i64 kVelocityCap = 5;

// Slots 19 to 22 stand for holding and the three purchase options. A finished state gets an empty
// mask.
std::array<bool, kGm24Actions> skill_mask(const SimWorld& world, const SimState& state) {
  std::array<bool, kGm24Actions> mask{};
  if (state.finished != 0) return mask;
  const u32 options = skill_option_mask(world, state);
  for (int k = 0; k < 4; ++k) mask[kHoldSkills + u64(k)] = skill_option_legal(options, k);
  return mask;
}

// The key in the first line of the embedded skill book must equal that of the loaded master data.
// Without a key, or with another one, the model does not choose skills and the rule does.
bool book_matches(const GmLoadedModel& model) {
  const std::string& key = model.world->master_key;
  if (key.empty()) return false;
  std::string_view book = embedded_table("gm_skill_book.tsv");
  std::string_view line = book.substr(0, book.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto found = header_hex16_after(line, "key");
  return found && *found == key;
}

i64 velocity_skills_owned(const SimWorld& world, const SimState& state) {
  const SkillBook* book = world.gm().skill_book.get();
  if (book == nullptr) return 0;
  i64 owned = 0;
  const auto& learned = state.skill_state.learned;
  // learned and the book's skills are matched by index, and the shorter list ends the count.
  for (std::size_t i = 0; i < learned.size() && i < book->skills.size(); ++i) {
    if (learned[i] != 0 && book->skills[i].raises_velocity) ++owned;
  }
  return owned;
}

// The most velocity skills a deck card still rewards, at most five; none without such a card.
i64 velocity_limit(const SimState& state) {
  i64 limit = 0;
  if (state.scenario_tables) {
    for (const CardSkillBonus& bonus : state.scenario_tables->skill_bonus) {
      if (bonus.amount != 0) limit = std::max(limit, bonus.cap);
    }
  }
  return std::min(limit, kVelocityCap);
}

// Buys the first option while fewer velocity skills are owned than the deck still rewards, and
// holds otherwise. If that choice is masked it takes the lowest legal slot. With an empty mask it
// returns hold, which the caller ends the plan on.
u64 rule_skill_action(const SimWorld& world, const SimState& state,
                      const std::array<bool, kGm24Actions>& mask) {
  const u32 options = skill_option_mask(world, state);
  const bool buy =
      skill_option_legal(options, 1) && velocity_skills_owned(world, state) < velocity_limit(state);
  u64 action = buy && mask[kFirstSkillOption] ? kFirstSkillOption : kHoldSkills;
  if (mask[action]) return action;
  for (u64 a = 0; a < kGm24Actions; ++a) {
    if (mask[a]) return a;
  }
  return kHoldSkills;
}

// Describes the simulated state as a Skill decision and lets the network choose. A refused pick,
// such as one with a logit that is not finite, gives nothing, and the caller then uses the rule
// for that step.
std::optional<u64> model_skill_action(const GmLoadedModel& model, const SimState& state,
                                      const std::array<bool, kGm24Actions>& mask, u8 purchases,
                                      u8 steps, GmFeatureCache& cache) {
  GmState described;
  gm_state_from_sim(described, model, state, {GmPhase::Skill, nullptr, purchases, steps, 0}, {},
                    cache);
  const GmObservation encoded =
      encode_gm_observation(described, *model.world->card_tables, model.sim.pal_outings);
  const std::vector<float> observation(encoded.begin(), encoded.end());
  const std::vector<u8> flags(mask.begin(), mask.end());
  const auto picked =
      gm_masked_pick(mlp_policy_forward(model.package.network, observation, flags), mask);
  if (!picked || !mask[picked->action]) return std::nullopt;
  return picked->action;
}

GmSkillPointSummary summary_of(const SimState& state) {
  i64 hints = 0;
  for (const u8 level : state.skill_state.hint_levels) hints += level;
  return {hints, owned_skill_fingerprint(state.skill_state), state.snapshot.skill_point, 1};
}

bool serves(const GmLoadedModel& model, GmPhase phase) {
  const auto& phases = model.package.manifest.phases;
  return std::find(phases.begin(), phases.end(), phase) != phases.end();
}

}  // namespace

// Writes into a state that may have been used before, so the pals and the event are cleared as
// well as filled. The live route takes its commands from the reply; here they come from the
// simulator's own mask.
void gm_state_from_sim(GmState& out, const GmLoadedModel& model, const SimState& state,
                       const GmSimDecision& decision, const GmSimContext& context,
                       GmFeatureCache& cache) {
  // On the Command screen the features read the state before the step when there is one, while
  // finished is still taken from the current state.
  const SimState& r = decision.phase == GmPhase::Command && decision.pre_step != nullptr
                          ? *decision.pre_step
                          : state;
  const i64 turn = r.snapshot.turn;
  // A cache may have served another turn or model, so it is bound to this one before a feature
  // block uses it.
  gm_feature_cache_rebind(cache, &model.world_model(), turn);
  const i64 style = r.running_style >= 1 && r.running_style <= 4 ? r.running_style : 2;

  out.phase = state.finished != 0 ? GmPhase::Done : decision.phase;
  out.context = {context.counter, {decision.purchases, 0, decision.steps, 0}};
  out.phase_flags = {decision.marked, 0, 0};

  const GmActionMask commands = gm_sim_command_mask(model.sim, r);
  for (std::size_t i = 0; i < out.command_open.size(); ++i) out.command_open[i] = commands[i];
  out.objective_race = r.finished == 0 &&
                       std::find(r.no_placement_turns.begin(), r.no_placement_turns.end(), turn) !=
                           r.no_placement_turns.end();
  const bool camp = is_camp(turn);
  for (std::size_t i = 0; i < 5; ++i)
    out.command_ids[i] = (camp ? kCampTrainingIds : kTrainingIds)[i];
  out.command_ids[kGmRestCommand] = camp ? kCampRestId : kRestId;
  out.command_ids[kGmOutingCommand] = kOutingId;
  out.command_ids[kGmInfirmaryCommand] = kInfirmaryId;
  out.command_ids[kGmRaceCommand] = kRaceId;

  out.pals = {};
  std::size_t used = 0;
  for (std::size_t slot = 0; slot < kDeckSlots && used < kPalEntries; ++slot) {
    // The simulator tracks unlocked cards and outings left for each deck slot, so those counters
    // decide here instead of the reply's outing flags.
    if (r.card_unlocked[slot] != 1 || r.pal_outings_left[slot] <= 0) continue;
    const i64 card = r.snapshot.support_card_ids[slot];
    const auto at = evaluation_of_slot(r.snapshot, slot);
    const i64 steps = at && *at < r.snapshot.outing_steps.size() ? r.snapshot.outing_steps[*at] : 0;
    out.pals[used++] = {i64(slot),
                        card,
                        steps,
                        chain_length(card) - steps,
                        at ? r.snapshot.evaluations[*at] : 0,
                        u8(card == kCard30137 ? 1 : 0)};
  }

  Description d{r};
  d.running_style = style;
  d.options = r.race_slots;
  d.streak = r.race_streak;
  d.retry_allowance = r.retries_left;
  d.condition_102 = r.condition_102_turns;
  if (r.skill_marker.valid)
    d.summary = SkillPointSummary{r.skill_marker.hint_level_sum, r.skill_marker.learned_signature,
                                  r.skill_marker.skill_points_then, 1};
  d.succession = r.succession_rows.get();
  d.skill_summary = context.skill_summary;
  describe(out, model, d, cache);

  for (std::size_t i = 0; i < 5; ++i) {
    out.facility_levels[i] = r.snapshot.training_levels[i];
    out.facility_figures[i] = r.facility_points[i];
  }
  out.record_value = r.action_counts[std::size_t(ActionCount::goddess_uses)];
  out.year_flags = year_flags_of(r.snapshot);
  out.event.reset();
  const GmWorldModel& world = model.world_model();
  const u8 races = (model.sim.modelled & rule_bit::races) != 0 ? 1 : 0;
  // A simulated career has its full history at hand, so most flags are set; the others follow the
  // modelled rules and the loaded tables.
  out.closing_flags = {1, 1, races, races, u8(world.skill_book ? 1 : 0), u8(world.events ? 1 : 0),
                       1, 1, 1};
}

// Plays the turn's skill purchases on a simulated copy until a hold, a refusal or a limit, then
// stores the plan, the point summary and the turn summary in record.builder. The builder is
// written at the end, so the failure for empty card tables leaves it unchanged.
Outcome<bool> gm_turn_skill_plan(const GmLoadedModel& model, GmCareerRecord& record,
                                 const CareerSetup& setup, const SimSnapshot& snapshot,
                                 const GmCareerMemory& memory) {
  if (model.world->card_tables->card_map.empty()) return Failure{std::string(kGmEmptyCardTables)};
  // The model must have been trained for the skill phase and the skill book must belong to this
  // master data; if either fails, the rule makes all the choices.
  const bool model_plays = serves(model, GmPhase::Skill) && book_matches(model);
  const SimWorld& world = model.sim;
  SimState s = gm_start_state(world, setup, snapshot, memory);
  GmFeatureCache cache = gm_feature_cache_for(&model.world_model(), snapshot.turn);

  GmPhase phase = GmPhase::Done;
  if (s.finished == 0)
    phase = skill_purchase_due(world, s, s.skill_marker) ? GmPhase::Skill : GmPhase::Wisdom;
  // Kept from the start, since phase will have moved on by the time the record counter is updated.
  const bool open_at_start = phase == GmPhase::Skill;
  std::vector<GmPlanEntry> plan;
  std::optional<GmSkillPointSummary> closed;
  u32 purchases = 0, steps = 0;
  // Keeps the points and hints as they stood at the first close and moves on to Wisdom, which also
  // ends the loop.
  const auto close = [&] {
    if (!closed) closed = summary_of(s);
    phase = GmPhase::Wisdom;
  };

  // The round limit ends the loop even if no step closes the phase.
  for (int round = 0; round < kSkillRounds && phase == GmPhase::Skill && s.finished == 0; ++round) {
    const auto mask = skill_mask(world, s);
    // Stops after four purchases, or when none of slots 20 to 22 is legal, so that the network is
    // not asked when holding is all that is left.
    if (purchases >= kMaxPurchases ||
        !(mask[kFirstSkillOption] || mask[kFirstSkillOption + 1] || mask[kFirstSkillOption + 2])) {
      close();
      break;
    }
    std::optional<u64> action;
    if (model_plays)
      action = model_skill_action(model, s, mask, saturated(purchases), saturated(steps), cache);
    if (!action) action = rule_skill_action(world, s, mask);
    // A legal hold counts as a step too: two purchases and then a hold make 3 steps.
    if (mask[*action]) ++steps;
    if (*action < kFirstSkillOption || *action > kFirstSkillOption + 2) {
      close();
      continue;
    }
    // Read before the purchase, because the cost is the drop in points across it: 360 before and
    // 200 after are entered as 160.
    const i64 points_before = s.snapshot.skill_point;
    const SkillOptionPurchase bought = skill_purchase(world, s, int(*action - kHoldSkills));
    // A purchase that was not accepted ends the phase; trying again from the same state could
    // choose the same option until the rounds ran out.
    if (!bought.plan || bought.result.check.code != SkillSetCode::accepted ||
        !bought.result.has_skill_book) {
      close();
      continue;
    }
    ++purchases;
    plan.push_back({bought.plan->skill_ids, points_before - s.snapshot.skill_point});
  }

  GmBuilderValues& builder = record.builder;
  builder.skill_plan = std::move(plan);
  // The counter goes up when a skill purchase was due at the start of the turn, even if nothing
  // was bought.
  if (open_at_start) ++builder.record_counter;
  // An entry marked 2 is left as it is. Otherwise the summary from the close is stored, or the
  // present state when the phase was not closed.
  if (builder.skill_points.present != 2) builder.skill_points = closed.value_or(summary_of(s));
  // The marker is 1 when the turn goes on to Wisdom, including when no purchase was due, and 0 for
  // a finished career or a plan that ran out of rounds.
  builder.turn_summary = {snapshot.turn, saturated(purchases), saturated(steps),
                          u8(phase == GmPhase::Wisdom && s.finished == 0 ? 1 : 0)};
  return true;
}

}  // namespace velmor::engines
