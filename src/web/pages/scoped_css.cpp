#include "web/pages/scoped_css.h"

#include <fmt/core.h>

#include <set>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/text/text.h"

namespace velmor::web {
namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr std::string_view kScope = ".dvx";
constexpr std::string_view kKeyframePrefix = "dvx-";

using KeyframeNames = std::set<std::string>;

std::string without_comments(std::string_view css) {
  std::string kept;
  for (size_t open; (open = css.find("/*")) != kNowhere;) {
    const size_t close = css.find("*/", open + 2);
    if (close == kNowhere) break;
    kept += css.substr(0, open);
    css.remove_prefix(close + 2);
  }
  return kept.append(css);
}

KeyframeNames keyframe_names(std::string_view css) {
  static const Regex kKeyframes(R"(@(?:-webkit-)?keyframes\s+([\w-]+))");
  KeyframeNames names;
  for (const RegexMatch& match : kKeyframes.find_all(css)) names.emplace(match[1]);
  return names;
}

// The position of the next character from `from` on that is not inside a string.
size_t next_outside_strings(std::string_view css, size_t from) {
  while (from < css.size() && (css[from] == '"' || css[from] == '\'')) {
    const size_t close = css.find(css[from], from + 1);
    from = close == kNowhere ? css.size() : close + 1;
  }
  return from;
}

// Just past the brace that closes the block at `open`.
size_t block_end(std::string_view css, size_t open) {
  int depth = 0;
  for (size_t at = open; at < css.size(); at = next_outside_strings(css, at + 1)) {
    if (css[at] == '{') ++depth;
    if (css[at] == '}' && --depth == 0) return at + 1;
  }
  return css.size();
}

std::vector<std::string_view> split_selector_list(std::string_view list) {
  std::vector<std::string_view> selectors;
  size_t start = 0;
  int depth = 0;
  for (size_t at = next_outside_strings(list, 0); at < list.size();
       at = next_outside_strings(list, at + 1)) {
    if (is_one_of(list[at], '(', '[')) ++depth;
    if (is_one_of(list[at], ')', ']')) --depth;
    if (list[at] == ',' && depth <= 0) {
      selectors.push_back(list.substr(start, at - start));
      start = at + 1;
    }
  }
  selectors.push_back(list.substr(start));
  return selectors;
}

// Nothing for a selector that has no place inside the scope: the design's other themes, and its own
// side rail.
std::optional<std::string> scoped_selector(std::string_view selector) {
  static const Regex kOtherTheme(R"(:root\[data-theme="(?!mono")[^"]*"\])");
  static const Regex kRoot(R"(:root(?:\[data-theme="mono"\])?(?=[\s>+~:.\[]|\z))");
  static const Regex kPage(R"((?:html|body)((?:[#.][\w-]+|\[[^\]]*\])*+)(?=[\s>+~]|\z))");

  if (kOtherTheme.match(selector)) return std::nullopt;
  if (const auto root = kRoot.match(selector)) {
    return fmt::format("{}{}", kScope, selector.substr(root->end()));
  }
  const auto page = kPage.match(selector);
  if (!page) return fmt::format("{} {}", kScope, selector);

  const std::string_view qualifiers = (*page)[1];
  const std::string_view rest = selector.substr(page->end());
  if (contains(qualifiers, "data-rail")) return std::nullopt;
  if (qualifiers.empty()) return fmt::format("{}{}", kScope, rest);
  return fmt::format("{} {}{}", (*page)[0], kScope, rest);
}

std::string rename_animations(std::string_view declarations, const KeyframeNames& names) {
  static const Regex kAnimation(R"(((?:-webkit-)?animation(?:-name)?\s*:)([^;}]*))");
  static const Regex kIdentifier(R"([\w-]+)");
  const auto renamed = [&](const RegexMatch& identifier) {
    const std::string name(identifier[0]);
    return names.contains(name) ? std::string(kKeyframePrefix) + name : name;
  };
  return kAnimation.replace_each(declarations, [&](const RegexMatch& animation) {
    return std::string(animation[1]) + kIdentifier.replace_each(animation[2], renamed);
  });
}

std::string scoped_style_rule(std::string_view prelude, std::string body,
                              const KeyframeNames& names) {
  // The scope is only a part of the page, so it must not take over the page's margin and scrolling.
  static const Regex kPageLayout(R"((?i)(?:^|;)\s*(?:overflow|margin)\s*:[^;]*)");

  std::vector<std::string> selectors;
  for (const std::string_view piece : split_selector_list(prelude)) {
    const std::string selector = join(py_str_split(piece), " ");
    if (selector.empty()) continue;
    if (selector == "body") body = kPageLayout.replace(body, ";");
    if (const auto scoped = scoped_selector(selector)) push_unique(selectors, *scoped);
  }
  if (selectors.empty()) return {};
  return fmt::format("{} {{{}}}\n", join(selectors, ", "), rename_animations(body, names));
}

std::string ui2_scope_css(std::string_view css, const KeyframeNames& names);

std::string scoped_at_rule(std::string_view prelude, std::string_view body,
                           const KeyframeNames& names) {
  const std::string_view first_word = py_str_split(prelude).front();
  const std::string keyword = to_lower(first_word);
  if (is_one_of(keyword, "@media", "@layer", "@supports", "@container")) {
    const std::string inner = ui2_scope_css(body, names);
    return inner.empty() ? "" : fmt::format("{} {{\n{}}}\n", prelude, inner);
  }
  if (keyword == "@font-face") return {};
  if (!keyword.ends_with("keyframes")) return fmt::format("{} {{{}}}\n", prelude, body);

  const auto name = contains(prelude, " ") ? py_strip(prelude.substr(first_word.size())) : "";
  return fmt::format("{} {}{} {{{}}}\n", keyword, kKeyframePrefix, name, body);
}

std::string ui2_scope_css(std::string_view css, const KeyframeNames& names) {
  std::string scoped;
  for (size_t open; (open = css.find('{')) != kNowhere;) {
    const size_t end = block_end(css, open);
    const std::string_view prelude = py_strip(css.substr(0, open));
    const std::string_view block = css.substr(open + 1, end - open - 1);
    const std::string_view body = block.substr(0, block.size() - py_str_tail(block, 1).size());
    scoped += prelude.starts_with('@') ? scoped_at_rule(prelude, body, names)
                                       : scoped_style_rule(prelude, std::string(body), names);
    css.remove_prefix(end);
  }
  return scoped;
}

}  // namespace

std::string build_ui2_css(std::string_view source) {
  const std::string css = without_comments(source);
  return fmt::format(
      "/* Generated from Dovrel's dovrel.css by Velmor - every rule scoped to {}. Do not edit; "
      "edit "
      "the generator. */\n{}",
      kScope, ui2_scope_css(css, keyframe_names(css)));
}

}  // namespace velmor::web
