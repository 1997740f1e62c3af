#include "core/net/http_post.h"

#include <cmath>

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor {
namespace {

constexpr size_t kLongestKeptBody = 1'048'576;
constexpr double kLongestTimeout = 1e9;
constexpr int kTooManyRequests = 429;

std::optional<double> not_negative(std::optional<double> seconds) {
  return seconds && *seconds >= 0 ? seconds : std::nullopt;
}

}  // namespace

// A header in seconds, else a JSON body's "retry_after": a header in the date form, or one that
// asks for less than nothing, leaves the body to say it.
std::optional<double> post_retry_after(const HttpAnswer& answer) {
  if (const auto header = answer.header("Retry-After")) {
    if (const auto seconds = not_negative(try_float(DynValue(*header)))) return seconds;
  }
  const auto body = attempt([&] { return json_loads_value(utf8_lossy(answer.body)); });
  if (!body || !body->is_object()) return std::nullopt;
  const DynValue& value = (*body)["retry_after"];
  if (value.is_null()) return std::nullopt;
  return not_negative(try_float(value));
}

PostOutcome HttpPoster::http_post(const std::string& url, const std::string& body,
                                  const std::string& content_type, double timeout_seconds) const {
  if (!std::isfinite(timeout_seconds) || timeout_seconds < 0 || timeout_seconds > kLongestTimeout) {
    return {};
  }
  const HttpCall call{.method = "POST",
                      .url = url,
                      .headers = {{"Content-Type", content_type}, {"User-Agent", user_agent}},
                      .body = body,
                      .timeout_seconds = timeout_seconds,
                      .proxy_from_environment = proxy_from_environment,
                      .max_body_bytes = kLongestKeptBody,
                      .cut_long_body = true};
  const auto answer = attempt([&] { return http_fetch(call); });
  if (!answer) return {};
  const auto status = static_cast<u16>(answer->status);
  PostOutcome outcome{.status = status, .ok = answer->status < 400};
  if (answer->status == kTooManyRequests) outcome.retry_after = post_retry_after(*answer);
  return outcome;
}

}  // namespace velmor
