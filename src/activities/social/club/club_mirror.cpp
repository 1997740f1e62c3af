/*
 * Carries one freshly read club over to the saved states of the other accounts. club_summary
 * indexes the listed members by viewer id, then picks the accounts that are in the index or whose
 * saved state still names this club, and passes over the rest. For each it runs
 * club_membership_view inside the store's update, on a copy of the state that replaces the
 * original once the view is complete.
 */
#include "activities/social/club/club_mirror.h"

#include <algorithm>
#include <optional>

#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Keys copied from the club as they are. The members, role and invite right are missing here
// because they differ for each account and are worked out in club_membership_view.
constexpr std::string_view kClubDetails[] = {
    "circle_id",       "name",         "comment",      "member_num",
    "join_style",      "month_point",  "month_rank",   "last_month_point",
    "last_month_rank", "invites_sent", "join_requests"};

constexpr std::string_view kMemberRoles[] = {"member", "officer", "leader"};

i64 id_or_zero(const DynValue& value) { return value.truthy() ? value_to_i64(value) : 0; }

using MemberIndex = std::vector<std::pair<i64, DynValue>>;

// Members with a role outside the three are left out, so an account listed with another role
// counts as having left. When a viewer appears twice, the later entry wins.
MemberIndex member_index(const DynValue& club) {
  MemberIndex index;
  const DynValue& members = value_get(club, "members");
  for (const DynValue& member : members.truthy() ? py_list(members) : DynArray{}) {
    const DynValue& role = value_get(member, "role");
    const bool listed = std::ranges::any_of(
        kMemberRoles, [&](std::string_view name) { return json_value_eq(role, DynValue(name)); });
    if (!listed) continue;
    const i64 viewer = id_or_zero(value_get(member, "viewer_id"));
    auto found = std::ranges::find(index, viewer, &std::pair<i64, DynValue>::first);
    if (found != index.end()) {
      found->second = member;
    } else {
      index.emplace_back(viewer, member);
    }
  }
  return index;
}

DynArray member_entries(const DynValue& club, i64 viewer_id) {
  DynArray entries;
  const DynValue& members = club["members"];
  for (const DynValue& member : members.truthy() ? py_list(members) : DynArray{}) {
    // "me" is set anew for each account, because the flag in the club view belongs to the account
    // that read it.
    DynValue entry = member.is_object() ? member : DynValue(DynObject{});
    entry.set("me", id_or_zero(member["viewer_id"]) == viewer_id);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The account's state with this club's view, or marked as having left it. Everything is read
// before anything changes, so an error leaves the state as it was.
void club_membership_view(DynValue& state, i64 club_id, const std::optional<DynValue>& member,
                          const DynValue& club, i64 viewer_id) {
  const DynValue old = state["club"];
  bool same = false;
  if (value_get(old, "in_club").truthy()) {
    // The club is compared again although club_summary did so before, because that check used an
    // earlier read of the state.
    same = id_or_zero(value_get(old, "circle_id")) == club_id;
    if (!member) {
      // An account that is missing from this club but saved in another one keeps its state; just a
      // matching club is marked as left.
      if (same) {
        state.set("club", DynObject{{"in_club", false}, {"updated_at", 0}});
        state.set("circle", DynValue());
      }
      return;
    }
  } else if (!member) {
    return;
  }
  const std::string role = value_str_or_empty((*member)["role"]);
  DynArray entries = member_entries(club, viewer_id);
  // For the same club the old view is the base, so its requests, donated_today and updated_at
  // survive. Coming from no club or another one, the view starts blank, so nothing of the former
  // club carries over.
  DynValue view = same && old.is_object() ? old
                                          : DynValue(DynObject{{"in_club", true},
                                                               {"requests", DynArray{}},
                                                               {"donated_today", 0},
                                                               {"updated_at", 0}});
  for (std::string_view detail : kClubDetails) {
    // A detail that the club lacks is skipped, which leaves the old value in a kept view.
    if (const DynValue* value = club.find(detail)) view.set(detail, *value);
  }
  view.set("in_club", true);
  view.set("role", role);
  view.set("can_invite", role == "officer" || role == "leader");
  view.set("members", std::move(entries));
  const std::string name = value_str_or_empty(value_member(club, "name"));
  state.set("club", std::move(view));
  state.set("circle", DynObject{{"id", club_id}, {"name", name}, {"role", role}});
}

}  // namespace

std::vector<std::string> club_summary(SocialStateStore& store, std::string_view visiting_slug,
                                      const DynValue& club,
                                      const std::vector<std::pair<i64, std::string>>& accounts) {
  const i64 club_id = id_or_zero(value_get(club, "circle_id"));
  const MemberIndex index = member_index(club);
  std::vector<std::string> updated;
  // An empty index must stop here: otherwise each account saved in this club would be taken for
  // one that left it.
  if (club_id == 0 || index.empty()) return updated;
  for (const auto& [viewer, slug] : accounts) {
    if (slug == visiting_slug) continue;
    std::optional<DynValue> member;
    const auto found = std::ranges::find(index, viewer, &std::pair<i64, DynValue>::first);
    if (found != index.end()) {
      member = found->second;
    } else {
      const DynValue saved = store.read(slug)["club"];
      if (!value_get(saved, "in_club").truthy() ||
          id_or_zero(value_get(saved, "circle_id")) != club_id) {
        continue;
      }
    }
    // The error is caught inside the callback and thrown again once update has returned, so it
    // does not pass through the store. The state is assigned after the last step that can fail,
    // and so is unchanged on an error.
    std::exception_ptr failure;
    store.update(slug, [&](DynValue& state) {
      try {
        DynValue changed = state;
        club_membership_view(changed, club_id, member, club, viewer);
        state = std::move(changed);
      } catch (const Error&) {
        failure = std::current_exception();
      }
    });
    if (failure) std::rethrow_exception(failure);
    updated.push_back(slug);
  }
  return updated;
}

}  // namespace velmor::activities
