#include "services/qorv/qorv_client.h"

#include <deque>
#include <thread>

#include "core/json/json.h"
#include "services/qorv/qorv_game_version.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// The accepted form is the lower-case prefix and exactly 43 characters; the key test shows 42, 44
// and a dot among them refused.
const std::string kKey = "qorv_" + std::string(43, 'a');
constexpr std::string_view kSite = "https://qorv.test";

// Answers from a script, and keeps what was asked; an empty script answers {} with 200.
class ScriptedTransport final : public QorvTransport {
 public:
  // Kept apart from the transport because the client takes ownership of that one; through the
  // shared pointer a test can still add answers and read requests. In the script a string stands
  // for a connection that failed, a QorvAnswer for a reply with any status.
  struct Shared {
    std::deque<std::variant<QorvAnswer, std::string>> script;
    std::vector<QorvRequest> sent;
  };
  explicit ScriptedTransport(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest& request) override {
    // Recorded before the script is looked at, so a request that ends in a failure counts as sent
    // too.
    shared_->sent.push_back(request);
    if (shared_->script.empty()) return QorvAnswer{.status = 200, .body = "{}"};
    // Copied out first, because pop_front destroys the element.
    auto next = shared_->script.front();
    shared_->script.pop_front();
    return next;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

class QorvClientTest : public ::testing::Test {
 protected:
  // Each call replaces the client, which drops its kept answers, holds and back-offs and ends the
  // life of the reference returned before. The clock, the script and the list of sent requests
  // carry on.
  QorvClient& client(const std::string& key = kKey) {
    made = std::make_unique<QorvClient>(QorvSetup{.site = std::string(kSite), .key = key},
                                        std::make_unique<ScriptedTransport>(site), clock);
    return *made;
  }
  // Leaving out retry_after means a reply that names no waiting time, which differs from a value
  // of 0.
  void answer(int status, std::string body = "{}", std::optional<u64> retry_after = {}) {
    site->script.push_back(QorvAnswer{status, std::move(body), retry_after});
  }
  // Turns a thrown QorvError into its kind and leaves its text in last_text for the next check.
  QorvErrorKind failure_of(const std::function<void()>& ask) {
    try {
      ask();
    } catch (const QorvError& error) {
      last_text = error.message();
      return error.qorv_kind();
    }
    // The returned Refused is just a filler: this failure already marks the test as failed, even
    // where Refused was expected.
    ADD_FAILURE() << "no QorvError";
    return QorvErrorKind::Refused;
  }

  // Declared before made, so the clock outlives the client that reads it.
  ManualClock clock;
  std::shared_ptr<ScriptedTransport::Shared> site = std::make_shared<ScriptedTransport::Shared>();
  std::unique_ptr<QorvClient> made;
  std::string last_text;
};

TEST_F(QorvClientTest, OnlyAKeyOfTheSitesFormIsHeld) {
  EXPECT_EQ(qorv_key_read("  " + kKey + "\n"), kKey);
  for (const std::string& bad :
       {"qorv_" + std::string(42, 'a'), "qorv_" + std::string(44, 'a'),
        "qorv_" + std::string(42, 'a') + ".", "QORV_" + std::string(43, 'a'), std::string()}) {
    EXPECT_FALSE(qorv_key_read(bad)) << bad;
  }
  // A malformed key does not stop the client from being built; it counts as no key, and requests
  // fail before the transport is reached.
  QorvClient& keyless = client("not a key");
  EXPECT_FALSE(keyless.key_state().held);
  EXPECT_EQ(failure_of([&] { keyless.qorv_get("trainers/1", {}); }), QorvErrorKind::NoKey);
  EXPECT_TRUE(site->sent.empty());
}

TEST_F(QorvClientTest, ARequestCarriesTheKeyTheToolAndTheEncodedQuery) {
  client().qorv_get(" /parents/browse", {{"q", "a b"}, {"min", ""}, {"x", "-._~é"}});
  ASSERT_EQ(site->sent.size(), 1u);
  // The outer space and leading slash of the path are dropped, and the empty min stays as a
  // parameter. A space becomes %20 rather than a plus sign, - . _ ~ stay as they are, and é is
  // encoded as its two UTF-8 bytes.
  EXPECT_EQ(site->sent[0].address,
            "https://qorv.test/api/partner/v1/parents/browse?q=a%20b&min=&x=-._~%C3%A9");
  EXPECT_EQ(site->sent[0].authorization, "Bearer " + kKey);
  EXPECT_EQ(site->sent[0].tool, "Velmor");
  EXPECT_EQ(site->sent[0].method, "GET");
}

TEST_F(QorvClientTest, ABadPathIsRefusedBeforeAnythingIsSent) {
  QorvClient& qorv = client();
  // An empty part between slashes, a trailing slash, nothing at all, a dot and an inner space are
  // each refused, though one leading slash is accepted above.
  for (const std::string_view path : {"a//b", "a/", "", "/", "a.b", "a b"}) {
    EXPECT_EQ(failure_of([&] { qorv.qorv_get(path, {}); }), QorvErrorKind::Refused) << path;
    EXPECT_EQ(last_text, "Qorv refused the request: bad path");
  }
  EXPECT_TRUE(site->sent.empty());
}

TEST_F(QorvClientTest, ARefusedKeyStopsEveryLaterRequest) {
  QorvClient& qorv = client();
  answer(401);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::KeyRefused);
  // The script is empty by now and would answer 200, so this failure comes from the client's
  // memory of the 401, which covers other paths as well.
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("clubs/2/tracker", {}); }), QorvErrorKind::KeyRefused);
  EXPECT_EQ(site->sent.size(), 1u);
  EXPECT_TRUE(qorv.key_state().refused);
}

TEST_F(QorvClientTest, TheSitesHoldLastsItsRetryAfter) {
  // A Retry-After of 0 is raised to 1 s, 120 is taken as given, and a missing one counts as 5 s.
  const struct {
    std::optional<u64> retry_after;
    i64 hold;
  } rows[] = {{0, 1}, {120, 120}, {std::nullopt, 5}};
  for (const auto& row : rows) {
    QorvClient& qorv = client();
    answer(429, "{}", row.retry_after);
    EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::SiteBusy);
    EXPECT_EQ(last_text,
              fmt::format("Qorv data is not available right now: try again in {} s.", row.hold));
    // The list grows from row to row, so the count is taken here and compared, not expected to be
    // a fixed number.
    const size_t sent = site->sent.size();
    // Another path is held back too: the hold is for the whole site, not for one address.
    EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/2", {}); }), QorvErrorKind::SiteBusy);
    EXPECT_EQ(site->sent.size(), sent);
    // Moving on by exactly the hold is enough for the next request to go out.
    clock.advance(static_cast<double>(row.hold));
    EXPECT_NO_THROW(qorv.qorv_get("trainers/3", {}));
  }
}

TEST_F(QorvClientTest, AnUnavailableSiteIsAskedThreeTimes) {
  QorvClient& qorv = client();
  answer(503), answer(503), answer(503);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::Unavailable);
  EXPECT_EQ(site->sent.size(), 3u);
  // Two pauses between three tries, 1 s and then 3 s, with none after the last one.
  EXPECT_EQ(clock.waits(), (std::vector<double>{1, 3}));

  // A 503 followed by a good answer within the same call is no failure for the caller.
  answer(503), answer(200, R"({"ok": 1})");
  EXPECT_EQ(qorv.qorv_get("trainers/2", {})["ok"], 1);
}

TEST_F(QorvClientTest, ANotFoundPageIsRememberedForTenMinutes) {
  QorvClient& qorv = client();
  answer(404);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::NotFound);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::NotFound);
  EXPECT_EQ(site->sent.size(), 1u);
  // Another address is not affected and makes request two; after 600 s the first address is asked
  // again, which makes three.
  qorv.qorv_get("trainers/2", {});
  clock.advance(600);
  qorv.qorv_get("trainers/1", {});
  EXPECT_EQ(site->sent.size(), 3u);
}

TEST_F(QorvClientTest, FailuresBackOffPerAddressAndCoolTheClientDown) {
  QorvClient& qorv = client();
  // One address failing again and again: its own back-off doubles up to 900 s.
  for (const i64 backoff : {60, 120, 240, 480, 900, 900}) {
    answer(500, "down");
    EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::Answered);
    // Refused by the client itself, so each pass uses up one scripted answer. The wait doubles
    // from 60 s, and 480 doubled would be 960, which is cut to 900.
    EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::CoolingDown);
    EXPECT_EQ(
        last_text,
        fmt::format("Qorv data is not available right now: Velmor tries again in {} s.", backoff));
    clock.advance(static_cast<double>(backoff));
  }
  // A success ends the run of failures. Without that, the first connection failure below would
  // already cool the whole client down and clubs/2 would not be asked.
  answer(200);
  qorv.qorv_get("trainers/1", {});

  // Failures in a row over any addresses: from the third on, every address waits.
  site->script.push_back(std::string("the connection failed"));
  // One string for each of the next two calls: a failed connection is not tried again within the
  // call, unlike a 503.
  site->script.push_back(std::string("the connection failed"));
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("clubs/1/tracker", {}); }), QorvErrorKind::LoadFailed);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("clubs/2/tracker", {}); }), QorvErrorKind::LoadFailed);
  // A 200 whose body is not JSON counts as the third failure in a row, so clubs/4 is held back
  // although it was never asked.
  answer(200, "not json");
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("clubs/3/tracker", {}); }), QorvErrorKind::Unreadable);
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("clubs/4/tracker", {}); }), QorvErrorKind::CoolingDown);
  EXPECT_EQ(last_text, "Qorv data is not available right now: Velmor tries again in 60 s.");
  clock.advance(60);
  // This success lifts the cool-down for good, so the next address goes out without a new wait.
  qorv.qorv_get("clubs/4/tracker", {});
  EXPECT_NO_THROW(qorv.qorv_get("clubs/5/tracker", {}));
}

TEST_F(QorvClientTest, AnswersAreKeptForTheirPathsLifetime) {
  QorvClient& qorv = client();
  answer(200, R"({"n": 1})");
  EXPECT_EQ(qorv.qorv_get("parents/options", {})["n"], 1);
  // One second short of six hours, parents/options still comes from memory, while parents/browse
  // is asked again after 30 s. That makes three requests: one for options and two for browse.
  clock.advance(21599);
  EXPECT_EQ(qorv.qorv_get("parents/options", {})["n"], 1);
  qorv.qorv_get("parents/browse", {});
  clock.advance(30);
  qorv.qorv_get("parents/browse", {});
  EXPECT_EQ(site->sent.size(), 3u);
}

// Holds every request until it is let go.
class HeldTransport final : public QorvTransport {
 public:
  // Counts the request and wakes the test, then sleeps until released is set. Both sides wait on
  // the same condition variable, hence notify_all and a predicate; sent and released are guarded
  // by the mutex.
  std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest&) override {
    std::unique_lock lock(mutex);
    ++sent;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    return QorvAnswer{.status = 200, .body = R"({"held": true})"};
  }

  std::mutex mutex;
  std::condition_variable changed;
  int sent = 0;
  bool released = false;
};

TEST(QorvSingleFlight, CallersOfOneAddressShareOneRequest) {
  SystemClock clock;
  auto transport = std::make_unique<HeldTransport>();
  // Taken before the move, since the client owns the transport afterwards; it stays valid while
  // qorv lives.
  HeldTransport& held = *transport;
  QorvClient qorv({.site = "https://qorv.test", .key = kKey}, std::move(transport), clock);

  // Sized up front, so each thread writes to an element of its own and the vector never
  // reallocates.
  std::vector<DynValue> answers(3);
  std::thread first([&] { answers[0] = qorv.qorv_get("parents/options", {}); });
  {
    // The second caller must not start before the first request is inside the transport, or there
    // would be nothing to share.
    std::unique_lock lock(held.mutex);
    held.changed.wait(lock, [&] { return held.sent == 1; });
  }
  std::thread second([&] { answers[1] = qorv.qorv_get("parents/options", {}); });
  // Gives the second caller time to arrive while the first request is still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    const std::lock_guard lock(held.mutex);
    held.released = true;
  }
  held.changed.notify_all();
  first.join(), second.join();
  // Asked after both threads are done, so this one is served from the kept answer and the count
  // stays at 1.
  answers[2] = qorv.qorv_get("parents/options", {});
  EXPECT_EQ(held.sent, 1);
  for (const DynValue& answer : answers) EXPECT_EQ(answer["held"], true);
}

TEST_F(QorvClientTest, AToolsBodyIsSentUpTo64KiB) {
  QorvClient& qorv = client();
  // A JSON string is written with two quotes around it, so bytes - 2 letters give a body of
  // exactly that many bytes: 65536 passes, 65537 does not.
  const auto body_of = [](size_t bytes) { return DynValue(std::string(bytes - 2, 'x')); };
  EXPECT_NO_THROW(qorv.tools_api_request("tools/deck", body_of(65536)));
  EXPECT_EQ(failure_of([&] { qorv.tools_api_request("tools/deck", body_of(65537)); }),
            QorvErrorKind::Refused);
  EXPECT_EQ(last_text, "Qorv refused the request: the request is larger than 64 KB");
  ASSERT_EQ(site->sent.size(), 1u);
  EXPECT_EQ(site->sent[0].method, "POST");
  EXPECT_EQ(site->sent[0].body->size(), 65536u);
}

TEST_F(QorvClientTest, ARefusalSaysWhatTheSiteSaid) {
  // A usable error text wins over message. An error that is present but empty does not fall
  // through to message; the whole body is shown instead. Plain text is trimmed, and 250 characters
  // are cut to 200.
  const struct {
    std::string body;
    std::string message;
  } rows[] = {
      {R"({"error": "no such spark"})", "no such spark"},
      {R"({"error": "", "message": "m"})", R"({"error": "", "message": "m"})"},
      {R"({"message": "slow down"})", "slow down"},
      {"  plain words  ", "plain words"},
      {std::string(250, 'w'), std::string(200, 'w')},
  };
  for (const auto& row : rows) EXPECT_EQ(qorv_refusal_message(row.body), row.message);

  QorvClient& qorv = client();
  answer(400, R"({"error": "no such spark"})");
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("parents/browse", {}); }), QorvErrorKind::Refused);
  EXPECT_EQ(last_text, "Qorv refused the request: no such spark");
  answer(200, "");
  EXPECT_EQ(failure_of([&] { qorv.qorv_get("trainers/1", {}); }), QorvErrorKind::Unreadable);
}

TEST_F(QorvClientTest, AnIdIsDigitsOnly) {
  // White space is removed inside the id as well as around it. The result stays text, so leading
  // zeros survive, and 12 digits is the longest accepted.
  EXPECT_EQ(qorv_id_check(" 12 34\t"), "1234");
  EXPECT_EQ(qorv_id_check("012"), "012");
  EXPECT_EQ(qorv_id_check(std::string(12, '9')), std::string(12, '9'));
  for (const std::string& bad :
       {std::string(13, '9'), std::string(), std::string("1a"), std::string("\xEF\xBC\x91")}) {
    EXPECT_THROW(qorv_id_check(bad), QorvError) << bad;
  }
}

// A missing server counts as global and its case is ignored, but a space before it is not
// forgiven. The res_ver is required and may be a number or a string of digits; nullopt in a row
// means that no report is expected.
TEST(QorvGameVersion, OnlyAGlobalThreePartVersionCounts) {
  const struct {
    const char* answer;
    std::optional<std::string> app_ver;
    std::string res_ver;
  } rows[] = {
      {R"({"status": "ok", "app_ver": " 1.2.3 ", "res_ver": "10008700"})", "1.2.3", "10008700"},
      {R"({"status": "ok", "server": "GLOBAL", "app_ver": "1.2.3", "res_ver": 77})", "1.2.3", "77"},
      {R"({"status": "ok", "server": " global", "app_ver": "1.2.3", "res_ver": "1"})", std::nullopt,
       ""},
      {R"({"status": "ok", "app_ver": "1.2.3"})", std::nullopt, ""},
      {R"({"status": "ok", "server": "jp", "app_ver": "1.2.3"})", std::nullopt, ""},
      {R"({"status": "ok", "app_ver": "1.2"})", std::nullopt, ""},
      {R"({"status": "down", "app_ver": "1.2.3"})", std::nullopt, ""},
      {R"({"status": "ok", "app_ver": "1.2.3", "res_ver": "12a"})", std::nullopt, ""},
  };
  for (const auto& row : rows) {
    const auto report = qorv_version_report_read(json_loads_value(row.answer));
    ASSERT_EQ(report.has_value(), row.app_ver.has_value()) << row.answer;
    if (report) {
      EXPECT_EQ(report->app_ver, *row.app_ver);
      EXPECT_EQ(report->res_ver, row.res_ver);
    }
  }
}

// Answers from a list, and raises the stop once the list is used up.
class VersionSite final : public QorvTransport {
 public:
  VersionSite(std::vector<std::string> bodies, StopSignal& stop)
      : bodies_(std::move(bodies)), stop_(stop) {}
  std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest&) override {
    // Each request takes the next body; at() throws if the watch asks more often than the list
    // allows.
    const std::string body = bodies_.at(next_++);
    if (next_ == bodies_.size()) stop_.raise();
    return QorvAnswer{.status = 200, .body = body};
  }

 private:
  std::vector<std::string> bodies_;
  size_t next_ = 0;
  StopSignal& stop_;
};

TEST(QorvGameVersion, TheWatchKeepsTheLastUsableAnswer) {
  const TempFolder folder;
  ManualClock clock;
  StopSignal stop;
  const std::string usable = R"({"status": "ok", "app_ver": "9.8.7", "res_ver": "55"})";
  QorvClient client({.site = std::string(kSite), .key = kKey},
                    std::make_unique<VersionSite>(
                        std::vector<std::string>{usable, R"({"status": "down"})", usable}, stop),
                    clock);
  game::GameVersion version({.folder = folder.path()}, clock);
  const CapturedLog log;
  // Runs on this thread and returns once the stop is raised. The manual clock moves on instead of
  // sleeping, so the passes happen at 0, 900 and 1800 s.
  qorv_version_watch(client, version, clock, stop);

  // The third pass raised the stop, which ends the wait after it at once.
  EXPECT_EQ(clock.waits(), (std::vector<double>{900, 900}));
  ASSERT_TRUE(version.qorv_version_cached());
  EXPECT_EQ(version.qorv_version_cached()->app_ver, "9.8.7");
  EXPECT_EQ(version.qorv_version_cached()->res_ver, "55");
  // The time is that of the third pass: the unusable answer at 900 s left the earlier version in
  // place, and the usable one at 1800 s renewed it.
  EXPECT_EQ(version.qorv_version_cached()->reported_at, ManualClock::kStart + 1800);
  const std::string text = log.text();
  EXPECT_TRUE(log.contains(
      "Qorv reports game version 9.8.7 (used only when the installed game cannot be read)"));
  // The first and last match are the same, so the line was logged once although the same version
  // came twice.
  EXPECT_EQ(text.find("Qorv reports game version"), text.rfind("Qorv reports game version"));
}

}  // namespace
}  // namespace velmor::services
