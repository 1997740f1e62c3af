/*
 * Checks the looping preview, which combines the saved looping settings, the account's roster and
 * the trainee picked in the Setup into a plan for the next career. The fixture hands the routes
 * callbacks that read its own fields, so a test assigns roster or selection and then asks for the
 * preview. A preview also has an effect: it records the dry run whose digest a later settings post
 * needs to switch freeing on. The clock moves only when a test advances it.
 */
#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "web/looping/looping_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// 2025-06-15 15:06:40 UTC: the game day of 2025-06-15.
constexpr double kNow = 1'750'000'000;

// A roster row whose rank_score follows its id, so id 7 scores 7000; entries in extra are added or
// replace these.
DynValue parent(i64 id, i64 card, std::string name, DynObject extra = {}) {
  DynObject row{
      {"instance_id", id}, {"card_id", card}, {"name", std::move(name)}, {"rank_score", 1000 * id}};
  row.update(extra);
  return row;
}

class LoopingPreview : public testing::Test {
 protected:
  LoopingPreview() {
    // The callbacks read the fields when they are called, so values assigned after construction
    // still count.
    add_looping_routes(
        client.table,
        {settings,
         clock,
         {.roster_record = [this] { return roster; },
          .selection = [this] { return selection; },
          .card_name = [this](i64 card) { return DynValue(names[std::to_string(card)]); },
          .start_rules_check = [this](i64 card,
                                      const std::vector<i64>& cards) -> std::optional<std::string> {
            // Support card 30011 shows the character of trainee card 100101.
            if (card / 100 == 1001 && std::count(cards.begin(), cards.end(), 30011)) {
              // Dividing by 100 turns card 100101 into character 1001. The name between the colon
              // and " in the deck" comes back as "card" in the passed list.
              return "Selected deck contains same character as trainee: Alpha Card in the deck";
            }
            return std::nullopt;
          },
          .relations = [] { return nullptr; }}});
  }

  DynValue preview() const { return client.get("/api/looping/preview").json; }
  // Joins the member names in their own order, so a moved field fails the test too.
  std::string keys(const DynValue& object) const {
    std::vector<std::string> names;
    for (const auto& [key, value] : object.members()) names.push_back(key);
    return join(names, ",");
  }

  ManualClock clock{kNow};
  SettingsStore settings;
  DynValue roster;
  DynValue selection;
  DynValue names = R"({"100101": "Alpha", "100201": "Beta", "100301": "Gamma"})"_json;
  RouteClient client;
};

TEST_F(LoopingPreview, SaysWhatIsMissingBeforeTheAccountIsLoaded) {
  const DynValue reply = preview();
  EXPECT_EQ(
      keys(reply),
      "success,source,mode,label,summary,loaded,next,reason,trainee,loop,veterans,per_voz,box");
  EXPECT_EQ(reply["reason"].text(), "The account's veterans are not loaded yet.");
  EXPECT_EQ(reply["box"]["loaded"], false);
  // A digest is given even without an account, but arming with it is refused, as a later test
  // shows.
  EXPECT_EQ(reply["box"]["digest"].text(), "cbf29ce484222325");

  // An empty list of parents counts as loaded, so the next thing missing is the trainee.
  roster = R"({"parents": []})"_json;
  EXPECT_EQ(preview()["reason"].text(), "Pick a trainee in the Setup to see the next parents.");
}

TEST_F(LoopingPreview, ShowsTheOwnVeteransNewestFirstAndThePickOfTheMode) {
  settings.set("account_looping", R"({"mode": "latest"})"_json);
  // The rows are out of order, and the guest has the highest id: newest first must give 7, 5, 3
  // without 9.
  roster = DynObject{{"parents", DynArray{parent(3, 100201, "Beta"), parent(7, 100301, "Gamma"),
                                          parent(5, 100201, "Beta II"),
                                          parent(9, 100301, "Guest", {{"_is_guest", true}})}}};
  selection = R"({"trainee": {"id": 100101}})"_json;
  const DynValue reply = preview();
  std::vector<i64> ids;
  for (const auto& row : reply["veterans"].items()) ids.push_back(*row["id"].as_int());
  EXPECT_THAT(ids, ElementsAre(7, 5, 3));
  EXPECT_EQ(json_dumps(reply["trainee"]), R"({"card_id":100101,"name":"Alpha"})");
  ASSERT_EQ(reply["next"]["kind"].text(), "own") << json_dumps(reply);
  EXPECT_EQ(reply["next"]["used"].text(), "latest");
  EXPECT_EQ(json_dumps(reply["next"]["parents"][size_t{0}]),
            R"({"id":7,"card_id":100301,"name":"Gamma"})");
  EXPECT_THAT(reply["checked"].text(), HasSubstr("A preview:"));
  // The parents of the next career are never freed.
  for (const auto& kept : reply["box"]["kept"].items()) {
    if (kept["id"] == DynValue(7)) {
      EXPECT_EQ(kept["why"].text(), "next-parent");
    }
  }
}

TEST_F(LoopingPreview, FollowsTheEveryVozOnceRoundPastTheDeckAndTheRefusalsOfToday) {
  // Beta is done in this round and Gamma was refused on the clock's own day, so both are skipped.
  settings.set("account_looping", R"({"mode": "every", "razo": {"1003": {"deck": 2}},
      "state": {"every": {"round": 2, "done": [100201],
                          "skip": {"day": "2025-06-15", "ids": [100301]}}}})"_json);
  // Alpha has no deck of its own, so the last request's cards are checked, and 30011 rules it out.
  // Only Delta, 100401, is left to be next.
  settings.set("last_run_request",
               R"({"card_id": 100201, "support_card_ids": [30011, 30021]})"_json);
  roster = R"({"parents": [], "decks": [{"id": 2, "name": "Mile", "cards": [{"id": 30031}]}],
               "razo": [{"id": 100101, "name": "Alpha"}, {"id": 100201, "name": "Beta"},
                        {"id": 100301, "name": "Gamma"}, {"id": 100401, "name": "Delta"}]})"_json;
  const DynValue reply = preview();
  const DynValue& every = reply["every"];
  EXPECT_EQ(every["round"], 2);
  EXPECT_EQ(json_dumps(every["passed"]),
            R"([{"card_id":100101,"name":"Alpha","card":"Alpha Card"}])");
  EXPECT_EQ(json_dumps(every["set_aside"]), R"([{"card_id":100301,"name":"Gamma"}])");
  EXPECT_EQ(every["next"]["card_id"], 100401) << json_dumps(every);
  EXPECT_EQ(reply["trainee"]["card_id"], 100401);
  EXPECT_EQ(reply["per_voz"]["applies"], true);
  EXPECT_EQ(json_dumps(reply["per_voz"]["rows"][size_t{2}]),
            R"({"chara":1003,"name":"Gamma","deck":2,"preset":"","in_list":true})");
}

TEST_F(LoopingPreview, ArmsTheFreeingOnlyFromTheDryRunItShowed) {
  const auto arm = [&](std::string_view digest) {
    return client
        .post("/api/settings/looping",
              {{"box", DynObject{{"free_loop_veterans", true}}}, {"digest", digest}})
        .json;
  };
  // Without the account's box there is no dry run to arm from.
  const std::string blind = preview()["box"]["digest"].text();
  EXPECT_EQ(arm(blind)["success"], false);

  roster = DynObject{{"parents", DynArray{parent(3, 100201, "Beta")}}};
  // The roster stays the same from here on, so the second preview shows this digest again and
  // restarts its ten minutes.
  const std::string shown = preview()["box"]["digest"].text();
  EXPECT_EQ(arm("0000000000000000")["success"], false);
  // 601 seconds is one past the limit, while the 600 tried below still pass.
  clock.advance(601);
  EXPECT_EQ(arm(shown)["success"], false);
  preview();
  clock.advance(600);
  const DynValue armed = arm(shown);
  EXPECT_EQ(armed["box_armed"], true) << json_dumps(armed);
}

TEST_F(LoopingPreview, ShowsThePoolLoopPlanWithWhatStillKeepsItFromPlanning) {
  settings.set("account_looping", R"({"mode": "cast", "cast": {"members": [1001, 1002]}})"_json);
  roster = R"({"parents": [], "razo": [{"id": 100101, "name": "Alpha"}]})"_json;
  const DynValue reply = preview();
  ASSERT_TRUE(reply["pool"].is_object());
  EXPECT_TRUE(reply["pool"]["deck_clash"].is_object());
  // With the pool loop not ready, no parents are planned and the reason says what applies
  // meanwhile.
  EXPECT_EQ(reply["next"], DynValue());
  EXPECT_THAT(reply["reason"].text(), HasSubstr(" Until then the Setup's parents."));
}

}  // namespace
}  // namespace velmor::web
