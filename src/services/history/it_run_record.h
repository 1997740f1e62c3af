// The run-history record of a banked Independent Training session, made from its banked report.
#pragma once

#include <functional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::services {

struct ItRunContext {
  std::string stamp;  // "%Y-%m-%dT%H:%M:%SZ"
  std::string profile;
  std::string account;
  std::string account_label;
  std::function<std::string(const DynValue& card_id)> trainee_name_of;
};

// Throws AttributeError for a report that is no object.
DynValue it_run_record_build(const DynValue& banked_report, const ItRunContext& context);

}  // namespace velmor::services
