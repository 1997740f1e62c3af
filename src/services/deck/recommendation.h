// The recommended support deck of the dashboard: the automatic deck builder run on the cards the
// account owns, with the game's card data read once for each generation of the game data.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "roster/decks/auto_deck.h"

namespace velmor::services {

class DeckCardDataCache {
 public:
  // `generation` changes whenever the game data is replaced.
  DeckCardDataCache(Path base_folder, std::function<const void*()> generation);

  // Throws Error "<file>: <why>" for a support card table that cannot be read or parsed.
  std::shared_ptr<const roster::DeckCardData> card_data();

 private:
  Path base_folder_;
  std::function<const void*()> generation_;
  std::mutex mutex_;
  const void* seen_ = nullptr;
  std::shared_ptr<const roster::DeckCardData> held_;
};

// The recommendation object: trainee_card_id, trainee_name, scenario_id, distance, composition,
// deck, borrowed, borrow_gain, total_score, borrow_alternatives, notes. A trainee of 0 is none, a
// scenario of 0 the default one. Throws the builder's errors.
DynObject recommendation_build(DeckCardDataCache& cards, const DynArray& owned_entries,
                               i64 trainee_card_id, i64 scenario_id, bool idle_mode);

// The owned support cards of the account data: {"support_card_id", "limit_break_count", "exp"}
// for each entry whose id is all digits.
DynArray support_entries(const DynValue& account_data);

}  // namespace velmor::services
