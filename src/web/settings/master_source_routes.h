// Which master.mdb the program reads, and the way back to the automatic choice.
#pragma once

namespace velmor::data {
class GameDataService;
}

namespace velmor::web {

class RouteTable;

struct MasterSourceRoutesContext {
  data::GameDataService& game_data;
};

void add_master_source_routes(RouteTable& table, MasterSourceRoutesContext context);

}  // namespace velmor::web
