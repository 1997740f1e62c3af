// The sealed form of requests and replies, in both directions, and the digests that tie a request
// to its session. docs/protocol.md has the layout.
#pragma once

#include <string>
#include <string_view>

#include "core/value/dyn_value.h"
#include "game/wire/service_config.h"

namespace velmor::game {

inline constexpr size_t kAuthKeyBytes = 48;
inline constexpr i64 kResultSuccess = 1;

struct WireRequest {
  std::string session_digest;  // 16 bytes.
  std::string auth_key;        // In hexadecimal; empty before a signup.
  std::string udid;            // A UUID text.
  DynValue arguments;
};

// Each throws ValueError for input that is not of its form.
std::string request_seal(const ServiceConfig& service, const WireRequest& request);
WireRequest request_open(const ServiceConfig& service, std::string_view body);
// `udid` is that of the request being answered.
std::string reply_seal(std::string_view udid, const DynValue& reply);
DynValue reply_open(std::string_view udid, std::string_view body);

// The session digest until the server has issued a sid, and from then on.
std::string opening_digest(const ServiceConfig& service, i64 viewer_id, std::string_view udid);
std::string sid_digest(const ServiceConfig& service, std::string_view sid);
// How a Data Link password travels, in hexadecimal.
std::string data_link_digest(const ServiceConfig& service, std::string_view password);

}  // namespace velmor::game
