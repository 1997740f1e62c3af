/*
 * Fetches release documents and release files over HTTP and reads a feed's answer into a dynamic
 * value. The feed request and both file requests go through feed_get_send, which applies the
 * timeout and size limit and turns client failures and answers outside 2xx into Error. The
 * constructor settles the primary feed and its possible fallback; kept feeds are read from disk
 * only after the primary has failed, and they are tried last. File requests take their address
 * from the caller and borrow only the primary's settings.
 */
#include "services/update/release_source.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/net/http_client.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

// Given by the build; each has an invented default that no network resolves.
#ifndef VELMOR_RELEASE_API_HOST
#define VELMOR_RELEASE_API_HOST "api.code-host.invalid"
#endif
#ifndef VELMOR_RELEASE_FEED_HOST
#define VELMOR_RELEASE_FEED_HOST "updates.velmor.invalid"
#endif
#ifndef VELMOR_RELEASE_REPOSITORY
#define VELMOR_RELEASE_REPOSITORY "velmor/velmor"
#endif

namespace velmor::services {
namespace {

constexpr Logger kLog("velmor.release_source");
constexpr std::string_view kFeedAccept = "application/vnd.github+json";
// Seconds for release_bytes_fetch, whatever timeout the feed itself was given.
constexpr double kBytesTimeout = 30.0;
constexpr size_t kFeedLimit = size_t{1} << 20;
constexpr size_t kErrorBodyLimit = size_t{64} << 10;
constexpr size_t kMostNesting = 128;
constexpr size_t kShortestFeedUrl = 9;
constexpr size_t kLongestFeedUrl = 200;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kKeptFeedsName = "update_feeds.json";
// How a failure of the sink travels through the HTTP client apart from the client's own.
constexpr std::string_view kSinkFailure = "DownloadSinkError";

// An out-of-range timeout and one reported by the client share this text, so the user meets a
// single wording.
Error timed_out() { return Error("URLError", "<urlopen error timed out>"); }

// Nothing for a missing or falsy member, so the caller keeps its built-in value. Any other value
// is turned into text, so a number is accepted too, and is stripped at both ends.
std::optional<std::string> outside_text(const DynValue& outside, std::string_view key) {
  const DynValue* value = outside.find(key);
  if (!value || !value->truthy()) return std::nullopt;
  return std::string(py_strip(py_str(*value)));
}

// Asks the trimming routine instead of keeping a table: a character is white space when trimming a
// text made of it alone leaves nothing.
bool is_white_space(char32_t character) {
  std::string text;
  utf8_append(character, text);
  return str_trim(text).empty();
}

// The settings of one request. It holds references and a bare pointer, so it must not outlive what
// it was built from; the callers build it inside the call to feed_get_send.
struct FeedGet {
  const FeedEndpoint& endpoint;
  const std::string& url;
  std::optional<std::string_view> accept;
  double timeout;
  u64 limit;
  const DownloadSink* sink = nullptr;
};

// Returns only a 2xx answer. An Error from the client or the sink is sorted into OSError for the
// sink's own failures and URLError for the rest, and a status outside 2xx becomes HTTPError.
HttpAnswer feed_get_send(const FeedGet& get, const std::string& ca_file) {
  // NaN, infinity, a negative number and more than 2147483647 seconds end here before a request is
  // made. A timeout of -1 therefore reads as "timed out", while 0 is passed on to the client.
  if (!std::isfinite(get.timeout) || get.timeout < 0 ||
      get.timeout > static_cast<double>(std::numeric_limits<i32>::max())) {
    throw timed_out();
  }
  // The limit is clamped before the cast because size_t may be narrower than u64: with 32 bits, a
  // limit of 2^32 + 10 would otherwise wrap to 10.
  HttpCall call{.url = get.url,
                .timeout_seconds = get.timeout,
                .proxy_from_environment = get.endpoint.proxy_from_environment,
                .timeout_per_wait = true,
                .max_body_bytes = static_cast<size_t>(
                    std::min<u64>(get.limit, std::numeric_limits<size_t>::max())),
                .cut_long_body = true,
                .ca_file = ca_file};
  if (get.accept) call.headers.emplace_back("Accept", *get.accept);
  call.headers.emplace_back("User-Agent", get.endpoint.user_agent);
  if (get.sink) {
    // What reaches the body then is only an error answer's, of which a little is enough.
    call.max_body_bytes = kErrorBodyLimit;
    call.body_sink = [&](std::string_view piece) {
      try {
        (*get.sink)(piece);
      } catch (const Error& error) {
        // The kind is replaced so that the handler around http_fetch can tell the sink's failure
        // from the client's. A sink error of kind "TimeoutError" would otherwise be reported as a
        // network timeout.
        throw Error(std::string(kSinkFailure), error.message());
      }
    };
  }
  HttpAnswer answer;
  try {
    answer = http_fetch(call);
  } catch (const Error& error) {
    // Must come before the general case below: a sink's "disk full" leaves as just that, while a
    // client's "refused" becomes "<urlopen error refused>".
    if (error.kind() == kSinkFailure) throw Error("OSError", error.message());
    if (error.kind() == "TimeoutError") throw timed_out();
    throw Error("URLError", fmt::format("<urlopen error {}>", error.message()));
  }
  // A redirect status that the client hands back counts as a failure too, since only 200 to 299
  // passes.
  if (answer.status < 200 || answer.status > 299) {
    throw Error("HTTPError", fmt::format("HTTP Error {}: {}", answer.status, answer.reason));
  }
  return answer;
}

// Before parsing, so that a deep document costs nothing: brackets inside texts do not count.
void nesting_check(std::string_view text) {
  size_t depth = 0;
  bool in_text = false;
  for (size_t offset = 0; offset < text.size(); ++offset) {
    const char c = text[offset];
    if (in_text) {
      // Steps over the escaped character, so that an escaped quote does not end the text and
      // expose the brackets after it.
      if (c == '\\') {
        ++offset;
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      // Level 128 still passes; the opening bracket of level 129 throws, with its byte offset in
      // the message.
      if (++depth > kMostNesting) {
        throw value_error(
            fmt::format("nested more than {} levels deep (char {}) - not a release feed",
                        kMostNesting, offset));
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Closing brackets are not matched by kind, as malformed text is left to the JSON reader.
      // The test for a depth above 0 keeps a surplus "]" from wrapping the unsigned count.
      --depth;
    }
  }
}

// One feed's latest-release document.
DynValue feed_json_get(const FeedEndpoint& endpoint, const std::string& ca_file) {
  HttpAnswer answer = feed_get_send({.endpoint = endpoint,
                                     .url = endpoint.url,
                                     .accept = kFeedAccept,
                                     .timeout = endpoint.timeout,
                                     .limit = kFeedLimit},
                                    ca_file);
  return feed_document_read(std::move(answer.body));
}

// A kept address with the primary feed's settings.
FeedEndpoint endpoint_from_kept_feed(const FeedEndpoint& primary, std::string url) {
  FeedEndpoint endpoint = primary;
  endpoint.url = std::move(url);
  return endpoint;
}

// All or nothing: an unreadable file, bad UTF-8, a document that is not an array or a single entry
// that is not a text gives an empty list, even when earlier entries were good. The addresses
// themselves are judged by kept_endpoints.
std::vector<std::string> kept_feeds_read(const Path& file) {
  std::vector<std::string> urls;
  try {
    const std::string text = read_file_bytes(file);
    if (!is_valid_utf8(text)) return {};
    const auto document = try_json_loads(text);
    if (!document || !document->is_array()) return {};
    for (const DynValue& url : document->items()) {
      if (!url.is_string()) return {};
      urls.push_back(url.text());
    }
  } catch (const Error&) {
    return {};
  }
  return urls;
}

// The script language's words for the first ill-formed sequence, which users and stored logs
// know: the bad byte or range, and why.
std::string utf8_decode_error_text(std::string_view bytes, const Utf8Fault& fault) {
  // The range runs from the fault's offset to `end`, which is exclusive, while the printed range
  // is inclusive. A lone 0xFF at 3 gives "byte 0xff in position 3: invalid start byte"; a sequence
  // cut short at 8 in a text of 10 bytes gives "bytes in position 8-9: unexpected end of data".
  const size_t at = fault.offset;
  const auto lead = static_cast<u8>(bytes[at]);
  std::string_view reason = "unexpected end of data";
  size_t end = bytes.size();
  if (!fault.cut_short) {
    // In UTF-8, 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong
    // forms, and anything above 0xF4 would pass the last code point. For these only the one byte
    // is blamed.
    const bool never_starts = lead < 0xC2 || lead > 0xF4;
    reason = never_starts ? "invalid start byte" : "invalid continuation byte";
    end = never_starts ? at + 1 : at + std::max<size_t>(fault.length, 1);
  }
  if (end - at == 1) {
    return fmt::format("'utf-8' codec can't decode byte 0x{:02x} in position {}: {}", lead, at,
                       reason);
  }
  return fmt::format("'utf-8' codec can't decode bytes in position {}-{}: {}", at, end - 1, reason);
}

}  // namespace

ReleaseFeedSettings release_feed_settings_built_in() {
  return {.api_host = VELMOR_RELEASE_API_HOST,
          .feed_host = VELMOR_RELEASE_FEED_HOST,
          .repository = VELMOR_RELEASE_REPOSITORY};
}

ReleaseFeedSettings release_feed_settings_from_service(const DynValue& service) {
  ReleaseFeedSettings settings = release_feed_settings_built_in();
  const DynValue& outside = service["outside"];
  if (auto host = outside_text(outside, "release_api_host")) settings.api_host = *host;
  if (auto host = outside_text(outside, "release_feed_host")) settings.feed_host = *host;
  if (auto name = outside_text(outside, "release_repository")) settings.repository = *name;
  if (auto file = outside_text(outside, "ca_file")) settings.ca_file = *file;
  return settings;
}

// The mark goes first, so positions in the error texts count from after it. UTF-8 is checked
// before the nesting scan, which goes byte by byte: in valid UTF-8 no byte of a multi-byte
// character can look like a quote or a bracket.
DynValue feed_document_read(std::string body) {
  if (body.starts_with(kUtf8Bom)) body.erase(0, kUtf8Bom.size());
  if (const auto fault = utf8_first_fault(body)) {
    throw Error("UnicodeDecodeError", utf8_decode_error_text(body, *fault));
  }
  nesting_check(body);
  return py_json_load(py_json_loads(body));
}

bool feed_url_acceptable(std::string_view url) {
  if (url.size() < kShortestFeedUrl || url.size() > kLongestFeedUrl || !url.starts_with("https://"))
    return false;
  for (size_t offset = 0; offset < url.size();) {
    const char32_t c = utf8_next(url, offset);
    // A plain space, 0x20, passes the first two comparisons and is caught by is_white_space; 0x7F
    // to 0x9F are DEL and the C1 controls.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || is_white_space(c)) return false;
  }
  return true;
}

Path kept_feeds_path_in(const Path& user_data_folder) {
  return user_data_folder / "Velmor" / kKeptFeedsName;
}

// The maker's feed leads only when the repository equals the configured one exactly, case
// included, and its address is acceptable. A feed host with a space in it fails that test, and the
// hosting feed then becomes the primary with no fallback.
ReleaseFeedClient::ReleaseFeedClient(const ReleaseFeedSettings& settings,
                                     std::string_view repository, double timeout,
                                     double download_timeout, std::optional<Path> kept_feeds_path)
    : kept_feeds_path_(std::move(kept_feeds_path)), ca_file_(settings.ca_file) {
  const FeedEndpoint base{
      .bytes_timeout = kBytesTimeout, .download_timeout = download_timeout, .timeout = timeout};
  FeedEndpoint hosting = base;
  hosting.url = fmt::format("https://{}/repos/{}/releases/latest", settings.api_host, repository);
  FeedEndpoint maker = base;
  maker.url = fmt::format("https://{}/update/latest.json", settings.feed_host);
  if (repository == settings.repository && feed_url_acceptable(maker.url)) {
    primary_ = std::move(maker);
    fallbacks_.push_back(std::move(hosting));
  } else {
    primary_ = std::move(hosting);
  }
}

// Reads the file anew on each call, so feeds kept since construction count. An unacceptable
// address is skipped alone and the others stay.
std::vector<FeedEndpoint> ReleaseFeedClient::kept_endpoints() const {
  std::vector<FeedEndpoint> endpoints;
  if (!kept_feeds_path_) return endpoints;
  for (std::string& url : kept_feeds_read(*kept_feeds_path_)) {
    if (!feed_url_acceptable(url)) continue;
    endpoints.push_back(endpoint_from_kept_feed(primary_, std::move(url)));
  }
  return endpoints;
}

// The first feed that yields a readable document wins; a refused document moves on to the next
// feed just as a network failure does.
DynValue ReleaseFeedClient::release_feed_fetch() const {
  try {
    return feed_json_get(primary_, ca_file_);
  } catch (const Error& first) {
    std::vector<FeedEndpoint> others = fallbacks_;
    for (FeedEndpoint& kept : kept_endpoints()) others.push_back(std::move(kept));
    for (const FeedEndpoint& endpoint : others) {
      try {
        return feed_json_get(endpoint, ca_file_);
      } catch (const Error&) {
      }
    }
    // The primary's failure says most about why there is no answer.
    throw;
  }
}

// Sends no Accept header, as the answer is a file and not a feed document.
std::string ReleaseFeedClient::release_bytes_fetch(const std::string& url, u64 limit) const {
  return feed_get_send({.endpoint = primary_,
                        .url = url,
                        .timeout = primary_.bytes_timeout.value_or(primary_.timeout),
                        .limit = limit},
                       ca_file_)
      .body;
}

// The sink has to bound what it stores: with a sink, feed_get_send replaces this limit by the one
// for error bodies.
void ReleaseFeedClient::release_download(const std::string& url, const DownloadSink& sink) const {
  feed_get_send({.endpoint = primary_,
                 .url = url,
                 .timeout = primary_.download_timeout.value_or(primary_.timeout),
                 .limit = std::numeric_limits<u64>::max(),
                 .sink = &sink},
                ca_file_);
}

// Replaces the whole kept list rather than adding to it. Addresses are stored unchecked, since
// kept_endpoints filters them when it reads.
void ReleaseFeedClient::release_feeds_keep(const std::vector<std::string>& urls) const {
  if (!kept_feeds_path_) return;
  try {
    // A failure here is passed over because the write below then fails as well and is logged
    // there.
    platform::create_folders(kept_feeds_path_->parent_path());
  } catch (const OsError&) {
  }
  DynArray list;
  for (const std::string& url : urls) list.push_back(url);
  Path temporary = *kept_feeds_path_;
  temporary.replace_extension("tmp");
  try {
    // The list is written to "update_feeds.tmp" in the same folder and only then put in place, so
    // a write that fails leaves the former list as it was.
    write_flushed(temporary, json_dumps(DynValue(std::move(list)), kJsonTight));
    replace_flushed(temporary, *kept_feeds_path_);
  } catch (const Error&) {
    kLog.debug("the update feeds could not be kept");
  }
}

}  // namespace velmor::services
