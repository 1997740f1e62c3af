// The account's ten support card decks inside one visit: read once from the home reply, the first
// deck without cards, and the write of one deck's cards, which sends all ten and keeps the cache
// and the home reply in step with the game's answer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

// The account's decks by id, each id once (a later deck wins, in the first one's place).
using DeckList = std::vector<std::pair<i64, DynValue>>;

DeckList deck_list_get(SocialVisitContext& context);
// The lowest deck id from 1 to 10 that holds no card; 0 when every deck holds one.
i64 deck_first_empty(SocialVisitContext& context);
// Sets the target deck to `cards` (cut or filled with 0 to five) with the game's auto-deck flag.
void deck_write(SocialVisitContext& context, i64 deck_id, const DynArray& cards, i64 auto_flag);

// The present, non-empty ones, in order.
std::vector<std::string> nonempty_texts(const std::vector<std::optional<std::string>>& texts);

}  // namespace velmor::activities
