// A support deck for a career, proposed from the cards the account owns: the built-in composition
// of the trainee's best distance, each category filled with the best owned cards, one card
// borrowed from another player where it gains the most, and R cards where the rest run short.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "core/value/py_dict.h"

namespace velmor::roster {

// One support card as the deck builder values it.
struct DeckCandidate {
  DynValue support_card_id;
  DynValue name;
  DynValue level;
  std::string category;  // speed, stamina, power, guts, wit or friend
  std::string rarity;    // R, SR or SSR
  std::string source;    // own or borrow
  i64 limit_break = 0;
  i64 idle_mode_rate = 0;
  double score = 0;
  bool maxed = false;
  bool scenario_link = false;
};

struct DeckBuildRequest {
  // Entries with "support_card_id" and "limit_break_count".
  DynValue owned;
  DynValue trainee;   // a trainee card id, or null
  DynValue scenario;  // a scenario id
  // For Independent Training, where a card's idle rate counts.
  bool idle = false;
};

// The game's support cards by support_card_id, and its trainee cards by card_id.
struct DeckCardData {
  PyDict support_cards;
  PyDict trainee_cards;
};

struct DeckBuildResult {
  DynValue trainee_card_id;
  DynValue trainee_name;
  DynValue scenario_id;
  DynValue distance;
  DynValue composition;
  std::vector<DeckCandidate> deck;
  std::optional<DeckCandidate> borrowed;
  std::optional<double> borrow_gain;
  std::optional<double> total_score;  // nothing for an empty deck
  std::vector<DeckCandidate> alternatives;
  std::vector<std::string> notes;
};

// Throws the lookup and conversion errors of the card data.
DeckCandidate deck_candidate_make(const DynValue& record, i64 limit_break, std::string source,
                                  const DeckBuildRequest& request);
DeckBuildResult build_auto_deck(const DeckBuildRequest& request, const DeckCardData& cards);

// {"support_card_id", "name", "category", "rarity", "limit_break", "level", "maxed", "source",
// "scenario_link", "idle_mode_rate", "score"}.
DynObject card_row_json(const DeckCandidate& candidate);

}  // namespace velmor::roster
