/*
 * Checks a career's deck, derives the tables its cards, events and parents call for, and reuses
 * the result while the key stays the same. career_setup_get compares the key with the cache's
 * single entry; on a miss it takes the master database lock and runs deck_checks,
 * card_tables_build and the succession rows in that order. The build first writes the deck's
 * levels and effect values into its own copy of the world's training table, because the later
 * steps read that copy. A failure in the checks or the card tables goes straight back to the
 * caller and nothing is cached.
 */
#include "engines/gm_state/career_setup.h"

#include <fmt/format.h>
#include <algorithm>
#include <limits>

#include "engines/gm_career_record/trained_chara_summary.h"
#include "engines/gm_world/gm_switch.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/sim_data/event_pool_queries.h"

namespace velmor::engines {
namespace {

constexpr i64 kExtraMarker = std::numeric_limits<i64>::min();
constexpr i64 kRaceBonusEffect = 15;
constexpr i64 kEventRecoveryEffect = 25;
constexpr i64 kEventGainEffect = 26;
constexpr std::size_t kUniqueColumnA = 9;
constexpr std::size_t kUniqueColumnB = 10;
constexpr std::size_t kType113Column = 13;

// A card that has passed the checks, kept with its characters so that later cards can be compared
// with it.
struct DeckCardCheck {
  i64 card_id = 0;
  std::vector<i64> charas;
};

bool holds(const std::vector<i64>& list, i64 v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The card's own character comes first and the group's members follow; deck_checks relies on that
// order to choose its message.
Outcome<std::vector<i64>> card_charas(const MasterDb& db, i64 card_id) {
  const i64 id[] = {card_id};
  auto own = mdb_query_int_rows(db, "SELECT chara_id FROM support_card_data WHERE id = ?", id);
  if (!own) return own.failure();
  if (own->empty() || own->front().empty())
    return Failure{fmt::format("support card {} is not in master.mdb", card_id)};
  std::vector<i64> charas{own->front().front()};
  // A card without a group answers no rows, and a failed look-up means the same.
  auto group = mdb_query_int_rows(
      db, "SELECT chara_id FROM support_card_group WHERE support_card_id = ?", id);
  if (group) {
    // The own character is skipped here because it already stands at the front.
    for (const IntRow& row : *group)
      if (!row.empty() && row[0] > 0 && row[0] != charas[0]) charas.push_back(row[0]);
  }
  return charas;
}

// The game refuses a deck with the trainee's own character in it, or one character twice.
Outcome<Done> deck_checks(const MasterDb& db, const SimSnapshot& s) {
  // The character id is the card id without its last two digits: 100101 gives 1001.
  const i64 trainee = s.card_id / 100;
  std::vector<DeckCardCheck> accepted;
  for (i64 card : s.support_card_ids) {
    // Ids below 1 are empty slots, and several of them may stand in one deck.
    if (card < 1) continue;
    auto charas = card_charas(db, card);
    if (!charas) return charas.failure();
    if (s.card_id > 0 && holds(*charas, trainee)) {
      // A match at the front is the card's own character; a match further back can only come from
      // its group.
      if (trainee == charas->front())
        return Failure{fmt::format(
            "support card {} is the trainee's own character (the game does not allow it)", card)};
      return Failure{fmt::format(
          "the trainee is a member of group card {} (the game does not allow it)", card)};
    }
    // Comparing with the accepted cards covers each pair once. The same card twice always shares
    // its own character, so it is caught by the same search and the ids merely decide the wording.
    for (const DeckCardCheck& earlier : accepted) {
      for (i64 chara : earlier.charas) {
        if (!holds(*charas, chara)) continue;
        if (earlier.card_id == card)
          return Failure{fmt::format(
              "support card {} is in the deck twice (the game does not allow it)", card)};
        return Failure{
            fmt::format("support cards {} and {} share a character (the game does not allow it)",
                        earlier.card_id, card)};
      }
    }
    accepted.push_back({card, std::move(*charas)});
  }
  return Done{};
}

// The card's row of the table (its id held to the table's last index), or -1.
i64 card_table_row(const TrainingTable& t, i64 card_id) {
  if (t.card_index.empty()) return -1;
  const auto at = std::clamp<i64>(card_id, 0, static_cast<i64>(t.card_index.size()) - 1);
  return t.card_index[static_cast<std::size_t>(at)];
}

// The level is the number of thresholds in the rarity's row that exp has reached. With thresholds
// 0, 50 and 120, an exp of 60 gives level 2. An unknown row or an exp below the first threshold
// still gives level 1.
i64 card_table_level(const TrainingTable& t, i64 row, i64 exp) {
  if (row < 0 || static_cast<std::size_t>(row) >= t.rarity.size() || t.level_cols == 0) return 1;
  const auto rarity = static_cast<u64>(t.rarity[static_cast<std::size_t>(row)]);
  i64 level = 0;
  for (u64 l = 0; l < t.level_cols; ++l) {
    const u64 at = rarity * t.level_cols + l;
    if (at < t.level_exp.size() && t.level_exp[at] <= exp) ++level;
  }
  return std::max<i64>(level, 1);
}

// Rows below 1 stand for no card, and an unlock level of 0 means there is nothing to reach, so
// both answer false.
bool unique_reached(const TrainingTable& t, i64 row, i64 level) {
  if (row < 1 || static_cast<std::size_t>(row) >= t.uq_lv.size()) return false;
  const i64 unlock = t.uq_lv[static_cast<std::size_t>(row)];
  return unlock >= 1 && unlock <= level;
}

double unique_column(const TrainingTable& t, std::size_t column, i64 row) {
  if (column >= t.u.size() || static_cast<std::size_t>(row) >= t.u[column].size()) return 0;
  return t.u[column][static_cast<std::size_t>(row)];
}

// The list only gets longer, so values already written for other rows survive a later, smaller
// request.
void grow(std::vector<double>& list, std::size_t size) {
  if (list.size() < size) list.resize(size, 0.0);
}

// The sums are kept by table row, not by deck slot, so slots that resolve to the same row add up
// there.
void unique_sums(SetupCardTables& c) {
  const TrainingTable& t = c.numeric;
  for (std::size_t k = 0; k < 6; ++k) {
    if (c.deck_ids[k] < 1) continue;
    const i64 row = card_table_row(t, c.deck_ids[k]);
    if (!unique_reached(t, row, card_table_level(t, row, c.deck_exp[k]))) continue;
    const auto r = static_cast<std::size_t>(row);
    grow(c.unique_sum_a, r + 1);
    grow(c.unique_sum_b, r + 1);
    if (t.u.size() > kUniqueColumnA) c.unique_sum_a[r] += unique_column(t, kUniqueColumnA, row);
    if (t.u.size() > kUniqueColumnB) c.unique_sum_b[r] += unique_column(t, kUniqueColumnB, row);
  }
}

// A type-113 unique effect of kind 2 carries its value in value_0_1.
Outcome<Done> type_113_rule(const MasterDb& db, SetupCardTables& c) {
  TrainingTable& t = c.numeric;
  for (std::size_t k = 0; k < 6; ++k) {
    // Row 0 and the -1 of an empty index are passed over before the database is asked.
    const i64 row = card_table_row(t, c.deck_ids[k]);
    if (row < 1) continue;
    const i64 id[] = {c.deck_ids[k]};
    auto first = mdb_query_int_rows(
        db, "SELECT type_0, value_0, value_0_1 FROM support_card_unique_effect WHERE id = ?", id);
    if (!first) return first.failure();
    if (first->empty() || first->front().size() < 3) continue;
    const IntRow& u = first->front();
    if (u[0] != 113 || u[1] != 2) continue;
    const auto r = static_cast<std::size_t>(row);
    grow(c.type_113_values, std::max(t.card_index.size(), r + 1));
    c.type_113_values[r] = static_cast<double>(u[2]);
    // The value now lives in type_113_values, so the column is cleared to leave one source for it.
    // This touches the career's own copy, not the world's table.
    if (t.u.size() > kType113Column && r < t.u[kType113Column].size()) t.u[kType113Column][r] = 0;
  }
  return Done{};
}

Outcome<i64> deck_effect_total(const MasterDb& db, const SetupCardTables& c, std::size_t slot,
                               i64 effect) {
  // An empty slot adds 0 without a query, which lets the caller sum over six slots without a test
  // of its own.
  if (c.deck_ids[slot] < 1) return i64{0};
  return card_effect_value_read(db, c.deck_ids[slot], c.deck_exp[slot], effect);
}

// A type-116 unique effect of (1, 8) names the pair in its two further values.
Outcome<std::pair<i64, i64>> special_pair(const MasterDb& db, const SetupCardTables& c,
                                          std::size_t slot) {
  const TrainingTable& t = c.numeric;
  const i64 row = card_table_row(t, c.deck_ids[slot]);
  // An empty slot or a unique effect that is still locked gives the pair (0, 0), the same answer
  // as a card without such an effect.
  if (c.deck_ids[slot] < 1 || !unique_reached(t, row, card_table_level(t, row, c.deck_exp[slot])))
    return std::pair<i64, i64>{};
  const i64 id[] = {c.deck_ids[slot]};
  auto rows = mdb_query_int_rows(db,
                                 "SELECT type_0, value_0, value_0_1, value_0_2, value_0_3, type_1, "
                                 "value_1, value_1_1, value_1_2, value_1_3 FROM "
                                 "support_card_unique_effect WHERE id = ?",
                                 id);
  if (!rows) return rows.failure();
  std::pair<i64, i64> pair{};
  if (rows->empty()) return pair;
  const IntRow& u = rows->front();
  if (u.size() >= 5 && u[0] == 116 && u[1] == 1 && u[2] == 8) pair = {u[3], u[4]};
  // The second effect is tested after the first and replaces its pair if both match. Values 116,
  // 1, 8, 3, 20 in the first five columns give (3, 20).
  if (u.size() >= 10 && u[5] == 116 && u[6] == 1 && u[7] == 8) pair = {u[8], u[9]};
  return pair;
}

i64 first_evaluation(const SimSnapshot& s, i64 target_id) {
  // The two lists are read in parallel, so the shorter one sets the limit. An absent target counts
  // as 0.
  const std::size_t n = std::min(s.eval_target_ids.size(), s.evaluations.size());
  for (std::size_t i = 0; i < n; ++i)
    if (s.eval_target_ids[i] == target_id) return s.evaluations[i];
  return 0;
}

// What the simulator reads of the deck: the race bonus, each card's skill-count bonus, event
// bonuses and hints, the cards' events, and the trainee's scheduled and random stories.
std::shared_ptr<const SimDeckTable> deck_tables_for_simulator(const GmWorldModel& world,
                                                              const SetupCardTables& c,
                                                              i64 trainee_card) {
  auto deck = std::make_shared<SimDeckTable>();
  deck->race_bonus_percent = c.race_bonus_total;
  // One entry is pushed per slot, even for an empty one, so that an index into these lists remains
  // the slot number.
  for (std::size_t k = 0; k < 6; ++k) {
    deck->skill_bonus.push_back({c.special_pairs[k].first, c.special_pairs[k].second});
    deck->event_bonus.push_back(c.event_pairs[k]);
    DeckCardRow row;
    // Without skill data the hints are empty and the row keeps its defaults.
    if (k < c.hints.size()) {
      const DeckCardHints& h = c.hints[k];
      row.hint_options = h.skill_hint_groups;
      row.hint_level = h.effect_17;
      row.hint_bonus_percent = h.effect_18;
      row.bonus = h.stat_hints;
      // Only a training card brings hints; one with stat hints may bring those instead of a skill.
      row.hint_giving = h.type_one ? 1 : 0;
      row.extra_weight = h.has_other_hints ? 1 : 0;
    }
    deck->cards.push_back(std::move(row));
  }
  // A world without event data leaves the event lists empty.
  if (world.events) {
    deck->scheduled_events = scheduled_events_for(*world.events, trainee_card);
    deck->deck_events =
        deck_event_lists(*world.events, std::vector<i64>(c.deck_ids.begin(), c.deck_ids.end()));
    deck->random_events = trainee_event_pool(*world.events, trainee_card);
  }
  return deck;
}

Outcome<std::shared_ptr<const SetupCardTables>> card_tables_build(const CareerSetupSources& src,
                                                                  const SimSnapshot& s) {
  const MasterDb& db = src.master;
  SetupCardTables c;
  c.deck_ids = s.support_card_ids;
  c.deck_exp = s.support_card_exp;
  // This is a copy, since the steps below write this deck's values into it and the world model is
  // shared by other careers.
  c.numeric = src.world.training;
  const Ints ids(c.deck_ids.begin(), c.deck_ids.end());
  const Ints exps(c.deck_exp.begin(), c.deck_exp.end());
  // The effect cache lives for this one build and is dropped with it.
  CardEffectCache scratch;
  if (auto done = card_effects_at_level(db, scratch, c.numeric, ids, exps); !done)
    return done.failure();
  unique_sums(c);
  if (gm_switch_j1208()) {
    if (auto done = type_113_rule(db, c); !done) return done.failure();
  }
  for (std::size_t k = 0; k < 6; ++k) {
    auto race = deck_effect_total(db, c, k, kRaceBonusEffect);
    if (!race) return race.failure();
    // The race bonus is one total over the deck, while the other effects stay separate by slot.
    c.race_bonus_total += *race;
    auto recovery = deck_effect_total(db, c, k, kEventRecoveryEffect);
    if (!recovery) return recovery.failure();
    auto gain = deck_effect_total(db, c, k, kEventGainEffect);
    if (!gain) return gain.failure();
    c.event_pairs[k] = {*recovery, *gain};
    // Deck slots 0 to 5 are evaluation targets 1 to 6.
    c.bonds[k] = first_evaluation(s, static_cast<i64>(k) + 1);
    auto pair = special_pair(db, c, k);
    if (!pair) return pair.failure();
    c.special_pairs[k] = *pair;
  }
  if (src.world.skill_book) {
    auto hints = deck_card_hints_read(db, {ids.begin(), ids.end()}, {exps.begin(), exps.end()});
    if (!hints) return hints.failure();
    c.hints = std::move(*hints);
  }
  if (src.world.events) {
    const auto lists = deck_event_lists(*src.world.events, {ids.begin(), ids.end()});
    for (std::size_t k = 0; k < 6 && k < lists.size(); ++k)
      c.chain_events[k] = static_cast<i64>(lists[k].chain.size());
  }
  // This has to follow the loop and the hints, because it reads the race bonus total, the pairs
  // and c.hints.
  c.trainee_tables = deck_tables_for_simulator(src.world, c, s.card_id);
  auto cards = std::make_shared<SimCardTable>();
  // Copied after the type-113 step, so the simulator sees the cleared column too.
  cards->training = c.numeric;
  cards->row_of_card = c.numeric.card_index;
  cards->card_types = c.numeric.ctype;
  cards->unique_unlock_levels = c.numeric.uq_lv;
  c.simulator_cards = std::move(cards);
  return std::shared_ptr<const SetupCardTables>(std::make_shared<SetupCardTables>(std::move(c)));
}

}  // namespace

std::vector<i64> career_setup_key(const SimSnapshot& snapshot, i64 style_word,
                                  std::span<const DynValue> parents,
                                  std::span<const i64> extra_numbers) {
  std::vector<i64> key{snapshot.card_id};
  key.insert(key.end(), snapshot.support_card_ids.begin(), snapshot.support_card_ids.end());
  key.insert(key.end(), snapshot.support_card_exp.begin(), snapshot.support_card_exp.end());
  key.push_back(style_word);
  // A parent that is not an object still takes a place in the key, as 0, so the other parent's id
  // does not move.
  for (const DynValue& parent : parents)
    key.push_back(parent.is_object() ? json_i64_or_zero(parent, "trained_chara_id") : 0);
  if (!extra_numbers.empty()) {
    // The marker keeps parents and extra numbers apart: without it, parents 7 and 8 would give the
    // same key as parent 7 with the extra number 8.
    key.push_back(kExtraMarker);
    key.insert(key.end(), extra_numbers.begin(), extra_numbers.end());
  }
  return key;
}

Outcome<std::shared_ptr<const CareerSetup>> career_setup_get(
    CareerSetupCache& cache, const CareerSetupSources& sources, const SimSnapshot& snapshot,
    i64 style_word, std::span<const DynValue> parents, std::span<const i64> extra_numbers) {
  std::vector<i64> key = career_setup_key(snapshot, style_word, parents, extra_numbers);
  // The lock is held through the whole build, so a second caller with the same key waits and then
  // finds the finished entry instead of building it again.
  const std::lock_guard setup_lock(cache.lock);
  if (cache.entry && cache.entry->first == key) return cache.entry->second;
  const std::lock_guard master_lock(sources.master_lock);
  if (auto checked = deck_checks(sources.master, snapshot); !checked) return checked.failure();
  auto cards = card_tables_build(sources, snapshot);
  if (!cards) return cards.failure();
  auto setup = std::make_shared<CareerSetup>();
  // Other style words leave running_style unset, though the raw word still counts in the key.
  if (style_word >= 1 && style_word <= 4) setup->running_style = style_word;
  setup->snapshot = snapshot;
  setup->extra_numbers.assign(extra_numbers.begin(), extra_numbers.end());
  setup->cards = std::move(*cards);
  // At most the first two parents are used; the limit also keeps first() within the span when
  // there is just one.
  if (!parents.empty())
    setup->succession = succession_rows_with_affinity(
        sources.world, parents.first(std::min<std::size_t>(parents.size(), 2)), snapshot.card_id);
  std::shared_ptr<const CareerSetup> shared = std::move(setup);
  // The entry is replaced only here, after the steps that can fail. Callers that hold the earlier
  // setup keep it alive through their own pointer.
  cache.entry.emplace(std::move(key), shared);
  return shared;
}

}  // namespace velmor::engines
