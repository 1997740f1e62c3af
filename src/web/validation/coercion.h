// Which JSON values pass for a boolean, an integer or a number. The rules are lenient, since forms
// and query strings send everything as text.
#pragma once

#include <variant>

#include "web/validation/dialect.h"
#include "web/validation/validation_error.h"

namespace velmor::web {

// The value in the wanted kind, or why it is refused.
using Coerced = std::variant<DetailValue, InputFault>;

Coerced coerce_bool(const DetailValue& value, Dialect dialect);
Coerced coerce_int(const DetailValue& value, Dialect dialect);
Coerced coerce_float(const DetailValue& value, Dialect dialect);

}  // namespace velmor::web
