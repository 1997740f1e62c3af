/*
 * Builds the dashboard page by fitting separate pieces of markup into the design file newui.html.
 * The Composer holds the page as one string, and each step searches it for an anchor, inserts or
 * replaces text there, and reports whether that worked. A step that finds no place does not stop
 * the others; its label is collected and returned beside the finished page. Positions are looked
 * up again in each step, because every insertion shifts the text after it. The order counts, since
 * later steps search a page that already contains the earlier pieces.
 */
#include "web/pages/page_composer.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/text/regex.h"
#include "core/text/text.h"
#include "web/pages/page_files.h"

namespace velmor::web {
namespace {

constexpr size_t kNowhere = std::string::npos;

constexpr std::string_view kOptionalStyles[] = {"ui2-rail.css", "ui2-panels.css", "ui2-stats.css",
                                                "tw.css"};

// Tags are written in this order, and plain script tags run in document order, so moving a name
// changes when its code runs.
constexpr std::string_view kScripts[] = {
    "ui2.js",       "ui2-career.js",     "ui2-social.js", "ui2-stats.js",    "ui2-skills.js",
    "ui2-races.js", "ui2-panels.js",     "ui2-roster.js", "ui2-schedule.js", "ui2-speed.js",
    "ui2-help.js",  "ui2-masterdata.js", "ui2-hint.js",   "ui2-looping.js",  "ui2-looping-pool.js",
};

// Runs before the first paint, so that a page opened as a pop-out never flashes its full frame.
constexpr std::string_view kBuiltInPopoutMarker =
    "<script>if(new URLSearchParams(location.search).has('popout'))"
    "document.documentElement.dataset.popout='1'</script>";

constexpr std::string_view kRailToggle =
    R"(<button class="rail-toggle u2-rail-toggle" id="u2-rail-toggle" type="button" )"
    R"(title="Toggle the status rail" aria-label="Toggle the status rail" aria-pressed="true">)"
    R"(<svg viewBox="0 0 24 24" aria-hidden="true"><rect x="3" y="4" width="18" height="16" )"
    R"(rx="2"/><line x1="15" y1="4" x2="15" y2="20"/></svg></button>)";

constexpr std::string_view kSectionOpen = "<section";
constexpr std::string_view kSectionClose = "</section>";

// <section data-page="id" ...> content </section>
// ^start                      ^content           ^end
struct Section {
  size_t start = 0;
  size_t content = 0;
  size_t end = 0;
};

// Just past the closing tag of the section that opens at `start`.
size_t section_end(std::string_view page, size_t start) {
  // The search starts one character past the opening tag, so that tag is not counted and the depth
  // begins at 0. With one section nested inside, the inner tag makes it 1, the first closing tag 0
  // and the second -1, which marks the end sought. When no opening tag is left, kNowhere is the
  // largest size_t, so the comparison picks the closing tag. A section that is never closed gives
  // kNowhere.
  int depth = 0;
  for (size_t position = start;;) {
    const size_t open = page.find(kSectionOpen, position + 1);
    const size_t close = page.find(kSectionClose, position + 1);
    if (close == kNowhere) return kNowhere;
    depth += open < close ? 1 : -1;
    if (depth < 0) return close + kSectionClose.size();
    position = std::min(open, close);
  }
}

std::optional<Section> find_page_section(std::string_view page, std::string_view id) {
  const std::string attribute = fmt::format("data-page=\"{}\"", id);
  // Walks through the places where the attribute text occurs, and goes back from each to the
  // nearest section tag before it.
  for (size_t at = page.find(attribute); at != kNowhere; at = page.find(attribute, at + 1)) {
    const size_t start = page.rfind(kSectionOpen, at);
    if (start == kNowhere) continue;
    const size_t tag_end = page.find('>', start);
    // The tag had already closed before the attribute, so the attribute belongs to some other
    // element or to plain text, and the search goes on.
    if (tag_end < at) continue;

    const size_t end = section_end(page, start);
    if (end == kNowhere) break;
    return Section{start, tag_end + 1, end};
  }
  return std::nullopt;
}

// Accepts one script element without attributes and nothing around it. Two scripts in a row also
// begin and end correctly, but the last "<script" is then not at position 0, so they are refused.
// Letter case is ignored.
bool is_one_bare_script(std::string_view markup) {
  const std::string text = ascii_lower(markup);
  return text.starts_with("<script>") && text.ends_with("</script>") &&
         text.rfind("<script") == 0 && text.find("</script") == text.rfind("</script");
}

// The hyphen is part of the test, so "modal-x.html" matches while "modals.html" does not;
// dialogs() reads that one separately and would otherwise include it twice.
bool is_modal_partial(const Path& path) {
  const std::string name = to_lower(path.filename().string());
  return name.starts_with("modal-") && name.ends_with(".html");
}

// Each step answers whether it placed its piece.
class Composer {
 public:
  Composer(const PublicFolder& files, std::string design)
      : files_(files), page_(std::move(design)) {}

  // Callable only on a temporary or moved Composer, because it moves the page and the list of
  // skipped steps out of the object.
  ComposedPage compose() && {
    // Done before any piece goes in, so only references in the design itself are rewritten.
    stamp_asset_versions();
    // The anchor ends in a space, so it needs an html tag that already has an attribute; the
    // inserted text ends in a space to keep the two apart.
    step("html tag", insert_after("<html ", R"(data-ui2="1" data-rail-style="overseer" )"));
    step("pop-out marker", insert_after("<head>", popout_marker()));
    step("</head>", insert_before("</head>", style_links()));
    step("discord pill", add_rail_toggle());
    step("sidebar nav", replace_navigation(partial("nav.html")));
    step("dashboard .stack", lead_stack("dashboard", partial("dash-head.html")));
    step("career pages", follow_section("dashboard", partial("career.html")));
    step("logs page", lead_stack("logs", partial("logs.html")));
    step("help page", fill_page_section("help", partial("help.html")));
    step("catalogue page", fill_page_section("catalogue", partial("catalogue.html")));
    // A design without this section is accepted, so its absence is not reported as a skipped step.
    if (find_page_section(page_, "qorv")) {
      step("qorv page", fill_page_section("qorv", partial("qorv.html")));
    }
    // The anchor stops before the closing quote, so it still matches with the version query that
    // follows the name.
    step("app.js script tag", insert_before("<script src=\"/app.js", dialogs()));
    step("</body>", insert_before("</body>", script_tags()));
    return {std::move(page_), std::move(skipped_)};
  }

 private:
  void step(std::string_view label, bool placed) {
    if (!placed) skipped_.emplace_back(label);
  }

  // The pieces.

  Path partials_folder() const { return files_ / kUi2Folder / "partials"; }

  std::string partial(std::string_view name) const {
    return ui2_read_text(partials_folder() / name);
  }

  // Prefers the marker from the partials folder. If reading it fails, or it is not exactly one
  // bare script, the built-in marker is used, so the page gets a working one either way.
  std::string popout_marker() const {
    const std::string text = attempt([&] { return partial("popout-marker.html"); }).value_or("");
    const std::string_view marker = str_trim(text);
    return std::string(is_one_bare_script(marker) ? marker : kBuiltInPopoutMarker);
  }

  std::string style_links() const {
    std::string links;
    const auto link = [&](std::string_view route, const Path& file) {
      links += fmt::format("<link rel=\"stylesheet\" href=\"{}/{}?v={}\">\n", route,
                           file.filename().string(), asset_version(file));
    };
    link("/ui2", files_ / kDovrelFolder / "dovrel.css");
    link("/ui2-asset", files_ / kUi2Folder / "ui2.css");
    // The first two style sheets are linked without a test, these only if the file exists. They
    // come later in the page, so on equal specificity their rules win over those of ui2.css.
    for (const std::string_view name : kOptionalStyles) {
      if (const Path file = files_ / kUi2Folder / name; path_exists(file)) link("/ui2-asset", file);
    }
    return links;
  }

  std::string script_tags() const {
    std::string tags;
    const auto tag = [&](const Path& file) {
      tags += fmt::format("<script src=\"/ui2-asset/{}?v={}\"></script>\n",
                          file.filename().string(), asset_version(file));
    };
    tag(files_ / kDovrelFolder / "parent_filter.js");
    for (const std::string_view name : kScripts) {
      if (const Path file = files_ / kUi2Folder / name; path_exists(file)) tag(file);
    }
    return tags;
  }

  std::string dialogs() const {
    std::string block = partial("modals.html");
    for (const Path& file : files_in(partials_folder())) {
      if (is_modal_partial(file)) block += '\n' + ui2_read_text(file);
    }
    // Stays empty when there is nothing to insert, and otherwise ends in a line break to keep the
    // script tag on its own line.
    return block.empty() ? block : block + '\n';
  }

  // Their places.

  void stamp_asset_versions() {
    // Group 1 is everything up to and including "?v=", group 2 a script in the public folder,
    // group 3 a path below the design folder. For src="/app.js?v=1" only the 1 is replaced, as the
    // closing quote is merely looked at and stays in place.
    static const Regex kReference(
        R"re(((?:src|href)="/(?:(app\.js|ui\.js)|newui-asset/([^"?]+))\?v=)[^"]*(?="))re");
    page_ = kReference.replace_each(page_, [&](const RegexMatch& reference) {
      const Path file = reference.has(2) ? files_ / reference[2]
                                         : files_ / kDesignFolder / lstrip_chars(reference[3], "/");
      return std::string(reference[1]) + asset_version(file);
    });
  }

  // Uses the first occurrence of the anchor. An empty piece still counts as placed here, unlike in
  // the section steps, which report it as skipped.
  bool insert_before(std::string_view anchor, std::string_view piece) {
    const size_t at = page_.find(anchor);
    if (at != kNowhere) page_.insert(at, piece);
    return at != kNowhere;
  }

  bool insert_after(std::string_view anchor, std::string_view piece) {
    const size_t at = page_.find(anchor);
    if (at != kNowhere) page_.insert(at + anchor.size(), piece);
    return at != kNowhere;
  }

  bool add_rail_toggle() {
    static const Regex kPill(R"((?s)<a class="discord-pill"[^>]*>.*?</a>)");
    const auto pill = kPill.search(page_);
    if (pill) page_.insert(pill->end(), fmt::format("\n    {}", kRailToggle));
    return pill.has_value();
  }

  bool replace_navigation(std::string_view piece) {
    static const Regex kNavigation(R"((?s)<nav class="sidebar-nav">.*?</nav>)");
    const auto navigation = kNavigation.search(page_);
    // An empty piece leaves the design's own navigation in place rather than removing it.
    if (!navigation || piece.empty()) return false;
    page_.replace(navigation->start(), navigation->end() - navigation->start(), piece);
    return true;
  }

  bool lead_stack(std::string_view id, std::string_view piece) {
    constexpr std::string_view kStack = R"(<div class="stack">)";
    const auto section = find_page_section(page_, id);
    if (!section || piece.empty()) return false;
    const size_t stack = page_.find(kStack, section->start);
    // Rejects a stack that belongs to a later section. It also covers a stack that was not found,
    // since kNowhere is larger than any end.
    if (stack >= section->end) return false;
    page_.insert(stack + kStack.size(), fmt::format("\n{}", piece));
    return true;
  }

  bool follow_section(std::string_view id, std::string_view piece) {
    const auto section = find_page_section(page_, id);
    if (!section || piece.empty()) return false;
    page_.insert(section->end, fmt::format("\n{}\n", piece));
    return true;
  }

  bool fill_page_section(std::string_view id, std::string_view piece) {
    const auto section = find_page_section(page_, id);
    if (!section || piece.empty()) return false;
    // The range runs past the closing tag, because Section::end lies behind it, so the tag has to
    // be written again after the new content. The opening tag and its attributes are kept.
    page_.replace(section->content, section->end - section->content,
                  fmt::format("\n{}\n{}", piece, kSectionClose));
    return true;
  }

  // Only a reference, so the folder must outlive the Composer; compose_ui2_page uses it up within
  // a single statement.
  const PublicFolder& files_;
  std::string page_;
  std::vector<std::string> skipped_;
};

}  // namespace

ComposedPage compose_ui2_page(const PublicFolder& files) {
  std::string design = ui2_read_text(files / "newui.html");
  // Without the design there is nothing to fit pieces into, so the page is returned empty with the
  // reason in the skipped list.
  if (design.empty()) return {.skipped = {"public/newui.html is missing"}};
  return Composer(files, std::move(design)).compose();
}

}  // namespace velmor::web
