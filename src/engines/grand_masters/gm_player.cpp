#include "engines/grand_masters/gm_player.h"

namespace velmor::engines {

Outcome<std::shared_ptr<LearnedPlayer>> gm_decisions_player(GmModel, std::string) {
  return Failure{
      "this build has no Grand Masters player's decisions yet (its legal actions and "
      "inference)"};
}

Outcome<std::string> gm_package_model_id(std::string_view) {
  return Failure{"this build has no reader of the Grand Masters model package yet"};
}

}  // namespace velmor::engines
