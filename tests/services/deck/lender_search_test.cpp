/*
 * Checks a client that searches a web service for lenders, from the query it builds to the errors
 * it reports. The fixture replaces network, clocks, sleep and log: answers come from a script,
 * while addresses and waits are recorded. A search tries the cache folder first, then asks the
 * service, repeats a busy or failing request after a wait, and stores a good answer. Clients made
 * in one test share that folder, so a second one can find what the first one saved.
 */
#include "services/deck/lender_search.h"

#include <deque>

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

constexpr std::string_view kKey = "secret-key";

class LenderSearchTest : public ::testing::Test {
 protected:
  LenderSearchTest() {
    environment->monotonic_now = [this] { return monotonic; };
    environment->wall_clock_now = [this] { return wall; };
    // Moves the fake clock on instead of waiting, so time passes for the client as it would in a
    // real sleep.
    environment->sleep = [this](double seconds) {
      waits.push_back(seconds);
      monotonic += seconds;
    };
    environment->log = [this](std::string_view level, std::string_view text) {
      lines.push_back(fmt::format("{} {}", level, text));
    };
  }

  LenderSearchClient client() {
    // The two slashes at the end of the base address have to go, since the expected addresses have
    // a single one before the path.
    return lender_client_make(
        std::string(kKey), "https://plovana.test//", folder.path() / "cache",
        [this](const std::string& address, const HttpHeaders& headers) {
          addresses.push_back(address);
          last_headers = headers;
          // With the script used up, the service gives an empty success, so an unexpected extra
          // request turns an expected failure into "no failure".
          if (script.empty()) return ServiceAnswer{200, DynObject{{"items", DynArray{}}}};
          ServiceAnswer next = script.front();
          script.pop_front();
          return next;
        },
        environment);
  }
  void answer(int status, std::string_view body) {
    script.push_back({status, answer_body_value(body)});
  }
  std::string failure_of(const DynValue& parameters, std::string* kind = nullptr) {
    LenderSearchClient searcher = client();
    try {
      lender_search(searcher, parameters);
    } catch (const Error& error) {
      if (kind) *kind = error.kind();
      return error.message();
    }
    return "no failure";
  }

  TempFolder folder;
  std::shared_ptr<ClientEnvironment> environment = std::make_shared<ClientEnvironment>();
  double monotonic = 86400;
  double wall = 1'750'000'000;
  std::deque<ServiceAnswer> script;
  std::vector<std::string> addresses;
  HttpHeaders last_headers;
  std::vector<double> waits;
  std::vector<std::string> lines;
};

TEST_F(LenderSearchTest, TheParametersBecomeASortedQuery) {
  // Keys come out sorted, and a list repeats its key. A null value and the key foo are dropped,
  // and when nothing is left the question mark goes too.
  const struct {
    const char* parameters;
    std::string query;
  } rows[] = {
      {R"({"support_card_id": 30028, "min_limit_break": 4, "max_follower_num": 999, "limit": 20,
           "page": 0})",
       "?limit=20&max_follower_num=999&min_limit_break=4&page=0&support_card_id=30028"},
      {R"({"trainer_name": "A B&C"})", "?trainer_name=A+B%26C"},
      {R"({"trainer_name": "é"})", "?trainer_name=%C3%A9"},
      {R"({"support_card_id": [1, 2], "page": true, "limit": 2.5})",
       "?limit=2.5&page=true&support_card_id=1&support_card_id=2"},
      {R"({"search_type": null, "foo": 1})", ""},
  };
  for (const auto& row : rows) {
    LenderSearchClient searcher = client();
    searcher.cache_folder.reset();
    lender_search(searcher, json_loads_value(row.parameters));
    EXPECT_EQ(addresses.back(), "https://plovana.test/api/v3/search" + row.query);
  }
  EXPECT_EQ(last_headers, (HttpHeaders{{"X-API-Key", std::string(kKey)},
                                       {"User-Agent", "Velmor/1.0 (Plovana Global lender search)"},
                                       {"Accept", "application/json"}}));
}

TEST_F(LenderSearchTest, ABusyServiceIsAskedAgainAfterDoublingWaits) {
  // The first try and three retries use up four answers. The waits double from 2 to 8 seconds, and
  // no wait follows the fourth failure.
  for (int count = 0; count < 4; ++count) answer(429, "{}");
  std::string kind;
  EXPECT_EQ(failure_of(DynObject{{"page", 0}}, &kind), "Plovana 429 after 3 retries");
  EXPECT_EQ(kind, "PlovanaRateLimited");
  EXPECT_EQ(addresses.size(), 4u);
  EXPECT_EQ(waits, (std::vector<double>{2.0, 4.0, 8.0}));
  EXPECT_EQ(lines.front(), "WARNING Plovana 429 on /api/v3/search; retrying in 2.0s");

  // A failing service, then an answer, which a later search finds on disk.
  lines.clear(), addresses.clear();
  answer(503, "{}"), answer(200, R"({"items": [1]})");
  LenderSearchClient searcher = client();
  EXPECT_EQ(json_dumps(lender_search(searcher, DynObject{{"page", 1}})), R"({"items":[1]})");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"WARNING Plovana 503 on /api/v3/search; retrying in 2.0s",
                                      "DEBUG Plovana GET /api/v3/search -> 200"}));
  // A new client shares nothing with the first but the folder and the environment, so this answer
  // comes from disk and the count stays at 2 requests.
  LenderSearchClient later = client();
  EXPECT_EQ(json_dumps(lender_search(later, DynObject{{"page", 1}})), R"({"items":[1]})");
  EXPECT_EQ(addresses.size(), 2u);
}

TEST_F(LenderSearchTest, RefusalsAreToldWithoutTheKey) {
  // An auth failure shows just the message field when there is one; the other errors show the
  // whole body. The key is replaced in both.
  const struct {
    int status;
    std::string body;
    std::string kind;
    std::string message;
  } rows[] = {
      {403, R"({"message": "key expired"})", "PlovanaAuthError",
       "Plovana auth failed (403): key expired"},
      {401, R"({"detail": "no"})", "PlovanaAuthError",
       "Plovana auth failed (401): {'detail': 'no'}"},
      {404, "<html>", "PlovanaError", "Plovana HTTP 404: {'error': '<html>'}"},
      {400, R"({"message": "bad key secret-key"})", "PlovanaError",
       "Plovana HTTP 400: {'message': 'bad key <Plovana api key redacted>'}"},
      {401, R"({"message": "secret-key"})", "PlovanaAuthError",
       "Plovana auth failed (401): <Plovana api key redacted>"},
  };
  for (const auto& row : rows) {
    // One scripted answer per row is enough because these statuses are not retried. Both rows with
    // 401 send the same parameters yet expect different messages, so an error must not be cached.
    answer(row.status, row.body);
    std::string kind;
    EXPECT_EQ(failure_of(DynObject{{"limit", row.status}}, &kind), row.message);
    EXPECT_EQ(kind, row.kind);
  }
  EXPECT_EQ(lender_key_redact("ab", "ab"), "ab");
  answer(418, '"' + std::string(600, 'x') + '"');
  // The body alone has 600 characters, so the message is cut at 400.
  EXPECT_EQ(char_count(failure_of(DynObject{{"limit", 1}})), 400u);
}

TEST_F(LenderSearchTest, ACachedAnswerLastsADay) {
  const struct {
    double age;
    size_t requests;
  } rows[] = {{86400, 0}, {86400.5, 1}};
  for (const auto& row : rows) {
    LenderSearchClient searcher = client();
    // The number of requests doubles as the page, which gives each row a cache file of its own.
    const DynValue parameters = DynObject{{"page", row.requests}};
    const Path file = *lender_cache_path(
        searcher, "https://plovana.test/api/v3/search?page=" + std::to_string(row.requests));
    write_text_file(file, R"({"items": ["cached"]})");
    // The file gets its time from the platform, so the fake wall clock is set relative to that. An
    // age of exactly 86400 seconds is still fresh; half a second more is not.
    wall = platform::file_info(file)->modified() + row.age;
    addresses.clear();
    lender_search(searcher, parameters);
    EXPECT_EQ(addresses.size(), row.requests) << row.age;
  }
}

// Objects pass unchanged, lists go under items and other JSON values under value. Text that is not
// JSON, the empty one included, goes under error, so a caller can look up fields whatever the
// service sent.
TEST(AnswerBodyValue, EveryBodyBecomesAnObject) {
  const struct {
    std::string body;
    std::string value;
  } rows[] = {
      {"[1, 2]", R"({"items":[1,2]})"}, {"null", R"({"value":null})"}, {"", R"({"error":""})"},
      {R"({"a": 1})", R"({"a":1})"},    {"7", R"({"value":7})"},
  };
  for (const auto& row : rows) EXPECT_EQ(json_dumps(answer_body_value(row.body)), row.value);
}

}  // namespace
}  // namespace velmor::services
