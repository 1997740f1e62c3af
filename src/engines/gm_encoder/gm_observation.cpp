/*
 * Writes the game state as one fixed sequence of scaled numbers for the model.
 * `encode_gm_observation` passes a single writer through the segments, and each segment appends
 * its numbers where the one before stopped. Position is all that gives a number its meaning, so
 * branches that have nothing to say must still take up their places. Counts and amounts are
 * divided by a fixed scale, and choices become flags or one-hot groups.
 */
#include "engines/gm_encoder/gm_observation.h"

#include <algorithm>

#include "engines/gm_encoder/card_values.h"
#include "engines/gm_encoder/obs_writer.h"
#include "engines/grand_masters/gm_classic_decide.h"
#include "engines/network/dense_layers.h"

namespace velmor::engines {
namespace gm_obs {

namespace {

constexpr i64 kLastTurn = 78;
constexpr std::size_t kSegPhase = 0, kSegTime = 1, kSegTrainee = 2, kSegConditions = 3,
                      kSegTiles = 4, kSegCommands = 5;

bool open(const GmState& s, std::size_t action) { return s.command_open[action] != 0; }

// True when at least one of the actions 8 to 12 is open and none of 0 to 7 or 13 to 16 is. With
// nothing open at all it is false.
bool race_only_turn(const GmState& s) {
  bool race = false;
  for (std::size_t a = 8; a <= 12; ++a) race = race || open(s, a);
  for (std::size_t a = 0; a <= 7; ++a)
    if (open(s, a)) return false;
  for (std::size_t a = 13; a <= 16; ++a)
    if (open(s, a)) return false;
  return race;
}

void time_base(ObsWriter& w, const GmState& s) {
  const i64 turn = s.clock.turn;
  // The clamped turn feeds the scaled numbers and the six-turn groups, while the year tests use
  // the turn as it is.
  const i64 t = std::clamp<i64>(turn, 0, kLastTurn);
  w.put(static_cast<double>(t) / 78.0);
  // Turns up to 24 give 0, 25 to 48 give 1, 49 to 72 give 2 and later ones 3.
  w.one_hot(turn < 25 ? 0 : turn < 49 ? 1 : turn < 73 ? 2 : 3, 0, 3);
  // Groups of six turns: 1 to 6 give 0, 7 to 12 give 1 and 73 to 78 give 12. Raising turn 0 to 1
  // keeps the value from going below zero.
  w.one_hot((std::max<i64>(t, 1) - 1) / 6, 0, 12);
  w.flag((turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64));
  w.flag(race_only_turn(s));
  w.flag(turn == 24 || turn == 48 || turn == 72);
  if (turn >= 73) {
    w.put(1.0);
  } else {
    const i64 end = turn < 25 ? 24 : turn < 49 ? 48 : 72;
    // The share of the year still to go: turn 30 gives (48 - 30) / 24 = 0.75, and turn 48 gives 0.
    // From turn 73 on, the branch above writes 1.0 instead.
    w.put(static_cast<double>(end - t) / 24.0);
  }
}

void trainee_base(ObsWriter& w, const TraineeFeatures& t) {
  for (i64 v : t.stats) w.put(static_cast<double>(v) / 1200.0);
  // Each stat as a share of its own cap; a cap of 0 counts as 1 to avoid a division by zero.
  for (std::size_t k = 0; k < 5; ++k)
    w.put(static_cast<double>(t.stats[k]) / static_cast<double>(std::max<i64>(t.caps[k], 1)));
  for (i64 v : t.caps) w.put(static_cast<double>(v) / 2000.0);
  w.put(static_cast<double>(t.vital) / 100.0);
  w.put(static_cast<double>(t.max_vital) / 100.0);
  w.put(static_cast<double>(t.vital) / static_cast<double>(std::max<i64>(t.max_vital, 1)));
  w.one_hot(t.motivation, 1, 5);
  w.put(static_cast<double>(t.skill_point) / 1000.0);
  w.put(logc(static_cast<double>(t.fans)));
}

// The first six gains share one scale and the seventh has its own.
void gain_group(ObsWriter& w, const std::array<i64, kGmGainSlots>& gains) {
  for (std::size_t k = 0; k < 6; ++k) w.put(static_cast<double>(gains[k]) / 50.0);
  w.put(static_cast<double>(gains[6]) / 30.0);
}

// One training's numbers. A closed training still writes its whole row, with only the first flag
// telling that it is closed, so the five tiles keep equal lengths.
void tile_base(ObsWriter& w, const GmState& s, std::size_t training) {
  const GmTrainingRow& row = s.tile_partners.trainings[training].goddess;
  w.flag(open(s, training));
  w.put(static_cast<double>(row.level) / 5.0);
  gain_group(w, row.gains);
  gain_group(w, row.extra_gains);
  w.put(static_cast<double>(row.failure_rate) / 100.0);
  w.put(static_cast<double>(row.support_count) / 6.0);
  w.put(static_cast<double>(row.special_partner_count) * 0.5);
  w.put(static_cast<double>(row.bond80_count) / 6.0);
  w.put(static_cast<double>(row.hint_count) / 6.0);
  fragment_slot(w, s.fragments[training]);
}

void phase_segment(ObsWriter& w, const GmState& s) {
  w.one_hot(static_cast<i64>(s.phase), 0, 5);
  w.put(static_cast<double>(s.context.counts[0]) * 0.25);
  w.put(static_cast<double>(s.context.record_counter) / 128.0);
  w.put(static_cast<double>(s.context.counts[1]) * 0.25);
  for (u8 b : s.phase_flags) w.flag(b != 0);
  w.put(static_cast<double>(s.context.counts[2]) / 16.0);
  w.put(static_cast<double>(s.context.counts[3]) * 0.25);
  w.skip(2);
}

void time_segment(ObsWriter& w, const GmState& s) {
  const TurnClock& c = s.clock;
  time_base(w, s);
  w.flag(c.year_end != 0);
  w.flag(c.turn_77 != 0);
  w.flag(c.turn_78 != 0);
  w.put(turns_feature(c.to_race_turn));
  // Only the nearer of the two targets is written.
  w.put(turns_feature(std::min(c.to_fan_target, c.to_count_target)));
  w.put(turns_feature(c.to_31_or_55));
  w.put(turns_feature(c.to_51));
  w.put(turns_feature(c.to_55));
  w.put(turns_feature(c.to_72));
  w.flag(c.route_flag != 0);
}

void trainee_segment(ObsWriter& w, const GmState& s) {
  const TraineeFeatures& t = s.trainee;
  trainee_base(w, t);
  for (i64 v : t.ground_distance) w.put(static_cast<double>(v) * 0.125);
  for (i64 v : t.styles) w.put(static_cast<double>(v) * 0.125);
  w.one_hot(t.running_style, 1, 4);
  w.one_hot(t.best_style, 1, 4);
  w.put(static_cast<double>(t.talent_level) / 5.0);
  w.flag(t.rarity == 1 || t.rarity == 2);
  w.flag(t.discount != 0);
  w.skip(2);
}

void conditions_segment(ObsWriter& w, const GmState& s) {
  const auto& held = s.effects.condition_ids;
  // The search needs `condition_ids` in ascending order; in an unsorted list a held condition
  // could be missed.
  for (i64 id : kGmTrackedConditions) w.flag(std::binary_search(held.begin(), held.end(), id));
  // A streak of 12 or more writes 1.0, one of 3 writes 0.25.
  w.put(static_cast<double>(std::clamp<i64>(s.effects.condition_102, 0, 12)) / 12.0);
}

void tiles_segment(ObsWriter& w, const GmState& s) {
  for (std::size_t k = 0; k < 5; ++k) {
    tile_base(w, s, k);
    for (u8 b : s.tile_partners.trainings[k].partners) w.flag(b != 0);
    for (u8 b : s.tile_partners.trainings[k].hints) w.flag(b != 0);
  }
}

// The chain row of a pal card's next outing: the bonus amount and kind, five gains, the
// recovery and the flag.
struct ChainRow {
  i64 bonus = 0;
  i64 kind = 0;
  std::array<i64, 5> gains{};
  i64 recovery = 0;
  bool flag = false;
};

// Picks the row of the next outing by the number already done. With five steps, 2 done gives the
// third row, and 5 or more stays on the last. Rows past the seventh are never used, and a card
// without steps gives a row of zeros.
ChainRow chain_row(const PalOutingTable& chains, i64 card_id, i64 steps_done) {
  const PalOutingCard& card = chains.card(card_id);
  if (card.steps.empty()) return {};
  const i64 rows = static_cast<i64>(card.steps.size());
  const i64 last = rows < 2 ? 0 : std::min<i64>(rows - 1, 6);
  const PalOutingRow& row =
      card.steps[static_cast<std::size_t>(std::clamp<i64>(steps_done, 0, last))].success;
  return ChainRow{.bonus = row.spread_amount,
                  .kind = row.spread_count,
                  .gains = row.stats,
                  .recovery = row.vital,
                  .flag = !row.hints.empty()};
}

void pal_entry(ObsWriter& w, const GmState& s, const GmPalEntry& pal, const GmCardTables& cards,
               const PalOutingTable& chains) {
  if (pal.state == kGmNoEntry) {
    // Takes the same nine places as a filled entry, which writes seven numbers and skips two, so
    // the next pal starts where it should.
    w.skip(9);
    return;
  }
  ChainRow row = chain_row(chains, pal.card_id, pal.steps_done);
  // A pal whose slot is not one of the six support slots is treated as having no experience.
  const i64 exp = pal.slot >= 0 && pal.slot < 6
                      ? s.support_slots.slots[static_cast<std::size_t>(pal.slot)].exp
                      : 0;
  const i64 level = gm_card_level(cards, pal.card_id, exp);
  // The rates are percentages; a card without a row keeps 100, which leaves the amounts as they
  // are.
  i64 recovery_rate = 100, gain_rate = 100;
  if (const GmCardInfo* card = card_row(cards, pal.card_id)) {
    recovery_rate = 100 + card_effect_value(*card, 25, level);
    gain_rate = 100 + card_effect_value(*card, 26, level);
  }
  // `kind` tells how many of the five gains, from the first on, receive the bonus: with kind 2 and
  // bonus 5 the first two rise by 5. This comes before the rate, so the bonus is scaled as well.
  for (i64 k = 0; k < 5; ++k)
    if (row.kind >= k + 1) row.gains[static_cast<std::size_t>(k)] += row.bonus;
  i64 gains = 0;
  // Each gain is rounded on its own before it is added: two gains of 10 at 115 percent give 11 +
  // 11 = 22, where scaling their sum would give 23.
  for (i64 g : row.gains) gains += g * gain_rate / 100;
  w.put(1.0);
  w.flag(pal.state != 1);
  w.put(static_cast<double>(pal.steps_done) / 5.0);
  // The integer division drops the fraction before scaling: a recovery of 33 at 110 percent is 36,
  // written as 0.72.
  w.put(static_cast<double>(row.recovery * recovery_rate / 100) / 50.0);
  w.put(static_cast<double>(gains) / 50.0);
  w.flag(row.flag);
  w.flag(pal.state == 1);
  w.skip(2);
}

// Actions 13 to 16 share one flag, and so do 8 to 12. The flags say only that a command is open;
// the fragments and the pal entries follow in a fixed order.
void commands_segment(ObsWriter& w, const GmState& s, const GmCardTables& cards,
                      const PalOutingTable& chains) {
  w.flag(open(s, 5));
  w.flag(open(s, 6));
  w.flag(open(s, 13) || open(s, 14) || open(s, 15) || open(s, 16));
  w.flag(open(s, 7));
  w.flag(open(s, 8) || open(s, 9) || open(s, 10) || open(s, 11) || open(s, 12));
  fragment_slot(w, s.fragments[kGmRestCommand]);
  fragment_slot(w, s.fragments[kGmOutingCommand]);
  fragment_slot(w, s.fragments[kGmRaceCommand]);
  for (const GmPalEntry& pal : s.pals) pal_entry(w, s, pal, cards, chains);
}

}  // namespace

// Turns left as a share of 24: 6 gives 0.25, and anything from 24 up gives 1.0, as does
// `kGmNoTurn`. A target far away and no target therefore look alike.
double turns_feature(i64 turns) {
  const i64 t = turns >= kGmNoTurn ? 24 : std::clamp<i64>(turns, 0, 24);
  return static_cast<double>(t) / 24.0;
}

// Squeezes wide-ranging counts such as fans onto a logarithmic scale. Adding 1 makes 0 give 0, and
// negative values are raised to 0 first, so the logarithm is always defined.
double logc(double value) { return ln_f64(std::max(value, 0.0) + 1.0) / 12.0; }

double clip2(double value) { return std::clamp(value, -2.0, 2.0); }

// At most one of the five flags is set: 750 sets the last, and a grade outside the listed values,
// such as 500, leaves all five at zero.
void grade_code(ObsWriter& w, i64 grade) {
  w.flag(grade == 100);
  w.flag(grade == 200);
  w.flag(grade == 300);
  w.flag(grade == 400);
  w.flag(grade >= 700 && grade <= 900);
}

// Each limit belongs to the lower band: 1400 gives 0, 1401 gives 1 and 2400 gives 2.
i64 distance_band(i64 metres) {
  if (metres <= 1400) return 0;
  if (metres <= 1800) return 1;
  if (metres <= 2400) return 2;
  return 3;
}

void fragment_slot(ObsWriter& w, const GmFragmentEntry& entry) {
  // The first-generation model reads a command's fragment in the same eleven numbers.
  std::optional<GmSpiritPreview> preview;
  // Without an entry the preview stays empty but is still passed on, so the missing fragment is
  // written by the same function. The lowest bit of the state marks a boosted fragment: state 3 is
  // boosted, state 2 is not.
  if (entry.state != kGmNoEntry) {
    preview = GmSpiritPreview{.colour = static_cast<u64>(entry.colour),
                              .stat = static_cast<u64>(entry.level),
                              .boosted = (entry.state & 1) != 0};
  }
  std::vector<float> numbers;
  push_spirit_preview(numbers, preview);
  for (float v : numbers) w.put(v);
}

}  // namespace gm_obs

GmObservation encode_gm_observation(const GmState& state, const GmCardTables& cards,
                                    const PalOutingTable& pal_chains) {
  using namespace gm_obs;
  // Starts out zeroed, before the writer is attached to it.
  GmObservation out{};
  ObsWriter w(out);
  // The order of these calls is the layout the model reads, so moving, adding or dropping one
  // shifts every number after it. Each `end_segment` call must directly follow the segment whose
  // index it names.
  phase_segment(w, state);
  w.end_segment(kSegPhase);
  time_segment(w, state);
  w.end_segment(kSegTime);
  trainee_segment(w, state);
  w.end_segment(kSegTrainee);
  conditions_segment(w, state);
  w.end_segment(kSegConditions);
  tiles_segment(w, state);
  w.end_segment(kSegTiles);
  commands_segment(w, state, cards, pal_chains);
  w.end_segment(kSegCommands);
  race_slots_segment(w, state);
  goals_segment(w, state);
  bracket_segment(w, state);
  goddess_segment(w, state);
  deck_segment(w, state, cards);
  skills_segment(w, state);
  event_segment(w, state);
  style_segment(w, state);
  races_segment(w, state);
  setup_segment(w, state, cards);
  reserved_segment(w, state, cards);
  evo_segment(w, state);
  return out;
}

}  // namespace velmor::engines
