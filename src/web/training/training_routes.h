// The lookup tables of the dashboard's Training tab.
#pragma once

namespace velmor::data {
class GameDataService;
}

namespace velmor::web {

class RouteTable;

void add_training_routes(RouteTable& table, const data::GameDataService& game_data);

}  // namespace velmor::web
