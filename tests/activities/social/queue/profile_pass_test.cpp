/*
 * Covers the plan that an account's stored settings and the live settings give a visit, and the
 * pass that sends queued profile changes to the game. The fixture builds the services and the env
 * from a temporary folder, a manual clock, a seeded random source and a fake game API. A test
 * scripts the API's answers first, runs the pass, then compares the calls sent with what the state
 * file, the feed and the captured lines hold. Pauses are read from the manual clock.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "accounts/store/game_account_store.h"
#include "activities/social/queue/account_visit_plan.h"
#include "activities/social/queue/profile_pass.h"
#include "activities/social/queue/social_queue_run.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

class SocialVisit : public testing::Test {
 protected:
  // Returns the slug the store gives the new account, which the later store and plan calls take as
  // their key.
  std::string account(std::string_view label, i64 viewer_id) {
    return accounts::account_slug_get(
        store.account_upsert({.label = std::string(label), .viewer_id = viewer_id}));
  }

  SocialVisitServices services() {
    return {.states = states, .accounts = store, .catalog = catalog, .clock = clock, .feed = &feed};
  }

  // The lambda writes into the fixture's lines, so the env must not outlive the fixture. The level
  // is put in front of the text, which lets a test match both at once.
  SocialVisitEnv env() {
    return {
        .log = [&](std::string_view level,
                   std::string_view line) { lines.push_back(fmt::format("{} {}", level, line)); },
        .random = &random};
  }

  // Declaration order matters: the sealer, the store and the state file are built from the folder,
  // and the latter two from the clock as well, so both must come first.
  TempFolder folder;
  ManualClock clock{1'798'513'745};
  game::SecretSealer sealer{UserSeal(folder / "seal.key")};
  accounts::GameAccountStore store{folder.path(), sealer, clock};
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  RecentFeed feed;
  // The fixed seed makes the random draws, and with them the pauses, repeat from run to run.
  ChaChaRandom random{5};
  game::FakeAccountApi api;
  std::vector<std::string> lines;
};

TEST_F(SocialVisit, ThePlanProtectsEachPlayerTheAccountsRunsRelyOnOnce) {
  const std::string main = account("Main", 111122223333);
  const std::string other = account("Other", 111122224444);
  // The loose types are deliberate: the text "79" has to come out as the number 79 and the 1 as
  // true.
  store.account_social_merge(
      main, R"({"request_item": "79", "auto_donate": 1, "run_claim": false})"_json.members());
  // Player 123 stands here twice, as owner of a veteran and as rental, and is expected once. The
  // bare 4 is skipped, the text "88" is read as a number, and the borrowed -9 is left out although
  // the friend's -5 is kept.
  const DynValue live = R"({"selection": {"friend": {"viewer_id": -5},
      "veterans": [{"viewer_id": 0, "owner_viewer_id": 123}, {"viewer_id": 77}, 4]},
      "last_run_request": {"rental_viewer_id": 123},
      "account_rotation": {"entries": [{"borrow_viewer_id": -9}, {"borrow_viewer_id": "88"}]}})"_json;
  // Main is made active before the plans are read; the live settings then show in its plan and not
  // in Other's.
  store.active_set(main);
  EXPECT_EQ(account_visit_plan(store, main, live), (AccountVisitPlan{.protect = {-5, 77, 88, 123},
                                                                     .request_item = 79,
                                                                     .auto_donate = true,
                                                                     .run_claim = false}));
  EXPECT_EQ(account_visit_plan(store, other, live), AccountVisitPlan{})
      << "another account reads only its own overlay";
  // A veterans value that is no list voids the whole plan, not just the protected players: the
  // stored request_item 79 and run_claim false give way to the defaults as well.
  EXPECT_EQ(account_visit_plan(
                store, main, R"({"selection": {"friend": {"viewer_id": 5}, "veterans": 5}})"_json),
            AccountVisitPlan{});
  // Unlike 79, item 14 is not taken over: the plan answers 0 instead of failing.
  store.account_social_merge(main, R"({"request_item": 14})"_json.members());
  EXPECT_EQ(account_visit_plan(store, main, DynValue()).request_item, 0);
  // Pins the defaults and the key order; run_claim is the one switch that starts on.
  EXPECT_EQ(
      json_dumps(social_settings_json({})),
      R"({"auto_donate":false,"request_item":0,"team_auto":false,"run_claim":true,"protect":[]})");
}

TEST_F(SocialVisit, ProfileChangesArePausedBetweenCallsAndABusyOneWaitsOnce) {
  // The rarity decides what is sent as the outfit: card 100101 with rarity 3 goes out as its own
  // dress_id, card 100201 with rarity 2 as dress_id 101.
  const DynValue home = R"({"data": {"support_card_list": [{"support_card_id": 30001}],
      "card_list": [{"card_id": 100101, "rarity": 3}, {"card_id": 100102, "rarity": 3},
                    {"card_id": 100201, "rarity": 2}]}})"_json;
  const DynArray actions = R"([
      {"id": "p1", "kind": "profile_set", "args": {"field": "main", "card_id": 100101}},
      {"id": "p2", "kind": "profile_set", "args": {"field": "main", "card_id": 100102}},
      {"id": "p3", "kind": "profile_set", "args": {"field": "support_card", "support_card_id": 30001}},
      {"id": "p4", "kind": "profile_set", "args": {"field": "main", "card_id": 100201}},
      {"id": "p5", "kind": "profile_set", "args": {"field": "bio", "comment": "later"}}])"_json
                               .items();
  // The queue is stored as well as passed in, because the pass takes handled entries out of the
  // stored one.
  states.account_state_write("main", DynObject{{"social_queue", actions}});
  // Answers for one endpoint are used in the order they are scripted, so p1 gets the success and
  // p4 the refusal with 208.
  api.reply("profile_leader_set");
  api.reply("profile_support_card_set");
  api.refuse("profile_leader_set", 208);
  const double started = clock.now();
  profile_pass_run(services(), api, home, "main", actions, env());

  // Five actions make three calls: p2 is turned down before sending, and p5 is not reached because
  // the busy answer to p4 ends the pass.
  EXPECT_EQ(api.sent(), "profile_leader_set profile_support_card_set profile_leader_set");
  EXPECT_EQ(api.sent("profile_leader_set")[0], R"({"chara_id": 1001, "dress_id": 100101})"_json);
  EXPECT_EQ(api.sent("profile_leader_set")[1], R"({"chara_id": 1002, "dress_id": 101})"_json);
  const double paused = clock.now() - started;
  // Three calls leave two gaps, so the bounds of 7 and 14 s allow 3.5 to 7 s a gap on average.
  EXPECT_GE(paused, 7.0) << "two pauses, the refusal between calls no reason to skip one";
  EXPECT_LT(paused, 14.0);

  const DynValue state = states.account_state_read("main");
  // Only p4 was tried, so only p4 carries the busy_retry mark; p5 waits unchanged with its one
  // retry still unused.
  EXPECT_EQ(state["social_queue"],
            R"([{"id": "p4", "kind": "profile_set", "args": {"field": "main", "card_id": 100201},
                 "busy_retry": 1},
                {"id": "p5", "kind": "profile_set", "args": {"field": "bio", "comment": "later"}}])"_json);
  std::vector<std::string> messages;
  for (const DynValue& entry : state["social_log"].items())
    messages.push_back(entry["message"].text());
  EXPECT_THAT(messages,
              testing::ElementsAre(
                  "changed: main voz", "not sent - that outfit cannot be shown with the known call",
                  "changed: support card",
                  "the game was busy (208) - kept for one more try on the next visit"));
  // Holds what the game accepted: leader 1001 from p1 and the support card from p3, nothing of the
  // refused 1002.
  EXPECT_EQ(
      state["profile"],
      R"({"leader_chara_id": 1001, "leader_chara_dress_id": 100101, "support_card_id": 30001})"_json);
  // One feed entry for each logged result; p5 has no result and so adds none.
  EXPECT_EQ(feed.lock()->entries.size(), 4u);
  EXPECT_EQ(feed.lock()->entries.front()["account"], "main");
}

TEST_F(SocialVisit, ASecondBusyAnswerAndAnUnreadableVeteranListRefuse) {
  // Entry b already carries busy_retry, so one more 208 is final for it. The pass then goes on
  // with the others instead of stopping as it does at a first busy answer.
  const DynArray actions = R"([
      {"id": "b", "kind": "profile_set", "busy_retry": 1, "args": {"field": "bio", "comment": "hi"}},
      {"id": "v1", "kind": "profile_set", "args": {"field": "parent", "trained_chara_id": 5}},
      {"id": "v2", "kind": "profile_set", "args": {"field": "parent", "trained_chara_id": 6}},
      {"id": "x", "kind": "profile_set", "args": {"field": "title"}}])"_json.items();
  api.refuse("profile_comment_set", 208);
  api.fail("trained_chara_list", runtime_error("Not logged in"));
  profile_pass_run(services(), api, DynObject{}, "main", actions, env());
  // The veteran list is asked for once: v2 reuses the failure that v1 met. The unknown field of x
  // makes no call at all.
  EXPECT_EQ(api.sent(), "profile_comment_set trained_chara_list");
  const DynValue state = states.account_state_read("main");
  std::vector<std::string> messages;
  for (const DynValue& entry : state["social_log"].items())
    messages.push_back(entry["message"].text());
  EXPECT_THAT(messages,
              testing::ElementsAre("refused - bio: the game was busy (208) again",
                                   "not sent - could not read the veterans: Not logged in",
                                   "not sent - could not read the veterans: Not logged in",
                                   "not sent - not a field Velmor can set"));
  EXPECT_THAT(lines.back(), testing::StartsWith("warning [PROFILE] Set the trainer profile: "));
}

}  // namespace
}  // namespace velmor::activities
