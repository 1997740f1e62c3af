/*
 * Turns the user's selection into the flat object whose keys run_request_from_json reads. The
 * trainee, deck, veterans and friend card are taken in turn, and the first part that is malformed
 * or too incomplete ends the work with no result. An absent friend card or borrowed parent is no
 * failure: its keys are simply left out.
 */
#include "career/start/it_start_prepare.h"

#include <vector>

#include "core/value/value.h"

namespace velmor::career {

namespace {

constexpr size_t kDeckSize = 5;

// A copy of an object, an empty object for a falsy value, nothing for any other value.
std::optional<DynValue> object_or_empty(const DynValue& value) {
  if (!value.truthy()) return DynValue(DynObject{});
  if (value.is_object()) return value;
  return std::nullopt;
}

// Nothing means that the conversion failed, which makes the callers give up, while 0 means that
// nothing is picked there.
std::optional<i64> member_int(const DynValue& holder, std::string_view key) {
  return attempt([&] { return py_int_or_zero(holder[key]); });
}

struct Parents {
  // Ids without zeros, in the order of the selection, which decides their roles later.
  std::vector<i64> own;
  std::optional<DynValue> rental;
};

// Anything but an array counts as no parents at all, and the caller's minimum then turns it down.
// A malformed entry fails the whole list.
std::optional<Parents> parents_of(const DynValue& veterans) {
  Parents parents;
  if (!veterans.is_array()) return parents;
  for (const DynValue& veteran : veterans.items()) {
    if (!veteran.is_object()) return std::nullopt;
    if (veteran["viewer_id"].truthy() || veteran["is_rental"].truthy()) {
      // Only the first borrowed veteran counts; further ones are passed over and never become own
      // parents.
      if (!parents.rental) parents.rental = veteran;
      continue;
    }
    const auto id = member_int(veteran, "instance_id");
    if (!id) return std::nullopt;
    if (*id != 0) parents.own.push_back(*id);
  }
  return parents;
}

}  // namespace

std::optional<DynValue> it_start_prepare(const DynValue& selection) {
  const auto sel = object_or_empty(selection);
  if (!sel) return std::nullopt;
  const auto trainee = object_or_empty((*sel)["trainee"]);
  if (!trainee) return std::nullopt;
  const auto card_id = member_int(*trainee, "id");
  const auto deck = object_or_empty((*sel)["deck"]);
  if (!card_id || !deck) return std::nullopt;
  DynArray cards;
  if ((*deck)["cards"].is_array()) {
    for (const DynValue& card : (*deck)["cards"].items()) {
      if (!card.is_object()) return std::nullopt;
      const auto id = member_int(card, "id");
      if (!id) return std::nullopt;
      if (*id != 0) cards.push_back(*id);
    }
  }
  // Zero ids were dropped above, so five entries with one empty slot count as 4 and are refused.
  if (*card_id == 0 || cards.size() < kDeckSize) return std::nullopt;
  const auto parents = parents_of((*sel)["veterans"]);
  // A borrowed parent stands in for one of the two, so a single own parent is then enough.
  if (!parents || parents->own.size() < (parents->rental ? 1u : 2u)) return std::nullopt;
  // Own ids 11, 12 and 13 become first parent, second parent and backup; with 11 alone the other
  // two are 0.
  const auto own = [&](size_t at) { return at < parents->own.size() ? parents->own[at] : 0; };
  i64 deck_id = 1;
  if ((*deck)["id"].truthy()) {
    const auto id = member_int(*deck, "id");
    if (!id) return std::nullopt;
    deck_id = *id;
  }
  // Cuts off cards past the fifth. It cannot pad with empty values, because fewer than five were
  // refused above.
  cards.resize(kDeckSize);
  DynValue request = DynObject{{"card_id", *card_id},   {"support_card_ids", std::move(cards)},
                               {"deck_id", deck_id},    {"parent_id_1", own(0)},
                               {"parent_id_2", own(1)}, {"backup_parent_id", own(2)}};
  const auto friend_card = object_or_empty((*sel)["friend"]);
  if (!friend_card) return std::nullopt;
  if ((*friend_card)["viewer_id"].truthy() && (*friend_card)["support_card_id"].truthy()) {
    const auto viewer = member_int(*friend_card, "viewer_id");
    const auto card = member_int(*friend_card, "support_card_id");
    if (!viewer || !card) return std::nullopt;
    request.set("friend_viewer_id", *viewer);
    request.set("friend_card_id", *card);
  }
  if (parents->rental) {
    const DynValue& rental = *parents->rental;
    const auto viewer = member_int(rental, "viewer_id");
    // The veteran's instance id serves as the trained character's id when that is not given.
    const auto trained = rental["trained_chara_id"].truthy()
                             ? member_int(rental, "trained_chara_id")
                             : member_int(rental, "instance_id");
    if (!viewer || !trained) return std::nullopt;
    request.set("rental_viewer_id", *viewer);
    request.set("rental_trained_chara_id", *trained);
  }
  return request;
}

}  // namespace velmor::career
