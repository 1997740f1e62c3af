/*
 * Turns the selection saved in a preset into a start request, checking it in the order preset,
 * selection, trainee, deck and character clash, so the first problem found is the one reported.
 * The values come from a saved file and may have any shape: an unreadable id becomes 0 and
 * unusable list entries are dropped. Only a missing trainee or deck, or a clash, then refuses the
 * start; parents and friend may stay 0.
 */
#include "control/schedule/preset_run_request.h"

#include <fmt/format.h>

#include "career/start/start_rules.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

using Answer = schedule::Answer<career::RunCareerRequest>;

// A member that cannot be read as a whole number counts as none.
i64 id_of(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

std::vector<i64> deck_card_ids(const DynValue& deck) {
  std::vector<i64> ids;
  if (!deck["cards"].is_array()) return ids;
  for (const DynValue& card : *deck["cards"].as_array()) {
    if (!card.is_object()) continue;
    // An id of 0 is left out, so a deck of nothing but unreadable cards comes back empty and is
    // refused by the caller.
    if (const i64 id = id_of(card["id"])) ids.push_back(id);
  }
  return ids;
}

std::vector<i64> own_veteran_ids(const DynValue& veterans) {
  std::vector<i64> ids;
  if (!veterans.is_array()) return ids;
  for (const DynValue& veteran : *veterans.as_array()) {
    // Guests are skipped because a borrowed parent goes into the rental fields, not the own parent
    // ones.
    if (!veteran.is_object() || veteran["_is_guest"].truthy()) continue;
    if (const i64 id = id_of(veteran["instance_id"])) ids.push_back(id);
  }
  return ids;
}

std::vector<DynValue> guest_parents(const DynValue& guests) {
  std::vector<DynValue> kept;
  if (!guests.is_array()) return kept;
  for (const DynValue& guest : *guests.as_array()) {
    if (guest.is_object() && id_of(guest["instance_id"]) != 0) kept.push_back(guest);
  }
  return kept;
}

// The parents, the borrowed parent and the friend of the selection.
void lineage_fill(career::RunCareerRequest& request, const DynValue& selection) {
  const std::vector<i64> own = own_veteran_ids(selection["veterans"]);
  request.parent_id_1 = own.size() > 0 ? own[0] : 0;
  request.parent_id_2 = own.size() > 1 ? own[1] : 0;
  const DynValue& friend_card = selection["friend"];
  request.friend_viewer_id = id_of(friend_card["viewer_id"]);
  request.friend_card_id = id_of(friend_card["support_card_id"]);
  const std::vector<DynValue> guests = guest_parents(selection["guestParents"]);
  if (guests.empty()) return;
  request.rental_viewer_id = id_of(guests[0]["viewer_id"]);
  request.rental_trained_chara_id = id_of(guests[0]["instance_id"]);
  // A borrowed parent takes the second place, and the own veteran there becomes the backup. Own
  // veterans 11 and 22 with a guest give parent_id_1 = 11, parent_id_2 = 0 and backup_parent_id =
  // 22. The backup must be copied before the 0 is written. Guests after the first are ignored.
  request.backup_parent_id = request.parent_id_2;
  request.parent_id_2 = 0;
}

}  // namespace

Answer preset_run_request(const roster::PresetStore& presets, const data::GameDataLookup& lookup,
                          std::string_view name, i64 scenario_id) {
  const std::string stripped(py_strip(name));
  const std::optional<DynValue> preset = attempt([&] { return presets.file_load(stripped); });
  if (!preset) return Answer::failed(fmt::format("no preset named {}", py_str_repr(stripped)));
  const DynValue& shown = (*preset)["name"];
  // The name inside the preset is preferred to the one asked for, and the same choice goes into
  // the request below.
  const std::string label = py_str_repr(shown.truthy() ? py_str(shown) : stripped);

  const DynValue& selection = (*preset)["selection"];
  if (!selection.truthy()) {
    return Answer::failed(
        fmt::format("preset {} has no saved selection - save one into it from Setup first", label));
  }
  career::RunCareerRequest request;
  request.card_id = id_of(selection["trainee"]["id"]);
  if (request.card_id == 0) {
    return Answer::failed(fmt::format("preset {}: its selection has no trainee", label));
  }
  const DynValue& deck = selection["deck"];
  request.deck_id = id_of(deck["id"]);
  request.support_card_ids = deck_card_ids(deck);
  if (request.deck_id == 0 || request.support_card_ids.empty()) {
    return Answer::failed(fmt::format("preset {}: its selection has no deck", label));
  }
  const std::optional<std::string> card =
      attempt([&] {
        // The check has its own "no clash" answer, an empty optional. An error thrown inside it is
        // folded into that same answer, so a failed lookup does not block the start.
        return career::setup_own_character_card(lookup, selection);
      }).value_or(std::nullopt);
  if (card) {
    return Answer::failed(
        fmt::format("preset {}: its deck uses a {} support card while training {} (same "
                    "character) - the game rejects that start",
                    label, *card, *card));
  }
  lineage_fill(request, selection);
  request.preset_name = shown.truthy() ? py_str(shown) : stripped;
  request.scenario_id = scenario_id;
  return Answer::ok(std::move(request));
}

}  // namespace velmor::control
