// The patterns by which secrets are recognised. Private to the redaction.
#pragma once

#include <vector>

#include "core/text/regex.h"

namespace velmor {

// A pattern, and the group of it that is the secret.
struct SecretRule {
  Regex pattern;
  size_t group;
};

struct KeyValuePass {
  Regex key_value;   // Groups: the key, the separator, the value.
  Regex key_suffix;  // The keys whose value is a secret however it looks.
};

struct SecretPatterns {
  std::vector<SecretRule> first_stage;
  Regex scheme;  // Groups: the scheme word, the gap, the credential.
  std::vector<SecretRule> pass_rules;
  std::vector<KeyValuePass> passes;

  Regex hex_run;
  Regex long_number;
  Regex numeric_id;
};

// Compiled on first use.
const SecretPatterns& secret_patterns();

}  // namespace velmor
