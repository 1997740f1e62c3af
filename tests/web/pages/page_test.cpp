/*
 * Composes the page from a shell file and partials in a temporary public folder, and checks both
 * the composed text and the routes that serve it. The fixture registers the routes while the
 * folder is still empty, so what a test writes later must be picked up by the next request. Some
 * tests call the composer directly to see its list of skipped pieces, the others go through the
 * client to see status, body and log. The stylesheet scoping is tested on plain strings, without
 * the fixture.
 */
#include "core/crypto/crypto.h"
#include "core/text/encoding.h"
#include "web/pages/page_composer.h"
#include "web/pages/page_routes.h"
#include "web/pages/scoped_css.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Page : public testing::Test {
 protected:
  Page() { add_page_routes(client.table, program.path(), "TOKEN"); }

  void put(const Path& name, std::string_view text) { program.write("public" / name, text); }
  ComposedPage compose() const { return compose_ui2_page(PublicFolder(program.path())); }

  // Declared before the client, so the folder outlives the routes that read it.
  TempFolder program;
  RouteClient client;
  CapturedLog log;
};

TEST_F(Page, PutsEveryPieceInItsPlace) {
  put("newui.html",
      "<html lang><head></head>\r\n"
      R"(<a class="discord-pill" x>chat</a><nav class="sidebar-nav">old</nav>)"
      R"(<section data-page="dashboard"><div class="stack"><i data-page="help"></div></section>)"
      R"(<section data-page="logs"><div class="stack"></div></section>)"
      R"(<section data-page="help">old<section>inner</section>old</section>)"
      R"(<section data-page="catalogue"></section><img src="/newui-asset/a.png?v=1">)"
      R"(<script src="/app.js?v=old"></script></body>)");
  // "modals" must come out first and the two "modal-" partials after it, although plain text order
  // would put "modals" last. The capital in "Modal-A" shows that the prefix is matched in any
  // case.
  for (const std::string name : {"nav", "dash-head", "career", "logs", "help", "catalogue",
                                 "modals", "modal-b", "Modal-A"}) {
    put("ui2/partials/" + name + ".html", "[" + name + "]");
  }
  // The space, the line break and the capital tags test that the marker is trimmed but otherwise
  // inserted as written.
  put("ui2/partials/popout-marker.html", " <SCRIPT>mine</SCRIPT>\n");
  // These files exist, so their links carry v=da39a3ee; dovrel.css, ui2.css, parent_filter.js and
  // a.png are not written and get v=0.
  for (const auto* name : {"app.js", "ui2/tw.css", "ui2/ui2-help.js", "ui2/ui2.js"}) put(name, "");

  const ComposedPage page = compose();
  EXPECT_THAT(page.skipped, testing::IsEmpty());
  // The text is compared up to the toggle button and again from its end, so the button's own
  // markup can change without breaking this test.
  const size_t toggle = page.html.find("<button");
  EXPECT_EQ(
      page.html.substr(0, toggle),
      R"(<html data-ui2="1" data-rail-style="overseer" lang><head><SCRIPT>mine</SCRIPT><link rel="stylesheet" href="/ui2/dovrel.css?v=0">
<link rel="stylesheet" href="/ui2-asset/ui2.css?v=0">
<link rel="stylesheet" href="/ui2-asset/tw.css?v=da39a3ee">
</head>
<a class="discord-pill" x>chat</a>
    )");
  // The help section must be replaced up to its matching end tag, past the nested section. The
  // earlier data-page="help" sits on an i element and has to stay untouched.
  EXPECT_EQ(page.html.substr(page.html.find("</button>")),
            R"(</button>[nav]<section data-page="dashboard"><div class="stack">
[dash-head]<i data-page="help"></div></section>
[career]
<section data-page="logs"><div class="stack">
[logs]</div></section><section data-page="help">
[help]
</section><section data-page="catalogue">
[catalogue]
</section><img src="/newui-asset/a.png?v=0">[modals]
[Modal-A]
[modal-b]
<script src="/app.js?v=da39a3ee"></script><script src="/ui2-asset/parent_filter.js?v=0"></script>
<script src="/ui2-asset/ui2.js?v=da39a3ee"></script>
<script src="/ui2-asset/ui2-help.js?v=da39a3ee"></script>
</body>)");
}

TEST_F(Page, NamesWhatItCouldNotPlace) {
  // The stack div stands after the logs section has closed, so it must not count as that section's
  // stack. The qorv section has no partial to fill it and is reported, while the test above has no
  // such section and reports nothing.
  put("newui.html", R"(<head><section data-page="logs"></section><div class="stack">)"
                    R"(<section data-page="qorv"></section>)");
  put("ui2/partials/logs.html", "[logs]");
  put("ui2/partials/popout-marker.html", "<script>one</script><script>two</script>");

  const ComposedPage page = compose();
  EXPECT_THAT(page.html, Not(HasSubstr("two")));
  EXPECT_THAT(page.skipped,
              ElementsAre("html tag", "</head>", "discord pill", "sidebar nav", "dashboard .stack",
                          "career pages", "logs page", "help page", "catalogue page", "qorv page",
                          "app.js script tag", "</body>"));
}

TEST_F(Page, FollowsItsFilesAndSurvivesABadOne) {
  EXPECT_EQ(client.get("/").status, 503);
  put("newui.html", R"(<head></head><nav class="sidebar-nav"></nav>)");
  EXPECT_THAT(client.get("/").body, HasSubstr(R"(<meta name="velmor-launch" content="TOKEN">)"));

  // The byte FF cannot occur in UTF-8; it follows "a" and "b", hence position 2 in the log.
  put("ui2/partials/nav.html", "ab\xFF");
  EXPECT_EQ(client.get("/").status, 503);
  EXPECT_TRUE(log.contains("could not be composed: 'utf-8' codec can't decode byte at position 2"));
  // Repairing the file must be enough to recover, so a failed composition may not be remembered.
  put("ui2/partials/nav.html", "[nav]");
  EXPECT_THAT(client.get("/").body, HasSubstr("[nav]"));
}

TEST_F(Page, HasABuildStampOverItsScriptsAndStyles) {
  const auto stamp = [&] { return client.get("/api/ui2/build").json["build"].text(); };
  const std::string empty = stamp();
  // The stamp is the first ten hex digits of a SHA-1 over a listing in Python's tuple notation. A
  // missing file still takes part, with two zeros, so names and their order are fixed by this
  // value.
  EXPECT_EQ(empty,
            hex_encode(sha1("(('newui.html', 0, 0), ('dovrel.css', 0, 0), "
                            "('parent_filter.js', 0, 0), ('app.js', 0, 0), ('ui.js', 0, 0))"))
                .substr(0, 10));
  // Neither an image nor a script one folder deeper counts; a script directly in the design folder
  // does, even when empty.
  put("_previews/design/logo.png", "");
  put("_previews/design/deeper/a.js", "");
  EXPECT_EQ(stamp(), empty);
  put("_previews/design/a.js", "");
  EXPECT_NE(stamp(), empty);
}

TEST_F(Page, ServesTheDesignsStylesOnceTheyAreThere) {
  EXPECT_EQ(client.get("/ui2/dovrel.css").json["detail"], "dovrel.css is not staged");
  put("_previews/dovrel-ui/dovrel.css", "a {}");
  EXPECT_THAT(client.get("/ui2/dovrel.css?v=1").body, testing::EndsWith("*/\n.dvx a {}\n"));
}

TEST(ScopedCss, KeepsEveryRuleInsideTheScope) {
  // Each pair is a source and its expected result. Commas split selectors only outside brackets
  // and quotes, and selectors that become equal, such as html and body, collapse into one. Rules
  // for the dark theme or the rail disappear, and a media block left empty goes with them.
  // Renaming keyframes touches only whole names in animation values: spin becomes dvx-spin, but
  // spin-fast and the value of b stay.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {":root { --x: 1 } /* { */ tail", ".dvx { --x: 1 }"},
      {R"(:root[data-theme="mono"] .c {})", ".dvx .c {}"},
      {R"(:root[data-theme="dark"] .c {} body[data-rail] .nav {} @font-face { src: x })", ""},
      {"html, body { margin: 0; overflow: hidden; color: red }", ".dvx {;;; color: red }"},
      {"body.dark .x, body  >  .a, body:hover {}",
       "body.dark .dvx .x, .dvx > .a, .dvx body:hover {}"},
      {":is(.a, .b) [x='1,2'], a, a { content: '}' }",
       ".dvx :is(.a, .b) [x='1,2'], .dvx a { content: '}' }"},
      {"@page { margin: 1cm }", "@page { margin: 1cm }"},
      {"@media (x) { .a {} } @media (y) { @font-face {} }", "@media (x) {\n.dvx .a {}\n}"},
      {"@keyframes spin { to {} } a { animation: spin 1s, spin-fast 2s; b: spin }",
       "@keyframes dvx-spin { to {} }\n.dvx a { animation: dvx-spin 1s, spin-fast 2s; b: spin }"},
      {"a {", ".dvx a {}"},
  };
  for (const auto& [source, expected] : cases) {
    // The first line of the built stylesheet is cut off before comparing, so the cases hold only
    // the rules.
    const std::string css = build_ui2_css(source);
    EXPECT_EQ(py_strip(std::string_view(css).substr(css.find('\n'))), expected);
  }
}

}  // namespace
}  // namespace velmor::web
