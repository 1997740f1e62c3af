/*
 * Looks up what a game result code means in the table handed over at construction; a code without
 * an entry gets an empty explanation.
 */
#include "activities/independent_training/runner/it_result_codes.h"

#include <fmt/core.h>

#include "core/value/value.h"

namespace velmor::activities {

bool ItResultCodes::is_maintenance(i64 code) const {
  return data::result_code_is_maintenance(table_, code);
}

std::string ItResultCodes::explain(i64 code) const {
  const auto found = table_.find(code);
  if (found == table_.end() || !found->second.is_object()) return {};
  const std::string title = py_str(found->second["title"].truthy() ? found->second["title"] : "");
  const std::string body = py_str(found->second["body"].truthy() ? found->second["body"] : "");
  if (!title.empty() && !body.empty()) {
    return fmt::format("The game calls this \"{}\": {}", title, body);
  }
  // At most one text is left here, and when both are missing the empty body is the answer.
  return title.empty() ? body : title;
}

}  // namespace velmor::activities
