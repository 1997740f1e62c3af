/*
 * Matches a failed call to a result code, by the stored code or else by the message text.
 */
#include "roster/skill_purchase/purchase_api.h"

#include <fmt/core.h>

#include "core/text/text.h"

namespace velmor::roster {

PurchaseError::PurchaseError(std::optional<i64> code, std::string message)
    : Error("PurchaseError", std::move(message)), code_(code) {}

bool PurchaseError::has_code(i64 code) const {
  // The closing " on" keeps code 20 from matching "API error 205 on".
  return code_ ? *code_ == code : contains(message(), fmt::format("API error {} on", code));
}

}  // namespace velmor::roster
