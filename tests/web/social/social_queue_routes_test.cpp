/*
 * Tests the social queue and settings routes on a practice account. Actions posted to the queue
 * are checked, may replace entries already waiting, and are stored under social_queue in the
 * account's state. The tests read that state back, or write it directly to set up a full queue.
 * The callbacks given to the routes are stubs that report nothing running and count the visits
 * asked for.
 */
#include "activities/support/practice_dailies.h"
#include "core/json/json.h"
#include "web/social/social_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

class SocialQueueRoutes : public activities::PracticeDailies {
 protected:
  SocialQueueRoutes() {
    add_social_routes(client.table,
                      {.store = accounts.store,
                       .states = accounts.states,
                       .settings = settings,
                       .clock = clock,
                       .feed = feed,
                       .catalog = catalog,
                       .base_folder = data.folder.path(),
                       .work_status =
                           [] {
                             return DynValue(DynObject{{"running", false}});
                           },
                       .run_holds_session = [] { return false; },
                       .upgrade_when =
                           [](const std::string&) {
                             // With this answer, an upgrade is always due at the next visit.
                             return control::QueuedWhen{"next_visit", "at its next visit"};
                           },
                       .visit_accounts_now = [this](const DynArray&) -> DynValue {
                         // Counts the request without visiting anything, so a test can tell how
                         // often the queue was really started.
                         ++visits;
                         return DynObject{{"success", true}};
                       },
                       .master_mdb_path = [] { return std::optional<Path>(); }});
  }
  DynValue queue(DynArray actions) {
    return client.post("/api/social/queue", {{"slug", slug()}, {"actions", std::move(actions)}})
        .json;
  }
  // Writes the entries straight into the account's state, past the route and its checks, which is
  // how a test fills the queue to its cap.
  void stored_queue(DynArray entries) {
    accounts.states.account_state_update(
        slug(), [&](DynValue& state) { state.set("social_queue", entries); });
  }
  // The form of an entry as it is stored, with id and time. What a client posts, as in bio()
  // below, has just kind and args.
  static DynObject entry(std::string id, std::string_view kind, DynObject args = {}) {
    return {{"id", std::move(id)}, {"kind", kind}, {"args", std::move(args)}, {"at", 1.0}};
  }
  static DynObject bio(std::string_view text) {
    return {{"kind", "profile_set"}, {"args", DynObject{{"field", "bio"}, {"comment", text}}}};
  }
  std::vector<std::string> queued_kinds() {
    std::vector<std::string> kinds;
    // The local keeps the state alive for the whole loop; a temporary inside the range expression
    // could be gone before the first pass.
    const DynValue stored = state();
    for (const DynValue& queued : stored["social_queue"].items()) {
      kinds.push_back(queued["kind"].text());
    }
    return kinds;
  }

  int visits = 0;
  activities::RecentFeed feed;
  activities::GameCatalog catalog;
  RouteClient client;
};

// Dropping the entries that a new profile choice replaces and appending it is one change of the
// state file, so an append refused at the cap keeps what it would have replaced.
TEST_F(SocialQueueRoutes, AnAppendRefusedAtTheCapLosesNothingThatItWouldReplace) {
  DynArray full;
  // 299 refreshes with different names, plus the bio below, make exactly the 300 that the cap
  // allows.
  for (int i = 0; i < 299; ++i) {
    full.push_back(
        entry("f" + std::to_string(i), "inventory_refresh", {{"name", "n" + std::to_string(i)}}));
  }
  full.push_back(entry("bio1", "profile_set", {{"field", "bio"}, {"comment", "old"}}));
  stored_queue(full);

  // The first action would replace the bio and keep the count at 300, but the second would make it
  // 301. The whole post is refused, and the stored queue must be unchanged, with the bio still in
  // it.
  const DynValue refused =
      queue({DynObject{{"kind", "profile_refresh"}}, DynObject{{"kind", "friend_refresh"}}});
  EXPECT_EQ(refused["detail"], "at most 300 actions can wait on one account");
  EXPECT_EQ(state()["social_queue"], DynValue(full));

  // Alone, the same action fits: one entry goes and one comes, so the count stays at 300.
  const DynValue taken = queue({DynObject{{"kind", "profile_refresh"}}});
  ASSERT_EQ(taken["success"], true) << json_dumps(taken);
  EXPECT_EQ(taken["queue"].size(), 300u);
  EXPECT_EQ(queued_kinds().back(), "profile_refresh");
  EXPECT_EQ(std::ranges::count(queued_kinds(), "profile_set"), 0);
}

TEST_F(SocialQueueRoutes, AProfileChoiceReplacesTheSameFieldAndWaitsBehindNoRandomize) {
  ASSERT_EQ(queue({bio("first"), DynObject{{"kind", "club_refresh"}}})["success"], true);
  // The second bio does not take over the place of the first. The old entry is removed and the new
  // one appended, so it now stands behind club_refresh.
  ASSERT_EQ(queue({bio("second")})["success"], true);
  EXPECT_EQ(queued_kinds(), (std::vector<std::string>{"club_refresh", "profile_set"}));
  EXPECT_EQ(state()["social_queue"][1]["args"]["comment"], "second");

  // A profile_refresh also clears the waiting profile_set, since it would overwrite that choice
  // anyway.
  ASSERT_EQ(queue({DynObject{{"kind", "profile_refresh"}}})["success"], true);
  EXPECT_EQ(queued_kinds(), (std::vector<std::string>{"club_refresh", "profile_refresh"}));
  // The other way round is refused: with profile_refresh in the queue, a new choice would be lost
  // when it runs.
  EXPECT_EQ(queue({bio("third")})["detail"],
            "Randomize is already waiting for this account's next visit and would replace this "
            "choice. Pick again after it has run.");
  // The refresh is still waiting, yet the reply names the length, so the text is checked before
  // the conflict with the queue.
  EXPECT_EQ(queue({bio(std::string(41, 'x'))})["detail"], "the bio is longer than 40 characters");
}

TEST_F(SocialQueueRoutes, OnlyTheJsonValueTrueRunsTheQueueNow) {
  // 1 and "true" are queued like any other post but start nothing. DynValue(true) is the one
  // boolean here, which is why is_bool() gives the expected answer.
  for (const DynValue& run_now : {DynValue(1), DynValue("true"), DynValue(true)}) {
    const DynValue answer =
        client
            .post("/api/social/queue", {{"slug", slug()},
                                        {"actions", DynArray{DynObject{{"kind", "club_refresh"}}}},
                                        {"run_now", run_now}})
            .json;
    EXPECT_EQ(answer["started"], run_now.is_bool()) << json_dumps(answer);
  }
  EXPECT_EQ(visits, 1);
}

TEST_F(SocialQueueRoutes, ASecondRefusedActionQueuesNothingAndSwitchesAreStoredWhole) {
  // The first action is valid and the second has an id of 8 digits, one too few. The post is taken
  // as a whole, so club_refresh is not queued either.
  const DynValue refused =
      queue({DynObject{{"kind", "club_refresh"}},
             DynObject{{"kind", "club_invite"}, {"args", DynObject{{"viewer_id", "12345678"}}}}});
  EXPECT_EQ(refused["detail"], "a Trainer ID is 9 to 12 digits");
  EXPECT_FALSE(state()["social_queue"].truthy());

  // auto_donate is valid here, but item 93 is refused, so neither may be stored.
  const DynValue item = client
                            .post("/api/social/settings",
                                  {{"slug", slug()}, {"auto_donate", true}, {"request_item", 93}})
                            .json;
  EXPECT_EQ(item["detail"], "that item cannot be requested from a club");
  const DynValue stored =
      client.post("/api/social/settings", {{"slug", slug()}, {"request_item", 79}}).json;
  // False proves that the refused post left no trace, because the second post did not mention
  // auto_donate.
  EXPECT_EQ(stored["settings"]["auto_donate"], false);
  EXPECT_EQ(stored["settings"]["request_item"], 79);
}

}  // namespace
}  // namespace velmor::web
