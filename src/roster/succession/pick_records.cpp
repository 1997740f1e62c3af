/*
 * Holds the small rules that the parent picks share: the pick that leaves the choice to the Setup,
 * the affinity texts and the tidying of veteran lists. A partner list is filtered first, then
 * sorted and stripped of repeats, so that a search can walk it from the front and stop at the
 * first match.
 */
#include "roster/succession/pick_records.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

constexpr i64 kDoubleCircleFrom = 151;
constexpr i64 kCircleFrom = 51;

}  // namespace

SuccessionPick setup_parents_pick(LoopingMode mode, std::string reason) {
  // The parents keep their default, SetupParents, and the count of tests stays 0.
  return {.reason = std::move(reason), .mode = mode, .used = mode};
}

std::string_view affinity_mark(i64 points) {
  if (points >= kDoubleCircleFrom) return "◎";
  if (points >= kCircleFrom) return "○";
  return "△";
}

std::string affinity_text(std::optional<i64> points) {
  if (!points) return "affinity unknown";
  return fmt::format("affinity {} {}", *points, affinity_mark(*points));
}

i64 veteran_chara(const VeteranCard& veteran) { return data::chara_id_of_card(veteran.card_id); }

void newest_first_unique(std::vector<VeteranCard>& veterans) {
  // The sort puts equal ids side by side, which unique needs. Being stable, it leaves the earliest
  // entry of each id in front, and that one stays.
  std::ranges::stable_sort(veterans, std::greater{}, &VeteranCard::id);
  const auto [first, last] = std::ranges::unique(veterans, {}, &VeteranCard::id);
  veterans.erase(first, last);
}

std::vector<VeteranCard> fixed_partner_list(const std::vector<VeteranCard>& allowed, i64 card_id,
                                            i64 fixed_chara, i64 fixed_id) {
  const i64 trainee_chara = data::chara_id_of_card(card_id);
  std::vector<VeteranCard> partners;
  for (const VeteranCard& veteran : allowed) {
    const i64 chara = veteran_chara(veteran);
    if (veteran.id > 0 && veteran.id != fixed_id && veteran.card_id > 0 && chara != trainee_chara &&
        chara != fixed_chara) {
      partners.push_back(veteran);
    }
  }
  newest_first_unique(partners);
  return partners;
}

}  // namespace velmor::roster
