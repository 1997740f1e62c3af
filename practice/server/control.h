// How a test in another process sets the scene and reads the ledger. Bodies and answers are JSON;
// docs/practice.md lists the paths.
#pragma once

#include <string_view>

#include "practice/server/service.h"

namespace velmor::practice {

constexpr std::string_view kControlPath = "/control/";

HttpAnswer control(Backstage& backstage, std::string_view command, std::string_view body);

}  // namespace velmor::practice
