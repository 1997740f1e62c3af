#include "web/training/training_routes.h"

#include "data/files/data_files.h"
#include "data/service/game_data_service.h"
#include "roster/decks/support_card_listing.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

struct Context {
  const data::GameDataService& game_data;
};

// The character file is read on every call, so that a regenerated one shows at once.
DynObject get_support_charas(const Context& context) {
  const DynValue document = data::json_file_or_empty_object(
      data::data_file_path(context.game_data.base_folder(), data::file::kSupportCardChara));
  DynObject charas = roster::support_card_chara_ids(document);
  const data::SharedGameData game = context.game_data.current();
  return {{"success", true},
          {"charas", std::move(charas)},
          {"cards", roster::support_card_display_rows(game->support_list)}};
}

}  // namespace

void add_training_routes(RouteTable& table, const data::GameDataService& game_data) {
  table.add(Dialect::Career, Context{game_data},
            {ROUTE(GET, "/api/training/support-charas", get_support_charas)});
}

}  // namespace velmor::web
