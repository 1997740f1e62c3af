/*
 * Makes one blocking HTTP request through libcurl, and also takes URLs apart and recognises
 * loopback hosts. http_fetch uses a fresh handle per call and points the callbacks at a Transfer
 * on its stack, where they leave the answer and the reason for any early end. libcurl reports a
 * callback that stops the transfer by a bare code, so those notes are read after curl_easy_perform
 * to tell a sink's error, a wanted cut and a stall apart. A status such as 404 is no failure and
 * comes back in the answer.
 */
#include "core/net/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "core/scope_exit.h"
#include "core/text/numbers.h"
#include "core/text/regex.h"
#include "core/text/text.h"

namespace velmor {
namespace {

constexpr int kSecondMs = 1000;

using SteadyTime = std::chrono::steady_clock::time_point;

struct Transfer {
  HttpAnswer answer;
  // With a time-out per wait: the longest stretch without a byte, and when the last came.
  std::optional<std::chrono::milliseconds> most_wait;
  SteadyTime last_byte{};
  curl_off_t bytes_so_far = 0;
  bool stalled = false;
  size_t max_body_bytes;
  bool cut_long_body;
  const std::function<void(std::string_view)>* sink = nullptr;
  CURL* curl = nullptr;
  bool cut = false;
  std::optional<Error> sink_error;
};

// Only a 2xx body goes to the sink. The body of any other answer is gathered in answer.body, so an
// error text does not end up among the wanted data.
bool sinks_this_answer(Transfer* transfer) {
  if (!transfer->sink || !*transfer->sink) return false;
  long status = 0;
  curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

int watch_stall(Transfer* transfer, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  const SteadyTime now = std::chrono::steady_clock::now();
  // Bytes in either direction count as life, so a slow upload is no stall.
  if (received + sent != transfer->bytes_so_far) {
    transfer->bytes_so_far = received + sent;
    transfer->last_byte = now;
    return 0;
  }
  transfer->stalled = now - transfer->last_byte > *transfer->most_wait;
  // A value other than 0 makes libcurl abort the transfer.
  return transfer->stalled ? 1 : 0;
}

size_t take_body(char* bytes, size_t, size_t count, Transfer* transfer) {
  if (sinks_this_answer(transfer)) {
    // An exception must not pass through libcurl's C code, so the error is kept here and
    // http_fetch throws it again. Returning less than `count` ends the transfer.
    try {
      (*transfer->sink)(std::string_view(bytes, count));
      return count;
    } catch (const Error& error) {
      transfer->sink_error = error;
      return 0;
    }
  }
  std::string& body = transfer->answer.body;
  // With a limit of 1000, 900 bytes held and 300 arriving, a cut takes 100 more and counts as
  // success; without cut_long_body the fetch fails. A body of exactly the limit passes.
  if (body.size() + count > transfer->max_body_bytes) {
    // Ending the transfer here is how a long answer is cut short.
    if (transfer->cut_long_body) {
      body.append(bytes, transfer->max_body_bytes - body.size());
      transfer->cut = true;
    }
    return 0;
  }
  body.append(bytes, count);
  return count;
}

size_t take_header(char* bytes, size_t, size_t count, Transfer* transfer) {
  const std::string_view line(bytes, count);
  // libcurl hands over the header lines of each answer in a chain of redirects, and a status line
  // begins a new set.
  if (line.starts_with("HTTP/")) {
    transfer->answer.headers.clear();  // Those of a redirect.
    // "HTTP/1.1 503 Service Unavailable"
    const size_t code = line.find(' ');
    const size_t reason = code == line.npos ? line.npos : line.find(' ', code + 1);
    // HTTP/2 sends no reason, which leaves this empty.
    transfer->answer.reason =
        reason == line.npos ? "" : std::string(strip_ascii_whitespace(line.substr(reason + 1)));
  } else if (const size_t colon = line.find(':'); colon != line.npos) {
    transfer->answer.headers.emplace_back(line.substr(0, colon),
                                          strip_ascii_whitespace(line.substr(colon + 1)));
  }
  return count;
}

void set_request(CURL* curl, const HttpCall& call) {
  curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from resolving "/../" and "/./" in the path before sending.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  // libcurl's signals for time-outs do not suit a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  // An empty string, unlike an unset option, also turns off the proxy variables of the
  // environment.
  if (!call.proxy_from_environment) curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, call.follow_redirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  if (!call.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, call.ca_file.c_str());
  // In this mode the transfer as a whole has no limit: it may run on as long as bytes keep coming.
  if (call.timeout_per_wait) {
    const long wait_ms = static_cast<long>(saturating_int(call.timeout_seconds * kSecondMs));
    // The stretches without a byte are watched by watch_stall.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, wait_ms);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                   static_cast<long>(saturating_int(call.timeout_seconds * kSecondMs)));
  if (call.connect_timeout_seconds) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(saturating_int(*call.connect_timeout_seconds * 1000)));
  }
}

void set_method(CURL* curl, const HttpCall& call) {
  // The method word alone would leave libcurl waiting for a body that a HEAD answer does not have.
  if (call.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (call.method != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
  if (call.method == "POST" || !call.body.empty()) {
    // The explicit size lets the body hold zero bytes. libcurl does not copy the body, so `call`
    // must stay alive until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
  }
}

}  // namespace

std::optional<std::string> HttpAnswer::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

HttpAnswer http_fetch(const HttpCall& call) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
  if (!curl) throw Error("ConnectionError", "the HTTP library could not start");
  set_request(curl.get(), call);
  set_method(curl.get(), call);

  // A name without a value removes the header; libcurl may otherwise announce a larger upload and
  // wait for the server's consent.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  // Captures the variable by reference, so it frees the list as it stands after the appends below.
  const ScopeExit free_headers([&] { curl_slist_free_all(headers); });
  for (const auto& [name, value] : call.headers) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);

  Transfer transfer{.max_body_bytes = call.max_body_bytes,
                    .cut_long_body = call.cut_long_body,
                    .sink = &call.body_sink,
                    .curl = curl.get()};
  if (call.timeout_per_wait) {
    // Must be set before the transfer starts, since watch_stall reads it unchecked. The first wait
    // counts from here and so includes connecting.
    transfer.most_wait =
        std::chrono::milliseconds(saturating_int(call.timeout_seconds * kSecondMs));
    transfer.last_byte = std::chrono::steady_clock::now();
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, watch_stall);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only with this switched off.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  }
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, take_header);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &transfer);

  const CURLcode failure = curl_easy_perform(curl.get());
  // Comes first, because libcurl would show the sink's error as a mere write error.
  if (transfer.sink_error) throw *transfer.sink_error;
  if (failure && !(failure == CURLE_WRITE_ERROR && transfer.cut)) {
    // A stall ends with the code for an aborting callback; the flag is what makes it a
    // TimeoutError.
    const bool timed_out = failure == CURLE_OPERATION_TIMEDOUT || transfer.stalled;
    throw Error(timed_out ? "TimeoutError" : "ConnectionError", curl_easy_strerror(failure));
  }
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  transfer.answer.status = static_cast<int>(status);
  return std::move(transfer.answer);
}

std::optional<Url> url_parse(std::string_view text) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  // A zero byte would end the C string early, and only the part before it would be checked.
  if (text.find('\0') != text.npos ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME)) {
    return std::nullopt;
  }
  const auto part = [&](CURLUPart which) {
    char* found = nullptr;
    const ScopeExit release([&] { curl_free(found); });
    // A missing part gives an empty text. The port falls back to that of the scheme, 443 for
    // https; with an unknown scheme and no port it stays empty and becomes 0.
    return std::string(curl_url_get(url.get(), which, &found, CURLU_DEFAULT_PORT) ? "" : found);
  };
  return Url{.scheme = part(CURLUPART_SCHEME),
             .host = ascii_lower(strip_chars(part(CURLUPART_HOST), "[]")),
             .port = static_cast<int>(parse_plain_int(part(CURLUPART_PORT)).value_or(0)),
             .path = part(CURLUPART_PATH),
             .query = part(CURLUPART_QUERY)};
}

bool is_loopback_host(std::string_view host) {
  static const Regex loopback(
      R"((?i)localhost|::1|\[::1\]|127(\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])){3})");
  return loopback.full_match(host).has_value();
}

}  // namespace velmor
