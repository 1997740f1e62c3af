// The social page's routes of the real program, over HTTP against the practice game: what each
// answers, and the queue, batches and feed that the account's visit then carries out.
#include <map>
#include <tuple>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Sends requests to the social routes as a page would and checks the replies, then follows their
// effects into the account's state file and the game's ledger. A route that starts work answers at
// once, so the tests wait for the visit to end before they read what it left behind. One test
// walks a table of requests in which refusals and malformed bodies prevail; the others carry a
// queue, an upgrade plan or the recent feed through to its result. State files are found by the
// account's slug, and edits to them are made while no visit runs.
constexpr i64 kOutsider = 410000000003;
constexpr i64 kAsker = 410000000009;

class SocialRoutes : public PracticeTest {
 protected:
  std::string own_slug() const {
    return velmor.get("/api/accounts").json["accounts"][0]["slug"].text();
  }
  // Searches for the folder and not for the file, so a path is returned even for an account whose
  // state has not been saved yet. Without such a folder the path is empty.
  Path state_path(std::string_view slug) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.is_directory() && entry.path().filename() == "account_state") {
        return entry.path() / (std::string(slug) + ".json");
      }
    }
    return {};
  }
  // A file that cannot be read gives an empty object, so the test fails on the missing members
  // rather than here.
  DynValue state_of(std::string_view slug) const {
    return read_json_file(state_path(slug)).value_or(DynObject{});
  }
  // Reads the whole file, changes it and writes it back. A visit that saved its own state in
  // between would lose that change, so call this only while none is running.
  void state_edit(std::string_view slug, const std::function<void(DynValue&)>& edit) const {
    DynValue state = state_of(slug);
    edit(state);
    write_file_atomic(state_path(slug), json_dumps(state));
  }
  // Waits for the visit that a route started.
  DynValue visit_done() const {
    // Declared outside the lambda so that the last status polled can be returned to the caller.
    DynValue op;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(eventually(
        [&] {
          op = velmor.get("/api/accounts/status").json["op"];
          return !op["running"].truthy();
        },
        120));
    return op;
  }
};

// One request and the reply it must get. How "says" is read depends on the reply: see the three
// branches in the loop that runs the table.
struct RouteRow {
  std::string_view method;
  // An owning string, since some targets are put together from the account's slug; a view of such
  // a temporary would dangle.
  std::string target;
  std::optional<DynValue> body;  // Nothing sends no body at all.
  int status;
  // What the reply says: its "detail", or for 422 the faults, else a member that must be there.
  std::string says;
};

TEST_F(SocialRoutes, EveryRouteAnswersItsRequestsOverHttp) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  // Makes the difference between an empty body and none visible in the table: body({}) sends an
  // empty JSON object, while a bare {} leaves the optional unset.
  const auto body = [&](DynObject members) { return DynValue(std::move(members)); };
  // The rows run from top to bottom against one program, so what a row stores stays for the later
  // ones. Requests of the wrong shape get 422 and wrong methods 405, but a well-formed request
  // that is turned down gets 200 with the reason in "detail". Upgrades need the number of steps
  // that the page showed: card 100201 is turned down here without expect_steps, and is started in
  // a later test that sends 1.
  const std::vector<RouteRow> rows{
      {"GET", "/api/social?slug=nobody", {}, 200, "There is no saved account 'nobody'."},
      {"GET", "/api/social", {}, 200, "There is no saved account ''."},
      {"GET", "/api/social?slug=" + own, {}, 200, "kinds"},
      {"POST", "/api/social", body({}), 405, "Method Not Allowed"},
      {"GET", "/api/social/profile?slug=nobody", {}, 200, "There is no saved account 'nobody'."},
      {"GET", "/api/social/profile?slug=" + own, {}, 200, "choices"},
      {"GET", "/api/social/trainees?slug=" + own, {}, 200, "trainees"},
      {"GET", "/api/social/recent?limit=abc", {}, 422, "int_parsing query.limit"},
      {"GET", "/api/social/recent?limit=1", {}, 200, "recent"},
      {"POST", "/api/social/queue", body({{"slug", own}}), 200, "no actions given"},
      {"POST", "/api/social/queue",
       body({{"slug", own}, {"actions", DynArray{DynObject{{"kind", "card_upgrade_all"}}}}}), 200,
       "unknown action 'card_upgrade_all'"},
      {"POST", "/api/social/queue",
       body({{"slug", own},
             {"actions", DynArray{DynObject{{"kind", "club_join"},
                                            {"args", DynObject{{"circle_id", "x"}}}}}}}),
       200, "club_join needs a numeric circle id"},
      {"POST", "/api/social/queue",
       body({{"slug", own},
             {"actions",
              DynArray{DynObject{{"kind", "profile_set"},
                                 {"args", DynObject{{"field", "bio"}, {"comment", " "}}}}}}}),
       200, "the bio is empty"},
      {"POST", "/api/social/queue",
       body({{"slug", own},
             {"actions",
              DynArray{DynObject{{"kind", "profile_set"},
                                 {"args", DynObject{{"field", "main"}, {"card_id", 109901}}}}}}}),
       200,
       "Not queued - that trainee is not one this account owns in an outfit the game call can "
       "show (by its last sign-in)."},
      {"POST", "/api/social/queue", body({{"slug", own}, {"actions", DynArray{1}}}), 422,
       "model_attributes_type body.actions.0"},
      {"POST", "/api/social/run", body({}), 422, "missing body.slug"},
      {"POST", "/api/social/run", body({{"slug", "nobody"}}), 200,
       "There is no saved account 'nobody'."},
      {"POST", "/api/social/cancel", body({{"slug", own}, {"id", "none"}}), 200, "dropped"},
      {"POST", "/api/social/settings", body({{"slug", own}, {"request_item", 2}}), 200,
       "that item cannot be requested from a club"},
      {"POST", "/api/social/settings", body({{"slug", own}, {"team_auto", true}}), 200, "settings"},
      {"POST", "/api/social/star_up", body({{"slug", own}}), 200,
       "No trainee given - pick one first."},
      {"POST", "/api/social/star_up", body({{"slug", own}, {"card_ids", DynArray{100101}}}), 200,
       "Not started - Needs 200 pieces (50 held). Nothing was sent."},
      {"POST", "/api/social/star_up", body({{"slug", own}, {"card_ids", DynArray{100201}}}), 200,
       "The trainees or their pieces changed since the page showed them - check again before "
       "confirming."},
      {"POST", "/api/potential/preview", {}, 422, "missing body"},
      {"POST", "/api/potential/preview", body({}), 200, "There is no saved account ''."},
      {"POST", "/api/potential/preview", body({{"all", true}}), 200, "proven"},
      {"POST", "/api/potential/run", body({{"slug", own}}), 200,
       "The trainees or the items changed since the preview - preview again before "
       "confirming."},
      {"POST", "/api/potential/run", body({{"slug", own}, {"target", 3}}), 200,
       "Nothing to do - no trainee has a next level these accounts can pay for."},
      {"POST", "/api/social/upgrade_cancel", body({{"slug", own}, {"kind", "all"}}), 200,
       "unknown kind \"all\" - potential or star_up"},
      {"POST", "/api/social/upgrade_cancel", body({{"slug", own}}), 200, "queued"},
      {"GET", "/api/social/upgrade_cancel", {}, 405, "Method Not Allowed"},
  };
  for (const RouteRow& row : rows) {
    web::Request request{.method = std::string(row.method), .target = row.target};
    // The content type goes out only together with a body, so rows without one are sent as bare
    // requests.
    if (row.body) {
      request.headers.add("content-type", web::kJsonType);
      request.body = json_dumps(*row.body);
    }
    const web::Answer answer = velmor.send(request);
    // Names the request and the whole reply, as the failing line alone would not tell which row it
    // was.
    const std::string where = std::string(row.method) + " " + row.target + " " +
                              (row.body ? json_dumps(*row.body) : "") + " -> " + answer.body;
    EXPECT_EQ(answer.status, row.status) << where;
    // The faults of a 422 are compared first. After that a "detail" has to match word for word, so
    // a row that expects the member "kinds" but is refused fails with the refusal's text shown.
    if (row.status == 422) {
      EXPECT_EQ(answer.faults(), row.says) << where;
    } else if (answer.json.contains("detail")) {
      EXPECT_EQ(answer.json["detail"], row.says) << where;
    } else {
      // A successful row only names a member of the reply. Cancelling the unknown id "none" is
      // such a case: it succeeds and still reports "dropped".
      EXPECT_TRUE(answer.json.contains(row.says)) << where;
      EXPECT_EQ(answer.json["success"], true) << where;
    }
  }
  // The switches stored; the page's fixed tables; nothing queued by the refusals.
  const DynValue overview = velmor.get("/api/social?slug=" + own).json;
  EXPECT_EQ(overview["settings"]["team_auto"], true);
  EXPECT_EQ(overview["kinds"].size(), 28u);
  EXPECT_EQ(overview["items"].size(), 39u);
  EXPECT_EQ(overview["queue"], DynArray{});
  EXPECT_EQ(overview["deck"]["points"], 3000);
}

TEST_F(SocialRoutes, AQueueIsPutInByTheRouteRunNowAndCancelled) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  // The first kind has blanks around it. Once trimmed it equals the second, so three actions in
  // the request become two in the queue.
  const DynArray actions{
      DynObject{{"kind", " club_refresh "}}, DynObject{{"kind", "club_refresh"}},
      DynObject{{"kind", "inventory_refresh"}, {"args", DynObject{{"name", "x"}}}}};
  const DynValue queued =
      velmor.post("/api/social/queue", {{"slug", own}, {"actions", actions}}).json;
  ASSERT_EQ(queued["success"], true) << json_dumps(queued);
  ASSERT_EQ(queued["queue"].size(), 2u);  // The same action twice is queued once.
  EXPECT_EQ(queued["queue"][0]["kind"], "club_refresh");
  // Actions of one request share a single time stamp.
  EXPECT_EQ(queued["queue"][0]["at"], queued["queue"][1]["at"]);
  EXPECT_EQ(queued["queue"][1]["args"], (DynObject{{"name", "x"}}));

  // The route gave the ids when it queued the actions, so the one to cancel is taken from its
  // reply. Dropping the second entry leaves club_refresh for the run.
  const DynValue cancelled =
      velmor.post("/api/social/cancel", {{"slug", own}, {"id", queued["queue"][1]["id"]}}).json;
  EXPECT_EQ(cancelled["dropped"], 1);
  EXPECT_EQ(cancelled["queue"].size(), 1u);

  const DynValue run = velmor.post("/api/social/run", {{"slug", own}}).json;
  // The whole reply is compared, so a member added to it later fails here too.
  EXPECT_EQ(run, (DynObject{{"success", true}, {"ok", true}, {"started", true}, {"note", ""}}));
  visit_done();
  const DynValue state = state_of(own);
  EXPECT_EQ(state["social_queue"], DynArray{});
  // One result and not two: the cancelled action must leave no trace in the log.
  ASSERT_EQ(state["social_log"].size(), 1u) << json_dumps(state["social_log"]);
  EXPECT_EQ(state["social_log"][0]["kind"], "club_refresh");
  // The social page shows the same single entry as its results.
  EXPECT_EQ(velmor.get("/api/social?slug=" + own).json["results"].size(), 1u);
}

TEST_F(SocialRoutes, AConfirmedPotentialPlanAndAStarUpAreCarriedOutByTheVisit) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  // expect_steps repeats the count that the user confirmed. The route refuses to start if its own
  // plan has another number of steps.
  const DynObject star_up{{"slug", own}, {"card_ids", DynArray{100201}}, {"expect_steps", 1}};
  const DynValue stars = velmor.post("/api/social/star_up", star_up).json;
  ASSERT_EQ(stars["started"], true) << json_dumps(stars);
  // One step from 2 to 3 stars for 100 pieces, which agrees with the confirmed count of 1.
  EXPECT_EQ(stars["steps"],
            (DynArray{DynObject{{"card_id", 100201}, {"from", 2}, {"to", 3}, {"pieces", 100}}}));
  // The star-up's visit has to end before the next plan is started, so that two visits do not
  // overlap.
  visit_done();

  // The same members go to the preview and to the run, so that both work out the same plan.
  const DynObject plan{{"slug", own}, {"card_ids", DynArray{100301}}, {"target", 4}};
  const DynValue preview = velmor.post("/api/potential/preview", plan).json;
  ASSERT_EQ(preview["steps"], 1) << json_dumps(preview);
  // A copy of the previewed plan with the confirmed number of steps added, as the run route
  // requires it.
  DynObject confirmed = plan;
  confirmed.set("expect_steps", 1);
  const DynValue potential = velmor.post("/api/potential/run", confirmed).json;
  // Only the start is reported here; whether the level was really raised shows in the game's deeds
  // after the visit.
  EXPECT_EQ(
      potential,
      (DynObject{
          {"success", true}, {"ok", true}, {"queued", 1}, {"accounts", 1}, {"started", true}}));
  visit_done();

  const DynArray raised = game.deeds("potential_raised");
  ASSERT_EQ(raised.size(), 1u);
  // The id is looked for anywhere in the deed's JSON, so the check does not depend on the member
  // that holds it.
  EXPECT_NE(json_dumps(raised[0]).find("100301"), std::string::npos) << json_dumps(raised[0]);
  const DynArray starred = game.deeds("stars_raised");
  ASSERT_EQ(starred.size(), 1u);
  EXPECT_NE(json_dumps(starred[0]).find("100201"), std::string::npos) << json_dumps(starred[0]);

  const DynValue trainees = velmor.get("/api/social/trainees?slug=" + own).json["trainees"];
  // An empty value means that no upgrade of this sort is waiting any more.
  EXPECT_EQ(trainees["queued"]["potential"], DynValue());
  EXPECT_EQ(trainees["queued"]["star_up"], DynValue());
  // The page has to show the new values without another sign-in: 3 stars for the first trainee and
  // level 4 for the second.
  for (const DynValue& row : trainees["cards"].items()) {
    if (row["card_id"] == 100201) {
      EXPECT_EQ(row["rarity"], 3);
    }
    if (row["card_id"] == 100301) {
      EXPECT_EQ(row["talent_level"], 4);
    }
  }
}

TEST_F(SocialRoutes, TheRecentFeedSeedsOnceFromTheSavedLogs) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  const auto logged = [](double at) {
    return DynObject{{"at", at}, {"kind", "club_refresh"}, {"ok", true}, {"message", "read"}};
  };
  DynArray log;
  // Twelve entries, oldest first, are two more than the feed takes from one account, so the cut
  // can be seen.
  for (int i = 1; i <= 12; ++i) log.push_back(logged(i));
  // The log has to be in place before the first request for the feed, because that request is what
  // reads it.
  state_edit(own, [&](DynValue& state) { state.set("social_log", log); });

  // The limit of 40 is higher than what is there, so the ten come from the cap per account: the
  // entries timed 12 down to 3.
  const DynValue first = velmor.get("/api/social/recent?limit=40").json["recent"];
  ASSERT_EQ(first.size(), 10u);  // The newest ten of the account's log, newest first.
  EXPECT_EQ(first[0]["at"], 12.0);
  // The saved entries carry no account; the feed adds the slug and the label.
  EXPECT_EQ(first[0]["account"], own);
  EXPECT_EQ(first[0]["account_label"], "Trainer practice");

  // An entry timed 99 would come first if the file were read again.
  state_edit(own, [&](DynValue& state) { state.slot("social_log").push(logged(99)); });
  const DynValue again = velmor.get("/api/social/recent").json["recent"];
  // Without a limit in the request the feed gives eight entries, though it holds ten.
  EXPECT_EQ(again.size(), 8u);
  EXPECT_EQ(again[0]["at"], 12.0);  // The log is read once a run.
}

TEST_F(SocialRoutes, AQueueOfEveryKindIsPutInAndRunByTheRoutes) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  // Makes the account a leader in the club and gives it one spare copy of each of two cards: 10004
  // for the separate limit break, 10005 for the combined upgrade.
  game.control("account", DynObject{{"viewer_id", 410000000001},
                                    {"club_id", 7001},
                                    {"membership", 3},
                                    {"card_stock", DynObject{{"10004", 1}, {"10005", 1}}}});
  // A trainee without a club who takes invitations, and a member who asks the club for an item.
  game.control("account", DynObject{{"viewer_id", kOutsider}, {"enable_circle_scout", true}});
  game.control("account", DynObject{{"viewer_id", kAsker}, {"club_id", 7001}, {"item_request", 1}});
  // An earlier visit reads the club, so that its open request is in the saved state before a gift
  // to it is queued. It also leaves the first entry in the log, which the comparison below skips.
  ASSERT_EQ(velmor
                .post("/api/social/queue",
                      {{"slug", own}, {"actions", DynArray{DynObject{{"kind", "club_refresh"}}}}})
                .json["success"],
            true);
  ASSERT_EQ(velmor.post("/api/social/run", {{"slug", own}}).json["started"], true);
  visit_done();
  // The gift in the list below names request 1 outright, so the test stops here if the game
  // numbered it otherwise.
  ASSERT_EQ(state_of(own)["club"]["requests"][0]["request_id"], 1);
  // No id and no time, unlike an entry written to disk, as the route adds both.
  const auto action = [](std::string_view kind, DynObject args = {}) {
    return DynObject{{"kind", kind}, {"args", std::move(args)}};
  };
  // The actions for a leader come before club_make_leader, which gives the rights away. The three
  // ways into a club follow while the account is still in one, so each must fail with a message.
  // Giving and asking for an item need no more than membership and still work afterwards.
  const DynArray actions{
      action("club_refresh"),
      action("club_edit",
             {{"club_name", "Dawn Runs"}, {"intro", "Early"}, {"join_style", 1}, {"policy", 2}}),
      action("club_invite", {{"viewer_id", kOutsider}}),
      action("club_cancel_invite", {{"viewer_id", kOutsider}}),
      action("club_kick", {{"viewer_id", 520000000010}}),
      action("club_promote", {{"viewer_id", 520000000019}}),
      action("club_demote", {{"viewer_id", 520000000019}}),
      action("club_make_leader", {{"viewer_id", 520000000028}}),
      action("club_accept_invite", {{"circle_id", 7003}}),
      action("club_join", {{"circle_id", 7002}}),
      action("club_create",
             {{"club_name", "Night Owls"}, {"intro", ""}, {"join_style", 1}, {"policy", 1}}),
      action("club_donate", {{"request_id", 1}, {"num", 1}}),
      action("club_request_item", {{"item_id", 4}}),
      action("friend_refresh"),
      action("friend_follow", {{"viewer_id", 520000000008}}),
      action("friend_unfollow", {{"viewer_id", 520000000001}}),
      action("friend_remove_follower", {{"viewer_id", 520000000009}}),
      action("friend_cleanup", {{"mode", "following"}, {"limit", 1}}),
      action("team_autoselect"),
      action("item_sell", {{"item_id", 11}, {"count", 1}}),
      action("inventory_refresh"),
      action("card_limit_break", {{"support_card_id", 10004}}),
      action("card_level", {{"support_card_id", 10004}}),
      action("card_upgrade", {{"support_card_id", 10005}}),
      action("deck_save", {{"deck_id", 4}, {"cards", DynArray{10001, 10002, 10003, 10004, 10005}}}),
      action("deck_auto", {{"deck_id", 5}}),
      action("voucher_redeem", {{"exchange_id", 9101}}),
      action("profile_refresh"),
      action("profile_set", {{"field", "bio"}, {"comment", "Practice makes perfect"}}),
  };
  // The ledger already holds the deeds of the sign-in and the first visit; counting starts behind
  // them.
  const size_t before = game.control("ledger").items().size();
  // Taken before the visit, to tell later whether a deed belongs to a game day that began
  // meanwhile.
  const std::string day_before = game.control("clock")["game_day"].text();
  const DynValue queued =
      velmor.post("/api/social/queue", {{"slug", own}, {"actions", actions}}).json;
  ASSERT_EQ(queued["success"], true) << json_dumps(queued);
  // Equal sizes show that the route accepted each action and merged none as a duplicate.
  ASSERT_EQ(queued["queue"].size(), actions.size());
  ASSERT_EQ(velmor.post("/api/social/run", {{"slug", own}}).json["started"], true);
  visit_done();
  const DynValue state = state_of(own);
  EXPECT_EQ(state["social_queue"], DynArray{});

  // Each action's result, in the order they ran: the profile change first, then the queue.
  const std::vector<std::tuple<std::string_view, bool, std::string_view>> results{
      {"profile_set", true, "changed: bio"},
      {"club_refresh", true, "club read"},
      {"club_edit", true, "club updated: Dawn Runs, open, Free play"},
      {"club_invite", true, "invited Trainer guarded"},
      {"club_cancel_invite", true, "withdrew the invite to 410000000003"},
      {"club_kick", true, "removed 520000000010 from the club"},
      {"club_promote", true, "520000000019 is now an officer"},
      {"club_demote", true, "520000000019 is no longer an officer"},
      {"club_make_leader", true, "520000000028 is now the club's leader"},
      {"club_accept_invite", false, "this account is already in a club"},
      {"club_join", false, "this account is already in a club"},
      {"club_create", false, "this account is already in a club"},
      {"club_donate", true, "donated to request 1"},
      {"club_request_item", true, "requested item 4"},
      {"friend_refresh", true, "6 follower(s), 6 followed"},
      {"friend_follow", true, "now following 520000000008"},
      {"friend_unfollow", true, "unfollowed 520000000001"},
      {"friend_remove_follower", true, "removed follower 520000000009"},
      {"friend_cleanup", true, "unfollowed 1 of 1 planned"},
      {"team_autoselect", true, "team set: 0 -> 45,401 points, team rank 1 -> 2"},
      {"item_sell", true, "sold 1 x Barley Sip for 30 Monies"},
      {"inventory_refresh", true, "11 item kinds held"},
      {"card_limit_break", true, "[Stable Hand] Dapple Harbor: limit break 1 -> 2"},
      {"card_level", true,
       "[Stable Hand] Dapple Harbor: Lv25 -> Lv26 (cap 30: not enough Support Points/Monies), "
       "1,500 Support Points + 3,000 Monies"},
      {"card_upgrade", true,
       "[Stable Hand] Ember Tallow: limit break 1 -> 2; Lv25 -> Lv26 (cap 30: not enough Support "
       "Points/Monies), 1,500 Support Points + 3,000 Monies"},
      {"deck_save", true,
       "deck 4: [Stable Hand] Amber Quill, [Stable Hand] Brisk Meridian, [Stable Hand] Cinder "
       "Waltz, [Stable Hand] Dapple Harbor, [Stable Hand] Ember Tallow"},
      {"deck_auto", true,
       "deck 5: [Golden Hour] Clover Semaphore, [Golden Hour] Xanthe Pebble, [Golden Hour] Willow "
       "Gambit, [Golden Hour] The Paddock Trio, [Golden Hour] Doctor Mirel Oake"},
      {"voucher_redeem", true,
       "exchanged for [First Draft] Amber Quill - already owned, so 10 shards"},
      {"profile_refresh", true, "changed: main voz, bio, parent, support card"},
  };
  // Refers into state, which has to outlive it; a reference into a temporary reply would not last.
  const DynArray& log = state["social_log"].items();
  // One more than the table, for the club_refresh of the first visit. Row i of the table is
  // therefore entry i + 1 of the log.
  ASSERT_EQ(log.size(), results.size() + 1) << json_dumps(state["social_log"]);
  for (size_t i = 0; i < results.size(); ++i) {
    const auto& [kind, ok, message] = results[i];
    const DynValue& result = log[i + 1];
    EXPECT_EQ(result["kind"], kind) << i;
    EXPECT_EQ(result["ok"], ok) << kind;
    EXPECT_EQ(result["message"], message) << kind;
  }

  // The ledger holds exactly the changes that the results claim, and no refusal. A visit also
  // claims the rewards of a game day that began since the sign-in claimed them; real time decides
  // whether the sped-up clock got that far, so those deeds of a later day are left aside.
  std::map<std::string, int> deeds;
  const DynArray ledger = game.control("ledger").items();
  for (size_t i = before; i < ledger.size(); ++i) {
    const std::string& deed = ledger[i]["deed"].text();
    // These three deeds come from claiming a day's rewards and not from a queued action.
    const bool day_claim =
        deed == "present_received" || deed == "mission_claimed" || deed == "chore_read";
    // Only claims of another game day are left out. One made on the day of the start is counted,
    // and fails the comparison because the expected map has no such deed.
    if (day_claim && game_day_of(py_float(ledger[i]["at"])) != day_before) continue;
    ++deeds[deed];
  }
  // Several counts add up from more than one action. The five profile changes are the bio, plus
  // the four that profile_refresh reports. The three role changes are the promotion, the demotion
  // and the new leader. One trainer is unfollowed by name and one by the cleanup. Each of the two
  // cards is limit broken once and levelled once, card 10004 by two separate actions and card
  // 10005 by card_upgrade alone.
  const std::map<std::string, int> claimed{{"profile_set", 5},         {"club_edited", 1},
                                           {"club_invited", 1},        {"club_invite_withdrawn", 1},
                                           {"club_member_removed", 1}, {"club_role_set", 3},
                                           {"item_donated", 1},        {"item_requested", 1},
                                           {"trainer_followed", 1},    {"trainer_unfollowed", 2},
                                           {"follower_removed", 1},    {"team_changed", 1},
                                           {"item_sold", 1},           {"item_spent", 6},
                                           {"card_limit_broken", 2},   {"card_levelled_up", 2},
                                           {"voucher_exchanged", 1}};
  // Comparing whole maps catches deeds that no result claims, a refusal among them, as well as
  // missing ones.
  EXPECT_EQ(deeds, claimed);
}
}  // namespace
}  // namespace velmor::e2e
