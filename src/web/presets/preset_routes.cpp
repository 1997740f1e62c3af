/*
 * Maps the preset list, save, delete and rename requests onto the preset store. A preset to be
 * saved is checked for non-finite numbers, normalised, required to have a name and cleared of
 * clashing extra races before it is stored. A rename loads the stored record, tests the new name
 * against it and stores it under that name. Both writes go through save_or_refuse, which turns
 * store failures into refusals, while faults found earlier are returned as failure replies.
 */
#include "web/presets/preset_routes.h"

#include <system_error>

#include "core/settings/setting_values.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/extra_races.h"
#include "roster/presets/preset_name.h"
#include "roster/presets/preset_normalize.h"
#include "roster/presets/preset_store.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using Context = PresetRoutesContext;
using roster::PresetStoreError;

// Limits how much of the name is quoted in the failure text, since a long name is the likely cause
// of that failure.
constexpr size_t kShownNameLength = 60;

std::string preset_save_failure_text(std::string_view name, int os_code) {
  return fmt::format("Could not save the preset {} - a shorter name usually fixes this ({}).",
                     py_str_repr(py_str_prefix(name, kShownNameLength)),
                     std::system_category().message(os_code));
}

// The stored record. A failure that the user can do something about becomes a refusal.
template <class Save>
DynValue save_or_refuse(std::string_view name, Save&& save) {
  try {
    return save();
  } catch (const PresetStoreError& error) {
    // A bad record is nothing the user can mend, so it passes on unchanged. A taken name brings
    // its own message, and the remaining reasons are explained with the system's error text.
    if (error.reason() == PresetStoreError::Reason::BadRecord) throw;
    throw Refusal(failure_detail(error.reason() == PresetStoreError::Reason::NameTaken
                                     ? error.message()
                                     : preset_save_failure_text(name, error.os_code())));
  }
}

DynObject presets_list(const Context& context) {
  DynArray presets = context.presets.list();
  // Normalised in the reply alone; the result is not written back to the store.
  for (DynValue& preset : presets) preset = roster::preset_normalize(std::move(preset));
  return {{"success", true}, {"presets", std::move(presets)}};
}

// Leaves one extra race per turn; answers a note for each race that had to go.
std::vector<std::string> settle_extra_races(const Context& context, DynValue& preset) {
  // With no extra races the preset is left as it is, without even an empty list being set.
  if (!preset["extra_race_list"].truthy()) return {};
  // Kept in a local so that the snapshot, and the race map pointed to below, stay alive during the
  // check.
  const data::SharedGameData data = context.game_data.current();
  // If the route tables failed to load there is no race map to check against, and a null pointer
  // tells the check so.
  const bool has_calendar = data->route_tables_error.empty();
  roster::ExtraRaceCheck check = roster::extra_race_rows(
      preset["extra_race_list"], has_calendar ? &data->route_tables->race_map.meta : nullptr);
  preset.set("extra_race_list", std::move(check.rows));
  // A member of a local is not moved on return by itself, hence the explicit move.
  return std::move(check.notes);
}

const RequestModel kSavePresetRequest{{"preset", kObject}};

Reply preset_save(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kSavePresetRequest);
  // Tested on the body as sent, before conversion and normalising get to work on the numbers.
  if (detail_has_nonfinite(body.exact("preset"))) {
    return failure_detail(
        "A number in this preset is not a real number (Infinity or NaN) - nothing was saved.");
  }
  DynValue preset = roster::preset_normalize(detail_to_settings_value(body.exact("preset")));
  // Read after normalising, so the check and any failure text use the name that is about to be
  // stored. It is a copy, which stays valid when the preset is moved into the store.
  const std::string name = py_str_or_empty(preset["name"]);
  // Stripped for the test only: a name of three spaces counts as missing.
  if (py_strip(name).empty()) return failure_detail("Preset name is required");

  // Must come before the put, so that the stored record already has the settled race list.
  const std::vector<std::string> replaced = settle_extra_races(context, preset);
  DynValue stored = save_or_refuse(name, [&] { return context.presets.put(std::move(preset)); });
  return DynObject{{"success", true}, {"preset", std::move(stored)}, {"replaced", replaced}};
}

const RequestModel kDeletePresetByNameRequest{{"name", kText}};

DynObject preset_delete(const Context& context, const RouteCall& call) {
  return {{"success", context.presets.remove(call.body(kDeletePresetByNameRequest).text("name"))}};
}

std::optional<std::string> rename_problem(const Context& context, const DynValue& preset,
                                          std::string_view current, std::string_view target) {
  if (target == current) return "That is already this preset's name.";
  const auto holder = context.presets.find_by_name(target);
  // A holder whose name equals the current one, case aside, is the preset being renamed. Changing
  // "Speed" to "SPEED" is therefore not refused as taken.
  if (holder && to_lower(py_str_stripped((*holder)["name"])) != to_lower(py_strip(current))) {
    return roster::preset_name_taken_text(py_repr((*holder)["name"]));
  }
  // Applies to generated presets only; a preset made by hand may take or leave an AUTO name.
  if (roster::preset_is_auto_generated(preset) && !roster::is_auto_preset_name(target)) {
    return py_str_repr(current) +
           " is machine-generated; its name encodes the voz and scenario, and Re-optimize would "
           "recreate it under the AUTO name anyway. Delete it, or keep an '... AUTO <n>' name.";
  }
  return std::nullopt;
}

const RequestModel kRenamePresetRequest{{"old", kText}, {"new", kText}};

Reply preset_rename(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kRenamePresetRequest);
  // Both names are views, so the body must live as long as they are used.
  const std::string_view old_name = py_strip(body.text("old"));
  const std::string_view new_name = py_strip(body.text("new"));
  if (old_name.empty() || new_name.empty()) {
    return failure_detail("Both the current and the new preset name are required.");
  }
  std::optional<DynValue> preset = context.presets.load_by_name(old_name);
  if (!preset) return failure_detail(fmt::format("No preset named {}.", py_str_repr(old_name)));

  // The name in the record wins over the spelling in the request; the latter serves when the
  // record has none.
  const std::string current = py_str_or((*preset)["name"], old_name);
  // Made safe before the checks, so they judge the name that will really be stored.
  const std::string target = roster::preset_safe_name(new_name);
  if (const auto problem = rename_problem(context, *preset, current, target)) {
    return failure_detail(*problem);
  }
  // The record gets its new name here, while the store is told the old one separately to find what
  // it replaces.
  preset->set("name", target);
  const DynValue stored =
      save_or_refuse(target, [&] { return context.presets.rename(current, std::move(*preset)); });
  return DynObject{{"success", true}, {"preset", stored["name"]}, {"old", current}};
}

}  // namespace

// The context holds references, so the store and the game data must outlive the table.
void add_preset_routes(RouteTable& table, PresetRoutesContext context) {
  table.add(Dialect::Career, context,
            {ROUTE(GET, "/api/presets", presets_list), ROUTE(POST, "/api/presets", preset_save),
             ROUTE(POST, "/api/presets/delete", preset_delete),
             ROUTE(POST, "/api/presets/rename", preset_rename)});
}

}  // namespace velmor::web
