// The one document from which the dashboard's help page fills itself.
#pragma once

#include "data/tables/result_codes.h"

namespace velmor::services {

// {"success", "errors", "codes", "topics", "glossary", "functions"}
DynValue error_help_build(const data::ResultCodeTable& result_codes);

}  // namespace velmor::services
