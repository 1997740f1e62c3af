/*
 * Reads loosely typed replies and refusals into plain values, with a fallback where the expected
 * shape is missing.
 */
#include "activities/dailies/chores_run_reply.h"

#include "core/error.h"
#include "core/value/value.h"

namespace velmor::activities {

const DynValue& reply_data_object(const DynValue& reply) {
  // Static, because a reference to it is returned and must outlive the call.
  static const DynValue kEmpty = DynObject{};
  const DynValue& data = reply["data"];
  return data.is_object() ? data : kEmpty;
}

// The result may refer into the reply, so the reply must be kept alive while it is used.
const DynValue& reply_data_or_self(const DynValue& reply) {
  const DynValue& data = reply["data"];
  return data.is_object() ? data : reply;
}

std::string chore_code_text(const game::GameApiError& error) {
  using Type = game::GameApiError::Type;
  switch (error.type()) {
    case Type::EdgeBlocked: return "403";
    case Type::ApiError:
    case Type::TransportRejected:
    case Type::AuthError:
      if (error.code()) return std::to_string(*error.code());
      return "None";
    default: return "None";
  }
}

bool answer_lost(const game::GameApiError& error) {
  // A rejection whose message starts with "API error " counts as an answer that did arrive.
  return error.type() == game::GameApiError::Type::TransportRejected &&
         !error.message().starts_with("API error ");
}

i64 int_or_zero(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

std::optional<i64> exact_int(const DynValue& value) {
  if (!value.is_int()) return std::nullopt;
  return value.as_int();
}

}  // namespace velmor::activities
