// The social actions that the dashboard can queue for an account: one table of their kinds, main
// arguments and labels, which the queue's checks, the action runner and the results all read.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ActionKind {
  std::string_view kind;
  std::string_view main_key;  // Empty for a kind without one.
  std::string_view label;
  // Whether a busy answer (208) keeps the action queued for one more try: sending it again can
  // never spend or change anything twice.
  bool resent;
};

inline constexpr std::array<ActionKind, 29> kActionKinds{{
    {"club_refresh", "", "Refresh the club", false},
    {"profile_refresh", "", "Change the trainer profile", true},
    {"club_invite", "viewer_id", "Invite to the club", true},
    {"club_cancel_invite", "viewer_id", "Withdraw a club invite", true},
    {"club_kick", "viewer_id", "Remove from the club", true},
    {"club_promote", "viewer_id", "Make an officer", true},
    {"club_demote", "viewer_id", "Remove officer", true},
    {"club_make_leader", "viewer_id", "Hand over leadership", true},
    {"club_accept_invite", "circle_id", "Accept a club invite", true},
    {"club_join", "circle_id", "Ask to join a club", true},
    {"club_create", "", "Found a club", false},
    {"club_edit", "", "Edit the club", false},
    {"club_donate", "request_id", "Donate to a request", false},
    {"club_request_item", "item_id", "Request an item", false},
    {"friend_refresh", "", "Refresh the follow list", false},
    {"friend_follow", "viewer_id", "Follow", true},
    {"friend_unfollow", "viewer_id", "Unfollow", true},
    {"friend_remove_follower", "viewer_id", "Remove a follower", true},
    {"friend_cleanup", "", "Clean up the follow list", false},
    {"team_autoselect", "", "Auto-select the Team Trials team", true},
    {"item_sell", "item_id", "Sell for Monies", false},
    {"inventory_refresh", "", "Refresh the inventory", false},
    {"card_limit_break", "support_card_id", "Limit break a card", false},
    {"card_level", "support_card_id", "Level up a card", false},
    {"card_upgrade", "support_card_id", "Limit break + level up", false},
    {"card_upgrade_all", "", "Uncap + level up all cards", true},
    {"deck_save", "", "Save a deck", true},
    {"deck_auto", "", "Auto-select a deck", true},
    {"voucher_redeem", "exchange_id", "Redeem a trainee voucher", false},
}};

// Kinds outside the table: the profile changes, which the queue runner plays itself, and the three
// join-request kinds, which a stored queue may hold but nothing can queue.
inline constexpr ActionKind kProfileSetKind{"profile_set", "", "Set the trainer profile", true};
inline constexpr std::array<ActionKind, 3> kJoinRequestKinds{{
    {"club_requests_check", "", "Check join requests", false},
    {"club_request_accept", "", "Accept join request", false},
    {"club_request_deny", "", "Decline join request", false},
}};

// A row of the table, matched on the whole text.
const ActionKind* action_kind_find(std::string_view kind);
// The table's rows, the profile change and the join-request kinds.
const ActionKind* known_action_kind_find(std::string_view kind);
bool is_join_request_kind(std::string_view kind);

// The label of a result: a known kind's, a text's own text, a copy of any other value.
DynValue action_label(const DynValue& kind);
// The label as a log line shows it.
std::string action_label_text(const DynValue& kind);

// Whether a busy answer keeps an action of this kind for one more try.
bool action_kind_resent(const DynValue& kind);

// The items a club member may ask the club for.
bool club_item_requestable(i64 item_id);

// A club's playstyle, by policy number 1 to 17; nothing for any other number.
std::optional<std::string_view> club_policy_name(i64 policy);

}  // namespace velmor::activities
