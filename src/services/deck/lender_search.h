// The lender search service: players who lend a given support card. One client serves one search;
// its answers are kept on disk for a day and shared by all searches. The API key never appears in
// what the client hands back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/net/http_client.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// Shown in place of the key wherever the service's words might repeat it.
inline constexpr std::string_view kLenderKeyMask = "<Plovana api key redacted>";

struct ServiceAnswer {
  int status = 0;
  DynValue value;  // always an object
};

// GET of an address, answered for every status. A failure throws Error of the kind
// "TimeoutError", "URLError", "RemoteDisconnected" or "OSError".
using ServiceGet = std::function<ServiceAnswer(const std::string& address, const HttpHeaders&)>;
ServiceGet service_get_json_transport();

// What a search needs of the program around it.
struct ClientEnvironment {
  // Seconds that never go back, never below 86400.
  std::function<double()> monotonic_now;
  std::function<double()> wall_clock_now;
  // Ends early when the program is stopping; does nothing for a wait that is not positive.
  std::function<void(double seconds)> sleep;
  // "DEBUG", "INFO", "WARNING" or "ERROR".
  std::function<void(std::string_view level, std::string_view text)> log;
};

struct LenderSearchClient {
  std::string api_key;
  std::string base_address;
  std::optional<Path> cache_folder;
  ServiceGet transport;
  std::shared_ptr<const ClientEnvironment> environment;
  double min_spacing_s = 2.0;
  i64 cache_lifetime_s = 86400;
  i64 max_retries = 3;
  double last_request_at = 0.0;
};

LenderSearchClient lender_client_make(std::string api_key, std::string_view base_address,
                                      Path cache_folder, ServiceGet transport,
                                      std::shared_ptr<const ClientEnvironment> environment);

// The service's answer to the search, always an object. Throws Error: "PlovanaAuthError",
// "PlovanaRateLimited", "PlovanaError", or the transport's own kinds.
DynValue lender_search(LenderSearchClient& client, const DynValue& parameters);

// How the transport turns any body into an object.
DynValue answer_body_value(std::string_view body);
std::string lender_key_redact(std::string_view text, std::string_view key);
std::optional<Path> lender_cache_path(const LenderSearchClient& client, std::string_view address);
std::string query_quote_plus(std::string_view text);

}  // namespace velmor::services
