/*
 * Shapes game replies and saved accounts into the records that the social code keeps. The club
 * view is built from a page the caller passes in. The follow lists are built by joining each
 * friend entry to its player's info and sorting it by state into one list or both; the finished
 * lists are stored in the context, so later calls in the visit send nothing. The account pairs are
 * read from the saved accounts alone.
 */
#include "activities/social/club/follow_lists.h"

#include <algorithm>
#include <map>

#include "activities/social/club/club_readers.h"
#include "activities/social/common/social_values.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Friend states of the game's follow list.
constexpr i64 kFollowing = 1;
constexpr i64 kFollower = 2;
constexpr i64 kMutual = 3;

std::string_view role_name(i64 role) {
  switch (role) {
    case 1: return "member";
    case 2: return "officer";
    case 3: return "leader";
    default: return "none";
  }
}

// An empty optional becomes a null value, so the key is present in the record either way.
DynValue optional_value(const auto& value) { return value ? DynValue(*value) : DynValue(); }

DynValue join_requests_json(const DynValue& page) {
  DynArray requests;
  for (const JoinRequest& request : club_join_requests(page)) {
    requests.push_back(DynObject{{"viewer_id", request.viewer_id},
                                 {"asked_at", request.update_time},
                                 {"name", optional_value(request.name)},
                                 {"fans", optional_value(request.fan)},
                                 {"last_login", request.last_login_time},
                                 {"rank_score", optional_value(request.rank_score)},
                                 {"comment", request.comment}});
  }
  return requests;
}

DynArray listed(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

std::map<i64, DynValue> player_infos(const DynValue& data) {
  std::map<i64, DynValue> infos;
  // The order decides for a player found in both lists: the entry from user_info_summary_list is
  // read later and replaces the other.
  for (std::string_view list : {"follower_info_summary_list", "user_info_summary_list"}) {
    for (const DynValue& info : listed(value_get(data, list))) {
      if (info.is_object() && info["viewer_id"].truthy()) {
        infos[value_to_i64(info["viewer_id"])] = info;
      }
    }
  }
  return infos;
}

}  // namespace

DynValue club_info_parse(double now, i64 role, const std::optional<DynValue>& page) {
  i64 member_num = 0;
  i64 join_style = 0;
  DynValue requests = DynArray{};
  if (page) {
    requests = join_requests_json(*page);
    // A circle_info that is no object is replaced by null, so that the reads below find no values
    // and take their fallbacks.
    const DynValue& info =
        (*page)["circle_info"].is_object() ? (*page)["circle_info"] : DynValue::null();
    if (page->is_object()) {
      const auto count = opt_int_read(info["member_num"]);
      // A readable member_num wins, even 0; otherwise the members listed on the page are counted,
      // and without such a list the number is 0.
      member_num = count ? *count
                         : ((*page)["circle_user_array"].is_array()
                                ? static_cast<i64>((*page)["circle_user_array"].size())
                                : 0);
      join_style = opt_int_read(info["join_style"]).value_or(0);
    }
  }
  // Managing needs both the role and a page: a leader whose page is absent still shows as
  // "leader", but with can_manage false.
  return DynObject{{"checked_at", now},
                   {"role", role_name(role)},
                   {"can_manage", (role == 2 || role == 3) && page.has_value()},
                   {"member_num", member_num},
                   {"join_style_id", join_style},
                   {"requests", std::move(requests)}};
}

DynValue follow_lists_read(SocialVisitContext& context) {
  if (context.follow_list) return *context.follow_list;
  const DynValue reply = context.api.follow_list_load();
  const double now = context.host.now();
  // A reply without data counts as an empty one: both lists come out empty, and that result is
  // kept for the visit as well.
  const DynValue data =
      reply.is_object() && reply["data"].truthy() ? reply["data"] : DynValue(DynObject{});
  const std::map<i64, DynValue> infos = player_infos(data);
  DynArray followers;
  DynArray following;
  for (const DynValue& friend_entry : listed(value_get(data, "friend_list"))) {
    if (!friend_entry.is_object()) continue;
    const i64 id = value_to_i64_or_zero(friend_entry["friend_viewer_id"]);
    if (!friend_entry["state"].truthy()) continue;
    const i64 state = value_to_i64(friend_entry["state"]);
    // State 1 goes to the following list, 2 to the followers and 3 to both; an entry with another
    // state or without an id is dropped.
    if (state < kFollowing || state > kMutual || id == 0) continue;
    const auto info = infos.find(id);
    // A player without an info entry is still listed, with an empty name and 0 fans.
    const DynValue player =
        info != infos.end() && info->second.truthy() ? info->second : DynValue(DynObject{});
    DynValue record = DynObject{{"viewer_id", id},
                                {"name", value_str_or_empty(player["name"])},
                                {"last_login", game_time_seconds(player["last_login_time"])},
                                {"mutual", state == kMutual},
                                {"fans", value_to_i64_or_zero(player["fan"])}};
    if (state == kFollower || state == kMutual) {
      // A mutual entry needs two records, as "since" is follower_time in one list and follow_time
      // in the other. The copy is made first because `record` is moved away below.
      DynValue follower = record;
      follower.set("since", game_time_seconds(friend_entry["follower_time"]));
      followers.push_back(std::move(follower));
    }
    if (state == kFollowing || state == kMutual) {
      record.set("since", game_time_seconds(friend_entry["follow_time"]));
      following.push_back(std::move(record));
    }
  }
  // The game's total is preferred and may differ from the number of followers listed; the count of
  // the list serves when the total is absent or 0.
  const i64 follower_num = data["follower_num"].truthy() ? value_to_i64(data["follower_num"])
                                                         : static_cast<i64>(followers.size());
  // Both sizes have to be read before the lists are moved into the result.
  const i64 following_num = static_cast<i64>(following.size());
  DynValue lists = DynObject{{"followers", std::move(followers)},
                             {"following", std::move(following)},
                             {"follower_num", follower_num},
                             {"following_num", following_num},
                             {"updated_at", now}};
  context.follow_list = lists;
  return lists;
}

std::vector<std::pair<i64, std::string>> saved_account_slugs(const DynValue& accounts) {
  std::vector<std::pair<i64, std::string>> pairs;
  for (const DynValue& account : accounts.items()) {
    if (!account.is_object()) continue;
    // An account whose id cannot be read is skipped by the check below, and the others are still
    // listed.
    const auto viewer = attempt([&] {
      const DynValue& id = value_get(account["backend_config"], "viewer_id");
      return id.truthy() ? value_to_i64(id) : 0;
    });
    if (!viewer || *viewer == 0 || !account["slug"].truthy()) continue;
    const std::string slug = py_str(account["slug"]);
    auto listed_pair = std::ranges::find(pairs, *viewer, &std::pair<i64, std::string>::first);
    if (listed_pair != pairs.end()) {
      // The pair keeps its first place and takes the later slug: (7, a), (8, b), (7, c) give (7,
      // c), (8, b).
      listed_pair->second = slug;
    } else {
      pairs.emplace_back(*viewer, slug);
    }
  }
  return pairs;
}

}  // namespace velmor::activities
