#include "career/events/pending_events.h"

#include "core/value/value.h"

namespace velmor::career {

bool unchecked_events_get(const DynValue& reply) {
  return reply.get("data").get("unchecked_event_array").truthy();
}

DynValue first_pending_event(const DynValue& events) {
  if (events.is_object()) throw key_error("0");
  if (!events.is_array() && !events.is_string()) {
    throw type_error(fmt::format("'{}' object is not subscriptable", events.type_name()));
  }
  const PyItems pending = py_items(events);
  if (pending.empty()) {
    throw index_error(events.is_array() ? "list index out of range" : "string index out of range");
  }
  return py_or(pending[0], DynObject{});
}

bool event_single_choice(const DynValue& event) {
  const DynValue& options = py_dict_get(event, "event_contents_info").get("choice_array");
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
