// Named copies of the schedule's weekly grid: saved from the stored schedule, listed with what each
// holds, loaded back into the schedule, and deleted.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "activities/schedule/schedule_host.h"
#include "activities/schedule/schedule_store.h"
#include "activities/schedule/schedule_templates.h"
#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "web/schedule/schedule_routes_parts.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("velmor.schedule");

const RequestModel kScheduleTemplateRequest{{"name", kText, ""}};

schedule::ScheduleStore& store_of(const ScheduleRoutesContext& context) {
  return context.host.store;
}

// The moment of a save, in whole seconds of UTC; empty outside the calendar.
std::string saved_at_stamp(const Clock& clock) {
  // A clock reading that is not finite counts as 0 and so gives 1970-01-01T00:00:00Z; 90.7 is
  // floored to 90 and gives 1970-01-01T00:01:30Z. A time that cannot be converted gives the empty
  // text, which the list shows as an empty saved_at.
  const double now = clock.now();
  const double seconds = std::isfinite(now) ? std::floor(now) : 0;
  const auto time = attempt([&] { return utc_time_of(seconds); });
  return time ? format_time(*time, "%Y-%m-%dT%H:%M:%SZ") : std::string();
}

Reply no_template_named(std::string_view name) {
  // Quotes the name as it was sent, while delete and load look it up stripped of outer blanks.
  return failure_detail("No template named " + py_str_repr(name));
}

// The stored templates file is left as it was when it cannot be written.
std::optional<Reply> templates_save_refusal(schedule::ScheduleStore& store,
                                            const DynValue& templates) {
  // An empty result means the file was written. Both callers already hold schedule_lock, so their
  // load and this save stay one step.
  try {
    schedule::schedule_templates_save(store, templates);
    return std::nullopt;
  } catch (const Error& error) {
    return failure_detail("Could not save the templates to disk: " + error.message());
  }
}

// Copies the stored schedule's days under the given name; the request carries no grid of its own,
// so unsaved edits on a page are not part of the template.
Reply save_schedule_template(const ScheduleRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kScheduleTemplateRequest);
  schedule::ScheduleStore& store = store_of(context);

  DynValue view;
  try {
    view = schedule::schedule_view(store, true);
  } catch (const Error& error) {
    return failure_detail("Could not read this schedule: " + error.message());
  }
  const DynValue days = view["days"].truthy() ? view["days"] : DynValue(DynObject{});
  const std::string saved_at = saved_at_stamp(store.clock);
  // The name is tested after the schedule has been read, so an unreadable schedule is reported
  // ahead of a blank name. A name of blanks alone strips to nothing and is refused.
  const std::string name(py_strip(body.text("name")));
  if (name.empty()) return failure_detail("template name required");

  // Held from the load to the save: two saves at once could otherwise start from the same file,
  // and the later write would drop the other's template.
  const std::scoped_lock files(store.schedule_lock);
  DynValue templates;
  try {
    // An unreadable file has to end the request. Going on with an empty set would write a file
    // that holds just this one template.
    templates = schedule::schedule_templates_load(store, true);
  } catch (const Error& error) {
    return failure_detail("the saved templates could not be read (" + error.message() +
                          "); nothing was changed");
  }
  templates.ensure_object().set(
      name, DynObject{{"days", schedule::schedule_days_normalise(days)}, {"saved_at", saved_at}});
  if (auto refusal = templates_save_refusal(store, templates)) return *refusal;
  return DynObject{{"success", true}, {"name", name}};
}

// What the list shows of one template, read as leniently as the file may have been edited by hand.
DynObject template_summary(const std::string& name, const DynValue& entry) {
  const DynObject& view = py_dict_or_empty(entry, "get");
  // Windows are counted on days that are off too: one day on with two windows and one day off with
  // one give days_on 1 and windows 3. A day without windows adds nothing, because py_len is asked
  // only of a truthy value.
  i64 days_on = 0;
  i64 windows = 0;
  for (const DynEntry& day : py_dict_or_empty(view["days"], "values")) {
    const DynObject& day_view = py_dict_or_empty(day.value, "get");
    if (day_view["on"].truthy()) ++days_on;
    const DynValue& day_windows = day_view["windows"];
    if (day_windows.truthy()) windows += static_cast<i64>(py_len(day_windows));
  }
  const DynValue& saved_at = view["saved_at"];
  return {{"name", name},
          {"saved_at", saved_at.truthy() ? saved_at : DynValue("")},
          {"days_on", days_on},
          {"windows", windows}};
}

Reply list_schedule_templates(const ScheduleRoutesContext& context) {
  const DynValue templates = schedule::schedule_templates_load_locked(store_of(context));
  // Pointers into templates are sorted in place of the entries themselves, so templates must stay
  // alive and unchanged until the summaries are built.
  std::vector<const DynEntry*> entries;
  for (const DynEntry& entry : templates.members()) entries.push_back(&entry);
  // Byte order of the names: upper-case ASCII before lower-case, a prefix before its longer names.
  std::ranges::sort(entries, {}, &DynEntry::key);

  DynArray summaries;
  for (const DynEntry* entry : entries)
    summaries.push_back(template_summary(entry->key, entry->value));
  return DynObject{{"success", true}, {"templates", std::move(summaries)}};
}

Reply delete_schedule_template(const ScheduleRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kScheduleTemplateRequest);
  const std::string& name = body.text("name");
  schedule::ScheduleStore& store = store_of(context);

  const std::scoped_lock files(store.schedule_lock);
  DynValue templates;
  try {
    // A failed read is reported as such; taken as an empty set it would look like a missing
    // template.
    templates = schedule::schedule_templates_load(store, true);
  } catch (const Error& error) {
    return failure_detail("Could not read the saved templates, nothing was deleted: " +
                          error.message());
  }
  // An unknown name returns before the save, so the file is not rewritten.
  if (!templates.ensure_object().remove(py_strip(name))) return no_template_named(name);
  if (auto refusal = templates_save_refusal(store, templates)) return *refusal;
  return DynObject{{"success", true}, {"name", name}};
}

// The template's grid, when it has one that can be loaded.
std::optional<DynValue> template_days(const DynValue& templates, std::string_view key) {
  const DynValue& entry = templates[key];
  // An entry without a days object is treated as no template: the list may still show it, but
  // loading it answers that there is no template of that name.
  if (!entry.is_object() || !entry["days"].is_object()) return std::nullopt;
  return entry["days"];
}

// The schedule is read and written under one hold of the lock, so that a schedule saved meanwhile
// by another request is never replaced by this one's older copy.
Reply load_schedule_template(const ScheduleRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kScheduleTemplateRequest);
  const std::string& name = body.text("name");
  schedule::ScheduleStore& store = store_of(context);

  // The templates are read before the schedule is locked. days is a copy, so a template deleted
  // after this point still loads.
  const DynValue templates = schedule::schedule_templates_load_locked(store);
  const auto days = template_days(templates, py_strip(name));
  if (!days) return no_template_named(name);
  DynValue grid = schedule::schedule_days_normalise(*days);

  schedule::ConfigWrite written;
  {
    const std::scoped_lock files(store.schedule_lock);
    DynValue config;
    try {
      config = schedule::schedule_config_read(store, true);
    } catch (const Error& error) {
      return failure_detail("Could not read this schedule, nothing was changed: " +
                            error.message());
    }
    // Replaces the grid alone; the other settings in the configuration, such as master and
    // long_grind, keep their stored values.
    config.ensure_object().set("days", std::move(grid));
    written = schedule::schedule_config_write(store, config);
  }
  // A failed write arrives here as a value in error, and the request returns before the start
  // retry is cleared.
  if (written.error)
    return failure_detail("Could not save the schedule to disk: " + *written.error);

  kLog.info("Schedule timeslots loaded from template {}.", py_str_repr(name));
  context.host.clear_start_retry();
  return DynObject{{"success", true}, {"schedule", std::move(written.document)}};
}

}  // namespace

void add_schedule_template_routes(RouteTable& table, const ScheduleRoutesContext& context) {
  table.add(Dialect::Automation, context,
            {ROUTE(GET, "/api/schedule/templates", list_schedule_templates),
             ROUTE(POST, "/api/schedule/templates/save", save_schedule_template),
             ROUTE(POST, "/api/schedule/templates/load", load_schedule_template),
             ROUTE(POST, "/api/schedule/templates/delete", delete_schedule_template)});
}

}  // namespace velmor::web
