// The handlers of the models routes, one file each.
#pragma once

#include "web/models/models_routes.h"

namespace velmor::web {

inline constexpr size_t kModelsBodyLimit = size_t{1} << 20;
inline constexpr size_t kDeletionBodyLimit = size_t{64} << 10;

struct LearnedScenario {
  std::string_view key;
  std::string_view display_name;
  u64 scenario_id;
};

// The scenarios that have a learned engine, in the order the models page shows them.
inline constexpr LearnedScenario kLearnedScenarios[] = {
    {engines::kGrandLiveKey, "Grand Live", 3}, {engines::kGrandMastersKey, "Grand Masters", 5}};

Reply get_catalog(ModelsState& state);
Reply list_models(ModelsState& state);
Reply select_model(ModelsState& state, const RouteCall& call);
Reply rollback_model(ModelsState& state, const RouteCall& call);
Reply delete_model(ModelsState& state, const RouteCall& call);
Reply delete_unused_models(ModelsState& state, const RouteCall& call);

}  // namespace velmor::web
