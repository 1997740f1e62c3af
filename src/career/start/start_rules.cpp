/*
 * Judges whether the trainee, deck, borrowed card and parents of a request may start together, and
 * answers a refusal text or nothing. deck_rules_check looks first for a borrowed card that is also
 * in the deck, then at the characters of the cards and last at the parents. The refusal texts
 * double as data: is_trainee_clash searches them for known wordings and clash_card_text cuts the
 * card out of them, so a text and its readers have to change together. start_conflict_check runs
 * the same rules for another trainee on a copy of the request.
 */
#include "career/start/start_rules.h"

#include <algorithm>

#include "career/start/start_context.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "roster/presets/chara_name.h"

namespace velmor::career {
namespace {

constexpr std::string_view kFriendInDeck = "Friend support card is already in selected deck";
constexpr std::string_view kFriendIsDeckChara =
    "Friend support card has same character as selected deck";
constexpr std::string_view kDeckHoldsTrainee =
    "Selected deck contains a support card with the same character as the trainee";
constexpr std::string_view kFriendSiriusClash = "Friend support card conflicts with Team Sirius";

// Ties the wording of a found problem to the rule that it breaks. The match is by text, so a
// wording changed in data::deck_start_check but not here falls back to the general refusal.
struct ProblemKind {
  std::string_view wording;  // of data::deck_start_check, at the end of its text
  std::string_view refusal;
  bool anywhere = false;  // the wording may stand anywhere in the text
};

// The first that fits counts, so the borrowed card's come before the deck's.
constexpr ProblemKind kProblemKinds[] = {
    {" as the borrowed card is the trainee's own character - the game does not let a trainee "
     "train with a support card of herself",
     kFriendIsTrainee},
    {" is the trainee's own character - the game does not let a trainee train with a support card "
     "of herself",
     kDeckHoldsTrainee},
    {" as the borrowed card cannot be used in this scenario",
     "Friend support card cannot be used in this scenario"},
    {" cannot be used in this scenario",
     "Selected deck contains a support card that cannot be used in this scenario"},
    {" is borrowed AND already in the deck - the same card cannot be used twice", kFriendInDeck},
    {" in the deck share a character", "Selected deck contains two cards of the same character"},
    {" (borrowed) is the same character as ", kFriendIsDeckChara, true},
};

data::DeckChoice deck_choice_of(const RunCareerRequest& request) {
  return {.trainee_card_id = request.card_id,
          .deck = request.support_card_ids,
          .borrowed_card_id = request.friend_card_id,
          .scenario_id = request.scenario_id};
}

std::optional<std::string> refusal_by_characters(const data::SupportCharaTable& cards,
                                                 const RunCareerRequest& request) {
  const auto problems = data::deck_start_check(deck_choice_of(request), cards);
  if (problems.empty()) return std::nullopt;
  return start_problem_refusal(problems.front());
}

// For game data that does not say whose card is which.
std::optional<std::string> refusal_by_names(const data::GameDataLookup& lookup,
                                            const RunCareerRequest& request) {
  const std::string friend_key = roster::card_name_key(lookup, request.friend_card_id);
  std::vector<std::string> deck_keys;
  for (const i64 card : request.support_card_ids) {
    deck_keys.push_back(roster::card_name_key(lookup, card));
  }
  // Without the test for an empty key, a borrowed card and a deck card that both lack a name would
  // count as the same character.
  if (!friend_key.empty() && contains(deck_keys, friend_key)) {
    return std::string(kFriendIsDeckChara);
  }

  const std::string trainee_key =
      roster::value_name_key(lookup.card_name(std::to_string(request.card_id)));
  // Past this point the trainee's key is not empty, so it cannot equal the empty key of a nameless
  // card and the comparisons below need no test for that.
  if (trainee_key.empty()) return std::nullopt;
  if (trainee_key == friend_key) return std::string(kFriendIsTrainee);
  if (contains(deck_keys, trainee_key)) return std::string(kDeckHoldsTrainee);
  return std::nullopt;
}

bool parent_is_trainee(StartContext& context, const RunCareerRequest& request) {
  const i64 trainee = data::chara_id_of_card(request.card_id);
  // A trainee whose character is unknown must stop here, or she would match a parent whose card
  // also yields 0.
  if (trainee == 0) return false;
  // Held over the loop, so that both parents are judged by the same snapshot.
  const auto cache = context.accounts.dashboard.lock();
  for (const i64 parent : {request.parent_id_1, request.parent_id_2}) {
    const DynValue& lineage = cache->snapshot.lineage_card_ids[std::to_string(parent)];
    if (data::chara_id_of_card(py_int_or_zero(lineage[0])) == trainee) return true;
  }
  return false;
}

std::string listed_name(const DynValue& listed, const DynValue& entry) {
  // The listed name wins; the entry's own stands in when the listed one is missing or empty.
  return py_str_or_empty(py_or(listed, entry["name"]));
}

}  // namespace

// Walks kProblemKinds from the top and puts the rule before the problem. A problem that ends in "
// in the deck share a character" becomes "Selected deck contains two cards of the same character:
// <problem>", and an empty problem gives the general rule without a colon.
std::string start_problem_refusal(std::string_view problem) {
  std::string_view refusal = "This selection breaks the game's start rules";
  for (const ProblemKind& kind : kProblemKinds) {
    if (kind.anywhere ? contains(problem, kind.wording) : problem.ends_with(kind.wording)) {
      refusal = kind.refusal;
      // The first fit has to end the search: a text that ends in " as the borrowed card cannot be
      // used in this scenario" also ends in " cannot be used in this scenario", and the later row
      // would blame the deck.
      break;
    }
  }
  return problem.empty() ? std::string(refusal) : fmt::format("{}: {}", refusal, problem);
}

std::optional<std::string> deck_rules_check(StartContext& context,
                                            const RunCareerRequest& request) {
  // An id of 0 means that no card is borrowed, so it is not looked for in the deck.
  if (request.friend_card_id != 0 && contains(request.support_card_ids, request.friend_card_id)) {
    return std::string(kFriendInDeck);
  }
  // Kept for the whole check, so that the choice between the two ways and the check itself read
  // the same game data.
  const data::SharedGameData data = context.game_data.current();
  auto refusal = data->support_card_charas.empty()
                     ? refusal_by_names(data::GameDataLookup(data), request)
                     : refusal_by_characters(data->support_card_charas, request);
  // The parents are looked at only when the cards break no rule, so a request with both faults is
  // told of the card.
  if (!refusal && parent_is_trainee(context, request)) refusal = kParentIsTrainee;
  return refusal;
}

std::optional<roster::DeckRepair> deck_swap_check(StartContext& context,
                                                  const RunCareerRequest& request) {
  // The lock ends with this statement; the deck check below runs without it.
  const DynValue supports = context.accounts.dashboard.lock()->home_data["supports"];
  return roster::deck_check(supports, context.game_data.current()->support_card_charas,
                            deck_choice_of(request));
}

bool is_trainee_clash(std::string_view refusal) {
  constexpr std::string_view kClashes[] = {
      kFriendIsTrainee, kDeckHoldsTrainee, "Trainee conflicts with Team Sirius support card",
      kFriendSiriusClash, "Selected deck contains a character that conflicts with Team Sirius"};
  // Searches inside the refusal rather than comparing whole texts, because start_problem_refusal
  // appends the problem to the rule.
  return std::ranges::any_of(kClashes, [&](auto clash) { return contains(refusal, clash); });
}

std::optional<std::string> start_conflict_check(StartContext& context, RunCareerRequest request,
                                                i64 card_id) {
  request.card_id = card_id;
  // The borrowed card and the parents are cleared, so that what remains to clash with the other
  // trainee is the deck.
  request.set_friend_card({});
  request.parent_id_1 = request.parent_id_2 = 0;
  const auto refusal = attempt([&] { return deck_rules_check(context, request); });
  // The outer optional is empty when the check failed and the inner one when no rule is broken.
  // Both give no answer, as does a refusal that does not concern the trainee.
  if (!refusal || !*refusal || !is_trainee_clash(**refusal)) return std::nullopt;
  return *refusal;
}

// Cuts from behind the first ": " up to " in the deck", so "<rule>: Card A in the deck ..." gives
// "Card A". Where either mark is missing, that end of the text stays uncut. The answer is a view
// into the caller's text and must not outlive it.
std::string_view clash_card_text(std::string_view refusal) {
  constexpr std::string_view kSeparator = ": ";
  if (const size_t at = refusal.find(kSeparator); at != std::string_view::npos) {
    refusal.remove_prefix(at + kSeparator.size());
  }
  return refusal.substr(0, refusal.find(" in the deck"));
}

std::optional<std::string> setup_own_character_card(const data::GameDataLookup& lookup,
                                                    const DynValue& selection) {
  const DynValue& trainee = selection["trainee"];
  const std::string trainee_name = listed_name(lookup.card_name(py_str(trainee["id"])), trainee);
  for (const DynValue& card : selection["deck"]["cards"].items()) {
    const DynValue record = lookup.support_card_info(py_str(card["id"]));
    std::string name = listed_name(record["name"], card);
    // Stops at the first card that matches, so further ones in the same deck go unnamed.
    if (roster::trainee_card_name_match(trainee_name, name)) return name;
  }
  return std::nullopt;
}

}  // namespace velmor::career
