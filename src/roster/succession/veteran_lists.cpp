/*
 * Boils the game's veteran records down to pairs of id and card, and turns a set of ids into a
 * short text that can be compared. A number that cannot be converted becomes 0 and then fails the
 * same test as a real 0, so such a record is left out.
 */
#include "roster/succession/veteran_lists.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/crypto/crypto.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

// A trained character lent by another player.
constexpr i64 kBorrowedUseType = 1;

i64 int_or_zero(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

}  // namespace

std::vector<VeteranCard> own_veteran_pairs(const DynArray& veterans) {
  std::vector<VeteranCard> cards;
  for (const DynValue& veteran : veterans) {
    // A use_type that cannot be converted does not equal 1, so that record counts as an own one.
    const auto use_type = attempt([&] { return py_int_or_zero(veteran["use_type"]); });
    if (use_type == kBorrowedUseType) continue;
    const VeteranCard card{.id = int_or_zero(veteran["trained_chara_id"]),
                           .card_id = int_or_zero(veteran["card_id"])};
    if (card.id > 0 && card.card_id > 0 &&
        std::ranges::find(cards, card.id, &VeteranCard::id) == cards.end()) {
      cards.push_back(card);
    }
  }
  return cards;
}

std::string veteran_set_digest(std::span<const i64> ids) {
  std::vector<i64> sorted(ids.begin(), ids.end());
  std::ranges::sort(sorted);
  std::string bytes;
  // Each id gives eight bytes, the lowest first: 258 gives 02 01 and six zeros. The fixed width
  // keeps neighbouring ids from running together.
  for (const i64 id : sorted) {
    auto bits = static_cast<u64>(id);
    for (int byte = 0; byte < 8; ++byte, bits >>= 8)
      bytes.push_back(static_cast<char>(bits & 0xff));
  }
  return fmt::format("{:016x}", fnv1a_64(bytes));
}

}  // namespace velmor::roster
