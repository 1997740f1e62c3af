/*
 * Turns one training state into the flat list of numbers the networks read, by running a fixed
 * sequence of block functions over one shared Encoder. The legal moves and the objective calendar
 * are built first, because many blocks read them. Blocks only append, so the position of a value
 * depends on the call order and on how many values the earlier blocks wrote. That is why an empty
 * square, card or objective still writes its full number of placeholders. The race objective
 * picker serves two of the blocks and can also be called from outside.
 */
#include "engines/brain/turn_observation.h"

#include <algorithm>

#include "engines/brain/race_fan_gain.h"

namespace velmor::engines {
namespace {

constexpr double kTurns = 78;
// A key that sorts after every real objective.
constexpr i64 kNoKey = i64{1} << 62;
// Must stay ascending, since race_only_block takes the first entry that is not before the current
// turn.
constexpr std::array<i64, 5> kMilestones = {24, 36, 48, 60, 72};

// Everything but out is a reference, so the state, songs, tables and moves must outlive the
// encoder.
struct Encoder {
  const EngineState& s;
  const SongLists& songs;
  const PolicyTables& tables;
  const ReqObsArrays& req;
  const TurnMoveSet& moves;
  std::vector<double> out;

  void put(double value) { out.push_back(value); }
  void flag(bool value) { out.push_back(value ? 1.0 : 0.0); }
  void zeros(size_t count) { out.insert(out.end(), count, 0.0); }
  i64 slot() const { return turn_slot(s.turn); }
  bool camp() const { return is_summer_camp(s.turn); }
};

// The bond of a target, from the last matching entry.
i64 last_bond(const EngineState& s, i64 target) {
  // The two lists run in parallel, and the shorter length keeps the index inside both.
  const size_t n = std::min(s.bond_targets.size(), s.bonds.size());
  for (size_t e = n; e-- > 0;) {
    if (s.bond_targets[e] == target) return s.bonds[e];
  }
  return 0;
}

// The three offered squares and the reserved one when it is not among them; -1 for none.
std::array<i64, 4> square_list(const EngineState& s) {
  std::array<i64, 4> p{-1, -1, -1, s.reserved_square};
  for (size_t k = 0; k < 3 && k < s.next_squares.size(); ++k) p[k] = s.next_squares[k];
  if (std::find(s.next_squares.begin(), s.next_squares.end(), s.reserved_square) !=
      s.next_squares.end()) {
    // Keeps a reserved square that is also on offer from being encoded twice: offers 12, 30 and 7
    // with 30 reserved give 12, 30, 7, -1.
    p[3] = -1;
  }
  return p;
}

// Ids past the table's end share its last row. Negative ids are not raised to 0, so callers rule
// out -1 first.
i64 square_row(const PolicyTables& t, i64 p) {
  return std::min(p, std::max<i64>(size_of(t.act.sq_id) - 1, 0));
}

// Writes one number per entry of stats and stat_caps, so the lengths of those lists are part of
// the layout.
void trainee_blocks(Encoder& e) {
  const EngineState& s = e.s;
  for (const i64 v : s.stats) e.put(as_f64(v) / 1200);
  for (const i64 v : s.stat_caps) e.put(as_f64(v) / 2000);
  e.put(as_f64(s.vital) / as_f64(s.max_vital));
  e.put(as_f64(s.max_vital) / 100);
  for (i64 m = 1; m <= 5; ++m) e.flag(s.motivation == m);
  e.put(as_f64(s.turn) / kTurns);
  // One flag per turn; a turn outside 1 to 78 leaves all of them at 0.
  for (i64 k = 1; k <= 78; ++k) e.flag(s.turn == k);
  e.put(as_f64(s.fans) / 30000);
  e.put(as_f64(s.skill_point) / 1000);
}

// Gathers fan requirements from two kinds of calendar row, type 3 with the amount in r_cv1 and
// type 1 races with the amount in r_need, and writes the three nearest. Each takes four numbers:
// present, turns left, amount and the share still missing.
void fan_target_block(Encoder& e) {
  const ObjectiveCalendar& c = e.moves.calendar;
  const i64 turn = e.s.turn;
  const size_t n = c.route_race_ids.size();
  std::vector<i64> keys;
  for (size_t i = 0; i < n; ++i) {
    const i64 need = c.r_cv1[i];
    const bool candidate = c.target_one[i] && c.r_ctype[i] == 3 && need != 0 && c.r_turn[i] >= turn;
    // Packs the turn above the low 32 bits and the amount inside them, so one sort orders by turn
    // and then by smaller amount. Turn 24 with 5000 fans becomes 24 * 2^32 + 5000 and is split
    // back into 24 and 5000 below. An amount must fit in 32 bits for this to hold.
    keys.push_back(candidate ? c.r_turn[i] * (i64{1} << 32) + need : kNoKey);
  }
  for (size_t i = 0; i < n; ++i) {
    const i64 need = c.r_need[i];
    const bool candidate =
        c.target_one[i] && c.r_ctype[i] == 1 && c.r_cid[i] != 0 && need != 0 && c.r_turn[i] >= turn;
    keys.push_back(candidate ? c.r_turn[i] * (i64{1} << 32) + need : kNoKey);
  }
  std::stable_sort(keys.begin(), keys.end());
  for (size_t k = 0; k < 3; ++k) {
    const i64 key = k < keys.size() ? keys[k] : kNoKey;
    if (key >= kNoKey) {
      e.zeros(4);
      continue;
    }
    const i64 target_turn = key >> 32;
    const double need = static_cast<double>(static_cast<u64>(key) & 0xFFFFFFFFu);
    e.put(1);
    e.put(as_f64(target_turn - turn) / kTurns);
    e.put(need / 30000);
    e.put(std::max(need - as_f64(e.s.fans), 0.0) / std::max(need, 1.0));
  }
}

void race_only_block(Encoder& e) {
  const Flags& m = e.moves.calendar.race_only_turn;
  const i64 turn = e.s.turn;
  const i64 slot = e.slot();
  e.put(as_f64(bounded(m, slot)));
  // The index stops at 79, the last slot; the turn + 1 < 80 test then keeps turn 79 from reading
  // its own slot as the next one.
  const i64 next = std::min<i64>(slot, 78) + 1;
  e.flag(next < size_of(m) && m[static_cast<size_t>(next)] == 1 && turn + 1 < 80);
  std::optional<i64> first;
  i64 count = 0;
  for (i64 k = 0; k < 80 && k < size_of(m); ++k) {
    if (m[static_cast<size_t>(k)] != 1 || k < turn) continue;
    if (!first) first = k;
    ++count;
  }
  // Gives 0 when the current turn is itself race-only, and 1 when no such turn is left.
  e.put(first ? as_f64(*first - turn) / kTurns : 1.0);
  e.put(as_f64(count) / 10);
  const auto milestone = std::find_if(kMilestones.begin(), kMilestones.end(),
                                      [turn](i64 m_turn) { return m_turn >= turn; });
  // On turn 50 the next milestone is 60, which gives 10 / 78; after turn 72 the value stays at 1.
  e.put(milestone == kMilestones.end() ? 1.0 : as_f64(*milestone - turn) / kTurns);
}

void live_blocks(Encoder& e) {
  const EngineState& s = e.s;
  for (const i64 v : s.performance) e.put(as_f64(v) / as_f64(s.performance_cap));
  e.put(as_f64(s.performance_cap) / 400);
  e.flag(s.squares_open);
  for (const i64 v : s.training_bonus) e.put(as_f64(v) / 20);
  for (const auto* list : {&e.songs.songs, &e.songs.pending, &e.songs.active}) {
    e.put(as_f64(std::count_if(list->begin(), list->end(), [](u64 v) { return v != 0; })) / 10);
  }
  e.put(as_f64(s.lives_done) / 5);
  // Targets 1 to 6 are the deck positions counted from one, as friendship_block looks up card k
  // under k + 1.
  for (i64 k = 1; k <= 6; ++k) e.put(as_f64(last_bond(s, k)) / 100);
}

void command_block(Encoder& e) {
  const EngineState& s = e.s;
  const Flags& objective_turns = e.moves.calendar.objective_race_turn;
  // Drops to 0 on an objective race turn, and the same value is repeated for each of the five
  // trainings.
  const double free_turn = e.slot() < size_of(objective_turns)
                               ? 1.0 - as_f64(objective_turns[static_cast<size_t>(e.slot())])
                               : 1.0;
  for (i64 c = 0; c < 5; ++c) {
    for (i64 j = 0; j < 7; ++j) e.put(as_f64(bounded(s.command_gains, 7 * c + j)) / 50);
    e.put(as_f64(bounded(s.failure_rates, c)) / 100);
    // card_command and partner_commands hold training indexes 0 to 4, so counting the entries
    // equal to c gives the attendance of that training.
    const i64 cards = std::count(s.card_command.begin(), s.card_command.end(), c);
    const i64 partners = std::count(s.partner_commands.begin(), s.partner_commands.end(), c);
    e.put(as_f64(cards + partners + bounded(s.other_partners, c)) / 6);
    e.put(as_f64(bounded(s.command_hint_partners, c)) / 6);
    // Summer camp counts as level 5 whatever level is stored; cap_blocks applies the same rule.
    e.put((e.camp() ? 5.0 : as_f64(bounded(s.training_levels, c))) / 5);
    e.put(free_turn);
  }
  e.flag(e.camp());
}

// Writes twelve numbers per square: present, four type flags, five costs, affordable and reserved.
// square_feature_block walks the same list, so the squares line up between the two blocks.
void square_block(Encoder& e) {
  const EngineState& s = e.s;
  const ActTables& act = e.tables.act;
  for (const i64 p : square_list(s)) {
    if (p < 0) {
      e.zeros(12);
      continue;
    }
    const i64 r = square_row(e.tables, p);
    e.put(1);
    for (i64 type = 1; type <= 4; ++type) e.flag(bounded(act.sq_typ, r) == type);
    // A cost row that is not wholly inside the table is read as five zero costs instead of a
    // partial row.
    const bool row_inside = 5 * r + 5 <= size_of(act.sq_cost);
    bool affordable = true;
    for (i64 j = 0; j < 5; ++j) {
      const i64 cost = row_inside ? act.sq_cost[static_cast<size_t>(5 * r + j)] : 0;
      e.put(as_f64(cost) / 50);
      // One performance type that falls short is enough to make the square unaffordable.
      if (bounded(s.performance, j) < cost) affordable = false;
    }
    e.flag(s.squares_open && affordable);
    e.flag(p == s.reserved_square);
  }
}

void move_blocks(Encoder& e) {
  const TurnMoveSet& m = e.moves;
  std::optional<i64> program;
  // The normal race slot takes precedence over the race-only slot; with neither legal, the fan
  // gain below is 0.
  if (m.legal[kSlotRace]) {
    program = m.move_ids[kSlotRace];
  } else if (m.legal[kSlotRaceOnly]) {
    program = m.move_ids[kSlotRaceOnly];
  }
  e.put(program && *program > 0
            ? as_f64(race_fan_gain(e.s.chara_effect_ids, e.s.card_ids, e.tables, *program)) / 10000
            : 0.0);
  e.flag(e.s.buying_open && m.legal[kSlotEndPurchases]);
  for (size_t k = 0; k < kMoveSlots; ++k) e.flag(m.legal[k] != 0);
}

void aptitude_blocks(Encoder& e) {
  const EngineState& s = e.s;
  for (const i64 v : s.distance_aptitudes) e.put(as_f64(v) * 0.125);
  for (const i64 v : s.ground_aptitudes) e.put(as_f64(v) * 0.125);
  for (const i64 v : s.style_aptitudes) e.put(as_f64(v) * 0.125);
  // Picks the running style in three steps: the career's own choice, then the trainee card's entry
  // in obs_card_style, then the best style aptitude.
  i64 style = s.career_style;
  if (style == 0) {
    const i64 card_style = s.card_id >= 0 ? bounded(e.req.obs_card_style, s.card_id) : 0;
    if (card_style > 0) {
      style = card_style;
    } else {
      const auto best = std::max_element(s.style_aptitudes.begin(), s.style_aptitudes.end());
      // On a tie max_element returns the first, so aptitudes 5, 7, 7, 3 give style 2.
      style = 1 + (s.style_aptitudes.empty() ? 0 : best - s.style_aptitudes.begin());
    }
  }
  for (i64 k = 1; k <= 4; ++k) e.flag(style == k);
}

// The ground and distance class of a program; -1 for a distance the tables do not know.
std::pair<i64, i64> ground_and_distance(const ActTables& act, i64 program) {
  if (program < 0) return {0, -1};
  const i64 distance =
      program < size_of(act.p_dist) ? act.p_dist[static_cast<size_t>(program)] : -1;
  return {bounded(act.p_ground, program), distance};
}

void next_objective_block(Encoder& e) {
  const ObjectiveCalendar& c = e.moves.calendar;
  const ObjectivePick pick = race_objective_pick(1, e.s.turn, c).front();
  if (!pick.valid) {
    // Without an objective the class flags are 0, while turns left and placing take their largest
    // usual value, 1.
    for (const double v : {0, 0, 0, 0, 0, 0, 1, 1}) e.put(v);
    return;
  }
  const size_t i = static_cast<size_t>(pick.index);
  auto [ground, distance] = ground_and_distance(e.tables.act, c.r_cid[i]);
  // If either class is unknown, both fall back to 1. objective_pair_block differs here: it leaves
  // the class flags at 0.
  if (ground <= 0 || distance < 0) {
    distance = 1;
    ground = 1;
  }
  for (i64 d = 0; d < 4; ++d) e.flag(distance == d);
  e.flag(ground == 1);
  e.flag(ground == 2);
  e.put(as_f64(c.r_turn[i] - e.s.turn) / kTurns);
  // A placing of 0 is read as 18, the loosest condition, and so encodes as 1.
  e.put(as_f64(c.r_cv1[i] == 0 ? 18 : c.r_cv1[i]) / 18);
}

void deck_kind_block(Encoder& e) {
  const EngineState& s = e.s;
  const ActTables& act = e.tables.act;
  for (size_t k = 0; k < s.card_ids.size(); ++k) {
    const i64 id = s.card_ids[k];
    const i64 kind = id <= 0 ? 0 : bounded(act.c_kind, id);
    const i64 rarity = id <= 0 ? 1 : bounded(act.c_rarity, id);
    // This order matches the training slots 0 to 4, and the closing 0 marks an empty position.
    // Sorting the codes by number would move the inputs.
    for (const i64 code : {101, 105, 102, 103, 106, 0}) e.flag(kind == code);
    e.put(as_f64(rarity) / 3);
    e.put(as_f64(bounded(s.card_limit_breaks, static_cast<i64>(k))) * 0.25);
  }
}

void square_feature_block(Encoder& e) {
  const Reals& features = e.tables.act.sq_feat;
  for (const i64 p : square_list(e.s)) {
    const i64 r = p >= 0 ? square_row(e.tables, p) : 0;
    if (p < 0 || 17 * r + 17 > size_of(features)) {
      e.zeros(17);
      continue;
    }
    for (i64 j = 0; j < 17; ++j) e.put(features[static_cast<size_t>(17 * r + j)]);
  }
}

// Adds up three bonus columns over the active songs, each weighted by the song's value in the
// list, then describes song progress.
void song_blocks(Encoder& e) {
  const EngineState& s = e.s;
  const ActTables& act = e.tables.act;
  std::array<i64, 3> sums{};
  for (size_t m = 0; m < e.songs.active.size(); ++m) {
    const i64 a = static_cast<i64>(e.songs.active[m]);
    for (size_t j = 0; j < 3; ++j)
      sums[j] += a * bounded(act.song_bonus, 3 * static_cast<i64>(m) + static_cast<i64>(j));
  }
  e.put(as_f64(sums[0]) / 65);
  e.put(as_f64(sums[1]) / 20);
  e.put(as_f64(sums[2]) / 60);
  i64 plain_songs = 0;
  for (size_t m = 0; m < e.songs.songs.size(); ++m) {
    // Counts only held songs whose song_legend entry is 0.
    if (e.songs.songs[m] != 0 && bounded(act.song_legend, static_cast<i64>(m)) == 0) ++plain_songs;
  }
  e.put(as_f64(plain_songs) / 22);
  e.put(as_f64(s.techniques_since_song) / 5);
  if (!s.squares_open) {
    e.put(0);
  } else {
    // The table has five rows, one per count of lives done, so its width is a fifth of its size.
    // With 30 entries, 2 lives done and 3 - 1 songs, the index is 6 * 2 + 2 = 14.
    const i64 width = size_of(act.before_song) / 5;
    const i64 row = std::clamp<i64>(s.lives_done, 0, 4);
    const i64 col =
        std::clamp<i64>(s.segment_songs - s.carried_song, 0, std::max<i64>(width - 1, 0));
    e.put(as_f64(bounded(act.before_song, width * row + col)) / 5);
  }
}

void fan_milestone_block(Encoder& e) {
  const EngineState& s = e.s;
  // Dirt targets apply only when the second ground aptitude is strictly higher; a tie uses turf.
  const bool dirt = bounded(s.ground_aptitudes, 1) > bounded(s.ground_aptitudes, 0);
  struct Milestone {
    i64 last_turn;
    double turf, dirt;
  };
  for (const Milestone m :
       {Milestone{51, 60000, 40000}, Milestone{55, 70000, 60000}, Milestone{72, 120000, 80000}}) {
    const double target = dirt ? m.dirt : m.turf;
    // With 45000 fans on turn 50, the turf target of 60000 gives 15000 / 60000 = 0.25. Once the
    // last turn has passed, both numbers are 0.
    e.put(s.turn <= m.last_turn ? std::max(target - as_f64(s.fans), 0.0) / target : 0.0);
    e.put(as_f64(std::max<i64>(m.last_turn - s.turn, 0)) / kTurns);
  }
}

void friendship_block(Encoder& e, double shop_gain) {
  const EngineState& s = e.s;
  e.put(as_f64(last_bond(s, 102)) / 100);
  e.put(shop_gain / 3000);
  // The card kind that belongs to each training index, in the same order as the slots.
  constexpr std::array<i64, 5> kCodes = {101, 105, 102, 103, 106};
  for (i64 c = 0; c < 5; ++c) {
    i64 friends = 0, same = 0, low = 0;
    for (size_t k = 0; k < s.card_ids.size(); ++k) {
      if (bounded(s.card_command, static_cast<i64>(k)) != c) continue;
      const bool high = last_bond(s, static_cast<i64>(k) + 1) >= 80;
      const i64 kind = s.card_ids[k] > 0 ? bounded(e.tables.act.c_kind, s.card_ids[k]) : 0;
      const bool match = kind == kCodes[static_cast<size_t>(c)];
      if (high && match) ++friends;
      if (match) ++same;
      // Counts cards of any kind with a bond below 80, not just those matching the training.
      if (!high) ++low;
    }
    e.put(as_f64(friends) / 3);
    e.put(as_f64(same) / 3);
    e.put(as_f64(low) / 5);
  }
}

// The level is the number of thresholds in the rarity's row that exp has reached, and at least 1.
// With thresholds 0, 10 and 30, 15 exp gives level 2. An unusable row also gives level 1.
i64 card_level(const TrainingTable& t, i64 row, i64 exp) {
  const i64 q = bounded(t.rarity, row);
  const i64 width = static_cast<i64>(t.level_cols);
  if (q < 0 || width == 0 || q * width + width > size_of(t.level_exp)) return 1;
  i64 level = 0;
  for (i64 j = 0; j < width; ++j) {
    if (exp >= t.level_exp[static_cast<size_t>(q * width + j)]) ++level;
  }
  return std::max<i64>(level, 1);
}

// Writes 27 numbers for each of six positions, mixing precomputed columns from obs_card_table with
// values that depend on the card's current level.
void deck_card_block(Encoder& e) {
  const EngineState& s = e.s;
  const TrainingTable& t = e.tables.training;
  for (i64 k = 0; k < 6; ++k) {
    const i64 id = bounded(s.card_ids, k);
    const i64 row = id > 0 && !t.card_index.empty()
                        ? t.card_index[static_cast<size_t>(
                              std::min(id, std::max<i64>(size_of(t.card_index) - 1, 0)))]
                        : 0;
    // Row 0 stands for no card, so an empty position and an id without a row both become zeros.
    if (row <= 0) {
      e.zeros(27);
      continue;
    }
    const i64 level = card_level(t, row, bounded(s.card_exp, k));
    const bool unique = bounded(t.uq_lv, row) > 0 && level >= bounded(t.uq_lv, row);
    // Yields the unique effect's column j, or 0 while the card is below its unlock level, so the
    // sums below need no extra test.
    auto u = [&](size_t j) { return unique && t.u.size() > j ? bounded(t.u[j], row) : 0.0; };
    std::array<double, 15> style{};
    if (15 * row + 15 <= size_of(e.req.obs_card_table)) {
      for (i64 j = 0; j < 15; ++j)
        style[static_cast<size_t>(j)] = e.req.obs_card_table[static_cast<size_t>(15 * row + j)];
    }
    for (size_t j = 0; j < 8; ++j) e.put(style[j]);
    e.put(as_f64(bounded(s.card_limit_breaks, k)) * 0.25);
    e.put(as_f64(level) / 50);
    e.flag(unique);
    e.put(style[8]);
    e.put(u(0) / 10);
    e.put((bounded(t.train, row) + u(7)) / 25);
    e.put((bounded(t.mood, row) + u(1)) / 100);
    for (i64 st = 0; st < 5; ++st) {
      e.put((bounded(t.statb, 5 * row + st) + u(static_cast<size_t>(2 + st))) / 3);
    }
    e.put((bounded(t.spb, row) + u(11)) / 3);
    for (size_t j = 9; j < 15; ++j) e.put(style[j]);
  }
}

void cap_blocks(Encoder& e) {
  const EngineState& s = e.s;
  const TrainingTable& t = e.tables.training;
  const i64 rows = static_cast<i64>(t.growth_rows);
  const i64 row = std::clamp<i64>(s.card_id, 0, std::max<i64>(100 * rows - 1, 0));
  for (i64 st = 0; st < 5; ++st) e.put(as_f64(bounded(t.growth, 5 * row + st)) / 30);
  std::array<double, 5> room{};
  for (i64 st = 0; st < 5; ++st) {
    room[static_cast<size_t>(st)] =
        as_f64(std::max<i64>(bounded(s.stat_caps, st) - bounded(s.stats, st), 0));
    e.put(room[static_cast<size_t>(st)] / as_f64(bounded(s.stat_caps, st)));
  }
  for (i64 st = 0; st < 5; ++st) {
    const i64 stored = bounded(s.training_levels, st);
    const i64 level = e.camp() ? 5 : stored > 0 ? std::min<i64>(stored, 5) : 1;
    // Gains are stored seven to a training, so 8 * st is 7 * st + st, the training's gain in its
    // own stat: index 16 for st 2.
    const i64 own_gain = bounded(s.command_gains, 8 * st);
    // Falls back to the base table, laid out as training, six levels and five stats: training 2 at
    // level 3 reads 60 + 15 + 2 = 77.
    const i64 gain = own_gain > 0 ? own_gain : bounded(t.base_stats, 30 * st + 5 * level + st);
    // Estimates how many sessions fill the remaining room, capped at 40: room 300 with a gain of
    // 15 is 20 sessions, written as 0.5.
    e.put(std::clamp(room[static_cast<size_t>(st)] / as_f64(gain), 0.0, 40.0) / 40);
  }
  e.put(as_f64(std::clamp<i64>(78 - s.turn, 0, 78)) / kTurns);
}

// Describes the next two race objectives in 18 numbers each, comparing the stats with the needs of
// that race or, failing that, with defaults for its distance.
void objective_pair_block(Encoder& e) {
  const ObjectiveCalendar& c = e.moves.calendar;
  const EngineState& s = e.s;
  for (const ObjectivePick& pick : race_objective_pick(2, s.turn, c)) {
    if (!pick.valid) {
      e.zeros(18);
      continue;
    }
    const size_t i = static_cast<size_t>(pick.index);
    const i64 program = c.r_cid[i];
    const i64 race_turn = c.r_turn[i];
    const i64 place = c.r_cv1[i];
    const auto [ground, distance] = ground_and_distance(e.tables.act, program);
    const bool ok = c.r_kind[i] == 1 && ground > 0 && distance >= 0;
    std::array<i64, 6> need{};
    bool exact = false;
    const i64 x = program >= 0 ? bounded(e.req.req_idx, program) : -1;
    // The size test is needed as well as x >= 0, so that a program past the end of req_idx takes
    // the default needs.
    if (program >= 0 && program < size_of(e.req.req_idx) && ok && x >= 0) {
      for (i64 j = 0; j < 6; ++j) {
        // Each program has 80 turns of six needs: x = 3 on turn 40 starts at 6 * (240 + 40) =
        // 1680.
        need[static_cast<size_t>(j)] =
            bounded(e.req.req_need, 6 * (80 * x + std::clamp<i64>(race_turn, 0, 79)) + j);
      }
      exact = true;
    } else {
      // Distances 0 to 3 start at 0, 6, 12 and 18; the row at 24 serves a race whose class is
      // unknown.
      const i64 b = ok ? 6 * distance : 24;
      for (i64 j = 0; j < 6; ++j) need[static_cast<size_t>(j)] = bounded(e.req.req_dflt, b + j);
    }
    e.put(1);
    e.put(as_f64(std::clamp<i64>(race_turn - s.turn, 0, 78)) / kTurns);
    for (i64 d = 0; d < 4; ++d) e.flag(distance == d && ok);
    e.flag(ground == 1 && ok);
    e.flag(ground == 2 && ok);
    e.put(as_f64(place == 0 ? 18 : place) / 18);
    // The stat each of the six needs is measured against. A need of 900 against a stat of 650
    // gives 0.25.
    constexpr std::array<i64, 6> kNeedStat = {1, 1, 0, 0, 2, 2};
    for (size_t j = 0; j < 6; ++j) {
      const double gap = as_f64(std::max<i64>(need[j] - bounded(s.stats, kNeedStat[j]), 0)) / 1000;
      e.put(std::min(gap, 1.0));
    }
    e.flag(!exact);
    e.put(ok ? as_f64(bounded(s.distance_aptitudes, std::clamp<i64>(distance, 0, 3))) * 0.125
             : 0.0);
    e.put(ok ? as_f64(bounded(s.ground_aptitudes, ground >= 2 ? 1 : 0)) * 0.125 : 0.0);
  }
}

}  // namespace

SongLists index_lists_widen(const EngineState& state) {
  auto widen = [](const Flags& flags) { return std::vector<u64>(flags.begin(), flags.end()); };
  return {widen(state.songs), widen(state.pending_songs), widen(state.active_songs)};
}

// Returns exactly k entries, even when fewer objectives are left, so callers can use front() and
// rely on a fixed count.
std::vector<ObjectivePick> race_objective_pick(int k, i64 turn, const ObjectiveCalendar& c) {
  const size_t n = c.route_race_ids.size();
  std::vector<i64> keys(n, kNoKey);
  for (size_t i = 0; i < n; ++i) {
    if (c.target_one[i] && c.r_ctype[i] == 1 && c.r_cid[i] != 0 && c.r_turn[i] >= turn) {
      // Orders by turn, then r_sort, then race id. This holds while r_sort stays below 1024 and
      // the id below 2^20; larger values would spill into the field above.
      keys[i] = c.r_turn[i] * (i64{1} << 30) + c.r_sort[i] * (i64{1} << 20) + c.route_race_ids[i];
    }
  }
  std::vector<ObjectivePick> picks;
  for (int round = 0; round < k; ++round) {
    if (n == 0) {
      picks.push_back({0, false});
      continue;
    }
    const size_t j = static_cast<size_t>(std::min_element(keys.begin(), keys.end()) - keys.begin());
    picks.push_back({static_cast<i64>(j), keys[j] < kNoKey});
    // Takes the chosen row out of the next round. Once no row is left, the pick has index 0 and
    // valid false.
    keys[j] = kNoKey;
  }
  return picks;
}

std::vector<float> turn_observation(const EngineState& state, const SongLists& songs,
                                    double shop_gain, const PolicyTables& tables,
                                    const ReqObsArrays& req_obs) {
  // Must stay alive for the whole function, since the encoder only refers to it.
  const TurnMoveSet moves = turn_moves_build(state, tables);
  Encoder e{state, songs, tables, req_obs, moves, {}};
  e.out.reserve(kObservationWidth);
  // The order of these calls is the input layout; moving one shifts the inputs of every block in
  // between.
  trainee_blocks(e);
  fan_target_block(e);
  race_only_block(e);
  live_blocks(e);
  command_block(e);
  square_block(e);
  move_blocks(e);
  aptitude_blocks(e);
  next_objective_block(e);
  deck_kind_block(e);
  square_feature_block(e);
  song_blocks(e);
  fan_milestone_block(e);
  friendship_block(e, shop_gain);
  deck_card_block(e);
  cap_blocks(e);
  objective_pair_block(e);
  return std::vector<float>(e.out.begin(), e.out.end());
}

}  // namespace velmor::engines
