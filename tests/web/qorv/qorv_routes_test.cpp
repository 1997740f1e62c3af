/*
 * Sends requests through the qorv routes and a real client to a scripted site, and checks both
 * what the site was asked and what the caller got back. The script is shared: the transport
 * records each request and takes the next queued answer, while the test fills the queue and reads
 * the record. Because the client remembers answers, a repeated request may not reach the site, so
 * tests vary their requests or advance the clock. A test that counts requests has to clear the
 * record between steps.
 */
#include "web/qorv/qorv_routes.h"

#include <deque>

#include "core/json/json.h"
#include "services/qorv/qorv_client.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using services::QorvAnswer;
using services::QorvRequest;

const std::string kKey = "qorv_" + std::string(43, 'k');
// Ends in a slash, so the paths cut from an address start without one.
constexpr std::string_view kApi = "https://qorv.test/api/partner/v1/";
// A page the site lacks and a request the routes turn down get this same text, so the tests look
// at the record of sent requests to tell them apart.
constexpr std::string_view kNotAvailable = "Qorv data isn't available here at the moment.";

// Held by shared_ptr on both sides, since the client owns the transport and the test still needs
// to reach the script.
struct SiteScript {
  std::deque<QorvAnswer> answers;
  std::vector<QorvRequest> sent;
};

class ScriptedSite final : public services::QorvTransport {
 public:
  explicit ScriptedSite(std::shared_ptr<SiteScript> script) : script_(std::move(script)) {}
  std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest& request) override {
    // Recorded before an answer is chosen, so whatever reaches the transport is counted, including
    // requests that get an error status.
    script_->sent.push_back(request);
    // With nothing queued the site succeeds, so a test queues an answer only when its content
    // matters.
    if (script_->answers.empty()) return QorvAnswer{.status = 200, .body = R"({"ok": true})"};
    QorvAnswer next = script_->answers.front();
    script_->answers.pop_front();
    return next;
  }

 private:
  std::shared_ptr<SiteScript> script_;
};

class QorvRoutes : public ::testing::Test {
 protected:
  QorvRoutes() { add_qorv_routes(routes.table, qorv); }

  // The path and query of the one request sent since the last call, below the API.
  std::string sent_path() {
    EXPECT_EQ(site->sent.size(), 1u);
    // EXPECT_EQ does not end the function, so without this check back() would be called on an
    // empty vector.
    if (site->sent.empty()) return "";
    // Copied, because clearing the record destroys the stored request.
    const std::string address = site->sent.back().address;
    site->sent.clear();
    return address.substr(kApi.size());
  }

  ManualClock clock;
  std::shared_ptr<SiteScript> site = std::make_shared<SiteScript>();
  // The initializer uses the clock and the script, so both must be declared above it.
  services::QorvClient qorv{
      {.site = "https://qorv.test", .key = kKey}, std::make_unique<ScriptedSite>(site), clock};
  RouteClient routes;
};

TEST_F(QorvRoutes, TheStatusTellsWhetherTheKeyMayBeUsed) {
  EXPECT_EQ(json_dumps(routes.get("/api/qorv/status?viewer_id=1").json),
            R"({"success":true,"built_with_key":true,"usable":true,"key_refused":false,)"
            R"("site":"https://qorv.test","credit":"Data from Qorv"})");
  // One 401 marks the key as refused, and the later status calls must still report it.
  site->answers.push_back({.status = 401});
  const Answer refused = routes.get("/api/qorv/trainer?viewer_id=5");
  EXPECT_EQ(refused.json["detail"], "Qorv features are off in this build.");
  EXPECT_EQ(refused.json["key_refused"], true);
  EXPECT_EQ(routes.get("/api/qorv/status").json["usable"], false);
  EXPECT_EQ(routes.get("/api/qorv/status").json["key_refused"], true);
}

TEST_F(QorvRoutes, ASiteAnswerComesWithItsLinkAndCredit) {
  const CapturedLog log;
  // A plus sign in a query stands for a space, so the id arrives as " 42 " and must be trimmed.
  EXPECT_EQ(json_dumps(routes.get("/api/qorv/trainer?viewer_id=+42+").json),
            R"({"success":true,"data":{"ok":true},"link":"https://qorv.test/trainers/42",)"
            R"("credit":"Data from Qorv"})");
  EXPECT_EQ(sent_path(), "trainers/42");

  // A missing trainer is not a refused key, so key_refused stays false. The caller gets the
  // general text, and the specific reason goes to the log.
  site->answers.push_back({.status = 404});
  EXPECT_EQ(json_dumps(routes.get("/api/qorv/trainer?viewer_id=43").json),
            R"({"success":false,"detail":"Qorv data isn't available here at the moment.",)"
            R"("key_refused":false})");
  EXPECT_TRUE(log.contains("Qorv: Qorv has no such trainer, club or page"));
  site->sent.clear();
}

TEST_F(QorvRoutes, AClubTrackerLinksOnlyToAnIdAsGiven) {
  // The link needs an id given as bare digits: "012" keeps its zero, while " 42 " is trimmed for
  // the site but gets no link. The first of two circle_id values wins. A quota that does not fit,
  // such as nine digits, a comma or an inner space, is dropped and the request still goes out.
  const struct {
    std::string query;
    std::string path;
    DynValue link;
  } rows[] = {
      {"circle_id=012", "clubs/012/tracker", "https://qorv.test/fan-tracker?club=012"},
      {"circle_id=+42+&circle_id=8", "clubs/42/tracker", DynValue()},
      {"circle_id=7&quota=+1.5M+", "clubs/7/tracker?quota=1.5M",
       "https://qorv.test/fan-tracker?club=7"},
      {"circle_id=8&quota=123456789", "clubs/8/tracker", "https://qorv.test/fan-tracker?club=8"},
      {"circle_id=9&quota=1,5M", "clubs/9/tracker", "https://qorv.test/fan-tracker?club=9"},
      {"circle_id=10&quota=1+5M", "clubs/10/tracker", "https://qorv.test/fan-tracker?club=10"},
  };
  for (const auto& row : rows) {
    const Answer answer = routes.get("/api/qorv/club/tracker?" + row.query);
    EXPECT_EQ(answer.json["link"], row.link) << row.query;
    EXPECT_EQ(sent_path(), row.path) << row.query;
  }
  // A missing id, thirteen digits or letters stop the request before it reaches the site.
  for (const std::string_view bad : {"", "?circle_id=1234567890123", "?circle_id=abc"}) {
    EXPECT_EQ(routes.get("/api/qorv/club/tracker" + std::string(bad)).json["detail"],
              kNotAvailable);
  }
  EXPECT_TRUE(site->sent.empty());
}

TEST_F(QorvRoutes, AParentSearchSendsOnlyAllowedBoundedFilters) {
  // Sorting and paging alone are no search, nor are blank values, unknown names or a capital Q.
  // Limits are held to 1 to 50 and offsets to 0 to 1000, so limit 0 becomes 1 and offset -5
  // becomes 0. Text that is not a whole number falls back to 20, which is added at the end.
  // 4294967295 is the largest 32-bit value and is capped to 50; one more does not fit and counts
  // as unreadable.
  const struct {
    std::string query;
    std::string path;  // empty: refused without a request
  } rows[] = {
      {"", ""},
      {"sort=new&limit=10&offset=20", ""},
      {"q=%20%20", ""},
      {"Q=abc", ""},
      {"foo=1&min=", ""},
      {"min=3", "parents/browse?min=3&limit=20"},
      {"scen=4&limit=500&offset=99999", "parents/browse?scen=4&limit=50&offset=1000"},
      {"min=7&limit=%20", "parents/browse?min=7&limit=20"},
      {"min=3&limit=5&limit=60", "parents/browse?min=3&limit=5&limit=50"},
      {"min=3&foo=1&offset=-5", "parents/browse?min=3&offset=0&limit=20"},
      {"min=1&limit=0", "parents/browse?min=1&limit=1"},
      {"min=2&limit=%2B7", "parents/browse?min=2&limit=7"},
      {"min=3&limit=007", "parents/browse?min=3&limit=7"},
      {"min=4&limit=12.5", "parents/browse?min=4&limit=20"},
      {"min=5&limit=4294967296", "parents/browse?min=5&limit=20"},
      {"min=6&limit=4294967295", "parents/browse?min=6&limit=50"},
      {"q=a&q=b", "parents/browse?q=a&q=b&limit=20"},
  };
  for (const auto& row : rows) {
    const Answer answer = routes.get("/api/qorv/parents/browse?" + row.query);
    // A refusal must also leave the site unasked, as the reply's text alone would not show that.
    if (row.path.empty()) {
      EXPECT_EQ(answer.json["detail"], kNotAvailable) << row.query;
      EXPECT_TRUE(site->sent.empty()) << row.query;
    } else {
      EXPECT_EQ(answer.json["success"], true) << row.query;
      EXPECT_EQ(sent_path(), row.path) << row.query;
    }
  }
}

TEST_F(QorvRoutes, TheParentsLinkFollowsTheFirstNameSearch) {
  // The link takes the first q after decoding, trims it and encodes it again, so a plus turns into
  // %20. If that first value is blank, a later one is not used instead.
  const struct {
    std::string query;
    std::string link;
  } rows[] = {
      {"q=%20abc%20def%20", "https://qorv.test/parents?q=abc%20def"},
      {"%71=abc+def", "https://qorv.test/parents?q=abc%20def"},
      {"q=&q=abc", "https://qorv.test/parents"},
      {"q=%C3%A9", "https://qorv.test/parents?q=%C3%A9"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(routes.get("/api/qorv/parents/browse?" + row.query).json["link"], row.link);
    // The paths are not checked here, but the record must be empty before sent_path is used below.
    site->sent.clear();
  }
  EXPECT_EQ(routes.get("/api/qorv/parents/options?x=1").json["link"], "https://qorv.test/parents");
  EXPECT_EQ(sent_path(), "parents/options");
  EXPECT_EQ(routes.get("/api/qorv/banners?x=1").json["link"], "https://qorv.test/timeline");
  EXPECT_EQ(sent_path(), "tools/carats/banners");
  // The query x=1 is not passed on, so this is the same request as before and is answered from the
  // client's store.
  routes.get("/api/qorv/banners");
  EXPECT_TRUE(site->sent.empty());
}

TEST_F(QorvRoutes, TheRatingToolGetsClampedFieldsUnderTheSitesNames) {
  // Speed 3000 is cut to 2500 and -5 raised to 0, while 1500.5 and "9" are not whole numbers and
  // become 0. Aptitudes 8 down to 1 turn into S down to G, and entries outside that range are left
  // out. Among the skills 0 stays and -1 goes. In the last row an unusable "wiz" outweighs the
  // valid "wit", and aptitudes given as an object count as none.
  const struct {
    std::string body;
    std::string sent;
  } rows[] = {
      {"", R"({"stats":{"spd":0,"sta":0,"pwr":0,"gut":0,"wit":0},"star":1,"unique_level":1,)"
           R"("aptitudes":{},"skills":[]})"},
      {R"({"speed": 3000, "stamina": -5, "power": 1500.5, "guts": "9", "wit": 800,)"
       R"( "rarity": 9, "talent_level": 7, "aptitudes": [8, 7, 1, 2, 3, 4, 5, 6, 0, 9, 8],)"
       R"( "skill_ids": [101, -1, 2.5, "x", 0]})",
       R"({"stats":{"spd":2500,"sta":0,"pwr":0,"gut":0,"wit":800},"star":5,"unique_level":6,)"
       R"("aptitudes":{"turf":"S","dirt":"A","sprint":"G","mile":"F","medium":"E","long":"D",)"
       R"("front":"C","pace":"B"},"skills":[101,0]})"},
      {R"({"wiz": "x", "wit": 800, "rarity": 2.0, "aptitudes": {"turf": 8}})",
       R"({"stats":{"spd":0,"sta":0,"pwr":0,"gut":0,"wit":0},"star":1,"unique_level":1,)"
       R"("aptitudes":{},"skills":[]})"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(routes.post_text("/api/qorv/rating", row.body).json["success"], true);
    // Ends the test on a wrong count, because the next line indexes the record.
    ASSERT_EQ(site->sent.size(), 1u);
    // Compared as text, so the order of the keys is fixed too.
    EXPECT_EQ(*site->sent[0].body, row.sent);
    EXPECT_EQ(sent_path(), "tools/rating");
    // The first and last rows produce the same body, so the last would otherwise be answered
    // without a request.
    clock.advance(30);  // past the client's memory of the same request
  }
  EXPECT_EQ(routes.get("/api/qorv/rating").status, 405);

  Request oversized{.method = "POST", .target = "/api/qorv/rating"};
  // The fault is set on the request by hand, so the test needs no body that is really too long.
  oversized.body_fault = BodyFault{413, "length limit exceeded"};
  const Answer refused = routes.send(oversized);
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, "Failed to buffer the request body: length limit exceeded");
  EXPECT_TRUE(site->sent.empty());
}

TEST_F(QorvRoutes, TheDeckToolGetsOneToSixUsableCards) {
  // A bare id gets limit break 4, and 9 is cut to 4. For card 14 the unusable -1 is passed over
  // and limit_break_count supplies 3. Id 0, the entry without an id and "x" are dropped before
  // counting, so 11 to 16 fill the six places and 17 is cut off.
  routes.post_text(
      "/api/qorv/deck",
      R"({"cards": [11, {"id": 12, "lb": 9}, {"id": 13, "limit_break": 2}, {"id": 0},)"
      R"( {"lb": 3}, "x", {"id": 14, "lb": -1, "limit_break_count": 3}, 15, 16, 17]})");
  ASSERT_EQ(site->sent.size(), 1u);
  EXPECT_EQ(*site->sent[0].body,
            R"({"cards":[{"id":11,"lb":4},{"id":12,"lb":4},{"id":13,"lb":2},{"id":14,"lb":3},)"
            R"({"id":15,"lb":4},{"id":16,"lb":4}]})");
  site->sent.clear();

  const CapturedLog log;
  // Text that is not JSON ends like an empty deck: no request, and the reason in the log.
  for (const std::string_view body : {R"({"cards": []})", "not json"}) {
    EXPECT_EQ(routes.post_text("/api/qorv/deck", body).json["detail"], kNotAvailable);
  }
  EXPECT_TRUE(site->sent.empty());
  EXPECT_TRUE(log.contains("a deck has 1 to 6 support cards"));
}

TEST_F(QorvRoutes, AToolsLinkMustPointAtTheSitesPages) {
  // The links are JSON text with their own quotes, so 5 arrives as a number. The third host begins
  // with the site's whole address but goes on, so a plain prefix check would accept it.
  const struct {
    std::string link;
    DynValue kept;
  } rows[] = {
      {R"("https://qorv.test/deck/9")", "https://qorv.test/deck/9"},
      {R"("https://qorv.test")", "https://qorv.test"},
      {R"("https://qorv.testing/x")", DynValue()},
      {R"("https://elsewhere.test/deck")", DynValue()},
      {"5", DynValue()},
  };
  // Card ids start at 1, since a card with id 0 would be dropped and leave an empty deck.
  for (size_t index = 0; index < std::size(rows); ++index) {
    site->answers.push_back({.status = 200, .body = R"({"link": )" + rows[index].link + "}"});
    // Each body differs, so that none is answered from the client's store.
    const Answer answer =
        routes.post("/api/qorv/deck", {{"cards", DynArray{static_cast<i64>(index + 1)}}});
    EXPECT_EQ(answer.json["link"], rows[index].kept) << rows[index].link;
  }
}

}  // namespace
}  // namespace velmor::web
