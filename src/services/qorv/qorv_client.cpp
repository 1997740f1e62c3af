/*
 * Fetches JSON from the partner site and shields it from needless requests. The public calls build
 * an address and a request key, then remembered_or_sent answers from the cache or a remembered
 * failure, waits for an identical request under way, or sends through qorv_request_send, which
 * handles the key, the pacing and the retries. Failures travel as QorvError, whose kind decides
 * whether they feed the back-off. mutex_ guards the shared State and is released before the
 * transport is called. The HTTP transport at the end reports either an answer or a short cause.
 */
#include "services/qorv/qorv_client.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"

namespace velmor::services {
namespace {

constexpr std::string_view kTool = "Velmor";
constexpr std::string_view kApiPath = "/api/partner/v1";
constexpr std::string_view kKeyPrefix = "qorv_";
// Counts the characters after the prefix, so a whole key is 5 + 43 = 48 characters long.
constexpr size_t kKeyTail = 43;

// The bucket holds this many requests and refills at this many a second.
constexpr double kTokenBurst = 300;
constexpr double kTokensPerSecond = 10;
// The time one token takes to refill at ten a second, so no single sleep needs to be longer.
constexpr double kLongestTokenWait = 0.1;

constexpr size_t kCacheEntries = 512;
constexpr size_t kLargestToolsBody = 65536;
constexpr size_t kRefusalCharacters = 200;
// Seconds for which a 404 is remembered for its request.
constexpr double kNotFoundMemory = 600;
// Seconds a caller waits in one go for an identical request under way; when they run out, it is
// told to try again in kInFlightGiveUp seconds.
constexpr double kInFlightWait = 60;
constexpr i64 kInFlightGiveUp = 5;
// Seconds to hold after a 429 without a readable Retry-After.
constexpr u64 kDefaultHold = 5;
// A hold beyond a day is read as a day, so that a huge Retry-After cannot overflow the clock.
constexpr u64 kLongestHold = 86400;
constexpr double kToolsLifetime = 30;
// Waits before the second and third try of an answer of 503.
constexpr double kUnavailableWaits[] = {1, 3};

// Rounds up so that a message does not say 0 s while time remains: 0.2 gives 1.
i64 whole_seconds_up(double seconds) { return static_cast<i64>(std::ceil(std::max(0.0, seconds))); }

// Seconds an answer stays in the cache. The path must already have passed qorv_path_check, since a
// leading slash would match none of the prefixes and fall to 30.
double answer_lifetime(std::string_view path) {
  if (path.starts_with("tools/gamedata")) return 86400;
  if (path.starts_with("tools/carats/banners") || path == "parents/options") return 21600;
  if (path.starts_with("trainers/")) return 600;
  if (path.starts_with("clubs/")) return 300;
  return 30;
}

bool key_tail_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Leaves out '.', '%' and '?', so a path can hold no ".." step, escape or query.
bool path_character(char c) { return key_tail_character(c) || c == '/'; }

// An error that feeds the back-off: the site, or the way to it, is failing.
bool counts_as_failure(const QorvError& error) {
  switch (error.qorv_kind()) {
    case QorvErrorKind::Unavailable:
    case QorvErrorKind::LoadFailed:
    case QorvErrorKind::Unreadable: return true;
    // Of the plain HTTP errors only 5xx count; a 403, say, tells nothing about the site's health.
    case QorvErrorKind::Answered: return error.status() >= 500 && error.status() <= 599;
    default: return false;
  }
}

// Strips only the four blanks that JSON allows; any other space character stays and reaches the
// parser.
std::string strip_json_blanks(std::string_view text) {
  return std::string(strip_chars(text, " \t\n\r"));
}

}  // namespace

// The base class takes the kind as text, and a base is initialised before the members, so the name
// comes from a lambda called on the spot. The return after the switch covers a value outside the
// enumeration.
QorvError::QorvError(QorvErrorKind kind, std::string message, int status)
    : Error(std::string([kind] {
              switch (kind) {
                case QorvErrorKind::NoKey: return "NoKey";
                case QorvErrorKind::KeyRefused: return "KeyRefused";
                case QorvErrorKind::SiteBusy: return "SiteBusy";
                case QorvErrorKind::NotFound: return "NotFound";
                case QorvErrorKind::Refused: return "Refused";
                case QorvErrorKind::Unavailable: return "Unavailable";
                case QorvErrorKind::Answered: return "Answered";
                case QorvErrorKind::LoadFailed: return "LoadFailed";
                case QorvErrorKind::CoolingDown: return "CoolingDown";
                case QorvErrorKind::Unreadable: return "Unreadable";
              }
              return "Refused";
            }()),
            std::move(message)),
      qorv_kind_(kind),
      status_(status) {}

QorvError QorvError::no_key() { return {QorvErrorKind::NoKey, "This build has no Qorv key."}; }
QorvError QorvError::key_refused() {
  return {QorvErrorKind::KeyRefused,
          "Qorv refused this tool's key (it was replaced, or is wrong). Qorv features are off "
          "until a new key is set."};
}
// Used for a hold that the site asked for with a 429; cooling_down is for pauses that this client
// sets itself.
QorvError QorvError::site_busy(i64 seconds) {
  return {QorvErrorKind::SiteBusy,
          fmt::format("Qorv data is not available right now: try again in {} s.", seconds)};
}
QorvError QorvError::not_found() {
  return {QorvErrorKind::NotFound,
          "Qorv has no such trainer, club or page (it may never have been read)."};
}
QorvError QorvError::refused(std::string_view text) {
  return {QorvErrorKind::Refused, fmt::format("Qorv refused the request: {}", text)};
}
QorvError QorvError::unavailable() {
  return {QorvErrorKind::Unavailable,
          "Qorv data is not available right now: try again in a minute."};
}
// The only factory that passes a status on, because counts_as_failure needs it to tell 5xx from
// the rest.
QorvError QorvError::answered(int status, std::string_view text) {
  return {QorvErrorKind::Answered, fmt::format("Qorv answered {}: {}", status, text), status};
}
QorvError QorvError::load_failed(std::string_view text) {
  return {QorvErrorKind::LoadFailed, fmt::format("Qorv data could not be loaded ({}).", text)};
}
QorvError QorvError::cooling_down(i64 seconds) {
  return {
      QorvErrorKind::CoolingDown,
      fmt::format("Qorv data is not available right now: Velmor tries again in {} s.", seconds)};
}
QorvError QorvError::unreadable(std::string_view text) {
  return {QorvErrorKind::Unreadable,
          fmt::format("Qorv sent an answer that could not be read: {}", text)};
}

// Helpers.

std::optional<std::string> qorv_key_read(std::string_view text) {
  const std::string_view key = py_strip(text);
  // Length and prefix are tested first, so the tail check starts inside the text. Whatever fails
  // gives an empty result, not an error.
  if (key.size() != kKeyPrefix.size() + kKeyTail || !key.starts_with(kKeyPrefix)) return {};
  if (!std::all_of(key.begin() + kKeyPrefix.size(), key.end(), key_tail_character)) return {};
  return std::string(key);
}

// Returns the path without blanks or slashes in front: "/clubs/12" becomes "clubs/12". An empty
// path, "clubs//12" and "clubs/" are refused. Callers must go on with the returned text, as it is
// joined to the base with a slash of its own.
std::string qorv_path_check(std::string_view path) {
  std::string_view rest = py_strip(path);
  while (rest.starts_with('/')) rest.remove_prefix(1);
  const bool usable = !rest.empty() && std::all_of(rest.begin(), rest.end(), path_character) &&
                      !contains(rest, "//") && !rest.ends_with('/');
  if (!usable) throw QorvError::refused("bad path");
  return std::string(rest);
}

// Drops blanks anywhere, so "123 456 789" becomes "123456789". Decoding whole characters lets
// blanks wider than one byte go too. What is left must be 1 to 12 digits.
std::string qorv_id_check(std::string_view text) {
  std::string id;
  for (size_t offset = 0; offset < text.size();) {
    const size_t start = offset;
    const char32_t character = utf8_next(text, offset);
    if (!char_is_space(character)) id.append(text.substr(start, offset - start));
  }
  if (id.empty() || id.size() > 12 || !is_ascii_digits(id)) {
    throw QorvError::refused("an id is digits only");
  }
  return id;
}

// Encodes byte by byte, so a space becomes "%20" and a character of several UTF-8 bytes becomes
// several escapes.
std::string qorv_query_encode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The upper bound is needed because std::isalnum depends on the locale and may accept bytes
    // beyond ASCII.
    if (std::isalnum(byte) && byte < 0x80) {
      out += c;
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

std::string qorv_refusal_message(std::string_view body) {
  std::string message;
  if (const auto value = try_json_loads(body); value && value->is_object()) {
    const DynObject& members = *value->as_object();
    // "error" wins whenever it is present. If the chosen member is no string, the message stays
    // empty and the trimmed body is used instead.
    const std::string_view chosen = members.contains("error") ? "error" : "message";
    if (const DynValue* member = members.find(chosen); member && member->is_string()) {
      message = member->text();
    }
  }
  if (message.empty()) message = std::string(py_strip(body));
  return std::string(py_str_prefix(message, kRefusalCharacters));
}

// The client.

QorvClient::QorvClient(QorvSetup setup, std::unique_ptr<QorvTransport> transport, Clock& clock)
    : page_address_(std::string(rstrip_chars(setup.site, "/"))),
      base_(page_address_ + std::string(kApiPath)),
      transport_(std::move(transport)),
      clock_(clock) {
  // A key that cannot be read leaves state_.key empty: construction still succeeds, and sending
  // throws NoKey. The bucket starts full, so 300 requests may go out before pacing begins.
  state_.key = qorv_key_read(setup.key);
  state_.tokens = kTokenBurst;
  state_.last_refill = clock_.monotonic();
}

QorvClient::KeyState QorvClient::key_state() const {
  // Both flags are read under one lock, so they belong to the same moment.
  const std::lock_guard lock(mutex_);
  return {.held = state_.key.has_value(), .refused = state_.key_refused};
}

DynValue QorvClient::qorv_get(std::string_view path,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
  const std::string checked = qorv_path_check(path);
  std::string query;
  for (const auto& [name, value] : pairs) {
    // The pairs keep the given order, and the finished address is also the request key, so the
    // same pairs in another order are cached apart.
    query += query.empty() ? "?" : "&";
    query += qorv_query_encode(name) + "=" + qorv_query_encode(value);
  }
  const std::string address = base_ + "/" + checked + query;
  return remembered_or_sent(address, "GET", address, std::nullopt, answer_lifetime(checked));
}

DynValue QorvClient::tools_api_request(std::string_view path, const DynValue& body) {
  const std::string checked = qorv_path_check(path);
  std::string text = json_dumps(body);
  // Measured on the serialised text in bytes, before anything is remembered or sent.
  if (text.size() > kLargestToolsBody) {
    throw QorvError::refused(
        fmt::format("the request is larger than {} KB", kLargestToolsBody / 1024));
  }
  const std::string address = base_ + "/" + checked;
  // The body is part of the key, so requests with different bodies never share an answer. The
  // "POST" in front keeps it apart from GET keys, which are bare addresses.
  const std::string request_key = "POST " + address + " " + text;
  return remembered_or_sent(request_key, "POST", address, std::move(text), kToolsLifetime);
}

std::optional<DynValue> QorvClient::qorv_game_version_fetch() {
  // This path matches none of the longer lifetimes, so the version is asked for again after 30
  // seconds.
  return attempt([&] { return qorv_get("tools/game-version", {}); });
}

// The order of the checks matters: a cached answer is still served during a cooldown, and a
// remembered failure of this request is reported before the client-wide pause. Only a caller that
// passes all of them and finds no twin under way sends.
DynValue QorvClient::remembered_or_sent(const std::string& request_key, const std::string& method,
                                        const std::string& address,
                                        const std::optional<std::string>& body, double lifetime) {
  {
    std::unique_lock lock(mutex_);
    // Everything is checked again after each wait: the twin's answer is then in the cache, or its
    // failure in the memory. If it left neither, as after a refused request, the waiter sends its
    // own.
    for (;;) {
      const double now = clock_.monotonic();
      if (const auto entry = state_.cache.find(request_key);
          entry != state_.cache.end() && now < entry->second.expires) {
        return entry->second.answer;
      }
      if (const auto memory = state_.failure_memory.find(request_key);
          memory != state_.failure_memory.end() && now < memory->second.until) {
        if (memory->second.not_found) throw QorvError::not_found();
        throw QorvError::cooling_down(whole_seconds_up(memory->second.until - now));
      }
      if (state_.cooldown_until && now < *state_.cooldown_until) {
        throw QorvError::cooling_down(whole_seconds_up(*state_.cooldown_until - now));
      }
      if (!state_.in_flight.contains(request_key)) break;
      // finished counts all completed requests, so an unrelated one can end the wait too; the loop
      // then waits again.
      const u64 seen = state_.finished;
      if (!clock_.wait_until(done_, lock, kInFlightWait, [&] { return state_.finished != seen; })) {
        throw QorvError::cooling_down(kInFlightGiveUp);
      }
    }
    // Done under the same lock as the checks, so two threads cannot both claim one key. Each way
    // out below has to remove the claim.
    state_.in_flight.insert(request_key);
  }

  std::optional<DynValue> answer;
  std::optional<QorvError> error;
  // A QorvError is kept, not thrown on at once, so that it can be recorded before the caller sees
  // it.
  try {
    answer = qorv_request_send(method, address, body);
  } catch (const QorvError& failure) {
    error = failure;
  } catch (...) {
    {
      // Any other exception also has to release the claim, or later callers with this key would
      // wait out the full minute and fail. Nothing is recorded about the request.
      const std::lock_guard lock(mutex_);
      state_.in_flight.erase(request_key);
      state_.finished += 1;
    }
    done_.notify_all();
    throw;
  }
  {
    // Removing the claim and recording the outcome share one lock, so a woken waiter cannot find
    // the claim gone and the result not yet there.
    const std::lock_guard lock(mutex_);
    state_.in_flight.erase(request_key);
    state_.finished += 1;
    outcome_record(state_, request_key, answer ? &*answer : nullptr, error ? &*error : nullptr,
                   lifetime, clock_.monotonic());
  }
  done_.notify_all();
  if (error) throw *error;
  return std::move(*answer);
}

// The caller must hold mutex_ and pass exactly one of answer and error; error is read without a
// check once answer is null.
void QorvClient::outcome_record(State& state, const std::string& request_key,
                                const DynValue* answer, const QorvError* error, double lifetime,
                                double now) {
  if (answer) {
    // One success clears this request's failures and also the client-wide count and cooldown.
    state.failure_memory.erase(request_key);
    state.failures = 0;
    state.cooldown_until.reset();
    qorv_cache_insert(state, request_key, *answer, now + lifetime, now);
    return;
  }
  // A 404 shows that the site works, so it is remembered for this request alone and leaves the
  // client-wide count as it is.
  if (error->qorv_kind() == QorvErrorKind::NotFound) {
    state.failure_memory[request_key] = {now + kNotFoundMemory, 0, true};
    return;
  }
  // Refusals, key errors and holds leave no trace here, so the next call is not blocked by the
  // failure memory.
  if (!counts_as_failure(*error)) return;
  // An expired entry stays in the map, so a request that fails again after its pause goes on
  // counting from where it was.
  const auto earlier = state.failure_memory.find(request_key);
  const u32 count = earlier == state.failure_memory.end() ? 1 : earlier->second.count + 1;
  // Doubles with each failure of this request: 60, 120, 240 and 480 seconds, then 900, as the
  // fifth step of 960 is capped.
  const double backoff = std::min(60.0 * std::pow(2.0, count - 1.0), 900.0);
  state.failure_memory[request_key] = {now + backoff, count, false};
  state.failures += 1;
  // Failures across all requests since the last success pause the whole client from the third on:
  // 60 seconds, then 120, 240 and 480, and 600 from the seventh.
  if (state.failures >= 3) {
    state.cooldown_until = now + std::min(60.0 * std::pow(2.0, state.failures - 3.0), 600.0);
  }
}

// Must be called with mutex_ held. Replacing an existing key does not grow the map, so it evicts
// nothing. In a full cache the expired entries go first, and only if none had expired does the one
// closest to expiry go.
void QorvClient::qorv_cache_insert(State& state, const std::string& request_key, DynValue answer,
                                   double expires, double now) {
  if (state.cache.size() >= kCacheEntries && !state.cache.contains(request_key)) {
    std::erase_if(state.cache, [now](const auto& entry) { return entry.second.expires <= now; });
    if (state.cache.size() >= kCacheEntries) {
      const auto soonest = std::min_element(
          state.cache.begin(), state.cache.end(),
          [](const auto& a, const auto& b) { return a.second.expires < b.second.expires; });
      state.cache.erase(soonest);
    }
  }
  state.cache.insert_or_assign(request_key, CacheEntry{expires, std::move(answer)});
}

// Each pass of the loop checks the key and the hold, takes a token and sends. Retries after a 503
// start from the top as well, since another thread may have met a 401 or a 429 in the meantime.
DynValue QorvClient::qorv_request_send(const std::string& method, const std::string& address,
                                       const std::optional<std::string>& body) {
  size_t retries = 0;
  for (;;) {
    std::string key;
    {
      std::unique_lock lock(mutex_);
      // Once a 401 has set this flag, later sends stop here without reaching the network.
      if (state_.key_refused) throw QorvError::key_refused();
      if (!state_.key) throw QorvError::no_key();
      const double now = clock_.monotonic();
      if (state_.hold_until) {
        if (now < *state_.hold_until) {
          throw QorvError::site_busy(whole_seconds_up(*state_.hold_until - now));
        }
        state_.hold_until.reset();
      }
      // Refills by the time passed: half a second adds 5 tokens, and the total stops at 300. The
      // inner max keeps a clock that steps back from taking tokens away.
      state_.tokens = std::min(
          state_.tokens + kTokensPerSecond * std::max(0.0, now - state_.last_refill), kTokenBurst);
      state_.last_refill = now;
      if (state_.tokens < 1) {
        // With 0.4 tokens left the wait is 0.6 / 10 = 0.06 seconds. The lock is released before
        // sleeping so that others can go on, and the loop then checks again because another thread
        // may have taken the new token.
        const double wait = std::min((1 - state_.tokens) / kTokensPerSecond, kLongestTokenWait);
        lock.unlock();
        clock_.sleep(wait);
        continue;
      }
      state_.tokens -= 1;
      // Copied while the lock is held, because the request below is built and sent without it.
      key = *state_.key;
    }

    const auto sent = transport_->qorv_transport_send({.method = method,
                                                       .address = address,
                                                       .authorization = "Bearer " + key,
                                                       .tool = std::string(kTool),
                                                       .body = body});
    // A text in place of an answer means that the exchange failed; it is not retried here, but it
    // does count for the back-off.
    if (const auto* cause = std::get_if<std::string>(&sent)) throw QorvError::load_failed(*cause);
    const QorvAnswer& answer = std::get<QorvAnswer>(sent);

    if (answer.status >= 200 && answer.status <= 299) {
      try {
        // A 2xx answer that is not valid JSON becomes Unreadable, which counts as a failure of the
        // site.
        return py_json_load(py_json_loads(strip_json_blanks(answer.body)));
      } catch (const JSONDecodeError& fault) {
        throw QorvError::unreadable(fault.message());
      }
    }
    switch (answer.status) {
      case 400: throw QorvError::refused(qorv_refusal_message(answer.body));
      case 401: {
        const std::lock_guard lock(mutex_);
        state_.key_refused = true;
        throw QorvError::key_refused();
      }
      case 404: throw QorvError::not_found();
      case 429: {
        // A missing value gives 5 seconds and a zero gives 1, so a 429 always causes some pause.
        // The hold stops every request of this client, not just this one.
        const u64 hold =
            std::min(std::max<u64>(answer.retry_after.value_or(kDefaultHold), 1), kLongestHold);
        const std::lock_guard lock(mutex_);
        state_.hold_until = clock_.monotonic() + static_cast<double>(hold);
        throw QorvError::site_busy(static_cast<i64>(hold));
      }
      case 503:
        // Two waits allow three sends in all, after 1 and 3 more seconds. The claim on the request
        // stays in place meanwhile, so identical calls wait and do not send as well.
        if (retries < std::size(kUnavailableWaits)) {
          clock_.sleep(kUnavailableWaits[retries++]);
          continue;
        }
        throw QorvError::unavailable();
      // Redirects end up here too, as the live transport does not follow them.
      default: throw QorvError::answered(answer.status, qorv_refusal_message(answer.body));
    }
  }
}

// The live transport.

namespace {

constexpr size_t kLargestAnswer = size_t{16} << 20;
constexpr double kExchangeSeconds = 30;
constexpr double kConnectSeconds = 10;

// Reads whole seconds only. Other forms, such as an HTTP date, give an empty result, and the
// default hold applies.
std::optional<u64> retry_after_read(const std::optional<std::string>& header) {
  if (!header) return {};
  std::string_view text = py_strip(*header);
  if (text.starts_with('+')) text.remove_prefix(1);
  // The largest u64 has 20 digits, so anything longer is given up before the loop.
  if (text.empty() || !is_ascii_digits(text) || text.size() > 20) return {};
  u64 seconds = 0;
  for (const char digit : text) {
    const u64 next = seconds * 10 + static_cast<u64>(digit - '0');
    // Unsigned arithmetic wraps without undefined behaviour, so next may be computed first and
    // dropped here if it went past the range.
    if (seconds > (~u64{0} - 9) / 10 || next < seconds) return {};
    seconds = next;
  }
  return seconds;
}

// Returns an answer for any HTTP status and leaves its meaning to the client; the text alternative
// is for exchanges that gave no usable answer.
class HttpQorvTransport final : public QorvTransport {
 public:
  std::variant<QorvAnswer, std::string> qorv_transport_send(const QorvRequest& request) override {
    const auto url = url_parse(request.address);
    if (!url || (url->scheme != "http" && url->scheme != "https"))
      return std::string("bad address");
    // Without redirects the key in the Authorization header goes only to the address asked for,
    // and a 3xx comes back as an ordinary status.
    HttpCall call{.method = request.method,
                  .url = request.address,
                  .headers = {{"Authorization", request.authorization},
                              {"X-Qorv-Tool", request.tool},
                              {"Accept", "application/json"},
                              {"User-Agent", std::string(kTool) + " (qorv-client)"}},
                  .timeout_seconds = kExchangeSeconds,
                  .connect_timeout_seconds = kConnectSeconds,
                  .follow_redirects = false,
                  .max_body_bytes = kLargestAnswer,
                  .cut_long_body = true};
    if (request.body) {
      call.headers.emplace_back("Content-Type", "application/json");
      call.body = *request.body;
    }
    HttpAnswer answer;
    try {
      answer = http_fetch(call);
    } catch (const Error& error) {
      // Library errors are reduced to a few fixed phrases, because the phrase ends up in the
      // message of LoadFailed. The kind is tested first, then parts of the message, and the first
      // match wins. The parts are case-sensitive, so they must follow the wording of the HTTP
      // layer.
      if (error.kind() == "TimeoutError") return std::string("the connection was cut or timed out");
      if (contains(error.message(), "resolve"))
        return std::string("the name Qorv could not be resolved");
      if (contains(error.message(), "connect")) return std::string("the connection failed");
      if (contains(error.message(), "receiv") || contains(error.message(), "Send")) {
        return std::string("the connection was cut or timed out");
      }
      return std::string("network error");
    }
    // Checked before the body is handed on, so that neither the JSON parser nor a refusal message
    // gets broken text.
    if (!is_valid_utf8(answer.body)) return std::string("stream did not contain valid UTF-8");
    return QorvAnswer{.status = answer.status,
                      .body = std::move(answer.body),
                      .retry_after = retry_after_read(answer.header("Retry-After"))};
  }
};

}  // namespace

std::unique_ptr<QorvTransport> qorv_http_transport() {
  return std::make_unique<HttpQorvTransport>();
}

}  // namespace velmor::services
