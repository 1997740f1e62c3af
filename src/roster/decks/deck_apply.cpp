/*
 * Builds the selection objects that carry a recommended deck, and the reply that reports the
 * outcome. Both friend variants start from deck_selection_build, which replaces only "deck" in its
 * copy of the selection, and then overwrite "friend"; called alone, it leaves whatever "friend"
 * the selection already held. No state is kept between calls. Lookup and conversion errors go
 * straight to the caller, except where follow_cap_read falls back to its default.
 */
#include "roster/decks/deck_apply.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr i64 kDefaultFollowCap = 160;

DynArray own_card_entries(const DynValue& recommendation) {
  const DynValue& deck = py_dict_get(recommendation, "deck");
  DynArray entries;
  if (!deck.truthy()) return entries;
  for (const DynValue& card : py_list(deck)) {
    const DynValue& source = py_dict_get(card, "source");
    // The borrowed card is carried by "friend", so it must not appear among the own cards as well.
    // A source that is not text counts as owned.
    if (source.is_string() && source.text() == "borrow") continue;
    entries.push_back(DynObject{{"id", py_int_or_zero(py_dict_get(card, "support_card_id"))},
                                {"name", py_dict_get(card, "name")},
                                {"type", py_dict_get(card, "category")}});
  }
  return entries;
}

}  // namespace

i64 follow_cap_read(const DynValue& settings) {
  const DynValue& value = py_dict_get(settings, "follow_cap");
  // A cap of 0 counts as false and so gives 160, while -5 gets past this test and is raised to 1
  // below.
  if (!value.truthy()) return kDefaultFollowCap;
  try {
    return std::max<i64>(py_int(value), 1);
  } catch (const Error& error) {
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return kDefaultFollowCap;
    throw;
  }
}

DynObject deck_selection_build(const DynValue& recommendation, const DynValue& selection,
                               i64 deck_id, std::string_view deck_name) {
  DynArray cards = own_card_entries(recommendation);
  DynObject result = selection.truthy() ? py_dict_from(selection) : DynObject{};
  result.set("deck", DynObject{{"id", deck_id == 0 ? 1 : deck_id},
                               {"name", deck_name.empty() ? "Recommended" : deck_name},
                               {"cards", std::move(cards)}});
  return result;
}

DynObject deck_selection_no_friend(const DynValue& recommendation, const DynValue& selection,
                                   i64 deck_id, std::string_view deck_name) {
  DynObject result = deck_selection_build(recommendation, selection, deck_id, deck_name);
  result.set("friend", nullptr);
  return result;
}

DynObject deck_selection_with_friend(const DynValue& recommendation, const DynValue& lender,
                                     const DynValue& selection, i64 deck_id,
                                     std::string_view deck_name) {
  DynObject result = deck_selection_build(recommendation, selection, deck_id, deck_name);
  const DynValue& borrowed = py_dict_get(recommendation, "borrowed");
  // Held by value because the empty object is a temporary. With it, the lookups below still work
  // when the recommendation has no borrowed card.
  const DynValue card = borrowed.truthy() ? borrowed : DynValue(DynObject{});
  // The lender's ids go through py_int, so an unreadable one throws, whereas own_card_entries lets
  // a bad card id become 0.
  result.set("friend",
             DynObject{{"viewer_id", py_int(py_dict_get(lender, "viewer_id"))},
                       {"support_card_id", py_int(py_dict_get(lender, "support_card_id"))},
                       {"support_name", py_dict_get(card, "name")},
                       {"type", py_dict_get(card, "category")},
                       {"limit_break_count", py_dict_get(card, "limit_break")}});
  return result;
}

DynObject deck_apply_reply(const DynValue& recommendation, const DynValue& lender,
                           const DynArray& notes, i64 follow_cap, bool applied) {
  const bool found = lender.truthy();
  DynValue followed = DynArray{};
  if (found) {
    const DynValue& listed = py_dict_get(lender, "followed");
    if (listed.truthy()) followed = listed;
  }
  // Counted before the reply is built: its entries are evaluated in order, so by "follows_spent"
  // the list has already been moved into "followed".
  const size_t spent = py_len(followed);
  DynValue detail =
      found ? DynValue() : DynValue("No lender could be resolved for the recommended borrow.");
  return {{"success", found},
          {"detail", std::move(detail)},
          {"recommendation", recommendation},
          {"borrow", found ? lender : DynValue()},
          {"followed", std::move(followed)},
          {"follows_spent", spent},
          {"follow_cap", follow_cap},
          {"follow_cap_is_verified", false},
          {"applied", applied},
          {"notes", notes}};
}

}  // namespace velmor::roster
