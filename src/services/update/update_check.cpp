/*
 * Runs an update check, records its outcome and repeats it in the background. update_check_run
 * starts from a status of defaults, lets check_steps fill it and stores a stamped copy in the
 * shared UpdateState, so a failure midway still leaves a usable status. The recheck loop takes the
 * same path, then compares the result with the version it last announced. Each guarded field is
 * locked for a single statement and not across a fetch.
 */
#include "services/update/update_check.h"

#include <fmt/core.h>

#include "core/error.h"
#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/sync/stop_signal.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "services/update/release_verification.h"
#include "services/update/version_key.h"

namespace velmor::services {
namespace {

// Release notes longer than this are cut: the dashboard shows a summary and links the page.
constexpr size_t kNotesLength = 1500;
constexpr double kFirstCheckDelaySeconds = 120;
// 21600 / 3600 = 6 hours, counted from the end of one check to the start of the next.
constexpr double kRecheckSeconds = 21600;

// Cuts as the script language's slice does: texts and arrays are shortened, a falsy body becomes
// an empty text, and other types throw. The throw ends check_steps after "latest" is set but
// before the versions are compared.
DynValue notes_cut(const DynValue& body) {
  if (!body.truthy()) return "";
  if (body.is_string()) return std::string(py_str_prefix(body.text(), kNotesLength));
  if (const DynArray* items = body.as_array()) {
    return DynArray(items->begin(), items->begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(items->size(), kNotesLength)));
  }
  if (body.is_object())
    throw Error("TypeError", fmt::format("slice(None, {}, None)", kNotesLength));
  throw Error("TypeError", fmt::format("'{}' object is not subscriptable", body.type_name()));
}

// The steps that can fail; each fills `status` as far as it gets.
void check_steps(UpdateState& state, const ReleaseSource& source, DynValue& status) {
  const DynValue release = source.release_feed_fetch();
  const std::string latest(tag_version(py_str_or_empty(py_dict_get(release, "tag_name"))));
  status.set("latest", latest);
  status.set("release_notes", notes_cut(py_dict_get(release, "body")));
  status.set("release_url", py_str_or_empty(py_dict_get(release, "html_url")));
  // A release without a usable tag has an empty `latest` and is never newer, so it ends here
  // without being verified.
  const bool newer = !latest.empty() && version_key_compare(version_key(latest),
                                                            version_key(state.current_version)) > 0;
  status.set("newer_release", newer);
  if (!newer) return;
  const DynValue verdict = update_release_verify(release, source,
                                                 {.release_key = state.release_key,
                                                  .current_version = state.current_version,
                                                  .packaged = state.packaged});
  const bool verified = verdict["verified"].truthy();
  // A refusal's members are copied too, so the status carries the reason in "verify_detail".
  // Should the verification throw instead, "update_available" keeps its default of false.
  for (const auto& [key, value] : verdict.members()) status.set(key, value);
  status.set("update_available", verified);
  if (!verified) status.set("not_verified", true);
}

// "update_check_periodic" switches the recheck off only when it equals false (0 does).
bool periodic_checks_on(const DynValue& settings) {
  const DynValue* flag = settings.is_object() ? settings.find("update_check_periodic") : nullptr;
  if (!flag) return true;
  // False, 0 and 0.0 switch the recheck off; a missing flag, null or a text such as "false" leaves
  // it on.
  if (flag->is_bool()) return *flag->as_bool();
  if (flag->is_number()) return *flag->as_number() != 0;
  return true;
}

// Logs a verified release once. An unverified or failed check leaves `announced` alone, so a
// release that is refused now and verifies later is still announced.
void recheck_once(const UpdateRecheckTask& task) {
  const std::unique_ptr<ReleaseSource> source = task.source_make(task.state.repository);
  const std::optional<DynValue> announced = *task.state.announced.lock();
  const DynValue answer = update_check_run(task.state, *source, task.log_line, task.wall_clock);
  const DynValue status = answer.is_object() && answer.truthy() ? answer : DynValue(DynObject{});
  const DynValue& latest = status["latest"];
  if (!status["update_available"].truthy() || !latest.truthy()) return;
  if (announced && *announced == latest) return;
  const DynValue& detail = status["verify_detail"];
  Logger("velmor.system")
      .info("Velmor {} is available ({}). Install it from Settings > Updates.", py_str(latest),
            detail.truthy() ? py_str(detail) : std::string("verified"));
  *task.state.announced.lock() = latest;
}

}  // namespace

DynValue update_check_run(UpdateState& state, const ReleaseSource& source, const LogLine& log_line,
                          const Clock& wall_clock) {
  // Taken before the fetch, so "checked_at" marks when the check began, not when the feed
  // answered.
  const double checked_at = wall_clock.now();
  DynValue status = DynObject{{"current", state.current_version},
                              {"latest", nullptr},
                              {"update_available", false},
                              {"release_notes", ""},
                              {"release_url", ""},
                              {"repo", state.repository}};
  try {
    // `status` is filled in place, so whatever was set before a throw survives and is both kept
    // and returned.
    check_steps(state, source, status);
  } catch (const Error& error) {
    log_line(fmt::format("update check failed: {}", error.message()));
  }
  // Stamped on a copy, because the returned status does not carry "checked_at".
  DynValue kept = status;
  kept.set("checked_at", checked_at);
  *state.last_check.lock() = std::move(kept);
  return status;
}

std::optional<DynValue> update_check_last_read(UpdateState& state) {
  return *state.last_check.lock();
}

// A wait that answers true means the stop was signalled, and the thread's body ends there.
void update_recheck_run(const UpdateRecheckTask& task) {
  if (task.clock.wait(task.stop, kFirstCheckDelaySeconds)) return;
  while (true) {
    // The settings are read anew each round, so a changed switch takes effect at the next round
    // without a restart. While it is off the loop keeps waiting.
    if (periodic_checks_on(*task.settings.snapshot())) recheck_once(task);
    if (task.clock.wait(task.stop, kRecheckSeconds)) return;
  }
}

}  // namespace velmor::services
