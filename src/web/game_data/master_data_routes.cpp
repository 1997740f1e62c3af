/*
 * Rebuilds the data folder from master.mdb on request, stores the path the user chose for that
 * file, and reports how current the built data is. The game data service does the building; the
 * routes turn its results and errors into replies. The status route can also change things: when
 * the file's time differs from the one in the build marker, it rebuilds, writes a new marker and
 * reads the status again. The marker's res_ver is then compared with the current one.
 */
#include "web/game_data/master_data_routes.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "data/discovery/master_mdb_search.h"
#include "data/files/data_files.h"
#include "data/generate/generation.h"
#include "data/service/game_data_service.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kMasterLog("master");
constexpr Logger kRoutesLog("routes");

using Context = MasterDataRouteSources;

// A rebuild that did not get as far as a report is the program's fault, not the user's.
Reply internal_failure(const Error& error) {
  kMasterLog.error("route raised: {}", error.message());
  return internal_error_reply();
}

// Keeps two failures apart: a result that reports failure gives 400 with its text for the user,
// while a thrown error is logged and gives the internal error reply.
Reply generate_master_data(Context& context) {
  data::DataBuildResult result;
  try {
    result = context.game_data.generate();
  } catch (const Error& error) {
    return internal_failure(error);
  }
  if (!result.succeeded()) return detail_reply(400, data::generation_failure_text(result));
  return result.status;
}

// The choice goes into settings.json beside what the rest of the program keeps there, so a file
// that cannot be read is left alone rather than replaced by one that holds only the choice.
void settings_file_check(const Path& base) {
  const auto refuse = [](const std::string& why) {
    throw Refusal(detail_reply(
        400, fmt::format("settings.json cannot be used ({}), so the path was not stored.", why)));
  };
  try {
    // A read that gives no value passes the check, whereas a value that is no object, such as a
    // list, is refused.
    const std::optional<DynValue> settings = read_json_file(base / data::file::kSettings);
    if (settings && !settings->is_object()) refuse("it does not hold a JSON object");
  } catch (const Refusal&) {
    // A Refusal thrown by refuse inside the try has to leave with its reply unchanged, so it is
    // passed on before the handler that words other errors.
    throw;
  } catch (const Error& error) {
    refuse(error.message());
  }
}

const RequestModel kPathRequest{{"master_mdb_path", kText}};

Reply set_master_data_path(Context& context, const RouteCall& call) {
  const std::string chosen = call.body(kPathRequest).text("master_mdb_path");
  const Path& base = context.game_data.base_folder();
  // Has to come before the store, which would otherwise write to a settings file that nobody had
  // tested.
  settings_file_check(base);
  const Path expanded = data::path_expand_home(chosen, context.game_data.install_context().home);
  try {
    data::settings_master_mdb_path_store(base, expanded.string());
  } catch (const Error& error) {
    return internal_failure(error);
  }
  return context.game_data.status_after_generation();
}

// The status route notices a master.mdb that changed after the data folder was last built from
// it, and rebuilds at once; the marker says what that build was made from.
bool master_changed_since(const DynObject& status, const data::GenerationStatus& marker) {
  // Any difference counts, an older file time too. A marker without a time never leads to a
  // rebuild, as there is nothing to compare with.
  return status["exists"].truthy() && !marker.mdb_modified.empty() &&
         status["modified"].text() != marker.mdb_modified;
}

// A failed write is logged and goes no further, because the rebuild has already succeeded and its
// data stays in use.
void build_marker_write(const Context& context, const std::string& res_ver,
                        const std::string& mdb_modified) {
  const DynObject marker{
      {"res_ver", res_ver},
      {"mdb_modified", mdb_modified},
      {"built_at", format_time(utc_time_of(context.clock.now()), "%Y-%m-%dT%H:%M:%SZ")}};
  try {
    data::json_file_write(
        data::data_file_path(context.game_data.base_folder(), data::file::kGenerationStatus),
        marker);
  } catch (const Error& error) {
    kRoutesLog.info("master build marker not written: {}", error.message());
  }
}

// Whether the data folder was built anew.
bool self_healing_rebuild(Context& context, const std::string& res_ver,
                          const std::string& mdb_modified) {
  try {
    const data::DataBuildResult result = context.game_data.generate();
    if (!result.succeeded()) {
      kRoutesLog.warn("self-healing rebuild failed: {}", result.status["detail"].text());
      return false;
    }
  } catch (const Error& error) {
    kRoutesLog.warn("self-healing rebuild failed: {}", error.message());
    return false;
  }
  log_print("[MASTER] master.mdb changed on disk - card data rebuilt automatically.");
  // mdb_modified was read before the rebuild. If the file changes again meanwhile, the marker
  // holds the earlier time, and a later status call can notice the difference.
  build_marker_write(context, res_ver, mdb_modified);
  return true;
}

DynObject status_with_versions(Context& context) {
  const std::string current = context.current_res_ver();
  const Path& base = context.game_data.base_folder();
  DynObject status = context.game_data.status();
  const auto built = data::generation_status_read(base);
  if (built && master_changed_since(status, *built)) {
    // When the rebuild fails, the first status goes out as it was, without auto_regenerated.
    if (self_healing_rebuild(context, current, status["modified"].text())) {
      status = context.game_data.status();
      status.set("auto_regenerated", true);
    }
  }
  // Read afresh, since the rebuild above may have written a new marker.
  const auto marker = data::generation_status_read(base);
  const std::string built_res_ver = marker ? marker->res_ver : "";
  status.set("res_ver", current);
  status.set("built_res_ver", built_res_ver);
  // Both versions must be known: built "1001" with current "1002" gives true, and an empty one on
  // either side gives false. The test is for a difference, not for which is newer.
  status.set("behind_game", !current.empty() && !built_res_ver.empty() && built_res_ver != current);
  return status;
}

// An error in the extras costs just the extras: the plain status still goes out, without the
// version fields.
DynObject get_master_data_status(Context& context) {
  try {
    return status_with_versions(context);
  } catch (const Error& error) {
    log_print("[MASTER] status extras failed: {}", error.message());
    return context.game_data.status();
  }
}

}  // namespace

void add_master_data_routes(RouteTable& table, MasterDataRouteSources sources) {
  table.add(Dialect::Data, std::move(sources),
            {ROUTE(POST, "/api/master-data/generate", generate_master_data),
             ROUTE(POST, "/api/master-data/path", set_master_data_path),
             ROUTE(GET, "/api/master-data/status", get_master_data_status)});
}

}  // namespace velmor::web
