// The dashboard's hold on master.mdb: where it is, whether the data folder is up to date with it
// and with the game, and the rebuild of the data folder from it.
#pragma once

#include <functional>
#include <string>

namespace velmor {
class Clock;
}

namespace velmor::data {
class GameDataService;
}

namespace velmor::web {

class RouteTable;

struct MasterDataRouteSources {
  data::GameDataService& game_data;
  Clock& clock;
  // The game's resource version as the program knows it now; empty when it knows none.
  std::function<std::string()> current_res_ver;
};

void add_master_data_routes(RouteTable& table, MasterDataRouteSources sources);

}  // namespace velmor::web
