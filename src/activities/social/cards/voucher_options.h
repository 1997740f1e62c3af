// The data folder's table of trainee vouchers, looked up by the exchange of one of its options.
#pragma once

#include <optional>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// A copy of the option with "item_id" (the voucher's) and "voucher" (its name, or empty); nothing
// when no voucher offers that exchange or the table cannot be read.
std::optional<DynValue> voucher_option_find(const DynValue& vouchers, const DynValue& exchange_id);

}  // namespace velmor::activities
