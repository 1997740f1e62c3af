#include "game/transport/http2_fallback.h"

#include "core/log/log.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("http1");

std::string_view request_path(std::string_view url) {
  constexpr std::string_view kRoot = "/umamusume/";
  const size_t root = url.find(kRoot);
  return root == std::string_view::npos ? url : url.substr(root + kRoot.size());
}

}  // namespace

HttpAnswer Http2FallbackEngine::send(const HttpCall& call) {
  try {
    return inner_->send(call);
  } catch (const EngineError& error) {
    if (error.is_http2_problem() && !fell_back_) {
      force_http1();
      kLog.warn(
          "HTTP/2 connection problem on {} ({}) - switching this session to HTTP/1.1 and retrying. "
          "This usually comes from a VPN, proxy or antivirus interfering with the connection.",
          request_path(call.url), error.what());
    }
    throw;
  }
}

void Http2FallbackEngine::force_http1() {
  fell_back_ = true;
  inner_->force_http1();
}

}  // namespace velmor::game
