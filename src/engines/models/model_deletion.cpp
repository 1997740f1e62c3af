/*
 * Decides which tuned model files may be deleted, and deletes one by id or goes through a whole
 * scenario. Both requests work out the running career's model from the last pick and hand it to a
 * shared guard, then compare the id inside the file with its name before the store deletes
 * anything. The single request turns the first obstacle into a status and text, while the bulk
 * request records it against that model and carries on with the next.
 */
#include "engines/models/model_deletion.h"

#include <fmt/core.h>

#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/models/model_folder.h"
#include "engines/models/model_names.h"

namespace velmor::engines {
namespace {

constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kConflict = 409;
constexpr int kFailed = 500;
constexpr std::string_view kPackPrefix = "pack:";

// A missing member and one that is not text both give null, so callers refuse them alike.
const std::string* text_member(const DynValue& body, std::string_view key) {
  const DynValue* member = body.find(key);
  return member ? member->as_string() : nullptr;
}

DynObject entry_of(const ModelManifest& manifest) {
  return {{"id", manifest.id}, {"name", manifest.name}};
}

DynObject entry_of(const ModelManifest& manifest, std::string why) {
  DynObject entry = entry_of(manifest);
  entry.set("why", std::move(why));
  return entry;
}

// A file named after one model may hold another; deleting by the id inside it would then reach the
// other model's file.
std::string misnamed_file(const Path& file, std::string_view id) {
  return fmt::format("{} holds the model {}, not {}: rename or remove it by hand",
                     file.filename().string(), id, file.stem().string());
}

// A file that cannot be read passes this check, so a damaged model can still be deleted by its id.
// Only a readable file with another id inside is held back.
std::optional<std::string> foreign_model_check(EngineRuntime& runtime, const Path& path,
                                               std::string_view id) {
  const auto model = model_file_read(runtime, path);
  if (!model || model->manifest.id == id) return std::nullopt;
  return misnamed_file(path, model->manifest.id);
}

}  // namespace

// No value means that the model may go; otherwise the text of the first rule that matches is
// returned, in the order current, previous, running. The choices are read from the store on each
// call, while the running id comes from the caller.
std::optional<std::string> model_delete_guard(EngineRuntime& runtime, const Path& models_folder,
                                              std::string_view scenario, std::string_view id,
                                              const std::optional<std::string>& running_id) {
  const EngineChoiceStore store(runtime, models_folder);
  const DynObject members = store.engines_state_read();
  // A scenario without a stored choice has no current model to protect, and the check moves on.
  if (const DynValue* member = members.find(scenario);
      member && choice_names_model(engine_choice_parse(*member), id)) {
    return "this is the current model: pick another engine first";
  }
  if (const auto previous = store.engine_previous(scenario);
      previous && choice_names_model(*previous, id)) {
    return "this is the model Roll back returns to: it is kept";
  }
  if (running_id && *running_id == id) {
    return "this model is in use by the running career: delete it once the career ends";
  }
  return std::nullopt;
}

// Only an engine text that starts with the prefix names a tuned model: "pack:abc" gives "abc".
// Without a running career, a last pick or that prefix there is no id, and the guard skips its
// running check.
std::optional<std::string> running_model_id(EngineRuntime& runtime, const Path& models_folder,
                                            std::string_view scenario, bool career_running) {
  if (!career_running) return std::nullopt;
  const auto pick = EngineChoiceStore(runtime, models_folder).last_pick_get(scenario);
  const std::string* engine = pick ? (*pick)["engine"].as_string() : nullptr;
  if (!engine || !engine->starts_with(kPackPrefix)) return std::nullopt;
  return engine->substr(kPackPrefix.size());
}

DeletionResult model_delete_request(EngineRuntime& runtime, const Path& models_folder,
                                    const DynValue& body, bool career_running) {
  const std::string* scenario = text_member(body, "scenario");
  if (!scenario) return ModelRefusal{kBadRequest, "no scenario"};
  const std::string* id = text_member(body, "id");
  if (!id) return ModelRefusal{kBadRequest, "no id"};
  const auto path = model_file_path(models_folder, *scenario, *id);
  if (!path) return ModelRefusal{kBadRequest, path.error()};
  // Looked at before the guard, so an id without a file is answered with 404 even when a stored
  // choice still names it.
  if (!regular_file_at(*path)) {
    return ModelRefusal{kNotFound, fmt::format("no model {} for {}", *id, *scenario)};
  }
  const auto running = running_model_id(runtime, models_folder, *scenario, career_running);
  if (auto why = model_delete_guard(runtime, models_folder, *scenario, *id, running)) {
    return ModelRefusal{kConflict, std::move(*why)};
  }
  if (auto why = foreign_model_check(runtime, *path, *id)) {
    return ModelRefusal{kConflict, std::move(*why)};
  }
  const EngineChoiceStore store(runtime, models_folder);
  if (auto deleted = store.model_delete(*scenario, *id); !deleted) {
    return ModelRefusal{kFailed, deleted.error()};
  }
  return DynValue(DynObject{{"scenario", *scenario}, {"deleted", *id}});
}

DeletionResult models_delete_unused(EngineRuntime& runtime, const Path& models_folder,
                                    const DynValue& body, bool career_running) {
  const std::string* scenario = text_member(body, "scenario");
  if (!scenario) return ModelRefusal{kBadRequest, "no scenario"};
  // Only a JSON boolean makes a dry run: the text "true" deletes.
  const bool dry_run = body["dry_run"].as_bool().value_or(false);
  const auto listing = models_list(runtime, models_folder, *scenario);
  // models_list fails only when the scenario's name is refused, hence the bad request; a missing
  // folder gives an empty listing and three empty lists.
  if (!listing) return ModelRefusal{kBadRequest, listing.error()};

  const auto running = running_model_id(runtime, models_folder, *scenario, career_running);
  const EngineChoiceStore store(runtime, models_folder);
  DynArray deleted;
  DynArray kept;
  DynArray failed;
  // Each listed model ends in exactly one of the three lists, and a failed deletion does not stop
  // the loop. Files that the listing could not read are in none of them.
  for (const LoadedModel& model : listing->models) {
    const ModelManifest& manifest = model.manifest;
    const auto path = model_file_path(models_folder, *scenario, manifest.id);
    // The guard comes first, so a protected model is reported as kept even when its file is
    // misnamed.
    if (auto why = model_delete_guard(runtime, models_folder, *scenario, manifest.id, running)) {
      kept.push_back(entry_of(manifest, std::move(*why)));
    } else if (path && *path != model.source) {
      // The path is built from the id inside the file. If a.velmormodel holds the model b, the
      // path ends in b.velmormodel and differs from the source, so nothing is deleted.
      failed.push_back(entry_of(manifest, misnamed_file(model.source, manifest.id)));
    } else if (dry_run) {
      // In a dry run this list holds what would be tried; an error from the store itself shows up
      // only in a real run.
      deleted.push_back(entry_of(manifest));
    } else if (auto removed = store.model_delete(*scenario, manifest.id); removed) {
      deleted.push_back(entry_of(manifest));
    } else {
      failed.push_back(entry_of(manifest, removed.error()));
    }
  }
  return DynValue(DynObject{{"scenario", *scenario},
                            {"dry_run", dry_run},
                            {"deleted", std::move(deleted)},
                            {"kept", std::move(kept)},
                            {"failed", std::move(failed)}});
}

}  // namespace velmor::engines
