#include "game/transport/http_engine.h"

#include <curl/curl.h>

#include <algorithm>

#include "core/ranges.h"
#include "core/text/text.h"

namespace velmor::game {

bool EngineError::timed_out() const { return code_ == CURLE_OPERATION_TIMEDOUT; }

bool EngineError::nothing_sent() const {
  return is_one_of(code_, CURLE_COULDNT_RESOLVE_PROXY, CURLE_COULDNT_RESOLVE_HOST,
                   CURLE_COULDNT_CONNECT, CURLE_SSL_CONNECT_ERROR);
}

bool EngineError::is_http2_problem() const {
  static constexpr std::string_view kMarkers[] = {"curl: (92)", "curl: (16)", "curl: (56)",
                                                  "http/2 stream", "http2"};
  if (is_one_of(code_, CURLE_HTTP2, CURLE_RECV_ERROR, CURLE_HTTP2_STREAM)) return true;
  const std::string text = to_lower(message());
  return std::ranges::any_of(kMarkers, [&](auto marker) { return contains(text, marker); });
}

}  // namespace velmor::game
