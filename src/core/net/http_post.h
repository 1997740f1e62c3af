// One outgoing POST whose caller needs to know whether the server took it, its status, and how long
// the server asked it to wait before trying again. Shared by reference; it never changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace velmor {

struct PostOutcome {
  std::optional<u16> status;          // nothing when no reply arrived
  bool ok = false;                    // a status below 400
  std::optional<double> retry_after;  // only with 429: seconds
};

struct HttpAnswer;

// The wait that a 429 reply asks for, in seconds. Never throws.
std::optional<double> post_retry_after(const HttpAnswer& answer);

struct HttpPoster {
  std::string user_agent = "Velmor/1.0";
  bool proxy_from_environment = true;

  // A time-out that is negative, not a number or infinite sends nothing. Never throws.
  PostOutcome http_post(const std::string& url, const std::string& body,
                        const std::string& content_type, double timeout_seconds) const;
};

}  // namespace velmor
