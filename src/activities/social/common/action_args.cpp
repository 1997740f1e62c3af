/*
 * Reads members of loosely typed values so that empty, wrongly typed and absent input ends as it
 * would in the script language.
 */
#include "activities/social/common/action_args.h"

#include "core/value/value.h"

namespace velmor::activities {

DynValue reply_member(const DynValue& source, std::string_view key) {
  if (!source.truthy()) return {};
  if (!source.is_object()) throw py_attribute_error(source, "get");
  return source[key];
}

DynObject dict_copy_or_empty(const DynValue& value) {
  if (!value.truthy()) return {};
  return py_dict_from(value);
}

const DynValue& dict_get_required(const DynValue& args, std::string_view key) {
  // Arguments that are no object fail as if the key were missing.
  if (!args.is_object()) throw key_error(fmt::format("'{}'", key));
  return py_getitem(args, key);
}

}  // namespace velmor::activities
