// Every web page the user opens can send requests to 127.0.0.1. The guard stands before all routes
// and turns away those that come from a page other than the dashboard, or under a foreign host
// name.
#pragma once

#include <optional>
#include <string>

#include "web/http/request.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::web {

// The dashboard page sends the launch token in this header.
inline constexpr std::string_view kLaunchHeader = "x-velmor-launch";

class RequestGuard {
 public:
  explicit RequestGuard(const SettingsStore& settings);

  // Random for each launch. Only the dashboard page is told, and never through a cookie: browsers
  // share cookies among all ports of a host.
  const std::string& launch_token() const { return launch_token_; }

  // The 421 or 403 that the request gets; nothing when it may pass.
  std::optional<Reply> refusal(const Request& request) const;

 private:
  bool is_allowed_host(std::string_view header) const;

  const SettingsStore& settings_;
  std::string launch_token_;
};

}  // namespace velmor::web
