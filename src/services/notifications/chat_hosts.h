// The hosts whose webhooks take the chat form when a target's format is "auto": the chat
// service's own public webhook hosts, and those that service.json's "outside" block adds as
// "chat_hosts".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor::services {

class ChatHosts {
 public:
  ChatHosts() = default;
  explicit ChatHosts(std::vector<std::string> extra);

  // `host` in lower case.
  bool contains(std::string_view host) const;

 private:
  std::vector<std::string> extra_;
};

}  // namespace velmor::services
