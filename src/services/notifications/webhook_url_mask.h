// A webhook address is the key that lets anyone post to its channel, so the dashboard only ever
// sees it masked: scheme, host and port, then "/****". A masked address posted back stands for
// the stored one it masks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::services {

// "", "****", or "<scheme>://<host>[:<port>]/****".
std::string mask_webhook_url(std::string_view url);
// "****", or a text ending with "/****", blanks around it ignored.
bool is_masked_webhook_url(std::string_view text);
// The stored address that a masked text stands for: the one at the same position first, then
// every stored one in order; "" when none masks to it. A text that is not masked stays as it is.
std::string restore_masked_url(std::string_view posted, const std::vector<std::string>& stored,
                               const std::optional<std::string>& same_position);

}  // namespace velmor::services
