// How social actions read their arguments and replies, by the script language's rules.
#pragma once

#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// (source or {}).get(key) of a reply's part, where a truthy source that is no object fails as
// dict.get does.
DynValue reply_member(const DynValue& source, std::string_view key);

// (value or {}) as an object, where a truthy value that is no object fails as dict() does.
DynObject dict_copy_or_empty(const DynValue& value);
// args[key], whose absence fails with the key in single quotes.
const DynValue& dict_get_required(const DynValue& args, std::string_view key);

}  // namespace velmor::activities
