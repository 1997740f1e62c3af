#include "web/static_files/static_routes.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/text/text.h"
#include "web/routing/route_table.h"
#include "web/static_files/file_reply.h"
#include "web/static_files/public_folder.h"

namespace velmor::web {
namespace {

constexpr std::string_view kNoCache = "no-cache";
constexpr std::string_view kKeepADay = "max-age=86400";
constexpr std::string_view kKeepAWeek = "max-age=604800";
constexpr std::string_view kKeepAYear = "max-age=31536000";

Reply serve_named_file(const PublicFolder& files, std::string_view name, std::string type,
                       const RouteCall& call) {
  if (!is_file(files / name)) return detail_reply(404, fmt::format("{} not found", name));
  return serve_file_ranged(
      files / name, call.request(),
      {.content_type = std::move(type), .headers = {{"cache-control", kNoCache}}});
}

Reply serve_app_js(const PublicFolder& files, const RouteCall& call) {
  return serve_named_file(files, "app.js", "application/javascript", call);
}

Reply serve_ui_js(const PublicFolder& files, const RouteCall& call) {
  return serve_named_file(files, "ui.js", "application/javascript", call);
}

Reply serve_logo_png(const PublicFolder& files, const RouteCall& call) {
  return serve_named_file(files, "velmor.png", "image/png", call);
}

Reply serve_newui_page(const PublicFolder& files, const RouteCall& call) {
  return serve_named_file(files, "newui.html", "text/html", call);
}

Reply serve_newui_asset(const PublicFolder& files, const RouteCall& call) {
  if (!is_folder(files / kDesignFolder)) {
    return detail_reply(404, "Design tree not staged - public/_previews/design is missing.");
  }
  return files.serve({kDesignFolder, kNoCache}, call.path_text("file_path"), call.request());
}

Reply serve_data_file(const PublicFolder& files, const RouteCall& call) {
  return files.serve({"assets/data", kNoCache}, call.path_text("file_name"), call.request());
}

Reply serve_promo_image(const PublicFolder& files, const RouteCall& call) {
  return files.serve({"assets/promo", kKeepAWeek, "Promo image not found"},
                     call.path_text("file_name"), call.request());
}

Reply serve_mant_asset(const PublicFolder& files, const RouteCall& call) {
  return files.serve({"assets/mant", kKeepADay, "MANT Asset not found"},
                     call.path_text("file_path"), call.request());
}

Reply serve_race_image(const PublicFolder& files, const RouteCall& call) {
  return files.serve({"races", kKeepAYear, "Race image not found"}, call.path_text("file_name"),
                     call.request());
}

// The partials are for the page composer alone. Windows ignores dots and blanks after a name.
bool is_partial(const Path& file, const Path& ui2_folder) {
  const Path below = file.lexically_relative(real_path(ui2_folder));
  return !below.empty() && to_lower(rstrip_chars(below.begin()->string(), ". ")) == "partials";
}

Reply ui2_asset(const PublicFolder& files, const RouteCall& call) {
  const std::string name(lstrip_chars(call.path_text("file_path"), "/\\"));
  const auto file = path_inside(files / kUi2Folder, name);
  if (!file || is_partial(*file, files / kUi2Folder)) return detail_reply(404, "Not found");
  return files.serve({name == "parent_filter.js" ? kDovrelFolder : kUi2Folder, kNoCache}, name,
                     call.request());
}

}  // namespace

void add_static_routes(RouteTable& table, const Path& program_folder) {
  const PublicFolder files(program_folder);
  table.add(Dialect::Core, files,
            {
                ROUTE(GET, "/app.js", serve_app_js),
                ROUTE(GET, "/ui.js", serve_ui_js),
                ROUTE(GET, "/velmor.png", serve_logo_png),
                ROUTE(GET, "/newui", serve_newui_page),
                ROUTE(GET, "/newui/", serve_newui_page),
                ROUTE(GET, "/newui-asset/{*file_path}", serve_newui_asset),
                ROUTE(GET, "/assets/data/{file_name}", serve_data_file),
                ROUTE(GET, "/assets/promo/{file_name}", serve_promo_image),
                ROUTE(GET, "/assets/mant/{*file_path}", serve_mant_asset),
                ROUTE(GET, "/races/{file_name}", serve_race_image),
                ROUTE(GET, "/ui2-asset/{*file_path}", ui2_asset),
            });
}

}  // namespace velmor::web
