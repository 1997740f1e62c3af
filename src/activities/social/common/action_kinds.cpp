/*
 * Finds the table rows that describe action kinds, and answers which items a club request may name
 * and what a club policy is called. The wider lookup tries the main table first, then the profile
 * row and last the join-request rows; the label and resend questions go through it. Rows are
 * returned as pointers into the tables, so callers don't own them.
 */
#include "activities/social/common/action_kinds.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::activities {
namespace {

// A name's place is its policy number less 1, so inserting or reordering entries renames the
// policies after it.
constexpr std::string_view kClubPolicies[] = {"Casual",
                                              "Free play",
                                              "Hardcore",
                                              "Beginners welcome",
                                              "Chatty",
                                              "Rank top 2000",
                                              "Rank top 1000",
                                              "Rank top 500",
                                              "Rank top 250",
                                              "Rank top 100",
                                              "Rank top 20",
                                              "Daily login",
                                              "Login every other day",
                                              "Active in morning",
                                              "Active at noon",
                                              "Active at night",
                                              "Active late night"};

}  // namespace

const ActionKind* action_kind_find(std::string_view kind) {
  const auto* found = std::ranges::find(kActionKinds, kind, &ActionKind::kind);
  return found == kActionKinds.end() ? nullptr : found;
}

// Null means that none of the tables has the kind; action_kind_find alone also answers null for
// the profile and join-request kinds.
const ActionKind* known_action_kind_find(std::string_view kind) {
  if (const ActionKind* row = action_kind_find(kind)) return row;
  if (kind == kProfileSetKind.kind) return &kProfileSetKind;
  const auto* found = std::ranges::find(kJoinRequestKinds, kind, &ActionKind::kind);
  return found == kJoinRequestKinds.end() ? nullptr : found;
}

bool is_join_request_kind(std::string_view kind) {
  return std::ranges::find(kJoinRequestKinds, kind, &ActionKind::kind) != kJoinRequestKinds.end();
}

// A kind that is no string, or is unknown, comes back unchanged, so there is still something to
// show.
DynValue action_label(const DynValue& kind) {
  if (!kind.is_string()) return kind;
  const ActionKind* row = known_action_kind_find(*kind.as_string());
  return row ? DynValue(std::string(row->label)) : kind;
}

std::string action_label_text(const DynValue& kind) { return py_str(action_label(kind)); }

bool action_kind_resent(const DynValue& kind) {
  if (!kind.is_string()) return false;
  const ActionKind* row = known_action_kind_find(*kind.as_string());
  // An unknown kind counts as not resent.
  return row && row->resent;
}

bool club_item_requestable(i64 item_id) {
  constexpr i64 kSingles[] = {1, 4, 7, 10, 13, 179};
  if (std::ranges::find(kSingles, item_id) != std::end(kSingles)) return true;
  // Both ends of each range belong to it: 69 and 92 pass, 68 and 93 do not.
  return (item_id >= 69 && item_id <= 92) || (item_id >= 101 && item_id <= 106) ||
         (item_id >= 175 && item_id <= 177);
}

std::optional<std::string_view> club_policy_name(i64 policy) {
  // Policies count from 1: 1 is "Casual" and 17 "Active late night", while 0 and 18 have no name.
  if (policy < 1 || policy > static_cast<i64>(std::size(kClubPolicies))) return std::nullopt;
  return kClubPolicies[policy - 1];
}

}  // namespace velmor::activities
