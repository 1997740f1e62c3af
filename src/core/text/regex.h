// Regular expressions over UTF-8 with Unicode classes, in Perl syntax; "(?i)" ignores case. A Regex
// is compiled once and may be shared by all threads: `static const Regex pattern(R"(\d+)");`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor {

// Group 0 is the whole match. The views lie inside the searched text.
class RegexMatch {
 public:
  RegexMatch(std::string_view text, std::vector<size_t> bounds);

  bool has(size_t group) const;
  // Empty for a group that took no part.
  std::string_view operator[](size_t group) const;
  size_t start(size_t group = 0) const { return bounds_[2 * group]; }
  size_t end(size_t group = 0) const { return bounds_[2 * group + 1]; }

 private:
  std::string_view text_;
  std::vector<size_t> bounds_;
};

// A bad pattern, and a search that passes the backtracking limit, throw Error("RegexError").
class Regex {
 public:
  explicit Regex(std::string_view pattern);

  // Anywhere from `offset` on; at the start; the whole text.
  std::optional<RegexMatch> search(std::string_view text, size_t offset = 0) const;
  std::optional<RegexMatch> match(std::string_view text) const;
  std::optional<RegexMatch> full_match(std::string_view text) const;
  std::vector<RegexMatch> find_all(std::string_view text) const;

  // Replaces every match; the replacement is taken literally.
  std::string replace(std::string_view text, std::string_view replacement) const;
  std::string replace_each(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& replacement) const;
  std::vector<std::string_view> split(std::string_view text) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> compiled_;
};

// A pattern that matches exactly this text.
std::string regex_escape(std::string_view text);

}  // namespace velmor
