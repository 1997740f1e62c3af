/*
 * Builds the patterns for secrets from templates and shares them as one constant set. compile
 * expands the named pieces, compile_all pairs the patterns with their groups and cues, and
 * found_in is the cheap test made before a search. A cue must be at least as wide as its pattern,
 * or a plain ASCII text that holds a secret would go unsearched.
 */
#include "core/log/secret_patterns.h"

#include <algorithm>

#include "core/text/text.h"

namespace velmor {
namespace {

// Lets a key word match also when its i is written as a dotted capital or a dotless one.
std::string pattern_widen_i(std::string_view words) {
  // Replaces every i, so the word lists given to it must have none in their regex syntax or inside
  // a character class.
  return replace_all(words, "i", R"([i\x{130}\x{131}])");
}

// Fills in the pieces that are named in braces. A piece may name those after it.
Regex compile(std::string pattern) {
  // Filled in from top to bottom, once each: {BOUNDARY} brings in four {WORD}, which the next
  // entry resolves. Placed after {WORD}, it would leave them unresolved.
  const std::pair<std::string_view, std::string> pieces[] = {
      {"{BOUNDARY}", "(?:(?<=[{WORD}])(?![{WORD}])|(?<![{WORD}])(?=[{WORD}]))"},
      {"{WORD}", R"(\p{L}\p{N}_)"},
      {"{SPACE}", R"(\s\x1c-\x1f)"},
      {"{LINE_SPACE}", R"(\t\x0b\x0c\x1c-\x1f \x{85}\x{a0}\x{1680}\x{2000}-\x{200a})"
                       R"(\x{2028}\x{2029}\x{202f}\x{205f}\x{3000})"},
      {"{NAME}", R"(A-Za-z0-9_\-{DOTTED_I})"},
      {"{DOTTED_I}", R"(\x{130}\x{131})"},
      {"{PLACEHOLDER}", R"((?:(?i:n/a|none|null|unset|empty|missing|false|true)|\*\*\*))"},
      {"{LOG_KEYS}",
       pattern_widen_i("pass(?:word|wd)?|pwd|secret|shared_secret|client_secret|identity_secret|"
                       "token|refresh_token|access_token|auth_key|authkey|ticket|cookie|session_id|"
                       "sessionid|sid|udid|api_?key|transfer_password|authorization")},
      {"{SECRET_WORDS}",
       pattern_widen_i("pwd|secret|factor[_-]?code|auth[_-]?code|cookie|api[_-]?key|auth[_-]?key|"
                       "private[_-]?key|authorization")},
      {"{TOKEN_WORDS}", pattern_widen_i("token|ticket|sid|udid|session[_-]?id")},
      {"{SCHEMES}", pattern_widen_i("bearer|basic|token")},
      {"{API}", pattern_widen_i("api")},
      {"{COOKIE}", pattern_widen_i("cookie")},
      {"{WEBHOOK_HOST}", R"(discord(?:app)?\.com)"},
  };
  for (const auto& [name, piece] : pieces) pattern = replace_all(pattern, name, piece);
  return Regex(pattern);
}

// Each word of {LOG_KEYS} holds one of these, and a separator follows it.
PatternCue log_key_cue() {
  // Stems are enough: "auth" stands for auth_key, authkey and authorization. A new word in
  // {LOG_KEYS} without one of these stems needs its own entry.
  return {{"pass", "pwd", "secret", "token", "auth", "ticket", "cookie", "session", "sid", "udid",
           "api"},
          true};
}

// Each of the password words, {SECRET_WORDS} and {TOKEN_WORDS} holds one of these, and a separator
// follows it.
PatternCue key_value_cue() {
  return {{"pass", "pwd", "secret", "factor", "auth", "cookie", "api", "private", "token", "ticket",
           "sid", "udid", "session"},
          true};
}

// The key takes in the name before the word, so `"db_token": "abc1234"` gives the key db_token, a
// separator that starts with the closing quote, and the value with its quotes. key_suffix leaves
// out {TOKEN_WORDS}, which is why the values of those keys are judged by their looks. `gap` is
// pasted into a character class and must be valid there.
KeyValuePass key_value_pass(const std::string& password_words, const std::string& gap) {
  const std::string keys = password_words + "|{SECRET_WORDS}";
  return {
      .key_value = compile("(?i)(?<![{NAME}])([{NAME}]*?(?:" + keys + "|{TOKEN_WORDS}))" +
                           R"((\\?["']?[)" + gap + "]*[:=][" + gap + "]*)" +
                           R"((\\"[^"\n]*?\\"|b?"[^"\n]*"|b?'[^'\n]*'|[^{SPACE},;&)}\]"'\\]+))"),
      .key_suffix = compile("(?i)(?:" + keys + R"()\z)"),
      .cue = key_value_cue(),
  };
}

SecretPatterns compile_all() {
  // The key must be a whole word here. An underscore counts as part of a word, so "db_token" is
  // left to the key-value passes.
  const std::string key_and_separator =
      R"((?i){BOUNDARY}(?:{LOG_KEYS}){BOUNDARY}["']?[{SPACE}]*[:=][{SPACE}]*)";
  const SecretRule bearer{
      compile(R"((?i){BOUNDARY}bearer[{SPACE}]+([A-Za-z0-9._\-]{6,}))"), 1, {{"bearer"}}};
  // Group 1 is the opening quote, and the same quote must close the value. A placeholder is spared
  // only when it fills the quotes: "none" stays, "nonesuch" is masked.
  const SecretRule quoted_value{
      compile(key_and_separator + R"((["'])(?!<redacted>)(?!{PLACEHOLDER}\1)([^"'\n]{3,})(?=\1))"),
      2, log_key_cue()};
  // Passes over "bearer", which would otherwise be taken for the value of an authorization key
  // while the credential after it stayed.
  const SecretRule bare_value{
      compile(key_and_separator + R"(["']?(?!<redacted>)(?!bearer{BOUNDARY}))" +
              R"((?!{PLACEHOLDER}(?=[{SPACE}"',;)}\]]|\z))([^{SPACE}"',;)}\]]{3,}))"),
      1, log_key_cue()};
  // Only the last part of the path is the secret; the number before it stays readable.
  const SecretRule discord_webhook{
      compile(R"(https?://(?:[^{SPACE}]*\.)?{WEBHOOK_HOST}/api/webhooks/\d+/([A-Za-z0-9_\-]+))"),
      1,
      {{"discord"}}};
  const SecretRule sealed_value{
      compile(R"({BOUNDARY}(?:dpapi|enc):([A-Za-z0-9+/=_\-]{8,}))"), 1, {{"dpapi:", "enc:"}}};
  const SecretRule any_webhook{
      compile(R"((?i)/{API}(?:/v\d+)?/webhooks/\d+/([A-Za-z0-9_\-]{8,}))"), 1, {{"/webhooks/"}}};
  // Group 0 hides the whole match. The cue is "eyj" because it is looked up in the lowered text,
  // while the pattern itself asks for "eyJ".
  const SecretRule web_token{
      compile(R"({BOUNDARY}eyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}(?:\.[A-Za-z0-9_\-]*)?)"),
      0,
      {{"eyj"}}};
  // Takes the rest of the line up to a quote, since one header can carry several pairs: in
  // "Set-Cookie: a=1; b=2" all after the colon and blank is hidden.
  const SecretRule cookie{compile(R"((?i)(?<![{NAME}])(?:set-)?{COOKIE}[{LINE_SPACE}]*:)"
                                  R"([{LINE_SPACE}]*(?![{LINE_SPACE}])([^\r\n"']+))"),
                          1,
                          {{"cookie"}, true}};
  // The order of first_stage counts, as later rules see the markers of earlier ones and step over
  // them. Of the two passes only the second takes a bare "pass" as key and allows wider blanks
  // around the separator; redact unites what they remove.
  return {
      .first_stage = {bearer, quoted_value, bare_value, discord_webhook, sealed_value},
      .scheme =
          compile(R"((?i){BOUNDARY}({SCHEMES})([{SPACE}]+)([A-Za-z0-9._~+/=\-{DOTTED_I}]{6,}))"),
      .scheme_cue = {{"bearer", "basic", "token"}},
      .pass_rules = {any_webhook, web_token, sealed_value, cookie},
      .passes = {key_value_pass("pass(?:word|wd|code)", R"( \t)"),
                 key_value_pass("pass(?:word|wd|code)?", "{LINE_SPACE}")},
      .hex_run = compile("[0-9A-Fa-f]{16,}"),
      .long_number = compile(R"({BOUNDARY}\d{9,}{BOUNDARY})"),
      .numeric_id = compile(R"((?<![\d:.])\d{9,12}(?![\d:.]))"
                            R"(|(?<![{WORD}.\-])(?<!\d:)\d{9,12}(?![{WORD}\-])(?![.:]\d))"),
  };
}

}  // namespace

bool PatternCue::found_in(std::string_view lowered_ascii) const {
  // A separator must follow a word, and so come after the word's first place in the text.
  const size_t last_separator =
      separated ? lowered_ascii.find_last_of(":=") : std::string_view::npos;
  // "token=a" passes, as the word at 0 comes before the separator at 5; "a=token" does not.
  if (separated && last_separator == std::string_view::npos) return false;
  return std::ranges::any_of(words, [&](std::string_view word) {
    const size_t first = lowered_ascii.find(word);
    return first != std::string_view::npos && (!separated || first < last_separator);
  });
}

const SecretPatterns& secret_patterns() {
  // C++ initialises a local static once, even when several threads arrive together.
  static const SecretPatterns patterns = compile_all();
  return patterns;
}

}  // namespace velmor
