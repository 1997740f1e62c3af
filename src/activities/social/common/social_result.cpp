/*
 * Builds the record of an outcome and passes it to the feed, if the visit has one, then to the
 * visit's results and last to the log. A caller with its own record enters at the reporting step
 * and gets no log line from here.
 */
#include "activities/social/common/social_result.h"

#include "activities/social/common/action_kinds.h"
#include "core/time/clock.h"
#include "core/value/value.h"

namespace velmor::activities {

DynValue social_result_record(const SocialVisitContext& context, const DynValue& action, bool ok,
                              std::string message) {
  const DynValue& kind = action["kind"];
  const DynValue& args = action["args"];
  return DynObject{{"at", context.host.now()},
                   {"kind", kind},
                   {"label", action_label(kind)},
                   {"args", args.truthy() ? args : DynValue(DynObject{})},
                   {"ok", ok},
                   {"message", std::move(message)}};
}

void social_result_report(SocialVisitContext& context, DynValue record) {
  // The feed gets a tagged copy first, because the next step moves the record away.
  if (context.feed) recent_feed_push_tagged(*context.feed, record, context.slug);
  context.new_log_entries.push_back(std::move(record));
}

void social_action_result(SocialVisitContext& context, const DynValue& action, bool ok,
                          std::string message) {
  // The line is composed before the message is moved into the record.
  const std::string line = fmt::format("{}: {}", action_label_text(action["kind"]), message);
  social_result_report(context, social_result_record(context, action, ok, std::move(message)));
  context.log(ok ? "info" : "warning", line);
}

}  // namespace velmor::activities
