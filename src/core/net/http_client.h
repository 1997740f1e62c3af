// A plain blocking HTTP client for outside services. The game has its own transport.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace velmor {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpCall {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // For the whole exchange, and for making the connection alone (nothing: the whole limit).
  double timeout_seconds = 30;
  std::optional<double> connect_timeout_seconds;
  bool follow_redirects = true;
  // Off: no proxy even when the environment names one.
  bool proxy_from_environment = true;
  // A longer body fails the call, or with `cut_long_body` is cut to this length.
  size_t max_body_bytes = size_t{256} << 20;
  bool cut_long_body = false;
};

struct HttpAnswer {
  int status = 0;
  HttpHeaders headers;
  std::string body;

  // The first header of that name, in any letter case.
  std::optional<std::string> header(std::string_view name) const;
};

// Any status is an answer. No answer throws Error: "TimeoutError" or "ConnectionError".
HttpAnswer http_fetch(const HttpCall& call);

struct Url {
  std::string scheme;
  std::string host;  // An IPv6 address without its brackets.
  int port = 0;      // The scheme's own when the text names none.
  std::string path;
  std::string query;
};
std::optional<Url> url_parse(std::string_view text);
// "localhost", 127.0.0.0/8 or ::1.
bool is_loopback_host(std::string_view host);

}  // namespace velmor
