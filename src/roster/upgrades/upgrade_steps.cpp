/*
 * Converts both kinds of upgrade step to and from the JSON of the state file, and holds the piece
 * prices of the stars. Reading is stricter for star-ups, whose levels and price must agree with
 * the table here, than for Potential Levels, whose numbers need only be readable. The same table
 * answers whether a trainee can have her next star, with a text for the user when she cannot.
 */
#include "roster/upgrades/upgrade_steps.h"

#include <fmt/core.h>

#include <array>

#include "core/value/lenient.h"
#include "core/value/whole_number.h"

namespace velmor::roster {
namespace {

// For the star after these.
std::optional<i64> star_up_piece_cost(i64 stars) {
  constexpr std::array<i64, kMostStars - 1> kCosts{50, 100, 200, 300};
  // The array starts at 1 star: going from 1 to 2 takes 50 pieces and from 4 to 5 takes 300. Other
  // star counts have no price, and the test keeps them from indexing outside the array.
  if (stars < 1 || stars >= kMostStars) return std::nullopt;
  return kCosts[stars - 1];
}

ItemCounts step_items_read(const DynValue& pairs) {
  ItemCounts items;
  for (const DynValue& pair : pairs.items()) {
    const auto id = pair[0].as_int();
    const auto count = pair[1].as_int();
    // An id that occurs twice has its counts added up, held at the limit of the type instead of
    // overflowing.
    if (id && count) items[*id] = saturating_add(items[*id], *count);
  }
  return items;
}

}  // namespace

DynArray potential_steps_json(const std::vector<PotentialStep>& steps) {
  DynArray list;
  for (const PotentialStep& step : steps) {
    DynArray items;
    for (const auto& [id, count] : step.items) items.push_back(DynArray{id, count});
    list.push_back(DynObject{{"card_id", step.card_id},
                             {"from", step.from},
                             {"to", step.to},
                             {"items", std::move(items)},
                             {"money", step.money}});
  }
  return list;
}

DynArray star_up_steps_json(const std::vector<StarUpStep>& steps) {
  DynArray list;
  // The names bind by position, so they must follow the order of the fields in `StarUpStep`.
  for (const auto& [card_id, from, to, pieces] : steps) {
    list.push_back(DynObject{{"card_id", card_id}, {"from", from}, {"to", to}, {"pieces", pieces}});
  }
  return list;
}

std::vector<PotentialStep> potential_steps_read(const DynValue& steps) {
  std::vector<PotentialStep> usable;
  for (const DynValue& step : steps.items()) {
    const auto card_id = step["card_id"].as_int();
    const auto from = step["from"].as_int();
    const auto to = step["to"].as_int();
    const auto money = step["money"].as_int();
    // A step that lacks one of these numbers is dropped whole, whereas an unreadable item pair is
    // dropped alone.
    if (card_id && from && to && money) {
      usable.push_back({*card_id, *from, *to, step_items_read(step["items"]), *money});
    }
  }
  return usable;
}

std::vector<StarUpStep> star_up_steps_read(const DynValue& steps) {
  std::vector<StarUpStep> usable;
  for (const DynValue& step : steps.items()) {
    const auto card_id = whole_number_of(step["card_id"]);
    // An unreadable count becomes 0, which has no price, so the step is dropped below.
    const i64 from = whole_number_of(step["from"]).value_or(0);
    const auto cost = star_up_piece_cost(from);
    // A step from 2 stars is kept only with "to" 3 and "pieces" 100. `cost` is tested first, as
    // otherwise two absent numbers would compare equal.
    if (card_id && cost && whole_number_of(step["to"]) == from + 1 &&
        whole_number_of(step["pieces"]) == cost) {
      usable.push_back({*card_id, from, from + 1, *cost});
    }
  }
  return usable;
}

std::variant<i64, std::string> star_up_need(i64 stars, std::optional<i64> pieces) {
  // Comes before the price lookup, which has no answer for 5 stars either and would report them as
  // unknown.
  if (stars >= kMostStars) return "At the most stars";
  const auto need = star_up_piece_cost(stars);
  if (!need) return "Its stars are not known - press Refresh";
  if (!pieces) return fmt::format("Needs {} pieces (pieces not read yet - press Refresh)", *need);
  // Holding exactly the price is enough. With 3 stars and 150 pieces the answer is "Needs 200
  // pieces (150 held)".
  if (*pieces < *need) return fmt::format("Needs {} pieces ({} held)", *need, *pieces);
  return *need;
}

}  // namespace velmor::roster
