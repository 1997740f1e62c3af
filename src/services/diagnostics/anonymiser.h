// Masking of personal details in text that leaves the machine: secrets, trainer ids, Steam logins,
// the names of other players in club and follow lines, the home folder and other paths. It fails
// closed: a pattern that cannot be built or searched turns the text into "<redacted>".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/regex.h"
#include "core/value/detail_value.h"

namespace velmor::services {

struct AnonymiseOptions {
  // Only those of 4 digits or more are hidden.
  std::vector<std::string> viewer_ids;
  // Only those of 3 characters or more.
  std::vector<std::string> steam_logins;
  std::optional<std::string> home_dir;
};

// Patterns built for one call. An absent pattern did not compile: it redacts the whole text.
struct LogAnonymiser {
  struct NumberedPattern {
    u64 number = 0;
    std::optional<Regex> pattern;
  };
  std::vector<NumberedPattern> viewer_id_patterns;
  std::vector<std::optional<Regex>> login_patterns;
  std::vector<std::optional<Regex>> home_patterns;
};

LogAnonymiser anonymiser_build(const std::vector<std::string>& viewer_ids,
                               const std::vector<std::string>& steam_logins,
                               const std::optional<std::string>& home_dir);

// Secrets, ids and logins, club and follow lines, long numbers, the home folder, paths.
std::string anonymiser_apply(const LogAnonymiser& anonymiser, std::string_view text);
std::string anonymise_text(std::string_view text, const AnonymiseOptions& options);
// Keys and values of a JSON tree; `second` tells whether anything changed.
std::pair<DetailValue, bool> anonymise_json_value(const DetailValue& value,
                                                  const AnonymiseOptions& options);

// The single passes, for callers that need them in an order of their own.
std::string id_login_passes(const LogAnonymiser& anonymiser, std::string text);
std::string home_dir_passes(const std::vector<std::optional<Regex>>& home_patterns,
                            std::string text);
// The program's own folder (when given) becomes "%VELMOR%"; network and drive paths are hidden.
std::string path_passes(std::string text, std::string_view program_folder);

// Lets a dotted or dotless I match any other I of a pattern.
std::string turkish_i_expand(std::string_view text);

}  // namespace velmor::services
