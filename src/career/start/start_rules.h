// The game's rules on which trainee, deck, borrowed card and parents may start a career together.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "career/start/run_request.h"
#include "roster/decks/deck_check.h"

namespace velmor::career {

struct StartContext;

// The two refusals that a start can repair. The first may be followed by more text.
inline constexpr std::string_view kFriendIsTrainee =
    "Friend support card has same character as trainee";
inline constexpr std::string_view kParentIsTrainee =
    "Selected direct parent is same character as trainee";

// The refusal for the first problem that the deck check found: the rule it breaks, then the
// problem.
std::string start_problem_refusal(std::string_view problem);

// The first rule that the request breaks. Throws for account data that cannot be read.
std::optional<std::string> deck_rules_check(StartContext& context, const RunCareerRequest& request);

// The deck with one of every two cards of a character swapped; nothing when it needs no repair.
std::optional<roster::DeckRepair> deck_swap_check(StartContext& context,
                                                  const RunCareerRequest& request);

// Whether a refusal says that the trainee cannot train with one of the support cards.
bool is_trainee_clash(std::string_view refusal);
// The refusal that another trainee would meet with the request's own cards.
std::optional<std::string> start_conflict_check(StartContext& context, RunCareerRequest request,
                                                i64 card_id);
// The part of such a refusal that names the card.
std::string_view clash_card_text(std::string_view refusal);

// The name of the card in the deck of a stored "selection" that shows its trainee's character.
std::optional<std::string> setup_own_character_card(const data::GameDataLookup& lookup,
                                                    const DynValue& selection);

}  // namespace velmor::career
