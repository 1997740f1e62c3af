/*
 * Exercises the routes behind /api/dailies/event_now and /api/dailies/events/act against the
 * practice accounts. The fixture registers the real routes on a test client and feeds them lambdas
 * over its own members, so a test steers an answer by setting busy or visit_answer and then posts
 * a body. A press for a saved account either starts a visit or leaves an event_run_request in that
 * account's state, and a truthy cancel takes the request away again. The checks therefore look at
 * three places: the JSON reply, the slugs collected in visited, and the saved account state.
 */
#include <cstring>

#include "activities/support/practice_dailies.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "support/support.h"
#include "web/dailies/dailies_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// Registers the routes once per test; the lambdas capture this, so they read busy and visit_answer
// at the time of each request and a test may change them between two presses.
class EventNowRoutes : public activities::PracticeDailies {
 protected:
  EventNowRoutes() {
    add_dailies_event_now_routes(client.table, {.store = accounts.store,
                                                .states = accounts.states,
                                                .clock = clock,
                                                .busy_reason = [this] { return busy; },
                                                .upgrade_when =
                                                    [this](const std::string& slug) {
                                                      return control::upgrade_when_text(
                                                          accounts.store, work, run_state, slug);
                                                    },
                                                .visit_account_now =
                                                    [this](const std::string& slug) {
                                                      // Noted before the answer is returned, so a visit
                                                      // that is then refused still counts as asked for.
                                                      visited.push_back(slug);
                                                      return visit_answer;
                                                    }});
  }
  DynValue event_now(std::string_view body) {
    return client.post_text("/api/dailies/event_now", body).json;
  }
  // A press without a cancel key.
  DynValue queue() { return event_now(json_dumps(DynObject{{"slug", slug()}})); }
  DynValue act(std::string_view body) {
    return client.post_text("/api/dailies/events/act", body).json;
  }
  // The end of a sentence shared by several replies; it uses the account's saved name, not its
  // slug.
  std::string next_visit_text() {
    return "at " + accounts.store.account_by_slug(slug())["name"].text() + "'s next visit";
  }

  // Empty means the session is free and a press may start a visit at once.
  std::string busy;
  DynValue visit_answer = DynObject{{"success", true}};
  std::vector<std::string> visited;
  control::WorkRegistry work{run_state};
  RouteClient client;
};

TEST_F(EventNowRoutes, AnythingButASavedAccountsSlugIsNoSuchAccountAndWritesNothing) {
  const std::string long_slug(65, 'a');
  // Pairs a raw body with the slug as the reply must quote it. Text that is no JSON, a NaN, a list
  // and a bare string all end as the empty slug, while a text slug is quoted back in full, even
  // the one of 65 characters.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "''"},
      {"not json", "''"},
      {R"({"slug": NaN})", "''"},
      {R"(["abc"])", "''"},
      {R"("abc")", "''"},
      {R"({"slug": "a.b"})", "'a.b'"},
      {R"({"slug": "a b"})", "'a b'"},
      {R"({"slug": ")" + long_slug + R"("})", "'" + long_slug + "'"},
      {R"({"slug": "nobody"})", "'nobody'"},
  };
  for (const auto& [body, repr] : rows) {
    EXPECT_EQ(event_now(body),
              DynValue(DynObject{{"success", false},
                                 {"ok", false},
                                 {"detail", "There is no saved account " + repr + "."}}))
        << body;
  }
  // Busy is empty here, so an accepted slug would have started a visit; both checks together show
  // that the slug is settled before anything is visited or queued.
  EXPECT_FALSE(state().contains("event_run_request"));
  EXPECT_TRUE(visited.empty());
}

TEST_F(EventNowRoutes, WhileBusyThePressWaitsFromItsFirstQueueingAndSaysWhenItRuns) {
  busy = "Velmor is running (a career, the dailies or another run holds the session)";
  const double first = clock.now();
  // The blanks around the slug are part of the test: the press must still find the account.
  const DynValue answer = event_now(R"({"slug": "  )" + slug() + R"( "})");
  EXPECT_EQ(answer, DynValue(DynObject{{"success", true},
                                       {"ok", true},
                                       {"started", false},
                                       {"queued", true},
                                       {"waiting_since", first},
                                       {"when", "next_visit"},
                                       {"detail", "Queued - runs " + next_visit_text() + "."}}));
  // Moves the clock so that a restarted wait would show as first + 60 instead of first.
  clock.advance(60);
  // Held in a named local so that the career is still registered when the second press is
  // answered; that changes "when" from next_visit to between_careers.
  const control::WorkRegistration career = work.work_register(control::WorkKind::CareerLoop);
  const DynValue again = queue();
  EXPECT_EQ(again["waiting_since"], first);
  EXPECT_EQ(again["when"], "between_careers");
  EXPECT_EQ(again["detail"],
            "Queued - runs between careers (or with the next dailies) - never during a career.");
  EXPECT_TRUE(visited.empty());
  // The saved request carries the same first time as the reply, so the wait is kept in the
  // account's state and not just in the answer.
  EXPECT_EQ(state()["event_run_request"]["queued_at"], first);
}

TEST_F(EventNowRoutes, WhenFreeAVisitStartsAndARefusedVisitLeavesThePressQueued) {
  EXPECT_EQ(queue(), DynValue(DynObject{
                         {"success", true},
                         {"ok", true},
                         {"started", true},
                         {"queued", false},
                         {"waiting_since", clock.now()},
                         {"detail", "Running now - the visit signs in and runs the event."}}));
  EXPECT_EQ(visited, std::vector<std::string>{slug()});

  // A refusal does not fail the press: its detail goes word for word into the sentence, and the
  // request stays for the next visit.
  visit_answer = DynObject{{"success", false}, {"detail", "Stop the bot first."}};
  EXPECT_EQ(queue()["detail"], "Queued - Stop the bot first.; it runs " + next_visit_text() + ".");
  // An empty detail would leave a gap in the sentence, so a general reason takes its place.
  visit_answer = DynObject{{"success", false}, {"detail", ""}};
  const DynValue refused = queue();
  EXPECT_EQ(refused["detail"],
            "Queued - the visit could not start; it runs " + next_visit_text() + ".");
  EXPECT_EQ(refused["queued"], true);
  EXPECT_EQ(refused["success"], true);
  EXPECT_TRUE(state()["event_run_request"].is_object());
}

TEST_F(EventNowRoutes, CancelIsTakenByTruthinessAndDropsWhateverWaits) {
  busy = "an account switch or visit is running";
  // Pastes the cancel value in as raw JSON, which lets 0 and 0.0, or an empty list and an empty
  // object, reach the route as written.
  const auto with_cancel = [&](std::string_view cancel) {
    return event_now(R"({"slug": ")" + slug() + R"(", "cancel": )" + std::string(cancel) + "}");
  };
  // Each of these counts as no cancel, so the body is an ordinary press and, with busy set,
  // queues.
  for (const std::string_view falsy : {R"("")", "0", "0.0", "[]", "{}", "null", "false"}) {
    EXPECT_EQ(with_cancel(falsy)["queued"], true) << falsy;
  }
  // The presses of the loop above left one request waiting, and this is the call that drops it.
  EXPECT_EQ(with_cancel("true"),
            DynValue(DynObject{{"success", true},
                               {"ok", true},
                               {"dropped", true},
                               {"queued", false},
                               {"started", false},
                               {"detail", "Dropped - the event run no longer waits."}}));
  // The text "no" and the list [0] are not empty and so are truthy: they cancel, but the request
  // is already gone.
  for (const std::string_view truthy : {R"("no")", "1", "[0]"}) {
    EXPECT_EQ(with_cancel(truthy)["detail"], "Nothing was waiting.") << truthy;
  }
  // A value under the key that is no waiting request is replaced by a fresh one.
  accounts.states.account_state_update(slug(),
                                       [](DynValue& state) { state.set("event_run_request", 5); });
  // Sets the present apart from the time of the earlier presses, so that equality with now proves
  // a fresh wait.
  clock.advance(30);
  EXPECT_EQ(queue()["waiting_since"], clock.now());
  EXPECT_TRUE(visited.empty());
}

TEST_F(EventNowRoutes, EventActionsAreNeverSentAndSayWhy) {
  // The kind is matched with its case, so "Roulette" is unknown although "roulette" is not. An
  // unknown kind is quoted with JSON escapes, and a missing kind or an empty body is quoted as the
  // empty text.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {R"({"kind": "roulette"})", "not wired yet"},
      {R"({"kind": "free_pull"})",
       "Velmor can't do this yet: it needs one capture of the real game client taking the daily "
       "free pull (the draw request it sends: draw_type, draw_num, current_num, item_id) - a "
       "guessed request can spend carats. Nothing was sent."},
      {R"({"kind": "Roulette"})", R"(unknown event action "Roulette")"},
      {R"({"kind": "a\"b\n"})", R"(unknown event action "a\"b\n")"},
      {"{}", R"(unknown event action "")"},
      {"", R"(unknown event action "")"},
  };
  for (const auto& [body, error] : rows) {
    EXPECT_EQ(act(body), DynValue(DynObject{{"success", false}, {"error", error}, {"sent", false}}))
        << body;
  }
}

TEST_F(EventNowRoutes, ARequestThatCannotBeSavedIsAnsweredAsAFailureAndTheStateStays) {
  busy = "a career runs";
  // Queues a request first, so that the cancels below have something to remove and a failed save
  // has something to lose.
  queue();
  const std::string before = read_file_bytes(accounts.states.account_state_path(slug()));
  // Fails the save at three different steps, each with its own error number, so the reply can be
  // tied to the step that failed.
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    // A new log for each step, so that a message from an earlier round cannot satisfy the check.
    const CapturedLog log;
    {
      // The inner braces end the failure before the state file is read back for the comparison.
      const FileFailure failure(step, error_number);
      const DynValue cancelled =
          event_now(json_dumps(DynObject{{"slug", slug()}, {"cancel", true}}));
      EXPECT_EQ(cancelled["success"], false) << json_dumps(cancelled);
      EXPECT_THAT(cancelled["detail"].text(), testing::HasSubstr(std::strerror(error_number)));
    }
    EXPECT_EQ(read_file_bytes(accounts.states.account_state_path(slug())), before);
    EXPECT_TRUE(log.contains(std::strerror(error_number))) << log.text();
  }
  EXPECT_TRUE(state().contains("event_run_request"));
}

}  // namespace
}  // namespace velmor::web
