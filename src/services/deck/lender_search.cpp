/*
 * Turns search parameters into one address and answers from a cache file when a fresh one exists,
 * otherwise over HTTP with spacing and retries. The address also names the cache file, so the
 * filtering and ordering in query_build decide which searches share an answer. The client is
 * changed along the way: it remembers when it last sent a request and loses its cache folder after
 * a failed write.
 */
#include "services/deck/lender_search.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

constexpr std::string_view kSearchPath = "/api/v3/search";
constexpr std::string_view kUserAgent = "Velmor/1.0 (Plovana Global lender search)";
constexpr std::string_view kParameterNames[] = {"page",
                                                "limit",
                                                "sort_by",
                                                "sort_order",
                                                "search_type",
                                                "trainer_id",
                                                "trainer_name",
                                                "min_experience",
                                                "support_card_id",
                                                "min_limit_break",
                                                "max_limit_break",
                                                "max_follower_num"};
constexpr size_t kCacheNameLength = 24;
constexpr size_t kLongestMessage = 400;
constexpr size_t kLongestUnreadBody = 200;
// 32 MiB, or 33554432 bytes.
constexpr size_t kLargestAnswer = size_t{32} << 20;
constexpr double kTransportSeconds = 20.0;
constexpr double kFirstRetryWait = 2.0;

// Nulls and names outside kParameterNames are dropped, and a list repeats its name. For example,
// page 1 with support_card_id [30, 31] gives "page=1&support_card_id=30&support_card_id=31".
std::string query_build(const DynValue& parameters) {
  std::vector<std::pair<std::string, const DynValue*>> kept;
  for (const auto& [key, value] : parameters.members()) {
    if (value.is_null() || std::find(std::begin(kParameterNames), std::end(kParameterNames), key) ==
                               std::end(kParameterNames)) {
      continue;
    }
    kept.emplace_back(key, &value);
  }
  // Sorting by name gives the same address, and so the same cache file, whatever order the caller
  // used.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> pairs;
  const auto add = [&](const std::string& key, const DynValue& value) {
    const std::string text = value.is_bool() ? (value.truthy() ? "true" : "false") : py_str(value);
    pairs.push_back(query_quote_plus(key) + "=" + query_quote_plus(text));
  };
  for (const auto& [key, value] : kept) {
    if (value->is_array()) {
      for (const DynValue& item : value->items()) add(key, item);
    } else {
      add(key, *value);
    }
  }
  return join(pairs, "&");
}

std::optional<DynValue> cached_answer(const LenderSearchClient& client,
                                      const std::string& address) {
  const auto path = lender_cache_path(client, address);
  if (!path) return {};
  const auto info = platform::file_info(*path);
  if (!info || info->modified_ns < 0) return {};
  // A file's modification time is wall clock time, so the monotonic clock would not do here. A
  // file exactly as old as the lifetime still counts.
  if (client.environment->wall_clock_now() - info->modified() >
      static_cast<double>(client.cache_lifetime_s)) {
    return {};
  }
  // A file that cannot be read or parsed is a miss, as is a stored null, and the search goes on to
  // the service.
  const auto value = attempt([&] { return py_json_load(py_json_loads(read_text_file(*path))); });
  if (!value || value->is_null()) return {};
  return value;
}

void cache_store(LenderSearchClient& client, const std::string& address, const DynValue& answer) {
  const auto path = lender_cache_path(client, address);
  if (!path) return;
  const bool stored = attempt([&] {
    platform::create_folders(path->parent_path());
    write_file_atomic(*path, json_dumps(answer, kJsonSpaced));
  });
  // A cache that cannot be written is given up for the rest of this search, without a word.
  if (!stored) client.cache_folder.reset();
}

}  // namespace

std::string query_quote_plus(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // isalnum is undefined for negative values, which a plain char may hold. The test below 0x80
    // keeps the locale from letting other bytes through, so "a b/é" in UTF-8 becomes
    // "a+b%2F%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

std::string lender_key_redact(std::string_view text, std::string_view key) {
  // A key of one or two characters would match inside ordinary words and garble the text, and an
  // empty one has nothing to replace.
  if (key.size() < 3 || !contains(text, key)) return std::string(text);
  return replace_all(text, key, kLenderKeyMask);
}

std::optional<Path> lender_cache_path(const LenderSearchClient& client, std::string_view address) {
  if (!client.cache_folder) return {};
  // Hashing gives a valid file name whatever the address contains; 24 hex digits keep 96 bits of
  // it. The API key travels in a header and so plays no part in the name.
  const std::string name = sha256_hex(address).substr(0, kCacheNameLength);
  return *client.cache_folder / (name + ".json");
}

// Wraps whatever is not an object, so that callers can rely on one: [1] becomes {"items": [1]}, 5
// becomes {"value": 5}, and the text Bad gateway becomes {"error": "Bad gateway"}.
DynValue answer_body_value(std::string_view body) {
  const std::string text = utf8_lossy(body);
  std::optional<DynValue> value;
  try {
    value = py_json_load(py_json_loads(text));
  } catch (const Error&) {
    return DynObject{{"error", std::string(py_str_prefix(text, kLongestUnreadBody))}};
  }
  if (value->is_array()) return DynObject{{"items", std::move(*value)}};
  if (value->is_object()) return std::move(*value);
  return DynObject{{"value", std::move(*value)}};
}

ServiceGet service_get_json_transport() {
  return [](const std::string& address, const HttpHeaders& headers) {
    HttpAnswer answer;
    try {
      answer = http_fetch({.method = "GET",
                           .url = address,
                           .headers = headers,
                           .timeout_seconds = kTransportSeconds,
                           .max_body_bytes = kLargestAnswer});
    } catch (const Error& error) {
      // A timeout keeps a kind of its own; all other failures of the fetch become URLError in the
      // wording of Python's urllib.
      if (error.kind() == "TimeoutError") throw Error("TimeoutError", "timed out");
      throw Error("URLError", fmt::format("<urlopen error {}>", error.message()));
    }
    if (answer.body.size() > kLargestAnswer) answer.body.resize(kLargestAnswer);
    return ServiceAnswer{answer.status, answer_body_value(answer.body)};
  };
}

LenderSearchClient lender_client_make(std::string api_key, std::string_view base_address,
                                      Path cache_folder, ServiceGet transport,
                                      std::shared_ptr<const ClientEnvironment> environment) {
  return {.api_key = std::move(api_key),
          .base_address = std::string(rstrip_chars(base_address, "/")),
          .cache_folder = std::move(cache_folder),
          .transport = std::move(transport),
          .environment = std::move(environment)};
}

DynValue lender_search(LenderSearchClient& client, const DynValue& parameters) {
  const ClientEnvironment& environment = *client.environment;
  const std::string query = query_build(parameters);
  const std::string address =
      client.base_address + std::string(kSearchPath) + (query.empty() ? "" : "?" + query);
  // A hit returns before the spacing below, so it costs neither a wait nor a request.
  if (auto cached = cached_answer(client, address)) return std::move(*cached);

  const HttpHeaders headers{{"X-API-Key", client.api_key},
                            {"User-Agent", std::string(kUserAgent)},
                            {"Accept", "application/json"}};
  i64 attempt_number = 0;
  double retry_wait = kFirstRetryWait;
  for (;;) {
    // If the last request went out at 1000.0 and it is now 1000.5, a spacing of 2 waits 1.5
    // seconds. The first request does not wait, since last_request_at starts at 0 and the clock is
    // never below 86400.
    const double wait =
        client.min_spacing_s - (environment.monotonic_now() - client.last_request_at);
    if (wait > 0) environment.sleep(wait);
    client.last_request_at = environment.monotonic_now();

    const ServiceAnswer answer = client.transport(address, headers);
    const int status = answer.status;
    if (status == 429 || status >= 500) {
      // With 3 retries the waits are 2, 4 and 8 seconds, and the fourth failing answer throws. The
      // time slept here also counts towards the spacing of the next request.
      if (attempt_number >= client.max_retries) {
        throw Error("PlovanaRateLimited",
                    fmt::format("Plovana {} after {} retries", status, client.max_retries));
      }
      environment.log("WARNING", fmt::format("Plovana {} on {}; retrying in {:.1f}s", status,
                                             kSearchPath, retry_wait));
      environment.sleep(retry_wait);
      retry_wait *= 2;
      attempt_number += 1;
      continue;
    }
    if (status == 401 || status == 403) {
      const DynValue body = answer.value.truthy() ? answer.value : DynValue(DynObject{});
      const DynValue& message = py_dict_get(body, "message");
      // The service's own message is preferred, and the whole body stands in when there is none.
      // Either might repeat the key, hence the redaction.
      const std::string text = fmt::format("Plovana auth failed ({}): {}", status,
                                           py_str(message.truthy() ? message : body));
      throw Error("PlovanaAuthError", lender_key_redact(text, client.api_key));
    }
    if (status == 200) {
      // Only a 200 reaches the cache, so an error answer is never replayed from it.
      cache_store(client, address, answer.value);
      environment.log("DEBUG", fmt::format("Plovana GET {} -> {}", kSearchPath, status));
      return answer.value;
    }
    // The key is masked before the text is cut; a cut through the key would leave a piece that
    // lender_key_redact no longer recognises.
    const std::string text = lender_key_redact(
        fmt::format("Plovana HTTP {}: {}", status, py_str(answer.value)), client.api_key);
    throw Error("PlovanaError", std::string(py_str_prefix(text, kLongestMessage)));
  }
}

}  // namespace velmor::services
