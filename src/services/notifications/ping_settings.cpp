/*
 * Reduces a stored value to one entry for each kind in kPingKinds; any other key in it is dropped.
 */
#include "services/notifications/ping_settings.h"

#include "core/value/value.h"

namespace velmor::services {
namespace {

DynArray filter_texts(const DynValue& filter) {
  DynArray texts;
  for (const DynValue& entry : py_items(filter)) {
    const std::string text = py_str(entry);
    // An entry that is blank once stripped is left out: " Speed " is kept as "Speed", "  " adds
    // nothing.
    if (!py_strip(text).empty()) texts.emplace_back(py_strip(text));
  }
  return texts;
}

}  // namespace

DynValue spark_ping_settings(const DynValue& pings) {
  DynObject settings;
  for (const PingKind& kind : kPingKinds) {
    const DynValue& ping = pings[kind.key];
    settings.set(kind.key, DynObject{{"enabled", ping["enabled"].truthy()},
                                     {"spark_filter", filter_texts(ping["spark_filter"])}});
  }
  return settings;
}

}  // namespace velmor::services
