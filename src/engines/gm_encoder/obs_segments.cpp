/*
 * Writes the later segments of the observation, from the race slots to the planner records, each
 * through a function that moves the shared ObsWriter cursor forward. The functions depend on that
 * cursor, so they must run in layout order, each starting where the one before ended. An absent
 * entry skips exactly as many places as a present one writes, which keeps every later number at
 * its fixed index. Skipping writes nothing, so those places keep what the array held before. A
 * closing end_segment call throws when the count is off; only an event segment without an event
 * jumps to its end instead.
 */
#include <algorithm>
#include <cmath>

#include "engines/gm_encoder/card_values.h"
#include "engines/gm_encoder/obs_writer.h"
#include "engines/grand_masters/gm_classic_decide.h"
#include "engines/sim_data/race_tables.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines::gm_obs {

namespace {

// Positions in kGmObsSegments, used to look up where a segment must end. They have to follow the
// layout's own order, or end_segment compares the cursor with another segment's end.
constexpr std::size_t kSegRaceSlots = 6, kSegGoals = 7, kSegBracket = 8, kSegGoddess = 9,
                      kSegDeck = 10, kSegSkills = 11, kSegEvent = 12, kSegStyle = 13,
                      kSegRaces = 14, kSegSetup = 15, kSegReserved = 16, kSegEvo = 17;

// A run of 3 races is tiring and one of 4 or more risks the trainee's condition; the model
// sees the two as fixed marks.
constexpr double kThirdRaceMark = 0.21818182;
constexpr double kLongRunMark = 0.73386866;

// The cast comes before the division, so whole numbers keep their fraction: 3 over 5.0 gives 0.6.
// Nothing is clamped here; a caller that needs a bound applies it itself.
double div(i64 value, double by) { return static_cast<double>(value) / by; }

// The count-weighted mean energy change of an optional race's reward.
double optional_energy_mean() {
  // Computed on the first call and kept for the process, so the race tables must be ready by then.
  // With energies -10 counted 3 times and -20 counted once, the mean is -50 / 4 = -12.5. An empty
  // table gives 0 instead of dividing by zero.
  static const double mean = [] {
    i64 weighted = 0, count = 0;
    for (const auto& [energy, n] : race_tables().optional_energy_at_reward) {
      weighted += energy * n;
      count += n;
    }
    return count < 1 ? 0.0 : static_cast<double>(weighted) / static_cast<double>(count);
  }();
  return mean;
}

// A decoded spirit id, reduced to the two indices that the one-hot groups need. The grade stays
// empty when the spirit carries no stat index, and its group is then written as all zeros.
struct Fragment {
  i64 colour = 0;
  std::optional<i64> grade;
};
std::optional<Fragment> fragment_of(i64 id) {
  const auto spirit = gm_spirit_decode(id);
  if (!spirit) return std::nullopt;
  Fragment f{.colour = static_cast<i64>(spirit->colour)};
  if (spirit->stat_index) f.grade = static_cast<i64>(*spirit->stat_index);
  return f;
}

// The colour is cast to unsigned, so callers must pass a decoded colour or 0 to 2, never the -1
// that marks a missing one.
i64 ring_colour_count(const GmTurnView& view, i64 colour) {
  return static_cast<i64>(gauge_color_count(view, static_cast<u64>(colour)));
}

const GmTurnView& goddess_view(const GmState& s) { return s.goddess; }
i64 held_fragment(const GmState& s) { return goddess_view(s).spirits[kGmWisdomSlot]; }
bool any_blocking(const GmTurnView& v) {
  return v.effect_401_active || v.effect_411_active || v.effect_421_active;
}

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -7 by 5 gives -2, not -1. The divisor must not be 0.
i64 floor_div(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

void race_slots_segment(ObsWriter& w, const GmState& s) {
  for (const RaceSlotEntry& slot : s.race_slots.slots) {
    // The 24 skipped places match a filled slot: 1 for presence, 5 for the grade, 4 for the
    // distance band and 14 single values. A value added below must be added to this count too.
    if (slot.state == kRaceSlotEmpty) {
      w.skip(24);
      continue;
    }
    const GmRaceOption& o = slot.option;
    w.put(1.0);
    grade_code(w, o.grade);
    w.one_hot(o.distance_band, 0, 3);
    w.flag(o.is_dirt != 0);
    w.put(static_cast<double>(o.distance_aptitude) * 0.125);
    w.put(static_cast<double>(o.ground_aptitude) * 0.125);
    w.put(slot.p);
    w.put(slot.q);
    // Fans are weighted by p before the cap: 30000 expected fans at p 0.5 give 15000 / 75000 =
    // 0.2, and a product above 75000 stays at 1.0.
    w.put(std::min(o.expected_fans * slot.p / 75000.0, 1.0));
    w.put(static_cast<double>(o.stat_value) * slot.p / 50.0);
    w.put(slot.p * static_cast<double>(o.sp_value) / 100.0);
    // This is the same number for every filled slot, since the mean comes from the tables and not
    // from the option.
    w.put(optional_energy_mean() / 25.0);
    w.put(div(std::clamp<i64>(slot.n, 0, 10), 10.0));
    // Exactly 3 takes the first mark, 4 and above the second, and anything lower gives 0. This
    // uses the unclamped n, while the share before it stops at 10.
    w.put(slot.n == 3 ? kThirdRaceMark : slot.n >= 4 ? kLongRunMark : 0.0);
    w.flag(o.target_flag == 1);
    w.flag(slot.state == kRaceSlotGraded);
    w.put(o.score / 200.0);
  }
  w.end_segment(kSegRaceSlots);
}

void goals_segment(ObsWriter& w, const GmState& s) {
  const TargetFeatures& t = s.targets;
  for (const TargetEntry& e : t.targets) {
    // A missing target skips 16 places: presence, 3 for the kind, 6 values, 5 for the grade and
    // the one place that a present target also leaves unwritten.
    if (e.present == 0) {
      w.skip(16);
      continue;
    }
    w.put(1.0);
    w.one_hot(e.kind_code, 0, 2);
    w.put(turns_feature(e.turns_until));
    w.put(div(e.place, 5.0));
    w.put(logc(static_cast<double>(e.fans_needed)));
    w.put(div(e.races_needed, 5.0));
    w.put(e.single);
    w.put(e.with_retries);
    grade_code(w, e.grade);
    w.skip(1);
  }
  w.put(t.goddess_chance);
  // An end below 1 means there is no turn to count to, so 1.0 is written directly. Otherwise the
  // distance counts from the current turn: end 24 at turn 20 passes 4 to turns_feature.
  w.put(t.bracket_end < 1 ? 1.0 : turns_feature(t.bracket_end - s.clock.turn));
  w.put(t.finale_chance);
  w.put(t.finale_with_retries);
  for (i64 gap : t.fan_gaps) w.put(logc(static_cast<double>(gap)));
  w.flag(t.bond_102_high != 0);
  w.end_segment(kSegGoals);
}

void bracket_segment(ObsWriter& w, const GmState& s) {
  const GmTurnView& v = goddess_view(s);
  for (std::size_t k = 0; k < 15; ++k) {
    const auto f = fragment_of(v.spirits[k]);
    // Presence follows the raw id and not the decoding, so an id that does not decode still sets
    // this flag while its colour and grade groups stay zero. The -1 passed below lies outside both
    // ranges and so sets no place.
    w.flag(v.spirits[k] != 0);
    w.one_hot(f ? f->colour : -1, 0, 2);
    w.one_hot(f && f->grade ? *f->grade : -1, 0, 5);
  }
  i64 ring = 0;
  // Only positions 1 to 8 count toward the ring share; position 0 and positions 9 to 14 are left
  // out. Five filled positions give 5 / 8 = 0.625.
  for (std::size_t k = 1; k <= 8; ++k) ring += v.spirits[k] != 0 ? 1 : 0;
  w.put(div(ring, 8.0));
  for (i64 colour = 0; colour < 3; ++colour) w.put(div(ring_colour_count(v, colour), 8.0));
  const auto held = fragment_of(held_fragment(s));
  w.one_hot(held ? held->colour : -1, 0, 2);
  const auto a = fragment_of(v.spirits[13]);
  const auto b = fragment_of(v.spirits[14]);
  // Set only when nothing is held and positions 13 and 14 decode to different colours with equal
  // counts. Colours 0 and 2 counted 3 and 3 set it; 3 and 4 do not. The test of a and b must stay
  // ahead of the comparisons that dereference them.
  w.flag(held_fragment(s) == 0 && a && b && a->colour != b->colour &&
         ring_colour_count(v, a->colour) == ring_colour_count(v, b->colour));
  w.end_segment(kSegBracket);
}

void goddess_segment(ObsWriter& w, const GmState& s) {
  const GmTurnView& v = goddess_view(s);
  for (i64 level : v.goddess_levels) w.put(div(level, 5.0));
  w.flag(v.effect_401_active);
  w.flag(v.effect_411_active);
  w.flag(v.effect_421_active);
  // A held fragment counts here only if its id decodes and none of the three effects above is
  // active.
  w.flag(fragment_of(held_fragment(s)).has_value() && !any_blocking(v));
  // Adding 30 before the second remainder brings negative figures into 0 to 29: -7 becomes 23,
  // while 30 becomes 0 and 31 becomes 1.
  for (i64 figure : s.facility_figures) w.put(div(((figure % 30) + 30) % 30, 30.0));
  w.put(div(s.record_value, 40.0));
  for (int bit = 0; bit < 3; ++bit) w.flag((s.year_flags >> bit) & 1);
  w.end_segment(kSegGoddess);
}

void deck_segment(ObsWriter& w, const GmState& s, const GmCardTables& cards) {
  // (effect type, divisor); type 0 is the card's own stat bonus.
  static constexpr std::array<std::pair<i64, double>, 15> kEffects{{{1, 50},
                                                                    {2, 100},
                                                                    {8, 30},
                                                                    {0, 3},
                                                                    {30, 3},
                                                                    {27, 50},
                                                                    {28, 50},
                                                                    {31, 10},
                                                                    {15, 20},
                                                                    {16, 50},
                                                                    {17, 5},
                                                                    {18, 100},
                                                                    {19, 100},
                                                                    {26, 50},
                                                                    {25, 50}}};
  for (const SupportSlot& slot : s.support_slots.slots) {
    // An empty slot skips 35 places: presence, 7 for the class, 2 for the level, 6 slot values, 15
    // effects, 2 unique sums and 2 closing flags. A filled slot whose card has no table row still
    // fills all 35, with its card-based numbers left out or zero.
    if (slot.card_id < 1) {
      w.skip(35);
      continue;
    }
    const i64 level = gm_card_level(cards, slot.card_id, slot.exp);
    const GmCardInfo* card = card_row(cards, slot.card_id);
    w.put(1.0);
    w.one_hot(card ? card_class_of(*card) : -1, 0, 6);
    if (card) {
      const i64 rarity = card_rarity_of(*card);
      const i64 base = rarity == 1 ? 20 : rarity == 2 ? 25 : 30;
      // Counts the started steps of 5 levels above the rarity's base, from 0 to 4. With base 30,
      // level 30 gives 4 / 5, floored to 0; level 31 gives 1 and so 0.25; level 46 and above give
      // 4 and so 1.0.
      w.put(static_cast<double>(std::clamp<i64>(floor_div(level - base + 4, 5), 0, 4)) * 0.25);
      w.put(div(level, 50.0));
    } else {
      w.skip(2);
    }
    w.put(div(slot.bond, 100.0));
    w.flag(slot.bond >= 80);
    w.put(div(slot.chain_events_left, 3.0));
    w.flag(slot.slot_flag_a != 0);
    w.flag(slot.slot_flag_b != 0);
    w.put(div(slot.steps, 5.0));
    for (const auto& [type, divisor] : kEffects)
      w.put(card ? static_cast<double>(card_effect_value(*card, type, level)) / divisor : 0.0);
    // The unique sums are written only once the card's level has unlocked them. The type 116 flag
    // further down does not wait for that and needs only the card row.
    if (card && unique_unlocked(*card, level)) {
      w.put(div(unique_effect_sum(*card, 8, level), 30.0));
      w.put(div(unique_effect_sum(*card, 1, level), 50.0));
    } else {
      w.skip(2);
    }
    w.flag(card && has_unique_type(*card, 116));
    w.flag(slot.card_30137 != 0 || slot.card_id == 30137);
  }
  w.end_segment(kSegDeck);
}

void skills_segment(ObsWriter& w, const GmState& s) {
  const GmSkillFeatures& k = s.skills;
  w.put(div(k.skill_points, 4000.0));
  w.put(div(k.cheapest_cost, 1000.0));
  w.put(div(k.offer_count, 64.0));
  w.put(div(k.affordable_count, 64.0));
  i64 hinted = 0, deep = 0;
  for (const auto& [slot, level] : k.hint_levels) {
    hinted += level != 0 ? 1 : 0;
    deep += level >= 5 ? 1 : 0;
  }
  w.put(div(hinted, 64.0));
  w.put(div(deep, 16.0));
  const auto book = builtin_skill_book();
  i64 velocity = 0, class0 = 0, class1 = 0, class2_high = 0, weights = 0;
  for (i64 id : k.owned_skill_ids) {
    const i32 index = book->index_of(id);
    // Skills the book does not list are left out of every count and of the weight sum.
    if (index < 0) continue;
    const SkillBookSkill& row = book->skills[static_cast<std::size_t>(index)];
    velocity += row.raises_velocity ? 1 : 0;
    // Rarity 1 or lower is class 0, rarity 2 is class 1 and anything higher is class 2. One skill
    // of each adds 54 + 176 + 258 = 488 to weights, later written as 488 / 4000 = 0.122.
    const int cls = row.rarity > 2 ? 2 : row.rarity == 2 ? 1 : 0;
    class0 += cls == 0 ? 1 : 0;
    class1 += cls == 1 ? 1 : 0;
    // A class 2 skill with an id below 200000 is missing from this count but still adds its 258 to
    // weights.
    class2_high += cls == 2 && id >= 200000 ? 1 : 0;
    weights += cls == 2 ? 258 : cls == 1 ? 176 : 54;
  }
  w.put(div(velocity, 16.0));
  w.put(div(k.ranking_cost, 2000.0));
  w.put(div(k.value_bound, 5000.0));
  w.put(div(k.bundle_cost, 4000.0));
  w.put(div(class0, 20.0));
  w.put(div(class1, 10.0));
  w.put(static_cast<double>(class2_high) * 0.5);
  w.put(div(k.unique_level, 6.0));
  w.put(static_cast<double>(k.ready_evolutions) * 0.5);
  w.put(div(k.evolution_readiness, 1000.0));
  w.flag(k.review_turn != 0);
  w.put(div(k.rating, 40000.0));
  w.put(div(k.rating + k.bundle_value, 40000.0));
  w.put(div(weights, 4000.0));
  const std::array<const std::optional<GmSkillPlan>*, 3> plans{&k.plan_top, &k.plan_ratio,
                                                               &k.plan_bundle};
  for (std::size_t option = 0; option < 3; ++option) {
    // Plans are numbered from 0 but their open flags from 1, hence the offset. The flag is written
    // whether or not the plan exists, so a missing plan skips only its 5 values.
    w.flag(k.option_open[option + 1] != 0);
    const auto& plan = *plans[option];
    if (!plan) {
      w.skip(5);
      continue;
    }
    w.put(div(plan->cost, 1000.0));
    w.put(div(plan->value, 1000.0));
    w.put(div(plan->rank_value, 258.0));
    w.put(static_cast<double>(plan->slot_use));
    w.put(div(plan->cost - plan->price_after_hint, 100.0));
  }
  w.put(div(k.value_bound, 5000.0));
  w.flag(k.race_turn != 0);
  w.end_segment(kSegSkills);
}

void event_segment(ObsWriter& w, const GmState& s) {
  if (!s.event) {
    w.jump_to_segment_end(kSegEvent);
    return;
  }
  for (const ChoiceOutcomeFeatures& c : s.event->choices) {
    // Byte 3 decides whether the choice is present. The values and bytes that follow are written
    // in layout order, which is not their index order, so a reordering here would shift the
    // model's inputs without failing the segment check.
    if (c.bytes[3] == 0) {
      w.skip(24);
      continue;
    }
    const auto& v = c.values;
    w.put(1.0);
    w.flag(c.bytes[4] != 0);
    for (std::size_t k = 0; k < 5; ++k) w.put(clip2(v[k] / 30.0));
    w.put(clip2(v[5] / 50.0));
    w.put(clip2(v[6] / 50.0));
    w.put(clip2(v[7] * 0.5));
    w.put(clip2(v[8] / 10.0));
    w.put(clip2(v[9] / 5.0));
    for (std::size_t k = 10; k <= 14; ++k) w.put(clip2(v[k]));
    w.flag(c.bytes[0] != 0);
    w.flag(c.bytes[1] != 0);
    w.flag(c.bytes[2] != 0);
    w.flag(c.bytes[6] != 0);
    w.put(clip2(v[15] / 30.0));
    w.flag(c.bytes[7] != 0);
    w.flag(c.bytes[5] != 0);
  }
  // Kinds 3 and 4 share a number.
  const i64 kind = s.event->event.kind;
  // Closes the gap left by the shared number: 5 becomes 4 and 8 becomes 7, which fits the 8
  // places. Kinds above 8 set none of them.
  const i64 place = kind <= 2 ? kind : kind <= 4 ? 3 : kind - 1;
  w.one_hot(kind <= 8 ? place : -1, 0, 7);
  w.end_segment(kSegEvent);
}

void style_segment(ObsWriter& w, const GmState& s) {
  const StyleRaceFeatures& st = s.style;
  for (std::size_t k = 0; k < 4; ++k) {
    w.flag(st.style_one_hot[k] != 0);
    w.put(static_cast<double>(s.trainee.styles[k]) * 0.125);
    w.put(st.chances[k]);
  }
  // Without a valid programme id or a table row the race part skips 12 places: 5 for the grade, 4
  // for the distance, the ground flag and the 2 target values.
  const ProgramRow* row = st.program_id >= 1 ? race_table_row(st.program_id) : nullptr;
  if (row == nullptr) {
    w.skip(12);
  } else {
    grade_code(w, row->grade);
    w.one_hot(distance_band(row->distance), 0, 3);
    w.flag(row->ground == 2);
    const TargetEntry* match = nullptr;
    for (const TargetEntry& e : s.targets.targets) {
      // Only a target of kind 0 that is due this turn and names this very race counts; the first
      // match supplies the place.
      if (e.present == 1 && e.kind_code == 0 && e.turns_until == 0 && e.race_id == st.program_id) {
        match = &e;
        break;
      }
    }
    w.flag(match != nullptr);
    w.put(match ? div(match->place, 5.0) : 0.0);
  }
  w.end_segment(kSegStyle);
}

void races_segment(ObsWriter& w, const GmState& s) {
  const RaceCountFeatures& r = s.race_counts;
  w.put(div(std::clamp<i64>(r.consecutive, 0, 10), 10.0));
  w.put(div(r.remaining, 3.0));
  w.put(div(r.races_run, 30.0));
  w.put(div(r.wins_off_objective, 20.0));
  w.put(div(r.wins, 30.0));
  w.put(div(r.g1_wins, 10.0));
  w.flag(r.exhausted != 0);
  w.put(div(r.latest_place, 18.0));
  w.put(div(std::clamp<i64>(r.past_targets_met, 0, 30), 30.0));
  w.skip(1);
  w.flag(r.long_run != 0);
  w.put(div(r.count_w, 3.0));
  w.end_segment(kSegRaces);
}

void setup_segment(ObsWriter& w, const GmState& s, const GmCardTables& cards) {
  const CastSummaryFeatures& c = s.cast_summary;
  // Stat and aptitude stars alternate in the layout: stats 0 to 2, aptitudes 0 and 1, stats 3 and
  // 4, aptitudes 2 and 3. Merging these loops would move numbers to other places.
  for (std::size_t k : {0, 1, 2}) w.put(div(c.stat_stars[k], 18.0));
  for (std::size_t k : {0, 1}) w.put(div(c.aptitude_stars[k], 18.0));
  for (std::size_t k : {3, 4}) w.put(div(c.stat_stars[k], 18.0));
  for (std::size_t k : {2, 3}) w.put(div(c.aptitude_stars[k], 18.0));
  w.flag(c.past_31 != 0);
  w.flag(c.past_55 != 0);
  i64 type8 = 0, type1 = 0;
  for (const SupportSlot& slot : s.support_slots.slots) {
    const GmCardInfo* card = card_row(cards, slot.card_id);
    // Slots whose card has no table row add nothing to either sum. Both are plain totals over the
    // deck without a cap, so a type 8 total of 120 is written as 1.2.
    if (card == nullptr) continue;
    const i64 level = gm_card_level(cards, slot.card_id, slot.exp);
    type8 += card_effect_value(*card, 8, level);
    type1 += card_effect_value(*card, 1, level);
  }
  w.put(div(type8, 100.0));
  w.put(div(type1, 200.0));
  w.put(div(c.deck_sum_a, 50.0));
  w.one_hot(c.skill_summary[0], 0, 3);
  w.one_hot(c.skill_summary[1], 1, 4);
  w.put(static_cast<double>(c.skill_summary[2]));
  w.end_segment(kSegSetup);
}

void reserved_segment(ObsWriter& w, const GmState& s, const GmCardTables& cards) {
  const GmClosingFlags& f = s.closing_flags;
  for (u8 b : {f.history_figures, f.race_rules_a, f.race_rules_b, f.summary_present,
               f.record_kind_one, f.succession_present})
    w.flag(b != 0);
  // This flag comes from the card tables, not the closing flags, and its place between the two
  // groups is fixed by the layout.
  w.flag(!card_map_empty(cards));
  for (u8 b : {f.planner_present, f.weighted_present, f.history_events}) w.flag(b != 0);
  w.skip(3);
  w.end_segment(kSegReserved);
}

void evo_segment(ObsWriter& w, const GmState& s) {
  const GmPlannerView& p = s.planner;
  w.flag(p.closing != 0);
  for (const GmPlannerRecord& r : p.records) {
    // The record's flags are written in the order 3 to 7, 0 to 2, 8, with the numbers in between;
    // the indices are not a running count.
    for (std::size_t b : {3, 4, 5, 6}) w.flag(r.flags[b] != 0);
    // Only the top is capped here, while the next value is held on both sides: w[0] = 2500 gives
    // 2.0, and w[2] = -300 gives -1.5, held to -1.0.
    w.put(std::min(div(r.w[0], 1000.0), 2.0));
    w.put(std::clamp(div(r.w[2], 200.0), -1.0, 2.0));
    w.flag(r.flags[7] != 0);
    w.put(static_cast<double>(r.count) / 3.0);
    for (double v : r.r) w.put(v);
    for (std::size_t b : {0, 1, 2}) w.flag(r.flags[b] != 0);
    w.flag(r.flags[8] != 0);
  }
  w.skip(1);
  w.end_segment(kSegEvo);
}

}  // namespace velmor::engines::gm_obs
