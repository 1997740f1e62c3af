// The one client of the Qorv community data site: one key, one rate limit, one answer cache, and
// the cool-downs that keep a failing site from being asked again and again. Every operation
// blocks; callers run it on a route's thread or on a thread of their own. It never logs: what
// went wrong comes back as a QorvError, for the caller to show or log.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/error.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"

namespace velmor::services {

enum class QorvErrorKind {
  NoKey,
  KeyRefused,
  SiteBusy,
  NotFound,
  Refused,
  Unavailable,
  Answered,
  LoadFailed,
  CoolingDown,
  Unreadable,
};

// Its kind name is the kind's own ("SiteBusy"), and its message the text for the user.
class QorvError : public Error {
 public:
  static QorvError no_key();
  static QorvError key_refused();
  static QorvError site_busy(i64 seconds);
  static QorvError not_found();
  static QorvError refused(std::string_view text);
  static QorvError unavailable();
  static QorvError answered(int status, std::string_view text);
  static QorvError load_failed(std::string_view text);
  static QorvError cooling_down(i64 seconds);
  static QorvError unreadable(std::string_view text);

  QorvErrorKind qorv_kind() const { return qorv_kind_; }
  // Of Answered; 0 otherwise.
  int status() const { return status_; }

 private:
  QorvError(QorvErrorKind kind, std::string message, int status = 0);

  QorvErrorKind qorv_kind_;
  int status_;
};

struct QorvRequest {
  std::string method;  // "GET" or "POST"
  std::string address;
  std::string authorization;
  std::string tool;
  std::optional<std::string> body;
};

struct QorvAnswer {
  int status = 0;
  std::string body;
  std::optional<u64> retry_after;  // seconds
};

// One exchange with the site: an answer of any status, or the cause of there being none.
class QorvTransport {
 public:
  virtual ~QorvTransport() = default;
  virtual std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest& request) = 0;
};

// Over HTTP(S): no redirects, 30 s for the whole exchange, bodies up to 16 MiB of UTF-8.
std::unique_ptr<QorvTransport> qorv_http_transport();

struct QorvSetup {
  // The site's pages, such as "https://qorv.example"; the partner API lies below it.
  std::string site;
  // As the settings hold it; anything but a key of the site's form means no key.
  std::string key;
};

class QorvClient {
 public:
  QorvClient(QorvSetup setup, std::unique_ptr<QorvTransport> transport, Clock& clock);
  QorvClient(const QorvClient&) = delete;
  QorvClient& operator=(const QorvClient&) = delete;

  // The site's answer to a GET of `path` below the API, with the pairs as its query, in order.
  // Throws QorvError.
  DynValue qorv_get(std::string_view path,
                    const std::vector<std::pair<std::string, std::string>>& pairs);
  // The answer to a POST of the body, as JSON, to a tools path. Throws QorvError.
  DynValue tools_api_request(std::string_view path, const DynValue& body);
  // The site's game version answer; nothing when it could not be had.
  std::optional<DynValue> qorv_game_version_fetch();

  struct KeyState {
    bool held = false;
    bool refused = false;
  };
  KeyState key_state() const;

  // Scheme and host of the site's pages, without a trailing "/".
  const std::string& qorv_page_address() const { return page_address_; }

 private:
  struct CacheEntry {
    double expires = 0;
    DynValue answer;
  };
  struct FailureMemory {
    double until = 0;
    u32 count = 0;
    bool not_found = false;
  };
  struct State {
    std::optional<std::string> key;
    bool key_refused = false;
    std::optional<double> hold_until;
    double tokens = 0;
    double last_refill = 0;
    std::optional<double> cooldown_until;
    u32 failures = 0;
    std::map<std::string, CacheEntry, std::less<>> cache;
    std::map<std::string, FailureMemory, std::less<>> failure_memory;
    std::set<std::string, std::less<>> in_flight;
    // Requests finished so far, so that a waiter knows whether one did.
    u64 finished = 0;
  };

  DynValue remembered_or_sent(const std::string& request_key, const std::string& method,
                              const std::string& address, const std::optional<std::string>& body,
                              double lifetime);
  DynValue qorv_request_send(const std::string& method, const std::string& address,
                             const std::optional<std::string>& body);
  void outcome_record(State& state, const std::string& request_key, const DynValue* answer,
                      const QorvError* error, double lifetime, double now);
  void qorv_cache_insert(State& state, const std::string& request_key, DynValue answer,
                         double expires, double now);

  std::string page_address_;
  std::string base_;
  std::unique_ptr<QorvTransport> transport_;
  Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  State state_;
};

// The key, when the text is one of the site's form: "qorv_" and 43 letters, digits, "-" or "_",
// with blanks around it allowed.
std::optional<std::string> qorv_key_read(std::string_view text);
// The path without blanks around it or leading "/"; throws Refused "bad path".
std::string qorv_path_check(std::string_view path);
// The id without white space, when it is 1 to 12 ASCII digits; throws Refused.
std::string qorv_id_check(std::string_view text);
// Percent-encoding of one query name or value.
std::string qorv_query_encode(std::string_view text);
// What the site said in a refusal: its "error", else its "message", else the body; 200 characters.
std::string qorv_refusal_message(std::string_view body);

}  // namespace velmor::services
