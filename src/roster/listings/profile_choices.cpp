/*
 * Works out from an account's saved state which trainees and support cards its profile may show,
 * and checks a queued profile edit against that. The check for a trainee or a support card uses
 * the same lists that the public functions return, so what is offered and what is accepted agree.
 * Ids pass through one helper that turns unusable values into 0, and the lists leave 0 out.
 */
#include "roster/listings/profile_choices.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/whole_number.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

// Below these stars every trainee wears the common outfit.
constexpr i64 kOwnOutfitStars = 3;
constexpr i64 kCommonDressId = 101;

// 0 for anything but a positive whole number.
i64 id_of(const DynValue& value) { return std::max<i64>(whole_number_of(value).value_or(0), 0); }

bool owns_veteran(const DynValue& state, i64 id) {
  return std::ranges::any_of(state["veterans"].items(), [&](const DynValue& veteran) {
    const i64 instance_id = id_of(veteran["instance_id"]);
    // trained_chara_id is looked at only when instance_id gives no usable id, so a veteran with
    // both is known by its instance_id alone.
    return (instance_id != 0 ? instance_id : id_of(veteran["trained_chara_id"])) == id;
  });
}

bool can_show_trainee(const DynValue& state, i64 card_id) {
  return std::ranges::count(main_trainee_choices(state), card_id, &MainChoice::card_id) > 0;
}

}  // namespace

std::vector<MainChoice> main_trainee_choices(const DynValue& state) {
  std::vector<MainChoice> choices;
  for (const DynValue& trainee : state["trainees"].items()) {
    const i64 card_id = id_of(trainee["card_id"]);
    const bool own_outfit = trainee["rarity"].as_int() >= kOwnOutfitStars;
    // A remainder of 1 marks the first card of a character. From three stars on a trainee wears
    // its own outfit and is listed only for that first card; below that any card will do, since
    // the common outfit is shown.
    const bool first_card = card_id % data::kCardsPerChara == 1;
    if (card_id == 0 || (own_outfit && !first_card)) continue;
    choices.push_back({.card_id = card_id,
                       .chara_id = data::chara_id_of_card(card_id),
                       .dress_id = own_outfit ? card_id : kCommonDressId});
  }
  return choices;
}

std::vector<i64> owned_support_card_ids(const DynValue& state) {
  std::vector<i64> ids;
  for (const DynValue& card : state["support_cards"].items()) {
    // Leaving 0 out means that an edit whose card id cannot be read, and so becomes 0, is never
    // found among the owned cards.
    if (const i64 id = id_of(card["support_card_id"])) ids.push_back(id);
  }
  return ids;
}

std::optional<std::string_view> profile_edit_owned_check(const DynValue& state,
                                                         const DynValue& action) {
  // Only the three fields below are checked. Any other field of a "profile_set" passes, as do
  // actions of another kind.
  if (action["kind"].text() != "profile_set") return std::nullopt;
  const DynValue& args = action["args"];
  const std::string& field = args["field"].text();
  if (field == "parent" && !owns_veteran(state, id_of(args["trained_chara_id"]))) {
    return "that veteran is not one of this account's own (by its last sign-in)";
  }
  if (field == "main" && !can_show_trainee(state, id_of(args["card_id"]))) {
    return "that trainee is not one this account owns in an outfit the game call can show (by its "
           "last sign-in)";
  }
  if (field == "support_card" &&
      !contains(owned_support_card_ids(state), id_of(args["support_card_id"]))) {
    return "this account does not own that support card (by its last sign-in)";
  }
  return std::nullopt;
}

std::string field_label(std::string_view field) {
  // Other names only lose their underscores: "support_card" becomes "support card".
  return field == "viewer_id" ? "UID" : replace_all(field, "_", " ");
}

}  // namespace velmor::roster
