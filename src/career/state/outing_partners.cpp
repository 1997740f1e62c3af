/*
 * Answers questions about an outing's select_id from constant tables: the partner's display name,
 * whether the partner belongs to the team card, and how many outings a career allows.
 */
#include "career/state/outing_partners.h"

#include <algorithm>

namespace velmor::career {
namespace {

struct OutingPartner {
  i64 id;  // also answers to this id on top of `kPalSelectBase`
  std::string_view name;
};

constexpr OutingPartner kPartners[] = {
    {1, "Tazuna Hayakawa"},
    {2, "Director Akikawa"},
    {3, "Etsuko Otonashi"},
    {4, "Trainer Kiryuin"},
    {5, "Sasami Anshinzawa"},
    {6, "Riko Kashimoto"},
    {7, "Light Hello"},
    {8, "Mei Suruga"},
    {9, "Tsurugi"},
    {1001, "Special Week (Team Sirius)"},
    {1002, "Silence Suzuka (Team Sirius)"},
    {1013, "Mejiro McQueen (Team Sirius)"},
    {1016, "Narita Brian (Team Sirius)"},
    {1030, "Rice Shower (Team Sirius)"},
    {1035, "Winning Ticket (Team Sirius)"},
};

constexpr i64 kTeamLeader = 1001;

}  // namespace

std::optional<std::string_view> outing_partner_name(i64 select_id) {
  // Both 3 and 9003 give "Etsuko Otonashi". An id that fits neither form gives nothing.
  for (const OutingPartner& partner : kPartners) {
    if (select_id == partner.id || select_id == partner.id + kPalSelectBase) return partner.name;
  }
  return std::nullopt;
}

bool is_team_member(i64 select_id) {
  return std::ranges::find(kTeamMembers, select_id) != std::end(kTeamMembers);
}

i64 outing_limit(i64 select_id) {
  // The leader is also in `kTeamMembers`, so this test must come first, or 1001 would get 1
  // instead of 2. An id outside the team, even an unknown one, gets `kPalStoryLength`.
  if (select_id == kTeamLeader) return 2;
  return is_team_member(select_id) ? 1 : kPalStoryLength;
}

}  // namespace velmor::career
