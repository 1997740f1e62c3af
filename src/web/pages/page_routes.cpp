/*
 * Answers requests for the dashboard from products kept in memory. One shared state holds the
 * folder, the launch token and two caches, for the page and for the style sheet; a request stamps
 * the source files first and rebuilds a product only when the stamps differ. The build stamp has
 * no cache and is worked out on each call. A composition that fails ends as an empty page, which
 * becomes a 503.
 */
#include "web/pages/page_routes.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/sync/guarded.h"
#include "core/text/text.h"
#include "web/pages/page_composer.h"
#include "web/pages/page_files.h"
#include "web/pages/scoped_css.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("ui2");
constexpr Logger kSystemLog("system");

// What was last made from a set of files, made again only when one of them has changed.
template <class Product>
class MadeFromFiles {
 public:
  // The stamps are taken before the product is made, so a file that changes during the making
  // leaves an old stamp behind and the next call makes the product again. The lock is held through
  // make(), so calls that arrive together wait for one making and do not repeat it. If make()
  // throws, the former entry stays. The caller gets a copy, which it may move from.
  Product get(const std::vector<Path>& sources, const std::function<Product()>& make) {
    std::vector<SourceStamp> stamps = stamps_of(sources);
    auto made = made_.lock();
    if (made->stamps != stamps) *made = Made{std::move(stamps), make()};
    return made->product;
  }

 private:
  struct Made {
    std::vector<SourceStamp> stamps;
    Product product;
  };
  Guarded<Made> made_;
};

struct Ui2PageState {
  Ui2PageState(const Path& program_folder, std::string launch_token)
      : files(program_folder), launch_token(std::move(launch_token)) {}

  PublicFolder files;
  std::string launch_token;
  MadeFromFiles<ComposedPage> page;
  MadeFromFiles<std::string> styles;
};

void log_skipped(LogLevel level, const ComposedPage& page) {
  if (!page.skipped.empty()) kLog.log(level, "[ui2] compose: skipped " + join(page.skipped, ", "));
}

// Runs only when the page is made anew, so the Info line appears once per composition, while
// dashboard_html logs the same at Debug for each request. The token goes in before the first
// closing head tag; a page without that tag is left as it is.
ComposedPage compose_for_launch(const Ui2PageState& state) {
  ComposedPage page = compose_ui2_page(state.files);
  log_skipped(LogLevel::Info, page);
  if (const size_t head_end = page.html.find("</head>"); head_end != std::string::npos) {
    page.html.insert(head_end, fmt::format("<meta name=\"velmor-launch\" content=\"{}\">\n",
                                           state.launch_token));
  }
  return page;
}

std::string dashboard_html(Ui2PageState& state) {
  try {
    ComposedPage page =
        state.page.get(ui2_page_inputs(state.files), [&] { return compose_for_launch(state); });
    log_skipped(LogLevel::Debug, page);
    return std::move(page.html);
  } catch (const Error& error) {
    kSystemLog.error("[ui2] the page could not be composed: {}", error.message());
    return {};
  }
}

Reply serve_dashboard_page(Ui2PageState& state) {
  std::string html = dashboard_html(state);
  if (html.empty()) {
    return detail_reply(503,
                        "The Velmor interface could not be assembled - public/newui.html is "
                        "missing. Reinstall Velmor.");
  }
  return Reply(200, kHtmlType, std::move(html)).with_header("cache-control", "no-cache");
}

Reply ui2_page() { return redirect_reply(308, "/"); }

Reply ui2_dovrel_css(Ui2PageState& state) {
  const Path source = state.files / kDovrelFolder / "dovrel.css";
  // Checked first because ui2_read_text gives empty text for a missing file, which would go out as
  // a style sheet without rules and with status 200.
  if (!path_exists(source)) return detail_reply(404, "dovrel.css is not staged");
  std::string css =
      state.styles.get({source}, [&] { return build_ui2_css(ui2_read_text(source)); });
  return Reply(200, "text/css; charset=utf-8", std::move(css))
      .with_header("cache-control", "no-cache");
}

DynObject ui2_build(const Ui2PageState& state) {
  return {{"success", true}, {"build", ui2_build_stamp(state.files)}};
}

}  // namespace

void add_page_routes(RouteTable& table, const Path& program_folder, std::string launch_token) {
  table.add_shared(Dialect::Automation,
                   std::make_shared<Ui2PageState>(program_folder, std::move(launch_token)),
                   {
                       ROUTE(GET, "/", serve_dashboard_page),
                       ROUTE(GET, "/ui2", ui2_page),
                       ROUTE(GET, "/ui2/", ui2_page),
                       ROUTE(GET, "/ui2/dovrel.css", ui2_dovrel_css),
                       ROUTE(GET, "/api/ui2/build", ui2_build),
                   });
}

}  // namespace velmor::web
