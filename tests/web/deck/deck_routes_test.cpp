/*
 * Drives the deck routes (saved lenders, lender search, suggestion, forecast, recommendation and
 * applying a deck) without a network or a game. The fixture passes every outside dependency as a
 * lambda over its members: tests queue search pages and friend pools, and read back the addresses
 * asked, the follows made, the forecast stored and the selection saved. The lender map and the
 * card data are real files in a temporary folder, so their reading, writing and failures are
 * tested as well. Applying a deck brings these together, since it builds a recommendation, looks
 * for a lender of the borrowed card and writes the selection.
 */
#include "web/deck/deck_routes.h"

#include <deque>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "services/deck/lender_map.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

// Holds the state that the lambdas read and write. They capture this and look at the members on
// each request, so a test can change busy, records or account_data between two calls.
class DeckRoutes : public ::testing::Test {
 protected:
  DeckRoutes() {
    // Fixed clocks and a sleep that returns at once keep any waiting in the lender client from
    // slowing the tests. They are set before the routes are added, because the client gets this
    // environment when a search makes it.
    environment->monotonic_now = [] { return 86400.0; };
    environment->wall_clock_now = [] { return 1'750'000'000.0; };
    environment->sleep = [](double) {};
    environment->log = [](std::string_view, std::string_view) {};
    add_deck_routes(
        routes.table,
        {.base_folder = folder.path() / "base",
         .game_data_generation = [this] { return generation; },
         .lender_folder = folder.path() / "profile",
         .settings = settings,
         .cached_account_data = [this] { return account_data; },
         .career_records = [this](size_t) { return records; },
         .runner_running = [this] { return running; },
         .run_status_object = [this] { return run_status; },
         .run_status_set_forecast = [this](const DynValue& value) { stored_forecast = value; },
         .lender_client_make =
             [this](std::string key) {
               return services::lender_client_make(
                   std::move(key), "https://plovana.test", folder.path() / "cache",
                   [this](const std::string& address, const HttpHeaders&) {
                     // Recorded before the page is looked up, so a search that times out still
                     // appears in the list.
                     searches.push_back(address);
                     // A search beyond the queued pages fails like a network timeout; tests use
                     // this to break off in the middle of a search.
                     if (pages.empty()) throw Error("TimeoutError", "timed out");
                     DynValue page = pages.front();
                     pages.pop_front();
                     return services::ServiceAnswer{200, page};
                   },
                   environment);
             },
         .work_conflict = [this](std::string_view action) -> std::optional<std::string> {
           // The action is worded by the route, which lets a test see which one was refused.
           if (!busy) return std::nullopt;
           return fmt::format("Pause or stop the bot before {}.", action);
         },
         .client_ready = [this] { return signed_in; },
         .with_signed_in_client =
             [this](const std::function<void(const services::LenderGame&)>& work) {
               // Returns false without running the work, which is how the route learns that nobody
               // is signed in.
               if (!signed_in) return false;
               work({.friend_follow =
                         [this](i64 viewer) {
                           follows.push_back(viewer);
                           return follow_answer;
                         },
                     .friend_support_list =
                         [this] {
                           // Counts every request for the pool, including those answered with an
                           // empty one.
                           reloads += 1;
                           // Once the queued pools are used up, the game offers nobody.
                           if (offered.empty()) return DynArray{};
                           DynArray pool = offered.front();
                           offered.pop_front();
                           return pool;
                         }});
               return true;
             },
         .cached_selection = [this] { return selection; },
         .selection_save = [this](const DynValue& saved) { selection = saved; }});
  }

  // An owned SR speed card and an SSR one to borrow.
  void owns_a_card_to_borrow_beside() {
    // The effect row and higher rarity belong to card 30002, which the account does not own, so it
    // is the one to borrow. The single friend lends 30001, which is of no help, and follow_num is
    // 10, the number that the cap tests count from.
    write_text_file(folder.path() / "base" / "data" / "support_cards.json",
                    R"([{"support_card_id": 30001, "rarity": 2, "command_id": 101, "name": "Own"},
                        {"support_card_id": 30002, "rarity": 3, "command_id": 101, "name": "Lent",
                         "effect_rows": [{"type": 8, "init": 10}]}])");
    account_data = R"({"supports": [{"id": 30001, "limit_break_count": 2}],
                       "friends": [{"viewer_id": 5, "support_card_id": 30001}],
                       "account": {"follow_num": 10}})"_json;
  }

  // Reads the file itself and not the reply, so it shows what was really saved.
  DynValue saved_map() const { return services::lender_map_read(folder.path() / "profile"); }

  TempFolder folder;
  SettingsStore settings;
  std::shared_ptr<services::ClientEnvironment> environment =
      std::make_shared<services::ClientEnvironment>();
  const void* generation = nullptr;
  bool busy = false;
  bool signed_in = true;
  // Starts with a trainee, so that a test can see whether saving a deck keeps the rest of the
  // selection.
  DynValue selection = R"({"trainee": {"id": 1}})"_json;
  std::vector<i64> follows;
  i64 follow_answer = 0;
  i64 reloads = 0;
  // One pool per request: the first is what the game offers at the start, the later ones what it
  // offers after a follow.
  std::deque<DynArray> offered;
  DynValue account_data;
  DynArray records;
  bool running = false;
  DynValue run_status = DynObject{};
  DynValue stored_forecast;
  // Pages are handed out in order, one for each search request.
  std::deque<DynValue> pages;
  std::vector<std::string> searches;
  RouteClient routes;
};

TEST_F(DeckRoutes, SavedLendersAreCleanedAndKeepTheirPlace) {
  EXPECT_EQ(json_dumps(routes.get("/api/deck/lenders").json),
            R"({"success":true,"lenders":{},"cards":[]})");
  // Saves card 10001 first, so that the later post for the same card has a place in the map to
  // keep.
  routes.post("/api/deck/lenders", {{"support_card_id", 10001}, {"viewer_ids", DynArray{5}}});
  // The text "123" becomes a number, the 123 after it is a repeat, and 0, "x", null and 1e30 are
  // no usable ids, which leaves 123 and 456.
  const Answer stored = routes.post_text(
      "/api/deck/lenders",
      R"({"support_card_id": 30021, "viewer_ids": ["123", 123, 0, "x", null, 456, 1e30]})");
  EXPECT_EQ(json_dumps(stored.json),
            R"({"success":true,"support_card_id":30021,"viewer_ids":[123,456]})");
  // Replaces [5] by [7], with the repeat dropped; the card must stay ahead of 30021 and not move
  // to the end.
  routes.post("/api/deck/lenders", {{"support_card_id", 10001}, {"viewer_ids", DynArray{7, 7}}});
  EXPECT_EQ(json_dumps(saved_map()), R"({"10001":[7],"30021":[123,456]})");
  EXPECT_TRUE(
      contains(read_file_bytes(services::lender_map_path(folder.path() / "profile")), "\r\n"));

  // Leaving out viewer_ids is how a card is removed: its entry goes, and no empty list is kept.
  routes.post("/api/deck/lenders", {{"support_card_id", 10001}});
  EXPECT_EQ(json_dumps(saved_map()), R"({"30021":[123,456]})");
  EXPECT_EQ(routes.post("/api/deck/lenders", {{"viewer_ids", DynArray{}}}).faults(),
            "missing body.support_card_id");
  // A missing list is allowed, but a value of the wrong type is a fault, so that a bad body does
  // not delete the saved lenders.
  EXPECT_EQ(routes.post("/api/deck/lenders", {{"support_card_id", 1}, {"viewer_ids", 5}}).faults(),
            "list_type body.viewer_ids");
}

TEST_F(DeckRoutes, AMapThatCannotBeReadIsNotReplaced) {
  // A folder where the file should be: there, but unreadable.
  platform::create_folders(services::lender_map_path(folder.path() / "profile"));
  // An unreadable map must not pass for an empty one, or this save would replace every lender
  // stored in it.
  EXPECT_EQ(routes.post("/api/deck/lenders", {{"support_card_id", 1}, {"viewer_ids", DynArray{2}}})
                .status,
            500);
  EXPECT_TRUE(is_folder(services::lender_map_path(folder.path() / "profile")));
}

TEST_F(DeckRoutes, TheCardsOfTheMapComeInNumericOrder) {
  // Keys are ordered by value and not as text, or "10001" would come before "7". A key that is no
  // number goes first, and "7" and "007", equal in value, keep the order of the file.
  write_text_file(services::lender_map_path(folder.path() / "profile"),
                  R"({"30021": [1], "abc": 2, "10001": [], "7": [], "007": []})");
  EXPECT_EQ(json_dumps(routes.get("/api/deck/lenders").json["cards"]),
            R"(["abc","7","007","10001","30021"])");
  // The value is passed on as it stands in the file, although it is not a list.
  EXPECT_EQ(routes.get("/api/deck/lenders").json["lenders"]["abc"], 2);

  // Valid JSON that is no object reads as an empty map.
  write_text_file(services::lender_map_path(folder.path() / "profile"), "[1, 2]");
  EXPECT_EQ(json_dumps(routes.get("/api/deck/lenders").json["lenders"]), "{}");
}

TEST_F(DeckRoutes, ALenderSearchNeedsTheUsersKey) {
  // An unset key and one of blanks alone are the same to the user, so both get the hint about
  // Settings and not a failed search.
  for (const DynValue& key : {DynValue(), DynValue("   ")}) {
    settings.set("plovana_api_key", key);
    EXPECT_EQ(
        json_dumps(
            routes.post("/api/deck/lenders/find", {{"support_card_id", 30028}, {"save", true}})
                .json),
        R"({"success":false,"detail":"Add your Plovana API key in Settings to search for )"
        R"(lenders.","viewer_ids":[]})");
  }
  // A key that is not text is an error of the stored settings and is not reported as a missing
  // key.
  settings.set("plovana_api_key", 5);
  EXPECT_EQ(routes.post("/api/deck/lenders/find", {{"support_card_id", 30028}}).status, 500);
  EXPECT_TRUE(searches.empty());
}

TEST_F(DeckRoutes, ALenderSearchPagesThroughDistinctIdsAndCanSaveThem) {
  settings.set("plovana_api_key", " key ");
  // In the first row account_id 0 is passed over and "55" gives 55; in the second "abc" is passed
  // over for trainer_id 7. The repeated 55, the row that is no object and the row with just a zero
  // add nothing. The second page adds 8 and the third is empty.
  pages = {
      R"({"items": [{"account_id": 0, "viewer_id": "55"}, {"account_id": "abc", "trainer_id": 7},
                         {"viewer_id": 55}, "not a row", {"owner_viewer_id": 0}], "total_pages": 3})"_json,
      R"({"items": [{"viewer_id": 8}], "total_pages": 3})"_json, R"({"items": []})"_json};
  const Answer found =
      routes.post("/api/deck/lenders/find", {{"support_card_id", 30028}, {"save", true}});
  EXPECT_EQ(json_dumps(found.json), R"({"success":true,"viewer_ids":[55,7,8],"saved":true})");
  ASSERT_EQ(searches.size(), 3u);
  // Pages count from 0, and 20 results are asked for when the body names no number.
  EXPECT_EQ(searches[0],
            "https://plovana.test/api/v3/search?limit=20&max_follower_num=999&"
            "min_limit_break=4&page=0&support_card_id=30028");
  EXPECT_EQ(json_dumps(saved_map()), R"({"30028":[55,7,8]})");

  // No total: one page. A negative wish: no page at all.
  searches.clear();
  pages = {R"({"items": [{"viewer_id": 1}]})"_json};
  EXPECT_EQ(routes.post("/api/deck/lenders/find", {{"support_card_id", 2}, {"max_results", 100}})
                .json["viewer_ids"],
            DynArray{1});
  // The wish for 100 results is cut to 50 for a page.
  EXPECT_TRUE(contains(searches.back(), "limit=50"));
  EXPECT_EQ(routes.post("/api/deck/lenders/find", {{"support_card_id", 2}, {"max_results", -1}})
                .json["viewer_ids"],
            DynArray{});
  // Still the one search of the request before, so the negative wish was answered without asking.
  EXPECT_EQ(searches.size(), 1u);
}

TEST_F(DeckRoutes, AFailedSearchAnswersNoLendersAndLogsOnlyItsKind) {
  settings.set("plovana_api_key", "key");
  const CapturedLog log;
  // Two pages are announced but one is queued, so the second request times out. The 9 already
  // found is dropped as well: a partial result is neither returned nor saved.
  pages = {R"({"items": [{"viewer_id": 9}], "total_pages": 2})"_json};
  const Answer found =
      routes.post("/api/deck/lenders/find", {{"support_card_id", 3}, {"save", true}});
  EXPECT_EQ(json_dumps(found.json), R"({"success":true,"viewer_ids":[],"saved":false})");
  EXPECT_TRUE(
      log.contains("Plovana lender search failed (TimeoutError); continuing without lenders"));
  EXPECT_EQ(json_dumps(saved_map()), "{}");

  // Here the search itself succeeds and the id is too large for an integer. It ends the search as
  // a failure, whereas the route that saves lenders just skips such a value.
  pages = {R"({"items": [{"viewer_id": 1e30}]})"_json};
  EXPECT_EQ(routes.post("/api/deck/lenders/find", {{"support_card_id", 4}}).json["viewer_ids"],
            DynArray{});
  EXPECT_TRUE(log.contains("(OverflowError)"));
}

TEST_F(DeckRoutes, ASuggestionNeedsTheOwnedCardsBeforeAnyHistory) {
  // A record whose deck holds text, which fails once it is read; the first request gets the hint
  // about the Setup page, so the cards are checked before the history.
  records = R"([{"rank_score": 9000, "deck": ["bad"]}])"_json.items();
  EXPECT_EQ(routes.post("/api/deck/suggest").json["detail"],
            "Open the Setup page once so your owned support cards are loaded.");
  account_data = R"({"supports": [{"id": 30001, "rarity": "SR", "type": "Speed"}]})"_json;
  // With the cards loaded, the same request now reaches the bad record.
  EXPECT_EQ(routes.post("/api/deck/suggest").status, 500);
  records = R"([{"rank_score": 9000, "deck": [30001]}])"_json.items();
  const Answer suggested = routes.post("/api/deck/suggest", {{"current_ids", DynArray{30001}}});
  // With a single run of 9000 in the history, the card's score is that run's score.
  EXPECT_EQ(suggested.json["deck"][0]["score"], 9000);
  EXPECT_EQ(suggested.json["weakest_link"]["evidence_runs"], 1);
  EXPECT_EQ(routes.post("/api/deck/suggest", {{"card_id", "abc"}}).status, 422);
  EXPECT_EQ(routes.get("/api/deck/suggest").status, 405);
}

TEST_F(DeckRoutes, TheRunningCareerKeepsTheForecastOfItsTrainee) {
  EXPECT_EQ(routes.post("/api/deck/forecast").json["available"], false);
  records = R"([{"rank_score": 9000, "stats": {"speed": 700}, "card_id": 100101}])"_json.items();
  // The forecast is stored when a career is running and its card is the one asked about. The
  // fourth row guards against an unknown card being taken as equal to 0, the fifth against a
  // status that holds text.
  const struct {
    bool running;
    DynValue status_card;
    i64 asked_card;
    bool kept;
  } rows[] = {{true, 100101, 100101, true},
              {false, 100101, 100101, false},
              {true, 100102, 100101, false},
              {true, DynValue(), 0, false},
              {true, "x", 100101, false}};
  for (const auto& row : rows) {
    running = row.running;
    run_status = DynObject{{"card_id", row.status_card}};
    // Cleared for each row, so that a forecast kept by an earlier row cannot pass for this one's.
    stored_forecast = DynValue();
    const Answer answer = routes.post("/api/deck/forecast", {{"card_id", row.asked_card}});
    // The reply holds the forecast in every row; the conditions decide just whether it is stored
    // for the run.
    EXPECT_EQ(answer.json["forecast"]["stats"]["speed"], 700);
    EXPECT_EQ(stored_forecast.is_object(), row.kept) << py_str(row.status_card);
  }
}

TEST_F(DeckRoutes, ARecommendationIsBuiltFromTheOwnedCards) {
  // The flag accepts words such as YES in any case seen here, but the number 2 below is refused as
  // no boolean.
  EXPECT_EQ(json_dumps(routes.get("/api/deck/recommend?idle_mode=YES").json),
            R"({"success":false,"idle_mode":true,"detail":"Open the Setup page once so your owned )"
            R"(support cards are loaded."})");
  EXPECT_EQ(routes.get("/api/deck/recommend?idle_mode=2").faults(), "bool_parsing query.idle_mode");
  EXPECT_EQ(routes.get("/api/deck/recommend?trainee_card_id=abc").status, 422);

  // An id given as text is usable, as the built deck further down shows; "x1" is no number and
  // must not stop the recommendation.
  account_data = R"({"supports": [{"id": "30001", "limit_break_count": 4}, {"id": "x1"}]})"_json;
  const Answer missing = routes.get("/api/deck/recommend");
  EXPECT_TRUE(missing.json["detail"].text().starts_with(
      "Could not build a recommendation: support_cards.json: "));
  EXPECT_FALSE(missing.json.as_object()->contains("idle_mode"));

  // Once the file is there, the next request reads it.
  write_text_file(folder.path() / "base" / "data" / "support_cards.json",
                  R"([{"support_card_id": 30001, "rarity": 3, "command_id": 101, "name": "Gale",
                       "effect_rows": [{"type": 8, "init": 10}]}])");
  // The parameter is given twice and the last value counts. That value is 0, which stands for no
  // trainee, so the reply has null; the first value would have given 1.
  const Answer built = routes.get("/api/deck/recommend?trainee_card_id=1&trainee_card_id=0");
  std::vector<std::string> keys;
  for (const auto& [key, value] : built.json.members()) keys.push_back(key);
  // Joins the names in the order of the reply, so a field that is moved, added or dropped fails
  // here.
  EXPECT_EQ(join(keys, " "),
            "success idle_mode trainee_card_id trainee_name scenario_id distance "
            "composition deck borrowed borrow_gain total_score "
            "borrow_alternatives notes");
  EXPECT_EQ(built.json["trainee_card_id"], DynValue());
  EXPECT_EQ(built.json["scenario_id"], 4);
  EXPECT_EQ(built.json["deck"][0]["name"], "Gale");
  EXPECT_EQ(built.json["deck"][0]["source"], "own");
}

TEST_F(DeckRoutes, ApplyingRefusesWithoutCardsSignInOrQuiet) {
  // Sets two obstacles at once and leaves the cards out, then clears them one by one; each message
  // shows which check comes first: cards, sign-in, then the running bot.
  busy = true, signed_in = false;
  EXPECT_EQ(routes.post("/api/deck/apply").json["detail"],
            "Open the Setup page once so your owned support cards are loaded.");
  owns_a_card_to_borrow_beside();
  EXPECT_EQ(routes.post("/api/deck/apply").json["detail"], "Not signed in.");
  signed_in = true;
  EXPECT_EQ(routes.post("/api/deck/apply").json["detail"],
            "Pause or stop the bot before applying a recommended deck.");
  // The bot is still busy, yet the answer is the fault, so the body is checked before any of the
  // refusals above.
  EXPECT_EQ(routes.post("/api/deck/apply", {{"max_follows", "x"}}).faults(),
            "int_parsing body.max_follows");
  // None of the refused requests may have reached the game, neither to follow nor to ask for the
  // pool.
  EXPECT_TRUE(follows.empty());
  EXPECT_EQ(reloads, 0);
}

TEST_F(DeckRoutes, ADeckWithoutABorrowIsWrittenWithoutAFriend) {
  // The card data knows just the owned card, so there is nothing to borrow.
  write_text_file(folder.path() / "base" / "data" / "support_cards.json",
                  R"([{"support_card_id": 30001, "rarity": 2, "command_id": 101, "name": "Own"}])");
  account_data = R"({"supports": [{"id": 30001}]})"_json;
  // Zero and an empty name count as not given: the selection below has deck 1 with the name
  // "Recommended".
  const Answer applied = routes.post("/api/deck/apply", {{"deck_id", 0}, {"deck_name", ""}});
  EXPECT_EQ(applied.json["success"], true);
  EXPECT_EQ(applied.json["detail"], DynValue());
  EXPECT_EQ(applied.json["applied"], true);
  EXPECT_EQ(applied.json["follows_spent"], 0);
  EXPECT_EQ(applied.json["follow_cap"], 160);
  // The trainee saved before is kept, and "friend" is written as null so that a lender from an
  // earlier deck does not remain.
  EXPECT_EQ(json_dumps(selection),
            R"({"trainee":{"id":1},"deck":{"id":1,"name":"Recommended",)"
            R"("cards":[{"id":30001,"name":"Own","type":"speed"}]},"friend":null})");
  EXPECT_EQ(reloads, 0);
}

TEST_F(DeckRoutes, TheBorrowedCardsLenderIsFollowedWithinTheCapAndTheLimit) {
  owns_a_card_to_borrow_beside();
  // The "41" repeats the first lender as text; following it again would waste one of the allowed
  // follows.
  write_text_file(services::lender_map_path(folder.path() / "profile"),
                  R"({"30002": [41, "41", 42, 43]})");
  // This friend lends card 30001, not the 30002 that is wanted, so the pool is not empty but has
  // no match.
  const DynArray no_lender = R"([{"viewer_id": 9, "support_card_id": 30001}])"_json.items();
  const DynArray lender = R"([{"viewer_id": 42, "support_card_id": 30002}])"_json.items();

  // The pool of the game is asked once, even when no follow may be made.
  offered = {no_lender};
  const Answer none = routes.post("/api/deck/apply");
  EXPECT_EQ(none.json["detail"], "No lender could be resolved for the recommended borrow.");
  EXPECT_EQ(none.json["applied"], false);
  EXPECT_EQ(reloads, 1);

  // Found after two follows, the second lender's repeat passed over.
  reloads = 0, offered = {{}, {}, lender};
  const Answer found = routes.post("/api/deck/apply", {{"max_follows", 5}});
  EXPECT_EQ(json_dumps(found.json["borrow"]),
            R"({"viewer_id":42,"support_card_id":30002,"followed":[41,42],"attempts":2})");
  EXPECT_EQ(found.json["follows_spent"], 2);
  // The list has not been cleared since the test began, so this also proves that the request
  // without max_follows followed nobody.
  EXPECT_EQ(follows, (std::vector<i64>{41, 42}));
  EXPECT_EQ(selection["friend"]["viewer_id"], 42);
  EXPECT_EQ(selection["friend"]["support_name"], "Lent");
  // The borrowed card is saved under "friend" and must not be repeated among the deck's own cards.
  EXPECT_EQ(json_dumps(selection["deck"]["cards"]),
            R"([{"id":30001,"name":"Own","type":"speed"}])");

  // At the cap no follow is made; a failed follow becomes a note.
  follows.clear();
  // The account already follows 10, so a cap of 10 leaves no room even though the request allows
  // 5; a cap of 11 below leaves room for one.
  settings.set("follow_cap", 10);
  EXPECT_EQ(routes.post("/api/deck/apply", {{"max_follows", 5}}).json["success"], false);
  EXPECT_TRUE(follows.empty());
  settings.set("follow_cap", 11);
  // A lender id that is no number makes the borrow fail; the error must show up in the notes while
  // the request still gets its answer.
  write_text_file(services::lender_map_path(folder.path() / "profile"), R"({"30002": ["abc"]})");
  const Answer failed =
      routes.post("/api/deck/apply", {{"max_follows", 5}, {"write_selection", false}});
  EXPECT_TRUE(contains(json_dumps(failed.json["notes"]), "Borrow resolution failed: "));

  // A friend who lends it already needs no game at all.
  reloads = 0;
  account_data.set("friends",
                   R"([{"viewer_id": 7, "support_card_id": 30002, "limit_break_count": 4}])"_json);
  EXPECT_EQ(routes.post("/api/deck/apply").json["borrow"]["viewer_id"], 7);
  // The friend list of the loaded account data was enough, so the game was not asked for its pool.
  EXPECT_EQ(reloads, 0);
}

}  // namespace
}  // namespace velmor::web
