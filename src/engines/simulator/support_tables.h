// The support-card tables of a simulated deck. The world model holds one base copy; a state needs
// a copy in which the deck's cards carry their effect values at the levels their exp gives, and
// the unique effects of those that are active (levelled and bonded far enough) are added in. Copies
// are kept by their deck key, so a key asked for again and again is built once while a state still
// holds it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/sync/guarded.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/simulator/sim_state.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

class SupportTableSource {
 public:
  // Without effect rows a card's values are those the base tables hold.
  explicit SupportTableSource(SimCardTable base, CardEffectRows card_effects = {});

  const SimCardTable& base() const { return base_; }
  // The tables of the deck whose slots flagged 1 have their unique effect added.
  std::shared_ptr<const SimCardTable> tables_for(std::span<const i64> card_ids,
                                                 std::span<const i64> card_exp,
                                                 std::span<const u8> active);

 private:
  struct Entry {
    std::vector<i64> card_ids;
    std::vector<i64> card_exp;
    std::vector<u8> active;
    std::shared_ptr<const SimCardTable> tables;
  };

  const SimCardTable base_;
  const CardEffectRows card_effects_;
  Guarded<std::vector<Entry>> cache_;
};

// The base tables: the world model's training arithmetic with its card rows.
SimCardTable sim_card_table_base(const GmWorldModel& world);

// The deck's tables from the world's source: the cached copy for that key, or a new one.
std::shared_ptr<const SimCardTable> support_tables_for_deck(SupportTableSource& source,
                                                            std::span<const i64> card_ids,
                                                            std::span<const i64> card_exp,
                                                            std::span<const u8> active);

// One flag a deck slot: 1 when the card's bond-conditioned unique effect is active, its level
// reached and the trainee's bond with it at least what the effect asks for.
std::vector<u8> bond_effect_flags(const SimCardTable& tables, std::span<const i64> card_ids,
                                  std::span<const i64> card_exp, std::span<const i64> target_ids,
                                  std::span<const i64> evaluations);

// The state's tables for its deck and bonds: rebuilt from the world's source when their key
// differs from the one they were made under (or there are none yet), else kept. Nothing without
// a source.
void deck_support_tables(const SimWorld& world, SimState& state);

}  // namespace velmor::engines
