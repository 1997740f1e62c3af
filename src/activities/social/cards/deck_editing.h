// The two queued actions that set an account's decks: "deck_save" puts five given cards into a
// deck (or the first empty one), "deck_auto" fills one with five of the account's own cards that it
// picks itself, can keep a deck that already holds five owned cards, and can upgrade the five. A
// refusal is a recorded result; a failed request or a malformed value throws.
#pragma once

#include <set>
#include <vector>

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

void deck_save_action(SocialVisitContext& context, const DynValue& action, const DynValue& args);
void deck_set(SocialVisitContext& context, const DynValue& action, const DynValue& args);

// Five owned cards at most, best first, no character twice: by the value of effect 16 at the level
// each card can reach, then its reachable limit break, rarity, exp and id.
std::vector<i64> deck_fill_pick(const GameCatalog& catalog, const CardList& owned);
// The value of a card's effect 16 at a level, from the effects table's steps; 0 without data.
i64 effect_at_level(const DynValue& effects_table, i64 card_id, i64 level);

std::set<i64> owned_card_ids(SocialVisitContext& context);
bool ids_all_owned(const std::vector<i64>& ids, const std::set<i64>& owned);

}  // namespace velmor::activities
