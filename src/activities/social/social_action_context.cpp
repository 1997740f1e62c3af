/*
 * Gives queued actions their shared steps: recording a result, pausing between requests, reading
 * loosely typed replies and arguments, and recognising a busy answer. The readers of optional
 * parts treat falsy input as absent but let a truthy value of the wrong type raise an error, so
 * that malformed data is not mistaken for missing data.
 */
#include "activities/social/social_action_context.h"

#include "core/value/value.h"
#include "game/api/result_codes.h"

namespace velmor::activities {

void social_action_result(SocialActionContext& context, const DynValue& action, bool ok,
                          std::string message) {
  const DynValue& kind = action["kind"];
  const DynValue& label = action["label"];
  context.log(ok ? "info" : "warning", message);
  context.results.push_back(DynObject{{"at", context.clock.now()},
                                      {"kind", kind},
                                      {"label", label.truthy() ? label : kind},
                                      {"args", action["args"]},
                                      {"ok", ok},
                                      {"message", std::move(message)}});
}

void social_pause(SocialActionContext& context) {
  // A share of 0.25 with bounds of 2 and 4 sleeps 2.5 seconds.
  const double share = context.random.unit();
  context.clock.sleep(context.pause_min + (context.pause_max - context.pause_min) * share);
}

DynValue reply_member(const DynValue& source, std::string_view key) {
  if (!source.truthy()) return {};
  if (!source.is_object()) throw py_attribute_error(source, "get");
  return source[key];
}

DynObject dict_copy_or_empty(const DynValue& value) {
  if (!value.truthy()) return {};
  return py_dict_from(value);
}

// The result is a reference, so `args` must outlive its use. Arguments that are no object fail
// like a missing key.
const DynValue& dict_get_required(const DynValue& args, std::string_view key) {
  if (!args.is_object()) throw key_error(fmt::format("'{}'", key));
  return py_getitem(args, key);
}

bool is_busy_error(const Error& error) {
  const auto* failure = dynamic_cast<const game::GameApiError*>(&error);
  // An error that carries no code compares unequal to busy.
  return failure && failure->code() == game::result_code::kBusy;
}

}  // namespace velmor::activities
