#include "engines/models/setup_fit.h"

#include <algorithm>

namespace velmor::engines {
namespace {

constexpr size_t kDeckSize = 6;
constexpr size_t kCoreCards = 5;
constexpr int kCoreFit = 5;
constexpr int kWholeFit = 6;

// An integer in the signed range; floats and larger values are not.
std::optional<i64> whole_number(const DynValue* value) {
  if (!value || !value->is_int()) return std::nullopt;
  return value->as_int();
}

}  // namespace

std::vector<DeckEntry> deck_entries(const DynArray& support_cards) {
  std::vector<DeckEntry> entries;
  for (const DynValue& element : support_cards) {
    if (!element.is_object()) continue;
    const auto card = whole_number(element.find("support_card_id"));
    if (!card || *card <= 0) continue;
    entries.push_back({whole_number(element.find("position")).value_or(0), *card});
  }
  return entries;
}

std::optional<int> setup_fit(const DynArray& setups, const TraineeKey& trainee) {
  if (setups.empty() || !setups.front().is_object()) return std::nullopt;
  const DynValue& setup = setups.front();
  if (whole_number(setup.find("trainee")) != trainee.card_id) return std::nullopt;
  const DynValue* deck = setup.find("deck");
  if (!deck || !deck->is_array()) return std::nullopt;
  std::vector<i64> cards;
  for (const DynValue& card : deck->items()) {
    if (const auto id = whole_number(&card)) cards.push_back(*id);
  }
  if (cards.size() != kDeckSize) return std::nullopt;

  std::vector<i64> left = trainee.deck;
  for (size_t index = 0; index < kCoreCards; ++index) {
    const auto found = std::find(left.begin(), left.end(), cards[index]);
    if (found == left.end()) return std::nullopt;
    left.erase(found);
  }
  const bool has_sixth = std::find(left.begin(), left.end(), cards[kCoreCards]) != left.end();
  return has_sixth ? kWholeFit : kCoreFit;
}

}  // namespace velmor::engines
