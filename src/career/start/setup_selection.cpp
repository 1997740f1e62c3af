/*
 * Carries the setup between the stored selection, SetupSelection and a run request. Reading leaves
 * out a part that has nothing usable in it, and overlay and apply_to pass over absent parts, so
 * the target keeps what it had there. A part that is present replaces the old one as a whole.
 */
#include "career/start/setup_selection.h"

#include <algorithm>

#include "core/value/lenient.h"

namespace velmor::career {
namespace {

// A stored deck id below 1 becomes 1. Cards without a positive id are dropped, so the later ones
// move up, and a deck with no card left counts as absent.
std::optional<SetupDeck> deck_read(const DynValue& stored) {
  SetupDeck deck{.deck_id = std::max<i64>(quiet_int(stored["id"]), 1)};
  for (const DynValue& card : stored["cards"].items()) {
    if (const i64 id = quiet_int(card["id"]); id > 0) deck.cards.push_back(id);
  }
  if (deck.cards.empty()) return std::nullopt;
  return deck;
}

std::optional<FriendCard> usable(FriendCard card) {
  if (card.viewer_id <= 0 || card.card_id <= 0) return std::nullopt;
  return card;
}

std::optional<SetupParents> unless_empty(SetupParents parents) {
  if (parents == SetupParents{}) return std::nullopt;
  return parents;
}

// Beside a borrowed parent, the second own one is the backup.
std::optional<SetupParents> parents_read(const DynValue& veterans) {
  std::vector<i64> own = own_veteran_instance_ids(veterans);
  // own_veteran_instance_ids leaves out only 0, so negative ids are still in the list here.
  std::erase_if(own, [](i64 id) { return id < 0; });
  // Brings the list to exactly two entries, which own[0] and own[1] below rely on: {7} becomes {7,
  // 0} and {7, 8, 9} becomes {7, 8}.
  own.resize(2);

  const DynArray& all = veterans.items();
  // Only the first guest counts. When one of its two ids is not positive, the own parents are used
  // alone and no later guest is tried.
  const auto guest =
      std::ranges::find_if(all, [](const DynValue& entry) { return entry["_is_guest"].truthy(); });
  if (guest != all.end()) {
    const i64 viewer_id = quiet_int((*guest)["viewer_id"]);
    const i64 instance_id = quiet_int((*guest)["instance_id"]);
    if (viewer_id > 0 && instance_id > 0) {
      // With own ids 7 and 8, parent_1 is 7, backup is 8 and parent_2 stays 0, which leaves that
      // place to the guest. The part is present even when there is no own parent.
      return SetupParents{.parent_1 = own[0],
                          .backup = own[1],
                          .guest_viewer_id = viewer_id,
                          .guest_instance_id = instance_id};
    }
  }
  return unless_empty({.parent_1 = own[0], .parent_2 = own[1]});
}

}  // namespace

void SetupSelection::overlay(const SetupSelection& other) {
  if (other.trainee) trainee = other.trainee;
  if (other.deck) deck = other.deck;
  if (other.friend_card) friend_card = other.friend_card;
  if (other.parents) parents = other.parents;
}

void SetupSelection::apply_to(RunCareerRequest& request) const {
  if (trainee) request.card_id = *trainee;
  if (deck) {
    request.deck_id = deck->deck_id;
    request.support_card_ids = deck->cards;
  }
  if (friend_card) {
    request.set_friend_card(*friend_card);
    // The next start would go back to the card that was chosen before.
    request.chosen_friend = friend_card;
  }
  // All five fields are written, zeros included, so that no guest or backup of an earlier choice
  // stays beside the new parents.
  if (parents) {
    request.parent_id_1 = parents->parent_1;
    request.parent_id_2 = parents->parent_2;
    request.backup_parent_id = parents->backup;
    request.rental_viewer_id = parents->guest_viewer_id;
    request.rental_trained_chara_id = parents->guest_instance_id;
  }
}

SetupSelection setup_selection_read(const DynValue& selection) {
  const DynValue& lent = selection["friend"];
  SetupSelection setup{
      .deck = deck_read(selection["deck"]),
      .friend_card = usable({quiet_int(lent["viewer_id"]), quiet_int(lent["support_card_id"])}),
      .parents = parents_read(selection["veterans"])};
  if (const i64 card_id = quiet_int(selection["trainee"]["id"]); card_id > 0) {
    setup.trainee = card_id;
  }
  return setup;
}

// The deck is present even when it has no cards, so overlaying this result replaces a deck in any
// case. The check for a usable friend card comes after the choice: a chosen_friend with a bad id
// gives no friend part, and friend_card() is not tried instead.
SetupSelection setup_of_request(const RunCareerRequest& request) {
  SetupSelection setup{
      .deck = SetupDeck{request.deck_id, request.support_card_ids},
      .friend_card = usable(request.chosen_friend.value_or(request.friend_card())),
      .parents = unless_empty({request.parent_id_1, request.parent_id_2, request.backup_parent_id,
                               request.rental_viewer_id, request.rental_trained_chara_id})};
  if (request.card_id > 0) setup.trainee = request.card_id;
  return setup;
}

// Keeps the stored order, duplicates and negative ids; a caller that needs positive ids has to
// filter them, as parents_read does.
std::vector<i64> own_veteran_instance_ids(const DynValue& veterans) {
  std::vector<i64> ids;
  for (const DynValue& veteran : veterans.items()) {
    const i64 id = quiet_int(veteran["instance_id"]);
    if (id != 0 && !veteran["_is_guest"].truthy()) ids.push_back(id);
  }
  return ids;
}

}  // namespace velmor::career
