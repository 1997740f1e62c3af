// What GM-24 and its simulator derive from a career's cast alone (the checks that the game would
// refuse the deck, the support cards' levels and effect values, the bonds of the deck slots, the
// deck's hint and trainee tables and the parents' succession rows), built once per cast and
// shared, read-only, by every decision of the career.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/gm_world/deck_card_hints.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "engines/simulator/sim_snapshot.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

struct GmWorldModel;

// A parent or grandparent as the affinity sees it.
struct SuccessionPerson {
  i64 chara_id = 0;
  std::vector<i64> win_saddle_ids;
  std::optional<i64> affinity;
};
// Parent 1, its grandparents at positions 10 and 20, then parent 2 and its two.
struct SetupSuccession {
  std::shared_ptr<const SuccessionRows> rows;
  std::vector<SuccessionPerson> persons;
};

struct SetupCardTables {
  std::array<i64, 6> deck_ids{};
  std::array<i64, 6> deck_exp{};
  TrainingTable numeric;  // the world's card tables with this deck's values written in
  std::array<std::pair<i64, i64>, 6> event_pairs{};  // effect types 25 and 26 per slot
  std::array<i64, 6> bonds{};
  std::array<std::pair<i64, i64>, 6> special_pairs{};
  std::vector<DeckCardHints> hints;  // empty without the world's skill data
  // Per card-table row: the unique effects that unlocked cards add (columns 9 and 10 of the
  // table's unique effects), and the second value of a type-113 unique effect.
  std::vector<double> unique_sum_a;
  std::vector<double> unique_sum_b;
  std::vector<double> type_113_values;
  std::shared_ptr<const SimDeckTable> trainee_tables;
  // The numeric tables as the simulator's training arithmetic reads them.
  std::shared_ptr<const SimCardTable> simulator_cards;
  std::array<i64, 6> chain_events{};  // the chain events of each slot's card for this trainee
  i64 race_bonus_total = 0;
};

struct CareerSetup {
  std::optional<i64> running_style;  // 1 front ... 4 chaser
  SimSnapshot snapshot;
  std::vector<i64> extra_numbers;
  std::shared_ptr<const SetupCardTables> cards;
  std::optional<SetupSuccession> succession;
};

// The one setup a loaded model keeps: a later cast replaces it.
struct CareerSetupCache {
  std::mutex lock;
  std::optional<std::pair<std::vector<i64>, std::shared_ptr<const CareerSetup>>> entry;
};

// What the setup reads: the world model and master.mdb under its lock (taken after the cache's).
struct CareerSetupSources {
  const GmWorldModel& world;
  const MasterDb& master;
  std::mutex& master_lock;
};

// The cache key: the trainee, the deck ids and exp as stored, the style word, each parent's
// trained_chara_id, then the extra numbers behind the smallest 64-bit word.
std::vector<i64> career_setup_key(const SimSnapshot& snapshot, i64 style_word,
                                  std::span<const DynValue> parents,
                                  std::span<const i64> extra_numbers);

// Fails with the deck's refusal ("support card 30010 is in the deck twice (the game does not
// allow it)" and its kin) or a master.mdb error, leaving the cache as it was.
Outcome<std::shared_ptr<const CareerSetup>> career_setup_get(
    CareerSetupCache& cache, const CareerSetupSources& sources, const SimSnapshot& snapshot,
    i64 style_word, std::span<const DynValue> parents, std::span<const i64> extra_numbers);

// The parents' six person rows with the affinity the game derives from their relations and
// shared wins; none when fewer than two parents are given or either has no factor.
std::optional<SetupSuccession> succession_rows_with_affinity(const GmWorldModel& world,
                                                             std::span<const DynValue> parents,
                                                             i64 trainee_card_id);

}  // namespace velmor::engines
