/*
 * Registers the models handlers on one shared state, and forwards requests under the strategy
 * tester's prefix to a route table after cutting the prefix off.
 */
#include "web/models/models_routes.h"

#include "engines/models/model_names.h"
#include "web/models/model_routes_parts.h"

namespace velmor::web {

Path ModelsState::models_folder() const {
  return data_folder / std::string(engines::kModelsFolderName);
}

void models_routes(RouteTable& table, std::shared_ptr<ModelsState> state) {
  table.add_shared(Dialect::Core, std::move(state),
                   {ROUTE(GET, "/api/catalog", get_catalog), ROUTE(GET, "/api/models", list_models),
                    ROUTE(POST, "/api/models/select", select_model),
                    ROUTE(POST, "/api/models/rollback", rollback_model),
                    ROUTE(POST, "/api/models/delete", delete_model),
                    ROUTE(POST, "/api/models/delete-unused", delete_unused_models)});
}

// Returns nothing when the target is outside the prefix, so the caller can go on to other routes;
// once the prefix matches, there is always a reply.
std::optional<Reply> strategy_tester_answer(const RouteTable& table, const Request& request) {
  const std::string_view target = request.target;
  if (!target.starts_with(kStrategyTesterPrefix)) return std::nullopt;
  const std::string_view rest = target.substr(kStrategyTesterPrefix.size());
  // The prefix must end at a path boundary: prefix plus "/api/models" belongs here, prefix plus
  // "x" does not.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?') return std::nullopt;

  Request inner = request;
  // A target must start with a slash, so a rest of "?a=1" becomes "/?a=1".
  inner.target = rest.empty() || rest.front() == '?' ? std::string("/") + std::string(rest)
                                                     : std::string(rest);
  // The bare prefix, with or without a query, gets 404 without asking the table.
  if (rest.empty() || rest.front() == '?' || !table.serves(inner.method, inner.path())) {
    return detail_reply(404, "Not Found");
  }
  return table.answer(inner);
}

}  // namespace velmor::web
