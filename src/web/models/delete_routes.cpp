/*
 * Serves the two deletion routes through one shared path: read the body, ask whether a run is
 * active, call the engine function that the route passed in, and turn its result into a reply. The
 * routes differ only in that function, which must fit the DeletionWork signature.
 */
#include "core/log/log.h"
#include "engines/models/model_deletion.h"
#include "web/models/model_routes_parts.h"
#include "web/models/models_reply.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("api");

using DeletionWork = engines::DeletionResult (*)(engines::EngineRuntime&, const Path&,
                                                 const DynValue&, bool);

Reply models_result_reply(const engines::DeletionResult& result) {
  if (const auto* value = std::get_if<DynValue>(&result)) return models_json_reply(200, *value);
  const auto& refusal = std::get<engines::ModelRefusal>(result);
  // A refusal brings its own status, but only a three-digit one is passed on: 409 stays 409, while
  // 0 becomes 400.
  const int status = refusal.status >= 100 && refusal.status <= 999 ? refusal.status : 400;
  return models_error_reply(status, refusal.text);
}

// The work, with the run-active test asked once.
engines::DeletionResult models_delete_poll(ModelsState& state, DeletionWork work,
                                           const DynValue& body) {
  const bool running = state.run_active && state.run_active();
  return work(*state.runtime, state.models_folder(), body, running);
}

Reply models_delete_run(ModelsState& state, const RouteCall& call, DeletionWork work) {
  // The body is read outside the try, so the Refusal thrown for one over 64 KiB leaves this
  // function instead of being turned into the 500 below.
  auto body = models_body_value(call.request(), kDeletionBodyLimit);
  if (const auto* refusal = std::get_if<std::string>(&body)) {
    return models_error_reply(400, *refusal);
  }
  try {
    return models_result_reply(models_delete_poll(state, work, std::get<DynValue>(body)));
  } catch (const std::exception& crash) {
    // The exception's text goes to the log only; the client gets a fixed sentence.
    kLog.error("models_delete_poll failed: the route's worker failed: {}", crash.what());
    return models_error_reply(500, "the model could not be deleted");
  }
}

}  // namespace

Reply delete_model(ModelsState& state, const RouteCall& call) {
  return models_delete_run(state, call, engines::model_delete_request);
}

Reply delete_unused_models(ModelsState& state, const RouteCall& call) {
  return models_delete_run(state, call, engines::models_delete_unused);
}

}  // namespace velmor::web
