/*
 * Lists the master data files, reports which source is configured and drops a configured path in
 * favour of the automatic choice. The handlers get the base folder and install context from the
 * shared game data service and leave the searching to the data layer.
 */
#include "web/settings/master_source_routes.h"

#include "core/text/unicode.h"
#include "data/discovery/master_file_listing.h"
#include "data/discovery/master_mdb_search.h"
#include "data/service/game_data_service.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using Context = MasterSourceRoutesContext;

DynObject get_master_data_files(const Context& context) {
  const data::GameDataService& game_data = context.game_data;
  DynObject reply{{"success", true}};
  reply.update(data::master_file_listing(game_data.base_folder(), game_data.install_context()));
  return reply;
}

DynObject get_master_data_source(const Context& context) {
  // An empty result means no path is configured: auto is then true and configured_path is empty.
  // The automatic choice is worked out in either case, and default_exists tells about that one,
  // not about the configured path.
  const auto configured = data::settings_master_mdb_path(context.game_data.base_folder());
  const Path automatic = data::master_mdb_candidate_pick(context.game_data.install_context());
  return {{"success", true},
          {"auto", !configured},
          {"configured_path", configured.value_or("")},
          {"default_path", utf8_lossy(automatic.string())},
          {"default_exists", data::path_probe(automatic).info.has_value()}};
}

DynObject use_automatic_master_data(const Context& context) {
  // Storing nullopt takes the configured path away. This comes before the status is asked for, so
  // that the reply describes the state after the change.
  data::settings_master_mdb_path_store(context.game_data.base_folder(), std::nullopt);
  DynObject reply = context.game_data.status_after_generation();
  reply.set("auto", true);
  return reply;
}

}  // namespace

void add_master_source_routes(RouteTable& table, MasterSourceRoutesContext context) {
  table.add(Dialect::Automation, context,
            {
                ROUTE(GET, "/api/settings/master-data-files", get_master_data_files),
                ROUTE(GET, "/api/settings/master-data-source", get_master_data_source),
                ROUTE(POST, "/api/settings/master-data-source", use_automatic_master_data),
            });
}

}  // namespace velmor::web
