// The release feed's TLS identity: a certificate for 127.0.0.1 and localhost, self-issued, that
// Velmor is told to trust by its CA file. Made from the practice game's seed, so no private key is
// kept anywhere but in the running game and the home folder it writes.
#pragma once

#include <string>
#include <string_view>

namespace velmor::practice {

struct FeedIdentity {
  std::string certificate_pem;
  std::string private_key_pem;
};

FeedIdentity feed_identity_make(std::string_view seed_text);

}  // namespace velmor::practice
