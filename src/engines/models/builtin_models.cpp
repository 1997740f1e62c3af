/*
 * Looks up a scenario's built-in model bytes, first in the runtime's cache and then through the
 * installed source, whose result is stored for later callers.
 */
#include "engines/models/builtin_models.h"

#include <fmt/core.h>

#include "engines/hooks/engine_runtime.h"

namespace velmor::engines {

Outcome<std::shared_ptr<const std::string>> builtin_model_lookup(EngineRuntime& runtime,
                                                                 std::string_view scenario) {
  if (auto cached = runtime.builtin_model_cached(scenario)) return cached;
  const auto source = runtime.builtin_model_source();
  if (!source) {
    return Failure{
        "the built-in models are not available here, so a tuned model cannot be opened or saved"};
  }
  Outcome<std::string> bytes = (*source)(scenario);
  if (!bytes) {
    return Failure{fmt::format(
        "the built-in {} model is not available ({}), so a tuned model for it cannot be opened or "
        "saved",
        scenario, bytes.error())};
  }
  auto shared = std::make_shared<const std::string>(std::move(bytes).value());
  // Only a successful fetch reaches the cache, so after a failure the next call asks the source
  // again.
  runtime.builtin_model_cache_store(scenario, shared);
  return shared;
}

}  // namespace velmor::engines
