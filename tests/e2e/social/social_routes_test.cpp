// The social page's routes of the real program, over HTTP against the practice game: what each
// answers, and the queue, batches and feed that the account's visit then carries out.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class SocialRoutes : public PracticeTest {
 protected:
  std::string own_slug() const {
    return velmor.get("/api/accounts").json["accounts"][0]["slug"].text();
  }
  Path state_path(std::string_view slug) const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.is_directory() && entry.path().filename() == "account_state") {
        return entry.path() / (std::string(slug) + ".json");
      }
    }
    return {};
  }
  DynValue state_of(std::string_view slug) const {
    return read_json_file(state_path(slug)).value_or(DynObject{});
  }
  void state_edit(std::string_view slug, const std::function<void(DynValue&)>& edit) const {
    DynValue state = state_of(slug);
    edit(state);
    write_file_atomic(state_path(slug), json_dumps(state));
  }
  // Waits for the visit that a route started.
  DynValue visit_done() const {
    DynValue op;
    EXPECT_TRUE(eventually(
        [&] {
          op = velmor.get("/api/accounts/status").json["op"];
          return !op["running"].truthy();
        },
        120));
    return op;
  }
};

struct RouteRow {
  std::string_view method;
  std::string target;
  std::optional<DynValue> body;  // Nothing sends no body at all.
  int status;
  // What the reply says: its "detail", or for 422 the faults, else a member that must be there.
  std::string says;
};

TEST_F(SocialRoutes, EveryRouteAnswersItsRequestsOverHttp) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  const auto body = [&](DynObject members) { return DynValue(std::move(members)); };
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
    if (row.body) {
      request.headers.add("content-type", web::kJsonType);
      request.body = json_dumps(*row.body);
    }
    const web::Answer answer = velmor.send(request);
    const std::string where = std::string(row.method) + " " + row.target + " " +
                              (row.body ? json_dumps(*row.body) : "") + " -> " + answer.body;
    EXPECT_EQ(answer.status, row.status) << where;
    if (row.status == 422) {
      EXPECT_EQ(answer.faults(), row.says) << where;
    } else if (answer.json.contains("detail")) {
      EXPECT_EQ(answer.json["detail"], row.says) << where;
    } else {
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
  const DynArray actions{
      DynObject{{"kind", " club_refresh "}}, DynObject{{"kind", "club_refresh"}},
      DynObject{{"kind", "inventory_refresh"}, {"args", DynObject{{"name", "x"}}}}};
  const DynValue queued =
      velmor.post("/api/social/queue", {{"slug", own}, {"actions", actions}}).json;
  ASSERT_EQ(queued["success"], true) << json_dumps(queued);
  ASSERT_EQ(queued["queue"].size(), 2u);  // The same action twice is queued once.
  EXPECT_EQ(queued["queue"][0]["kind"], "club_refresh");
  EXPECT_EQ(queued["queue"][0]["at"], queued["queue"][1]["at"]);
  EXPECT_EQ(queued["queue"][1]["args"], (DynObject{{"name", "x"}}));

  const DynValue cancelled =
      velmor.post("/api/social/cancel", {{"slug", own}, {"id", queued["queue"][1]["id"]}}).json;
  EXPECT_EQ(cancelled["dropped"], 1);
  EXPECT_EQ(cancelled["queue"].size(), 1u);

  const DynValue run = velmor.post("/api/social/run", {{"slug", own}}).json;
  EXPECT_EQ(run, (DynObject{{"success", true}, {"ok", true}, {"started", true}, {"note", ""}}));
  visit_done();
  const DynValue state = state_of(own);
  EXPECT_EQ(state["social_queue"], DynArray{});
  ASSERT_EQ(state["social_log"].size(), 1u) << json_dumps(state["social_log"]);
  EXPECT_EQ(state["social_log"][0]["kind"], "club_refresh");
  EXPECT_EQ(velmor.get("/api/social?slug=" + own).json["results"].size(), 1u);
}

TEST_F(SocialRoutes, AConfirmedPotentialPlanAndAStarUpAreCarriedOutByTheVisit) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = own_slug();
  const DynObject star_up{{"slug", own}, {"card_ids", DynArray{100201}}, {"expect_steps", 1}};
  const DynValue stars = velmor.post("/api/social/star_up", star_up).json;
  ASSERT_EQ(stars["started"], true) << json_dumps(stars);
  EXPECT_EQ(stars["steps"],
            (DynArray{DynObject{{"card_id", 100201}, {"from", 2}, {"to", 3}, {"pieces", 100}}}));
  visit_done();

  const DynObject plan{{"slug", own}, {"card_ids", DynArray{100301}}, {"target", 4}};
  const DynValue preview = velmor.post("/api/potential/preview", plan).json;
  ASSERT_EQ(preview["steps"], 1) << json_dumps(preview);
  DynObject confirmed = plan;
  confirmed.set("expect_steps", 1);
  const DynValue potential = velmor.post("/api/potential/run", confirmed).json;
  EXPECT_EQ(
      potential,
      (DynObject{
          {"success", true}, {"ok", true}, {"queued", 1}, {"accounts", 1}, {"started", true}}));
  visit_done();

  const DynArray raised = game.deeds("potential_raised");
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_NE(json_dumps(raised[0]).find("100301"), std::string::npos) << json_dumps(raised[0]);
  const DynArray starred = game.deeds("stars_raised");
  ASSERT_EQ(starred.size(), 1u);
  EXPECT_NE(json_dumps(starred[0]).find("100201"), std::string::npos) << json_dumps(starred[0]);

  const DynValue trainees = velmor.get("/api/social/trainees?slug=" + own).json["trainees"];
  EXPECT_EQ(trainees["queued"]["potential"], DynValue());
  EXPECT_EQ(trainees["queued"]["star_up"], DynValue());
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
  for (int i = 1; i <= 12; ++i) log.push_back(logged(i));
  state_edit(own, [&](DynValue& state) { state.set("social_log", log); });

  const DynValue first = velmor.get("/api/social/recent?limit=40").json["recent"];
  ASSERT_EQ(first.size(), 10u);  // The newest ten of the account's log, newest first.
  EXPECT_EQ(first[0]["at"], 12.0);
  EXPECT_EQ(first[0]["account"], own);
  EXPECT_EQ(first[0]["account_label"], "Trainer practice");

  state_edit(own, [&](DynValue& state) { state.slot("social_log").push(logged(99)); });
  const DynValue again = velmor.get("/api/social/recent").json["recent"];
  EXPECT_EQ(again.size(), 8u);
  EXPECT_EQ(again[0]["at"], 12.0);  // The log is read once a run.
}

}  // namespace
}  // namespace velmor::e2e
