/*
 * Masks secrets in two stages whose results are merged. The first stage runs its rules one after
 * another over a single text; each key-value pass then starts afresh from the input and only
 * reports which input bytes it would remove. Since a RedactionText traces its bytes back to the
 * input, combine can lay those removals over the first stage's text although the lengths differ.
 * The public functions add the handling of failures and of very long texts.
 */
#include "core/log/redaction.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/error.h"
#include "core/log/secret_patterns.h"
#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor {
namespace {

// The key-value passes are costly, and cannot match a text without one of these.
constexpr std::array kGateWords{"pass",   "pwd",     "secret",  "token",  "ticket", "sid",
                                "udid",   "session", "auth",    "cookie", "key",    "factor",
                                "bearer", "basic",   "webhook", "dpapi:", "enc:",   "eyj"};
// Compared with values in lower case, so an entry with a capital would not match.
constexpr std::array<std::string_view, 23> kHarmlessValues{
    "-",      "?",      "na",      "--",      "no",      "nil",      "n/a",      "set",
    "yes",    "***",    "none",    "null",    "true",    "false",    "unset",    "empty",
    "absent", "<none>", "missing", "present", "unknown", "redacted", "undefined"};

struct ByteRange {
  size_t start = 0;
  size_t end = 0;
};

// A text being redacted, which remembers for each byte where in the input it came from.
class RedactionText {
 public:
  // No byte of an input can have this offset.
  static constexpr size_t kMarker = std::string::npos;

  explicit RedactionText(std::string_view input) : input_size_(input.size()), text_(input) {}

  const std::string& text() const { return text_; }
  size_t origin_of(size_t byte) const { return origins_.empty() ? byte : origins_[byte]; }

  // Replaces by the marker the part that `secret_in` picks from each match.
  template <class Pick>
  void apply(const Regex& pattern, const Pick& secret_in) {
    // Collected first and replaced together, because a replacement would shift the places of later
    // matches. replace_ranges needs them in ascending order and without overlap.
    std::vector<ByteRange> ranges;
    for (const RegexMatch& match : pattern.find_all(text_)) {
      // A pick turns a match down by returning an empty range.
      if (const ByteRange range = secret_in(match); range.start < range.end)
        ranges.push_back(range);
    }
    if (!ranges.empty()) replace_ranges(ranges);
  }

  void apply(const SecretRule& rule) {
    apply(rule.pattern, [&](const RegexMatch& match) {
      return ByteRange{match.start(rule.group), match.end(rule.group)};
    });
  }

  // Sets the flag of every input byte that is gone.
  void mark_removed(std::vector<bool>& removed) const {
    // Without this, an untouched text would count as wholly removed, since no origin would mark a
    // byte as kept.
    if (origins_.empty()) return;
    std::vector<bool> kept(input_size_);
    for (const size_t origin : origins_) {
      if (origin != kMarker) kept[origin] = true;
    }
    // Flags are set but not cleared, so one vector gathers the removals of several passes.
    for (size_t byte = 0; byte < input_size_; ++byte) removed[byte] = removed[byte] || !kept[byte];
  }

 private:
  // With "token=abc123" and the range 6 to 12, the six bytes of "token=" keep origins 0 to 5, and
  // the ten bytes of the marker get kMarker.
  void replace_ranges(const std::vector<ByteRange>& ranges) {
    std::string text;
    std::vector<size_t> origins;
    size_t next = 0;
    const auto copy_up_to = [&](size_t end) {
      text.append(text_, next, end - next);
      // Asks the old map, so after a second replacement the origins still point into the input and
      // not into the text between.
      for (; next < end; ++next) origins.push_back(origin_of(next));
    };
    for (const ByteRange& range : ranges) {
      copy_up_to(range.start);
      text += kRedacted;
      origins.resize(text.size(), kMarker);
      next = range.end;
    }
    copy_up_to(text_.size());
    text_ = std::move(text);
    origins_ = std::move(origins);
  }

  size_t input_size_;
  std::string text_;
  std::vector<size_t> origins_;  // Empty while nothing is replaced.
};

// Length is counted in characters: "hunter" is too plain, "hunter2" has a digit and counts as
// secret, and 16 letters count without one.
bool value_looks_secret(std::string_view value) {
  const size_t length = char_count(value);
  if (length <= 5 || contains(kHarmlessValues, to_lower(value))) return false;
  return length > 15 || std::ranges::any_of(utf8_decode(value), char_is_digit);
}

// How many bytes at each end of a value are its quoting.
std::pair<size_t, size_t> quoting_of(std::string_view value) {
  const auto is_quote = [](char c) { return c == '"' || c == '\''; };
  // An escaped quote, as in JSON inside a string, takes two bytes at either end; b'...' further
  // down takes two in front and one behind.
  if (value.starts_with("\\\"")) return {2, 2};
  if (value.size() >= 2 && is_quote(value[0])) return {1, 1};
  if (value.size() >= 3 && value[0] == 'b' && is_quote(value[1]) && value.back() == value[1]) {
    return {2, 1};
  }
  return {0, 0};
}

// The key decides how strict the test is. After a password or secret word every value counts
// except the harmless ones, so "db_password=abc" is masked; after a token word the value itself
// must look secret, so "db_token=abc" is not.
bool is_secret_under(std::string_view key, std::string_view value, const KeyValuePass& pass) {
  if (!pass.key_suffix.search(key)) return value_looks_secret(value);
  const std::string lowered = to_lower(value);
  if (lowered.empty() || contains(kHarmlessValues, lowered)) return false;
  // The credential after the scheme word is another rule's business.
  return !(to_lower(key).ends_with("authorization") &&
           is_one_of(lowered, "bearer", "basic", "token", "digest"));
}

ByteRange secret_of_key_value(const RegexMatch& match, const KeyValuePass& pass) {
  const std::string_view value = match[3];
  const auto [opening, closing] = quoting_of(value);
  // Left alone are values that already hold a marker, placeholders in angle brackets, and quotes
  // with nothing between them.
  if (contains(value, kRedacted) || (value.starts_with('<') && value.ends_with('>')) ||
      opening + closing >= value.size()) {
    return {};
  }
  const std::string_view inner = value.substr(opening, value.size() - opening - closing);
  if (!is_secret_under(match[1], py_strip(inner), pass)) return {};
  // The quotes stay outside the range, so the line keeps its form. Blanks inside them were
  // stripped for the test only and are hidden with the value.
  return {match.start(3) + opening, match.end(3) - closing};
}

ByteRange secret_of_scheme(const RegexMatch& match) {
  // "basic" and "token" are also everyday words: "basic training" stays, as "training" has no
  // digit and fewer than 16 letters. After "bearer" no such test is made.
  if (to_lower(match[1]) != "bearer" && !value_looks_secret(match[3])) return {};
  return {match.start(3), match.end(3)};
}

// Which patterns are worth running over a text: in plain ASCII only those whose cue it holds, in
// any other text all. A marker that replaces a secret holds no cue, so the cues of the input stand
// for the text at every step.
class PatternSieve {
 public:
  // Keeps a pointer to `lowered`, which must outlive the sieve. A null pointer stands for a text
  // beyond ASCII.
  PatternSieve(std::string_view input, const std::string& lowered)
      : lowered_ascii_(is_ascii(input) ? &lowered : nullptr) {}

  bool worth(const PatternCue& cue) const {
    return lowered_ascii_ == nullptr || cue.found_in(*lowered_ascii_);
  }

 private:
  const std::string* lowered_ascii_;
};

RedactionText redaction_pass(std::string_view input, const KeyValuePass& pass,
                             const PatternSieve& sieve) {
  const SecretPatterns& patterns = secret_patterns();
  RedactionText text(input);
  // Each step sees the markers of the steps before it. The key-value pattern runs last, and
  // secret_of_key_value then skips a value that is already masked.
  if (sieve.worth(patterns.scheme_cue)) text.apply(patterns.scheme, secret_of_scheme);
  for (const SecretRule& rule : patterns.pass_rules) {
    if (sieve.worth(rule.cue)) text.apply(rule);
  }
  if (sieve.worth(pass.cue)) {
    text.apply(pass.key_value,
               [&](const RegexMatch& match) { return secret_of_key_value(match, pass); });
  }
  return text;
}

// Each stretch of removed bytes, with the first stage's markers that touch it, becomes one marker.
std::string combine(const RedactionText& first_stage, const std::vector<bool>& removed) {
  std::string combined;
  // Held back until the next kept byte shows whether the marker touches removed bytes. If the
  // first stage hid bytes 6 to 9 and a pass removed 4 to 12, the whole stretch gives one marker.
  std::string held_markers;
  bool hiding = false;
  const auto close_stretch = [&] {
    combined += hiding ? kRedacted : held_markers;
    held_markers.clear();
    hiding = false;
  };
  for (size_t byte = 0; byte < first_stage.text().size(); ++byte) {
    const size_t origin = first_stage.origin_of(byte);
    if (origin == RedactionText::kMarker) {
      held_markers += first_stage.text()[byte];
    } else if (removed[origin]) {
      hiding = true;
    } else {
      close_stretch();
      combined += first_stage.text()[byte];
    }
  }
  // A stretch may run to the end of the text, where no kept byte closes it.
  close_stretch();
  return combined;
}

std::string redact(std::string_view input) {
  const std::string lowered = to_lower(input);
  const bool gated =
      std::ranges::any_of(kGateWords, [&](auto word) { return contains(lowered, word); });
  // In plain ASCII the first stage, too, needs one of those words.
  if (!gated && is_ascii(input)) return std::string(input);

  const PatternSieve sieve(input, lowered);
  RedactionText first_stage(input);
  for (const SecretRule& rule : secret_patterns().first_stage) {
    if (sieve.worth(rule.cue)) first_stage.apply(rule);
  }
  // Only a text beyond ASCII comes here without a gate word; the key-value passes could not match
  // it.
  if (!gated) return first_stage.text();

  std::vector<bool> removed(input.size());
  for (const KeyValuePass& pass : secret_patterns().passes) {
    redaction_pass(input, pass, sieve).mark_removed(removed);
  }
  return combine(first_stage, removed);
}

std::string map_each_line(std::string_view text,
                          const std::function<std::string(std::string_view)>& map) {
  std::vector<std::string> lines;
  for (const std::string_view line : split(text, "\n")) lines.push_back(map(line));
  return join(lines, "\n");
}

// When the work fails nobody knows where the secrets are, so the marker replaces the whole piece.
template <class Work>
std::string result_or_marker(const Work& work) {
  return attempt(work).value_or(std::string(kRedacted));
}

// Goes line by line at any length, so a failing line costs only itself.
std::string replace_runs(std::string_view text, const Regex& pattern, std::string_view mark) {
  return map_each_line(text, [&](std::string_view line) {
    return result_or_marker([&] { return pattern.replace(line, mark); });
  });
}

// From September 2001 to the end of signed 32-bit time in January 2038: "1700000000" passes,
// "9876543210" does not. Digits that cannot be parsed give 0 and fail the range.
bool reads_as_unix_time(std::string_view digits) {
  const i64 number = try_parse_int(digits).value_or(0);
  return char_count(digits) == 10 && number >= 1'000'000'000 && number <= 2'147'483'647;
}

}  // namespace

std::optional<std::string> log_text_redact(std::string_view text) {
  return attempt([&] { return redact(text); });
}

std::string redact_or_mark(std::string_view text) {
  return text_map_lines(
      text, [](std::string_view part) { return result_or_marker([&] { return redact(part); }); });
}

std::string redact_long_hex(std::string_view text, bool full) {
  if (!full) return redact_or_mark(text);
  // Hexadecimal runs go first, so a number of 16 plain digits becomes "<hex>" and one of 12
  // standing alone becomes "<id>".
  const std::string without_hex = replace_runs(text, secret_patterns().hex_run, "<hex>");
  return redact_or_mark(replace_runs(without_hex, secret_patterns().long_number, "<id>"));
}

std::string numeric_id_mask(std::string_view text) {
  return result_or_marker([&] {
    return secret_patterns().numeric_id.replace_each(text, [](const RegexMatch& match) {
      return std::string(reads_as_unix_time(match[0]) ? match[0] : "***(id)");
    });
  });
}

std::string text_map_lines(std::string_view text,
                           const std::function<std::string(std::string_view)>& map) {
  constexpr size_t kLongestInOnePiece = 262'144;
  // A text of exactly 262,144 bytes is still handled whole.
  return text.size() > kLongestInOnePiece ? map_each_line(text, map) : map(text);
}

}  // namespace velmor
