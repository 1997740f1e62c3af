/*
 * Turns folders and candidate paths into the root and master.mdb that an engine reads, or into one
 * failure text saying why the roots were refused. The hooks overload fills a DiscoveryInputs from
 * the environment, the clock and the runtime, then passes it to the overload that searches; the
 * two gl_ functions go the same way with hooks made for the Grand Live engine. The master.mdb is
 * chosen apart from the root, so a complete root may use a database that lies elsewhere. The first
 * complete root wins.
 */
#include "engines/sources/install_paths.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/files/files.h"
#include "core/json/strict_json.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "data/discovery/master_mdb_search.h"
#include "data/queries/master_probes.h"
#include "engines/hooks/engine_hooks.h"
#include "platform/steam_folders.h"
#include "platform/system.h"

namespace velmor::engines {
namespace {

using platform::FileKind;

struct RequiredItem {
  std::string_view label;
  Path below;
};

// What an engine data folder must hold, in the order in which it is checked.
std::vector<RequiredItem> required_items(const Path& master_mdb) {
  return {{"master.mdb", master_mdb},
          {"server folder", "server"},
          {"engine folder", "engine"},
          {"setups_plus.json", Path("optimizer") / "data" / "setups_plus.json"},
          {"setups_real.json", Path("optimizer") / "setups_real.json"}};
}

// A file, not a folder and not a link.
bool is_plain_file(const Path& path) {
  const auto info = platform::link_info(path);
  return info && info->kind != FileKind::Folder && info->kind != FileKind::Link;
}

// The plain-file test runs first, so the database probe is not asked about folders, links or paths
// that do not exist.
bool is_usable_master(const Path& path) {
  return is_plain_file(path) && !data::master_mdb_is_japanese(path);
}

// Equal byte length and equal bytes once A to Z are folded.
bool same_ignoring_ascii_case(const Path& a, const Path& b) {
  return a.string().size() == b.string().size() &&
         ascii_lower(a.string()) == ascii_lower(b.string());
}

// An unpacked bundle is the sole root when there is one: if it turns out incomplete, the other
// folders are not tried in its place.
std::vector<Path> roots_to_try(const DiscoveryInputs& inputs) {
  if (inputs.engine_bundle) return {*inputs.engine_bundle};
  std::vector<Path> roots = {inputs.base_folder / "bundle_data", inputs.base_folder / "data"};
  if (inputs.current_folder) roots.push_back(*inputs.current_folder / "bundle_data");
  return roots;
}

std::optional<Path> automatic_master(const DiscoveryInputs& inputs) {
  std::vector<Path> accepted;
  for (const Path& candidate : inputs.master_mdb_candidates) {
    // The comparison covers accepted paths only and comes before the usability check, so a second
    // spelling of an accepted file, such as C:/Game/master.mdb and c:/game/MASTER.MDB, is not
    // probed again.
    const bool seen = std::ranges::any_of(
        accepted, [&](const Path& other) { return same_ignoring_ascii_case(candidate, other); });
    if (!seen && is_usable_master(candidate)) accepted.push_back(candidate);
  }
  return data::master_mdb_pick_newest(accepted);
}

// The path that settings.json names, of the runtime folder first, then of the base folder.
std::optional<Path> settings_master(const DiscoveryInputs& inputs) {
  for (const Path& folder : {inputs.runtime_folder, inputs.base_folder}) {
    const auto bytes = attempt([&] { return read_file_bytes(folder / "settings.json"); });
    // Each failure here moves on to the next folder: an unreadable file, text that does not parse,
    // a missing member or an unusable path in the runtime folder still lets the base folder's
    // settings.json decide.
    if (!bytes) continue;
    const auto settings = strict_json_parse(*bytes);
    if (!settings) continue;
    const std::string* named = (*settings)["master_data"]["master_mdb_path"].as_string();
    if (named == nullptr) continue;
    const Path path = str_trim(*named);
    if (is_usable_master(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

Outcome<EngineSources> install_paths_discover(const DiscoveryInputs& inputs) {
  std::vector<Path> choices;
  if (auto found = automatic_master(inputs)) choices.push_back(std::move(*found));
  if (auto named = settings_master(inputs)) choices.push_back(std::move(*named));
  // A clock at or below zero becomes 0, because converting a negative double to an unsigned
  // integer is undefined; the fraction is dropped, so 1000.9 gives 1000.
  const u64 found_at = inputs.now > 0 ? static_cast<u64>(inputs.now) : 0;
  // Choices stand in order of preference, the automatic find before the one from settings.json.
  // The file is looked at again on each call, so one that has vanished since it was chosen gives
  // way to the next.
  const auto first_choice = [&]() -> std::optional<Path> {
    for (const Path& choice : choices) {
      if (is_plain_file(choice)) return choice;
    }
    return std::nullopt;
  };

  std::vector<std::string> messages;
  // The bundle's error goes in front of the root messages; an empty error adds nothing to the
  // text.
  if (!inputs.engine_bundle && !inputs.engine_bundle.error().empty()) {
    messages.push_back(inputs.engine_bundle.error());
  }
  std::vector<Path> tried;
  const std::vector<Path> roots = roots_to_try(inputs);
  for (const Path& root : roots) {
    // When the base folder is also the current folder, its bundle_data is listed twice; the second
    // is skipped so that its message does not appear twice.
    if (std::ranges::find(tried, root) != tried.end()) continue;
    tried.push_back(root);
    const auto info = platform::link_info(root);
    // A link counts as no folder here, even if it leads to one.
    if (!info || info->kind != FileKind::Folder) {
      messages.push_back(fmt::format("{}: no such folder", root.string()));
      continue;
    }
    // The root's own master.mdb is the fallback, so it is required only when no choice is left.
    Path master = first_choice().value_or(root / "master.mdb");
    bool complete = true;
    for (const RequiredItem& item : required_items(master)) {
      const Path path = root / item.below;
      if (!platform::file_info(path)) {
        messages.push_back(
            fmt::format("{}: {} not found at {}", root.string(), item.label, path.string()));
        complete = false;
        // The check stops at the first missing item, so a root adds at most one message.
        break;
      }
    }
    if (complete) return EngineSources{root, root / master, found_at};
  }
  if (roots.empty()) messages = {"no data folder to look in"};
  // Reached only when no root was complete. The master path may then be empty, which callers must
  // expect.
  if (inputs.runs_without_engine_data) {
    return EngineSources{inputs.runtime_folder / "models", first_choice().value_or(Path()),
                         found_at};
  }
  return Failure{fmt::format("the engine data was not found ({})", fmt::join(messages, "; "))};
}

Outcome<EngineSources> install_paths_discover(LearnedEngineHooks& hooks) {
  const game::EnvLookup& environment = hooks.environment();
  // A lookup supplied by the hooks replaces the process environment entirely; a name it lacks is
  // not looked up there.
  const auto variable = [&](std::string_view name) -> std::optional<std::string> {
    return environment ? environment(name) : platform::env_lookup(name);
  };
  data::InstallContext context{.home =
                                   variable("USERPROFILE").value_or(variable("HOME").value_or(""))};
  context.steam_roots = platform::steam_folders(context.home);
  // A blank value is treated like an unset one, leaving the context's folder at its default.
  if (const auto local = variable("LOCALAPPDATA"); local && !str_trim(*local).empty()) {
    context.local_app_data = *local;
  }
  DiscoveryInputs inputs{.base_folder = hooks.search_root(),
                         .runtime_folder = hooks.data_folder(),
                         .environment = environment,
                         .runs_without_engine_data = hooks.engine().discovery_flag(),
                         .current_folder = attempt([] { return platform::current_folder(); }),
                         .master_mdb_candidates = data::master_mdb_candidates(context),
                         .now = hooks.runtime().clock().now()};
  // Without engine data on the runtime, engine_bundle keeps its empty Failure, so the ordinary
  // folders are searched and no extra message is added. A failed unpacking also leads to those
  // folders, but its reason is kept for the failure text.
  if (EngineData* engine_data = hooks.runtime().engine_data()) {
    const Outcome<Path>& folder = engine_data->engine_data_dir();
    inputs.engine_bundle = folder ? Outcome<Path>(*folder / kEngineBundleFolder)
                                  : Outcome<Path>(Failure{folder.error()});
  }
  return install_paths_discover(inputs);
}

Outcome<EngineSources> gl_engine_data_discover(const std::shared_ptr<EngineRuntime>& runtime,
                                               const game::EnvLookup& environment,
                                               const Path& base_folder,
                                               const Path& runtime_folder) {
  const auto engine = engine_find(scenario_engines_builtin(), kGrandLiveKey);
  if (!engine) return Failure{std::string(kGrandLiveKey) + " is not linked"};
  LearnedEngineHooks hooks(runtime, engine, environment, base_folder, runtime_folder);
  return install_paths_discover(hooks);
}

// Drops the failure text; a caller that has to report the reason needs gl_engine_data_discover.
std::optional<EngineSources> gl_engine_data_sources(const std::shared_ptr<EngineRuntime>& runtime,
                                                    const game::EnvLookup& environment,
                                                    const Path& base_folder,
                                                    const Path& runtime_folder) {
  auto sources = gl_engine_data_discover(runtime, environment, base_folder, runtime_folder);
  if (!sources) return std::nullopt;
  return std::move(*sources);
}

}  // namespace velmor::engines
