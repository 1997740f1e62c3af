/*
 * Finds a scenario's tuned models on disk, one by its id or all of them. Both ways read through
 * model_file_read, so a sealed file also needs its built-in model to load. Listing also brings
 * version 1 files into the sealed form as it meets them, so a call that looks like a plain read
 * can write to the folder.
 */
#include "engines/models/model_folder.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/unicode.h"
#include "engines/models/model_names.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("models");

// The last dot decides: a.velmormodel passes, a.velmormodel.tmp does not, and neither does a bare
// .velmormodel, which has no name before the dot.
bool is_model_file_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot != name.npos && dot > 0 && name.substr(dot + 1) == kModelExtension;
}

// Reads the file again because a LoadedModel does not carry the version of its container. A read
// error counts as not version 1, so no rewrite is tried.
bool is_version_one(const Path& path) {
  try {
    return read_file_bytes(path).starts_with(kModelMagicV1);
  } catch (const OsError&) {
    return false;
  }
}

// Newest first; for equal times the greater id, byte by byte.
bool listed_before(const LoadedModel& a, const LoadedModel& b) {
  if (a.manifest.created != b.manifest.created) return a.manifest.created > b.manifest.created;
  return a.manifest.id > b.manifest.id;
}

}  // namespace

bool regular_file_at(const Path& path) {
  try {
    const auto info = platform::file_info(path);
    return info && info->kind == platform::FileKind::File;
  } catch (const OsError&) {
    return false;
  }
}

Outcome<LoadedModel> model_load_by_id(EngineRuntime& runtime, const Path& models_folder,
                                      std::string_view scenario, std::string_view id) {
  const auto path = model_file_path(models_folder, scenario, id);
  if (!path) return path.failure();
  if (!regular_file_at(*path)) return Failure{fmt::format("no model {} for {}", id, scenario)};
  auto model = model_file_read(runtime, *path);
  if (!model) return model;
  // The folder and file name say nothing certain about the content, so the manifest's own scenario
  // has the last word. models_list makes no such check.
  if (model->manifest.scenario != scenario) {
    return Failure{
        fmt::format("{} is a model for {}, not {}", id, model->manifest.scenario, scenario)};
  }
  return model;
}

Outcome<ModelListing> models_list(EngineRuntime& runtime, const Path& models_folder,
                                  std::string_view scenario) {
  if (auto key = scenario_key_check(scenario); !key) return key.failure();
  std::vector<Path> entries;
  try {
    entries = platform::list_folder(models_folder / std::string(scenario));
  } catch (const OsError&) {
    return ModelListing{};
  }

  ModelListing listing;
  // The entries were gathered before the loop, so the temporaries of a rewrite are not visited.
  for (const Path& entry : entries) {
    const std::string name = utf8_lossy(entry.filename().string());
    if (!is_model_file_name(name)) continue;
    auto model = model_file_read(runtime, entry);
    if (!model) {
      // One bad file is noted with its reason and does not fail the listing.
      listing.unreadable.emplace_back(name, model.error());
      continue;
    }
    if (is_version_one(entry)) {
      // A file that cannot be rewritten is listed all the same, and stays as it was.
      if (const auto written = model_file_write(runtime, entry, *model); !written) {
        kLog.warn("{} was not rewritten sealed ({}); it keeps what it held.", name,
                  written.error());
      }
    }
    listing.models.push_back(std::move(model).value());
  }
  // Models that share both time and id keep their folder order.
  std::stable_sort(listing.models.begin(), listing.models.end(), listed_before);
  return listing;
}

}  // namespace velmor::engines
