/*
 * Builds the list of scenarios with their model status, and from it a second view that maps each
 * model file to its presence, size and record count. Both views start from models_list_poll, which
 * gathers the engines, the located data, the data stamp and the advanced-rules setting afresh on
 * each call. The route turns a failure into a logged 500, while the inventory reports it inside
 * its value.
 */
#include <fmt/core.h>

#include <optional>

#include "core/crypto/crypto.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/models/model_names.h"
#include "engines/status/engine_status.h"
#include "platform/files.h"
#include "web/models/model_routes_parts.h"
#include "web/models/models_reply.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("api");
// The read step is 1 MiB, which bounds the memory used however large the file is.
constexpr size_t kHashChunk = size_t{1} << 20;
constexpr size_t kStampDigits = 16;

// The first digits of master.mdb's SHA-256, read through one buffer; nothing when it cannot be
// read.
std::optional<std::string> master_mdb_stamp(const Path& path) {
  try {
    platform::File file(path, platform::File::Mode::Read);
    Sha256Stream hash;
    // A chunk shorter than the step marks the end of the file. A file of exactly 2 MiB therefore
    // takes a third, empty read, which adds nothing to the hash.
    for (u64 offset = 0;;) {
      const std::string chunk = file.read_at(offset, kHashChunk);
      hash.update(chunk);
      offset += chunk.size();
      if (chunk.size() < kHashChunk) break;
    }
    // Sixteen hex digits stand for the first 8 of the hash's 32 bytes.
    return hex_encode(hash.finish()).substr(0, kStampDigits);
  } catch (const OsError&) {
    return std::nullopt;
  }
}

// Learned scenarios come first, in table order, and are listed even without an engine; the last
// field then is false. Engines whose key is not in that table follow in their own order with true,
// so no learned key appears twice.
std::vector<engines::ScenarioEntry> scenario_rows(const engines::EngineList& engines) {
  std::vector<engines::ScenarioEntry> rows;
  for (const LearnedScenario& scenario : kLearnedScenarios) {
    rows.push_back({std::string(scenario.key), std::string(scenario.display_name),
                    scenario.scenario_id, engines::engine_find(engines, scenario.key) != nullptr});
  }
  for (const auto& engine : engines) {
    const std::string key = engine->key();
    const bool listed =
        std::any_of(std::begin(kLearnedScenarios), std::end(kLearnedScenarios),
                    [&](const LearnedScenario& scenario) { return scenario.key == key; });
    if (!listed) rows.push_back({key, engine->display_name(), engine->scenario_id(), true});
  }
  return rows;
}

// Fills the status context before any row is made, because engine_status_json reads the context
// for each scenario.
DynValue models_list_poll(ModelsState& state) {
  const Path models_folder = state.models_folder();
  engines::StatusContext context{
      .runtime = *state.runtime,
      .engines = engines::scenario_engines_builtin(),
      .sources = (state.engine_data_locate ? state.engine_data_locate() : std::nullopt),
      .models_folder = models_folder};
  // The stamp needs the located master.mdb. It hashes the whole file on each call, so this is the
  // costly step of a listing.
  if (context.sources) context.mdb_version = master_mdb_stamp(context.sources->master_mdb);
  context.advanced_rules =
      engines::EngineChoiceStore(*state.runtime, models_folder).advanced_rules();

  DynArray scenarios;
  for (const auto& row : scenario_rows(context.engines)) {
    scenarios.push_back(engines::engine_status_json(context, row));
  }
  return DynObject{{"scenarios", std::move(scenarios)},
                   {"local", true},
                   {"dir", models_folder.string()},
                   {"advanced_rules", context.advanced_rules}};
}

// A missing path and a folder both count as not existing, with size 0.
DynObject file_entry(const Path& path) {
  const auto info = platform::file_info(path);
  const bool exists = info && info->kind == platform::FileKind::File;
  return {{"exists", exists}, {"size_bytes", exists ? info->size : 0}};
}

}  // namespace

// Keys have the form "scenario/file name". Packs get their path from model_file_path and carry a
// record count; entries under "bad" are looked up by the file name they report and carry none.
DynValue models_inventory(ModelsState& state) {
  try {
    const DynValue listed = models_list_poll(state);
    const Path folder = state.models_folder();
    DynObject files;
    for (const DynValue& scenario : listed["scenarios"].items()) {
      const std::string key = scenario["id"].text();
      for (const DynValue& pack : scenario["packs"].items()) {
        const auto path = engines::model_file_path(folder, key, pack["id"].text());
        // A pack for which no path can be formed is left out, and the rest are still listed.
        if (!path) continue;
        DynObject entry = file_entry(*path);
        entry.set("record_count", static_cast<u64>(pack["setups"].size()));
        files.set(key + "/" + utf8_lossy(path->filename().string()), std::move(entry));
      }
      for (const DynValue& bad : scenario["bad"].items()) {
        const std::string name = bad["file"].text();
        files.set(key + "/" + name, file_entry(folder / key / name));
      }
    }
    return DynObject{{"available", true}, {"files", std::move(files)}};
  } catch (const std::exception& crash) {
    // The failure is returned as data, with its text, so the caller has to check "available"
    // before reading "files".
    return DynObject{{"available", false},
                     {"error", fmt::format("the models could not be listed: {}", crash.what())}};
  }
}

Reply list_models(ModelsState& state) {
  try {
    return models_json_reply(200, models_list_poll(state));
  } catch (const std::exception& crash) {
    kLog.error("models_list_poll failed: the route's worker failed: {}", crash.what());
    return models_error_reply(500, "the models could not be listed");
  }
}

}  // namespace velmor::web
