/*
 * Takes the first of the pending events and shapes the request that answers it.
 * event_single_choice decides the shape: a finished choice when there is nothing to choose,
 * otherwise the whole event for a later decision.
 */
#include "career/events/pending_events.h"

#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {

bool unchecked_events_get(const DynValue& reply) {
  return reply.get("data").get("unchecked_event_array").truthy();
}

DynValue first_pending_event(const DynValue& events) {
  return py_or(py_index(events, 0), DynObject{});
}

bool event_single_choice(const DynValue& event) {
  const DynValue& options = py_dict_get(event, "event_contents_info").get("choice_array");
  // A missing or empty choice_array is tested first and counts as a single choice.
  return !options.truthy() || py_len(options) < 2;
}

i64 event_id_of(const DynValue& event) { return try_int(event["event_id"]).value_or(0); }

DynValue event_choice_request(const DynValue& event, const DynValue& turn) {
  if (!event_single_choice(event)) {
    return DynObject{{"event_id", event["event_id"]}, {"_event", event}, {"_current_turn", turn}};
  }
  return DynObject{{"event_id", event["event_id"]},
                   {"chara_id", py_dict_get(event, "chara_id", 0)},
                   {"choice_number", 0},
                   {"current_turn", turn}};
}

}  // namespace velmor::career
