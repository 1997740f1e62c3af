// The patterns by which secrets are recognised. Private to the redaction.
#pragma once

#include <string_view>
#include <vector>

#include "core/text/regex.h"

namespace velmor {

// What a text of plain ASCII must hold, once in lower case, for a pattern to match it: one of the
// words, and with `separated` a ':' or a '=' somewhere after it. In such a text a letter matches
// without regard to case exactly when its lower case does, so a pattern whose cue is missing need
// not be run. Other texts are searched with every pattern.
struct PatternCue {
  std::vector<std::string_view> words;
  bool separated = false;

  bool found_in(std::string_view lowered_ascii) const;
};

// A pattern, and the group of it that is the secret.
struct SecretRule {
  Regex pattern;
  size_t group;
  PatternCue cue;
};

struct KeyValuePass {
  Regex key_value;   // Groups: the key, the separator, the value.
  Regex key_suffix;  // The keys whose value is a secret however it looks.
  PatternCue cue;    // Of key_value.
};

struct SecretPatterns {
  std::vector<SecretRule> first_stage;
  Regex scheme;  // Groups: the scheme word, the gap, the credential.
  PatternCue scheme_cue;
  std::vector<SecretRule> pass_rules;
  std::vector<KeyValuePass> passes;

  Regex hex_run;
  Regex long_number;
  Regex numeric_id;
};

// Compiled on first use.
const SecretPatterns& secret_patterns();

}  // namespace velmor
