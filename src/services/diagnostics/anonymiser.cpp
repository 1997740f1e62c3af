/*
 * Rewrites log text and JSON values so that ids, logins, player names and paths become
 * placeholders. anonymiser_build compiles the patterns for one user's data, and anonymiser_apply
 * runs every pass over a text in a fixed order, from the most specific knowledge to the general
 * path patterns. JSON values go through the same passes, string by string and key by key. When a
 * pattern does not compile or a match fails, the text concerned is replaced by the redaction mark,
 * so an error hides too much rather than too little.
 */
#include "services/diagnostics/anonymiser.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/error.h"
#include "core/log/redaction.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

using Replacement = std::function<std::string(const RegexMatch&)>;

// A boundary between a letter, digit or underscore and anything else.
constexpr std::string_view kBoundary =
    R"re((?:(?<=[\p{L}\p{N}_])(?![\p{L}\p{N}_])|(?<![\p{L}\p{N}_])(?=[\p{L}\p{N}_])))re";
// What may not follow a folder's name for the name to end there.
constexpr std::string_view kSegmentEnd = R"re((?![^\\/\s\x1c-\x1f"'<>|:*?]))re";

// Two to four backslashes cover both the plain and the JSON-escaped form. The lookbehind keeps
// doubled separators inside a drive path, or after a placeholder ending in %, from passing for a
// network path. Blanks are part of the match, so it runs on to the next listed mark or the line's
// end.
constexpr std::string_view kNetworkPath =
    R"re((?<![\w\\:%>/])\\{2,4}[A-Za-z0-9._$-][^"'<>|:*?\r\n,;()]*)re";

// Reluctant, so the name ends at the first place where the rest of the pattern fits. It cannot
// cross a quote or a backslash, which end a string inside JSON text.
constexpr std::string_view kPlayerName = R"re([^\r\n"\\]+?)re";
// A lookahead, so the closing quote or backslash is not consumed and stays in the output.
constexpr std::string_view kPlayerNameEnd = R"re((?=["\\\r\n]|\z))re";

std::optional<Regex> compile(std::string_view pattern) {
  try {
    return Regex(pattern);
  } catch (const Error&) {
    // The empty result is kept in the pattern lists on purpose: replace_by_line answers it with
    // the redaction mark, whereas leaving the pattern out would let the text through.
    return std::nullopt;
  }
}

std::string replace_whole(std::string_view text, const Regex& pattern, const Replacement& with) {
  try {
    return pattern.replace_each(text, with);
  } catch (const Error&) {
    // Only the piece handed in is lost, which is a single line when the text has several.
    return std::string(kRedacted);
  }
}

// A match never spans a line feed: each line is rewritten on its own.
std::string replace_by_line(std::string text, const std::optional<Regex>& pattern,
                            const Replacement& with) {
  // Without a pattern nobody can tell which lines are affected, so the whole text goes.
  if (!pattern) return std::string(kRedacted);
  if (text.find('\n') == std::string::npos) return replace_whole(text, *pattern, with);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    out += replace_whole(line, *pattern, with);
    // The last piece has no line feed after it. A text that ends in one yields an empty last
    // piece, so the number of line feeds is unchanged.
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

Replacement literal(std::string token) {
  return [token = std::move(token)](const RegexMatch&) { return token; };
}

// Escaping comes first; the other way round, the brackets that turkish_i_expand adds would be
// escaped and match literally.
std::string escaped(std::string_view text) { return turkish_i_expand(regex_escape(text)); }

// Allows one blank between digits, for grouped numbers, and no further digit on either side. The
// id 1234 is found in "1234" and "1 234" but not in "12345".
std::string viewer_id_pattern(std::string_view id) {
  std::string digits;
  for (size_t index = 0; index < id.size(); ++index) {
    if (index > 0) digits += " ?";
    digits += regex_escape(id.substr(index, 1));
  }
  return R"re((?<!\d))re" + digits + R"re((?!\d))re";
}

// Longest first; equally long ones in byte order.
std::vector<std::string> longest_first(std::vector<std::string> texts) {
  // The sort only keeps ties in the order they came; the byte order is there because callers pass
  // the contents of a std::set.
  std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return char_count(a) > char_count(b);
  });
  return texts;
}

std::vector<LogAnonymiser::NumberedPattern> viewer_id_patterns_of(
    const std::vector<std::string>& viewer_ids) {
  std::set<std::string> unique;
  for (const std::string& id : viewer_ids) unique.emplace(py_strip(id));
  std::vector<LogAnonymiser::NumberedPattern> patterns;
  for (const std::string& id : longest_first({unique.begin(), unique.end()})) {
    if (char_count(id) < 4 || !py_str_isdigit(id)) continue;
    // Numbers follow the sorted order and skipped ids use none up. From "1234", "567890" and "12",
    // the second is trainer 1, the first is trainer 2, and "12" is dropped because so short a
    // number would match everywhere.
    patterns.push_back({patterns.size() + 1, compile(viewer_id_pattern(id))});
  }
  return patterns;
}

std::vector<std::optional<Regex>> login_patterns_of(const std::vector<std::string>& logins) {
  // Spells out the characters that may not touch a login, with the two Turkish i letters among
  // them. The login "pixel" is hidden in "Pixel" and "pixel-2" but not in "pixels" or "pixel_2".
  constexpr std::string_view kNotWord = R"re([A-Za-z0-9_\x{130}\x{131}])re";
  std::vector<std::optional<Regex>> patterns;
  for (const std::string& login : logins) {
    const std::string_view trimmed = py_strip(login);
    if (char_count(trimmed) < 3) continue;
    patterns.push_back(
        compile(fmt::format("(?i)(?<!{}){}(?!{})", kNotWord, escaped(trimmed), kNotWord)));
  }
  return patterns;
}

std::vector<std::optional<Regex>> home_patterns_of(const std::optional<std::string>& home_dir) {
  if (!home_dir || home_dir->empty()) return {};
  const std::string home(rstrip_chars(*home_dir, "\\/"));
  const std::string backslashed = replace_all(home, "/", "\\");
  // The Users folder itself must not become a pattern: C:\Users\dev would turn into
  // %USERPROFILE%\dev, with the name still readable and no longer in a form that
  // fixed_home_patterns finds.
  if (char_count(home) < 4 || to_lower(backslashed) == "c:\\users") return {};

  // The same folder in each spelling a log may use. C:\Users\dev gives itself, C:/Users/dev, the
  // form with doubled backslashes and, from the drive letter below, /c/Users/dev. The set removes
  // spellings that coincide.
  std::set<std::string> variants{home, backslashed, replace_all(backslashed, "\\", "/"),
                                 replace_all(backslashed, "\\", "\\\\")};
  if (backslashed.size() >= 2 && backslashed[1] == ':') {
    variants.insert("/" + to_lower(backslashed.substr(0, 1)) +
                    replace_all(backslashed.substr(2), "\\", "/"));
  }
  std::vector<std::optional<Regex>> patterns;
  for (const std::string& variant : longest_first({variants.begin(), variants.end()})) {
    // The segment end keeps C:\Users\dev from matching the start of C:\Users\devops.
    patterns.push_back(compile("(?i)" + escaped(variant) + std::string(kSegmentEnd)));
  }
  return patterns;
}

// Club and follow lines name another player: only the name is hidden.
const std::optional<std::vector<Regex>>& social_patterns() {
  // Compiled once, on first use. If one text fails to compile the whole list is given up, and
  // social_passes then redacts everything.
  static const std::optional<std::vector<Regex>> patterns =
      []() -> std::optional<std::vector<Regex>> {
    const std::string name = fmt::format("({})", kPlayerName);
    const std::string end = fmt::format("({})", kPlayerNameEnd);
    // Each text needs exactly three capturing groups, because hide_player puts back the first and
    // third and drops the second. "Follow: now following Star Ace" becomes "Follow: now following
    // ***(player)".
    const std::vector<std::string> texts = {
        "(Invite to the club: invited )" + name +
            fmt::format("( - the club's invite list is now full|{})", kPlayerNameEnd),
        "(Invite to the club: )" + name + "( can't be invited)",
        "(Withdraw a club invite: withdrew the invite to )" + name + end,
        "(Remove from the club: removed )" + name + "( from the club)",
        "(Make an officer: )" + name + "( is now an officer)",
        "(Remove officer: )" + name + "( is no longer an officer)",
        "(Hand over leadership: )" + name + "( is now the club's leader)",
        "(Follow: now following )" + name + end,
        "(Unfollow: unfollowed )" + name + end,
        "(Remove a follower: removed follower )" + name + end,
    };
    std::vector<Regex> compiled;
    for (const std::string& text : texts) {
      auto pattern = compile(text);
      if (!pattern) return std::nullopt;
      compiled.push_back(std::move(*pattern));
    }
    return compiled;
  }();
  return patterns;
}

std::string social_passes(std::string text) {
  const auto& patterns = social_patterns();
  if (!patterns) return std::string(kRedacted);
  const Replacement hide_player = [](const RegexMatch& match) {
    return std::string(match[1]) + "***(player)" + std::string(match[3]);
  };
  for (const Regex& pattern : *patterns)
    text = replace_by_line(std::move(text), pattern, hide_player);
  return text;
}

// Any user's folder under a Users folder, written with a drive or in the slash form.
const std::vector<std::optional<Regex>>& fixed_home_patterns() {
  // Only the part up to the user's folder is replaced, so D:\Users\dev\logs becomes
  // %USERPROFILE%\logs.
  static const std::vector<std::optional<Regex>> patterns = {
      compile(
          "(?i)" + std::string(kBoundary) +
          R"re([A-Z\x{130}\x{131}]:(?:\\\\|\\|/)Users(?:\\\\|\\|/)(?!%USERPROFILE%)[^\\/\s\x1c-\x1f"'<>|:*?]+)re"),
      compile(
          R"re((?i)(?<![\p{L}\p{N}_/])/[a-z\x{130}\x{131}]/Users/[^\\/\s\x1c-\x1f"'<>|:*?]+)re"),
  };
  return patterns;
}

// Captures the drive letter, which path_passes puts back: D:\work\a.txt becomes D:/<path>. System
// folders stay readable, as do Users paths, which belong to the home passes. The boundary after a
// name makes it count only as a whole, so D:\Windows\x stays and D:\WindowsOld\x is hidden.
std::string drive_path_pattern() {
  const std::string b(kBoundary);
  return "(?i)" + b + "([A-Z]):[\\\\/]+(?!Program Files|ProgramData" + b + "|Windows" + b +
         "|Users" + b + R"re()[^"'<>|:*?\r\n,;()]+)re";
}

}  // namespace

// Expects text that is already escaped and returns regex source: "admin" becomes
// "adm[i\x{130}\x{131}]n". Plain case folding does not tie the dotted capital and the dotless
// small letter to i.
std::string turkish_i_expand(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t offset = 0;
  while (offset < text.size()) {
    const size_t start = offset;
    const char32_t character = utf8_next(text, offset);
    if (character == U'I' || character == U'i' || character == 0x130 || character == 0x131) {
      out += R"re([i\x{130}\x{131}])re";
    } else {
      out.append(text.substr(start, offset - start));
    }
  }
  return out;
}

// Empty lists and a missing home folder are fine: they give no patterns, and the passes that need
// no user data still run.
LogAnonymiser anonymiser_build(const std::vector<std::string>& viewer_ids,
                               const std::vector<std::string>& steam_logins,
                               const std::optional<std::string>& home_dir) {
  return {viewer_id_patterns_of(viewer_ids), login_patterns_of(steam_logins),
          home_patterns_of(home_dir)};
}

std::string id_login_passes(const LogAnonymiser& anonymiser, std::string text) {
  for (const auto& [number, pattern] : anonymiser.viewer_id_patterns) {
    text =
        replace_by_line(std::move(text), pattern, literal(fmt::format("***(trainer {})", number)));
  }
  for (const auto& pattern : anonymiser.login_patterns) {
    text = replace_by_line(std::move(text), pattern, literal("***(steam login)"));
  }
  return text;
}

std::string home_dir_passes(const std::vector<std::optional<Regex>>& home_patterns,
                            std::string text) {
  const Replacement profile = literal("%USERPROFILE%");
  for (const auto& pattern : home_patterns)
    text = replace_by_line(std::move(text), pattern, profile);
  // Comes after the user's own patterns and catches the folders of other users. All get the same
  // token, so the output does not tell them apart.
  for (const auto& pattern : fixed_home_patterns()) {
    text = replace_by_line(std::move(text), pattern, profile);
  }
  return text;
}

std::string path_passes(std::string text, std::string_view program_folder) {
  const std::string folder(rstrip_chars(program_folder, "\\/"));
  // This has to run before the general patterns, which would swallow the whole path. With the
  // folder D:\Apps\Tool, D:\Apps\Tool\logs\a.txt becomes %VELMOR%\logs\a.txt. An empty folder, as
  // anonymiser_apply passes, skips the step.
  if (char_count(folder) >= 4) {
    for (const std::string& variant :
         {folder, replace_all(folder, "\\", "/"), replace_all(folder, "\\", "\\\\")}) {
      text =
          replace_by_line(std::move(text), compile("(?i)" + escaped(variant)), literal("%VELMOR%"));
    }
  }
  text = replace_by_line(std::move(text), compile(kNetworkPath), literal("<network path>"));
  return replace_by_line(
      std::move(text), compile(drive_path_pattern()),
      [](const RegexMatch& match) { return std::string(match[1]) + ":/<path>"; });
}

std::string anonymiser_apply(const LogAnonymiser& anonymiser, std::string_view text) {
  std::string out = text.empty() ? std::string() : redact_or_mark(text);
  out = id_login_passes(anonymiser, std::move(out));
  out = social_passes(std::move(out));
  // Known ids already carry their trainer number by now, which keeps several trainers
  // distinguishable in the output.
  out = text_map_lines(out, [](std::string_view piece) { return numeric_id_mask(piece); });
  out = home_dir_passes(anonymiser.home_patterns, std::move(out));
  return path_passes(std::move(out), {});
}

// Compiles the user's patterns on every call; for many texts, build one anonymiser and call
// anonymiser_apply.
std::string anonymise_text(std::string_view text, const AnonymiseOptions& options) {
  return anonymiser_apply(
      anonymiser_build(options.viewer_ids, options.steam_logins, options.home_dir), text);
}

namespace {

// Returns the rewritten copy and whether anything in it differs from the input.
std::pair<DetailValue, bool> anonymise_node(const LogAnonymiser& anonymiser,
                                            const DetailValue& node) {
  using Kind = DetailValue::Kind;
  switch (node.kind) {
    case Kind::String: {
      std::string text = anonymiser_apply(anonymiser, node.text);
      const bool changed = text != node.text;
      return {detail_string(std::move(text)), changed};
    }
    case Kind::Int:
    case Kind::NumberText: {
      // A number is checked through its digits, so a viewer id stored as a number is caught too.
      // If it changes, the result is a string, since "***(trainer 1)" is no number; otherwise the
      // node keeps its type.
      const std::string digits = node.kind == Kind::Int ? std::to_string(node.integer) : node.text;
      std::string text = anonymiser_apply(anonymiser, digits);
      if (text == digits) return {node, false};
      return {detail_string(std::move(text)), true};
    }
    case Kind::Array: {
      DetailValue out = node;
      bool changed = false;
      for (DetailValue& item : out.items) {
        auto [rewritten, item_changed] = anonymise_node(anonymiser, item);
        item = std::move(rewritten);
        changed = changed || item_changed;
      }
      return {std::move(out), changed};
    }
    case Kind::Object: {
      DetailValue out = node;
      out.members.clear();
      bool changed = false;
      for (const DetailMember& member : node.members) {
        std::string key = anonymiser_apply(anonymiser, member.key);
        auto [value, value_changed] = anonymise_node(anonymiser, member.value);
        changed = changed || value_changed || key != member.key;
        // Different keys can become equal, as "pixel" and "PIXEL" do when that is a login. The
        // later value then takes the earlier one's place, and the object counts as changed because
        // a member is gone.
        const auto earlier =
            std::find_if(out.members.begin(), out.members.end(),
                         [&](const DetailMember& kept) { return kept.key == key; });
        if (earlier != out.members.end()) {
          earlier->value = std::move(value);
          changed = true;
        } else {
          out.members.push_back({std::move(key), std::move(value)});
        }
      }
      return {std::move(out), changed};
    }
    default: return {node, false};
  }
}

}  // namespace

// One set of patterns serves the whole tree, so an id gets the same trainer number wherever it
// occurs.
std::pair<DetailValue, bool> anonymise_json_value(const DetailValue& value,
                                                  const AnonymiseOptions& options) {
  return anonymise_node(
      anonymiser_build(options.viewer_ids, options.steam_logins, options.home_dir), value);
}

}  // namespace velmor::services
