// Account visits that carry out queued club, follow, donation and sale actions while the game
// answers late and the program is killed at random moments of the visit. By the practice game's
// ledger each queued action is carried out once (a gift at most once), and the queue ends empty.
//
//   VELMOR_SOAK_VISITS  rounds of queued actions, each one killed visit and the visits after it (2)
// and the seed and the kills of each round, as activities_soak.h says.
#include <map>

#include "core/json/json.h"
#include "e2e/soak/activities_soak.h"

namespace velmor::e2e {
namespace {

using testing::IsEmpty;

constexpr i64 kOpenClub = 7001;
// Two other members of the club, each asking it for an item; the own account has plenty.
constexpr i64 kAskingMembers[] = {410000000002, 410000000009};
constexpr int kAskedItem = 1;
constexpr int kSmallDrink = 11;
// A share of the game's answers comes late, so that a kill finds the visit part way.
constexpr int kLatePercent = 40;
constexpr double kLateSeconds = 0.3;
constexpr int kVisitsToSettle = 4;
// A follow sent again after a kill is refused, and tried twice more; an unfollow once.
constexpr int kFollowRefusalsAKill = 4;
// Each queued kind, and the deed that the game's ledger notes once for it.
constexpr std::pair<std::string_view, std::string_view> kDeedOfKind[] = {
    {"friend_follow", "trainer_followed"},
    {"friend_unfollow", "trainer_unfollowed"},
    {"club_donate", "item_donated"},
    {"item_sell", "item_sold"}};

std::map<std::string, size_t> deeds_asked(const DynArray& actions) {
  std::map<std::string, size_t> asked;
  for (const auto& [kind, deed] : kDeedOfKind) {
    asked[std::string(deed)] = std::ranges::count_if(
        actions, [&](const DynValue& queued) { return queued["kind"] == DynValue(kind); });
  }
  return asked;
}

class SocialSoak : public ActivitiesSoak {
 protected:
  SocialSoak() : ActivitiesSoak(std::nullopt, kClockRate) {}

  std::string own_slug() const { return velmor.get("/api/accounts").json["active_slug"].text(); }
  bool visiting() const {
    return velmor.get("/api/accounts/status").json["op"]["running"].truthy();
  }
  void visit() const {
    ASSERT_EQ(velmor.post("/api/accounts/visit", {{"slug", own_slug()}}).json["success"], true);
    ASSERT_TRUE(eventually([&] { return !visiting(); }, kRunSeconds));
  }
  static DynValue action(std::string_view kind, DynObject args = {}) {
    return DynObject{{"kind", kind}, {"args", std::move(args)}};
  }

  // The club with two open item requests, read back by a visit.
  void club_with_requests() const {
    game.control("account", DynObject{{"club_id", kOpenClub},
                                      {"membership", 1},
                                      {"items", DynObject{{std::to_string(kAskedItem), 100},
                                                          {std::to_string(kSmallDrink), 100}}}});
    for (const i64 member : kAskingMembers) {
      game.control(
          "account",
          DynObject{{"viewer_id", member}, {"club_id", kOpenClub}, {"item_request", kAskedItem}});
    }
  }

  // One of each kind, against what the last visit read: follow a follower, unfollow one followed
  // only, give one item to each open request of another member, sell a drink.
  DynArray round_of_actions() const {
    const DynValue state = velmor.account_state();
    const i64 own = py_int(velmor.get("/api/session").json["account"]["viewer_id"]);
    DynArray actions;
    for (const DynValue& entry : state["follow_list"]["followers"].items()) {
      if (entry["mutual"].truthy()) continue;
      actions.push_back(action("friend_follow", {{"viewer_id", entry["viewer_id"]}}));
      break;
    }
    for (const DynValue& entry : state["follow_list"]["following"].items()) {
      if (entry["mutual"].truthy()) continue;
      actions.push_back(action("friend_unfollow", {{"viewer_id", entry["viewer_id"]}}));
      break;
    }
    for (const DynValue& request : state["club"]["requests"].items()) {
      if (py_int(request["viewer_id"]) == own) continue;
      actions.push_back(action("club_donate", {{"request_id", request["request_id"]}, {"num", 1}}));
    }
    actions.push_back(action("item_sell", {{"item_id", kSmallDrink}, {"count", 1}}));
    return actions;
  }

  std::map<std::string, size_t> deeds_so_far() const {
    std::map<std::string, size_t> counts;
    for (const auto& [kind, deed] : kDeedOfKind)
      counts[std::string(deed)] = game.deeds(deed).size();
    return counts;
  }
};

TEST_F(SocialSoak, EachQueuedActionCarriedOutOnceAcrossKills) {
  const i64 rounds = from_environment("VELMOR_SOAK_VISITS", 2);
  ASSERT_TRUE(start_signed_in());
  club_with_requests();
  const web::Answer switches =
      velmor.post("/api/social/settings", {{"slug", own_slug()}, {"auto_donate", false}});
  ASSERT_EQ(switches.json["success"], true) << switches.body;

  std::map<std::string, size_t> asked;
  size_t gifts_not_given = 0;
  for (i64 round = 0; round < rounds; ++round) {
    // A fresh request from each member, and the lists as they stand.
    for (const i64 member : kAskingMembers) {
      game.control("account", DynObject{{"viewer_id", member}, {"item_request", kAskedItem}});
    }
    const DynValue read =
        velmor
            .post("/api/social/queue",
                  {{"slug", own_slug()},
                   {"actions", DynArray{action("friend_refresh"), action("club_refresh")}}})
            .json;
    ASSERT_EQ(read["success"], true) << json_dumps(read);
    ASSERT_NO_FATAL_FAILURE(visit());
    const DynArray actions = round_of_actions();
    const std::map<std::string, size_t> asked_now = deeds_asked(actions);
    for (const auto& [deed, count] : asked_now) asked[deed] += count;
    const std::map<std::string, size_t> before = deeds_so_far();

    game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                        {"times", -1},
                                        {"percent", kLatePercent},
                                        {"seconds", kLateSeconds * kClockRate}}});
    const DynValue queued =
        velmor
            .post("/api/social/queue",
                  {{"slug", own_slug()}, {"actions", actions}, {"run_now", true}})
            .json;
    ASSERT_EQ(queued["success"], true) << json_dumps(queued);
    for (i64 kill = 0; kill < soak_activity_kills(); ++kill) {
      kill_at_random_moment();
      game.plan_faults(DynArray{});
      ASSERT_TRUE(restarted());
      if (kill + 1 < soak_activity_kills()) {
        game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                            {"times", -1},
                                            {"percent", kLatePercent},
                                            {"seconds", kLateSeconds * kClockRate}}});
        ASSERT_EQ(velmor.post("/api/social/run", {{"slug", own_slug()}}).json["success"], true);
      }
    }
    ASSERT_TRUE(eventually([&] { return !visiting(); }, kRunSeconds));
    game.plan_faults(DynArray{});
    // The next visits carry out what is left, and then find nothing more to do.
    for (int visit_number = 0; visit_number < kVisitsToSettle; ++visit_number) {
      if (velmor.account_state()["social_queue"].items().empty()) break;
      ASSERT_NO_FATAL_FAILURE(visit());
    }
    EXPECT_THAT(velmor.account_state()["social_queue"].items(), IsEmpty())
        << "round " << round << ": actions still queued";
    const std::map<std::string, size_t> after = deeds_so_far();
    for (const auto& [deed, count] : asked_now) {
      const size_t done = after.at(deed) - before.at(deed);
      // A gift is stored as tried before it goes out, so a kill before the game takes it leaves
      // it ungiven, never given twice.
      if (deed == "item_donated") {
        EXPECT_LE(done, count) << "given twice in round " << round << " of seed " << soak_seed();
        gifts_not_given += count - std::min(done, count);
        continue;
      }
      EXPECT_EQ(done, count) << deed << " in round " << round << " of seed " << soak_seed();
    }
  }
  // A visit stores what it carried out when it ends, so the actions of a killed visit are sent
  // again by the next. The sale and the donations hold their own guards; a second follow or
  // unfollow the game refuses (a follow's refusal is tried again as a resync asks), and takes
  // nothing. Nothing else may be refused.
  size_t follows_refused = 0;
  std::vector<std::string> refused;
  for (const DynValue& deed : game.deeds("refused")) {
    const std::string note = py_str(deed["note"]);
    if (note == "friend_follow: that trainer is followed already" ||
        note == "friend_unfollow: the account does not follow that trainer") {
      ++follows_refused;
      continue;
    }
    refused.push_back(json_dumps(deed));
  }
  EXPECT_THAT(refused, IsEmpty()) << "refused requests";
  EXPECT_LE(follows_refused, static_cast<size_t>(kFollowRefusalsAKill * kills_));
  std::string figures;
  for (const auto& [deed, count] : asked) figures += fmt::format(" {} {}", deed, count);
  EXPECT_LE(gifts_not_given, static_cast<size_t>(kills_)) << "gifts lost without a kill";
  std::cout << fmt::format(
      "soak social seed {} rounds {} kills {} follows sent again {} gifts left ungiven by a kill "
      "{}{}\n",
      soak_seed(), rounds, kills_, follows_refused, gifts_not_given, figures);
}

}  // namespace
}  // namespace velmor::e2e
