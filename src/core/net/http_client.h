// A plain blocking HTTP client for outside services. The game has its own transport.
#pragma once

#include <functional>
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
  // The limit bounds each wait (making the connection, then each stretch without a byte) rather
  // than the whole exchange, for a download of any length.
  bool timeout_per_wait = false;
  // A longer body fails the call, or with `cut_long_body` is cut to this length.
  size_t max_body_bytes = size_t{256} << 20;
  bool cut_long_body = false;
  // Certificates to trust for HTTPS in place of the system's (a PEM file); empty: the system's.
  std::string ca_file;
  // Takes the body of a 2xx answer piece by piece, in order, in place of the answer's body; an
  // Error it throws ends the transfer and comes out of http_fetch. Other answers keep their body.
  std::function<void(std::string_view piece)> body_sink;
};

struct HttpAnswer {
  int status = 0;
  std::string reason;  // the status line's, such as "Service Unavailable"; HTTP/2 has none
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
