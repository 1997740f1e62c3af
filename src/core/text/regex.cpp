/*
 * Compiles patterns with PCRE2 and runs them over UTF-8 text. Every search ends in Compiled::run,
 * which turns the library's result into a RegexMatch of byte offsets; find_all repeats search, and
 * split, replace and replace_each build on find_all. Matches and pieces are views, so the searched
 * text must outlive them. After construction the compiled pattern is only read, which lets copies
 * of a Regex share it.
 */
#include "core/text/regex.h"

// Must stand before the include of pcre2.h, which uses it to choose the functions for 8-bit units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/core.h>
#include <pcre2.h>

#include <array>

#include "core/error.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor {
namespace {

constexpr u32 kBacktrackLimit = 50'000'000;

// A deleter whose release function is part of its type, so Owned needs no function pointer at run
// time.
template <auto release>
struct Releaser {
  void operator()(auto* pointer) const { release(pointer); }
};
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

Error regex_error(int code) {
  std::array<PCRE2_UCHAR, 256> message{};
  pcre2_get_error_message(code, message.data(), message.size());
  return {"RegexError", reinterpret_cast<const char*>(message.data())};
}

PCRE2_SPTR bytes_of(std::string_view text) {
  // An empty view may hold a null pointer; the library gets a real address instead.
  return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

}  // namespace

struct Regex::Compiled {
  explicit Compiled(std::string_view pattern) : limits(pcre2_match_context_create(nullptr)) {
    int failure = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_UCP gives classes such as \d their Unicode meaning. PCRE2_MATCH_INVALID_UTF lets
    // malformed text be searched, where otherwise the match would end with an error.
    code.reset(pcre2_compile(bytes_of(pattern), pattern.size(),
                             PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &failure, &offset,
                             nullptr));
    if (!code) throw regex_error(failure);
    // The result may be ignored: without compiled code, pcre2_match uses the interpreter.
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    pcre2_set_match_limit(limits.get(), kBacktrackLimit);
  }

  std::optional<RegexMatch> run(std::string_view text, size_t offset, u32 options) const {
    // Made anew for each run, because it is written during the match and several threads may be in
    // here at once.
    const Owned<pcre2_match_data, pcre2_match_data_free> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const auto match = [&](u32 extra) {
      return pcre2_match(code.get(), bytes_of(text), text.size(), offset, options | extra,
                         data.get(), limits.get());
    };
    int groups = match(0);
    // The compiled code has a small stack; the interpreter's grows on the heap.
    if (groups == PCRE2_ERROR_JIT_STACKLIMIT) groups = match(PCRE2_NO_JIT);
    if (groups == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (groups < 0) throw regex_error(groups);

    const PCRE2_SIZE* first = pcre2_get_ovector_pointer(data.get());
    // `groups` is one more than the highest group that matched. For "(a)|(b)" on "a" it is 2, so
    // two pairs are copied and the third is filled in as unset; has() can then be asked about each
    // group of the pattern.
    std::vector<size_t> bounds(first, first + 2 * groups);
    bounds.resize(2 * pcre2_get_ovector_count(data.get()), PCRE2_UNSET);
    return RegexMatch(text, std::move(bounds));
  }

  Owned<pcre2_code, pcre2_code_free> code;
  Owned<pcre2_match_context, pcre2_match_context_free> limits;
};

RegexMatch::RegexMatch(std::string_view text, std::vector<size_t> bounds)
    : text_(text), bounds_(std::move(bounds)) {}

bool RegexMatch::has(size_t group) const {
  // The size is tested first, since start() reads `bounds_` unchecked.
  return 2 * group < bounds_.size() && start(group) != PCRE2_UNSET;
}

std::string_view RegexMatch::operator[](size_t group) const {
  return has(group) ? text_.substr(start(group), end(group) - start(group)) : std::string_view();
}

Regex::Regex(std::string_view pattern) : compiled_(std::make_shared<Compiled>(pattern)) {}

std::optional<RegexMatch> Regex::search(std::string_view text, size_t offset) const {
  // An offset past the end would be an error to PCRE2. One equal to the size is allowed and can
  // still find an empty match.
  return offset > text.size() ? std::nullopt : compiled_->run(text, offset, 0);
}

std::optional<RegexMatch> Regex::match(std::string_view text) const {
  auto found = compiled_->run(text, 0, PCRE2_ANCHORED);
  // Anchoring fixes where matching begins, but \K can move the reported start: "a\Kb" on "ab"
  // starts at 1 and is refused.
  return found && found->start() == 0 ? found : std::nullopt;
}

std::optional<RegexMatch> Regex::full_match(std::string_view text) const {
  // The end anchor takes part in the matching, so "a|ab" on "ab" goes on to the second
  // alternative; checking the length afterwards would not do that.
  auto found = compiled_->run(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
  return found && (*found)[0].size() == text.size() ? found : std::nullopt;
}

std::vector<RegexMatch> Regex::find_all(std::string_view text) const {
  std::vector<RegexMatch> matches;
  size_t offset = 0;
  while (auto found = search(text, offset)) {
    offset = found->end();
    const bool empty = found->start() == offset;
    matches.push_back(std::move(*found));
    if (empty && offset == text.size()) break;
    // Without this step the same empty match would be found forever. A whole character is passed,
    // so the next search does not begin inside one: "a*" on "ab" gives "a", then empty matches at
    // 1 and 2.
    if (empty) utf8_next(text, offset);
  }
  return matches;
}

std::string Regex::replace(std::string_view text, std::string_view replacement) const {
  return join(split(text), replacement);
}

std::string Regex::replace_each(
    std::string_view text, const std::function<std::string(const RegexMatch&)>& replacement) const {
  std::string replaced;
  size_t copied = 0;
  for (const RegexMatch& found : find_all(text)) {
    replaced += text.substr(copied, found.start() - copied);
    replaced += replacement(found);
    copied = found.end();
  }
  return replaced += text.substr(copied);
}

std::vector<std::string_view> Regex::split(std::string_view text) const {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (const RegexMatch& found : find_all(text)) {
    pieces.push_back(text.substr(start, found.start() - start));
    start = found.end();
  }
  // The rest after the last match, even when empty, so n matches give n + 1 pieces and replace()
  // puts one replacement between each two.
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string regex_escape(std::string_view text) {
  // '-' has a meaning inside brackets, '#' and the space under "(?x)", so the result can be put
  // into such patterns too.
  constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{}-# )";
  std::string escaped;
  for (const char c : text) {
    if (kSpecial.find(c) != kSpecial.npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace velmor
