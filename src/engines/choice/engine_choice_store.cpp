#include "engines/choice/engine_choice_store.h"

#include <fmt/core.h>

#include <cerrno>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "engines/choice/engine_choice_json.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/models/model_folder.h"
#include "engines/models/model_names.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("engine_choice");

constexpr JsonDumpOptions kEnginesLayout{
    .indent = 2, .item_separator = ",", .key_separator = ": ", .float_style = FloatStyle::Shortest};

constexpr std::string_view kInUse =
    "this model is in use (or is the one Roll back returns to): pick another engine first";

std::string kept_as_it_is(const Path& path, std::string_view why) {
  return fmt::format("{} {}, so it is kept as it is: mend or remove it first", path.string(), why);
}

}  // namespace

std::string engines_file_text(const DynObject& members) {
  return json_dumps(DynValue(members), kEnginesLayout);
}

EngineChoiceStore::EngineChoiceStore(EngineRuntime& runtime, Path models_folder)
    : runtime_(runtime), models_folder_(std::move(models_folder)) {}

Path EngineChoiceStore::file_path() const { return models_folder_ / std::string(kEnginesFileName); }

EnginesDocument EngineChoiceStore::document() const {
  const Path path = file_path();
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const OsError& error) {
    if (error.not_found()) return {};
    return {{}, kept_as_it_is(path, fmt::format("cannot be read ({})", error.message()))};
  }
  const StrictJson value = ::velmor::strict_json_parse(bytes);
  if (!value) return {{}, kept_as_it_is(path, fmt::format("is not JSON ({})", value.error()))};
  if (!value->is_object()) return {{}, kept_as_it_is(path, "does not hold a JSON object")};
  return {value->members(), std::nullopt};
}

EngineChoice EngineChoiceStore::engine_choice_get(std::string_view scenario,
                                                  const EngineChoice& fallback) const {
  const DynObject members = engines_state_read();
  const DynValue* member = members.find(scenario);
  return member ? engine_choice_parse(*member) : fallback;
}

std::optional<EngineChoice> EngineChoiceStore::engine_previous(std::string_view scenario) const {
  const DynObject members = engines_state_read();
  const DynValue& previous = members[scenario]["previous"];
  if (!previous.is_object()) return std::nullopt;
  return engine_choice_parse(previous);
}

std::optional<DynValue> EngineChoiceStore::last_pick_get(std::string_view scenario) const {
  const DynObject members = engines_state_read();
  const DynValue* picks = members.find("last_pick");
  const DynValue* pick = picks && picks->is_object() ? picks->find(scenario) : nullptr;
  if (!pick) return std::nullopt;
  return *pick;
}

bool EngineChoiceStore::advanced_rules() const {
  return engines_state_read()["advanced_rules"].as_bool() == true;
}

bool EngineChoiceStore::auto_pick(std::string_view scenario) const {
  const DynObject members = engines_state_read();
  return members["auto_pick"][scenario].as_bool() != false;
}

Outcome<DynObject> EngineChoiceStore::read_for_change() const {
  EnginesDocument document = this->document();
  if (document.fault) return Failure{*document.fault};
  return std::move(document.members);
}

Outcome<Done> EngineChoiceStore::engines_state_write(const DynObject& members) const {
  // The route answers the failure; the log keeps it for whoever reads it later.
  const auto failed = [](const Path& path, const OsError& error) {
    const std::string text = fmt::format("{}: {}", path.string(), error.message());
    kLog.warn("The engine choice was not saved ({}); engines.json keeps what it held.", text);
    return Failure{text};
  };
  try {
    platform::create_folders(models_folder_);
  } catch (const OsError& error) {
    return failed(models_folder_, error);
  }
  const Path target = file_path();
  const Path temporary = models_folder_ / fmt::format("{}.tmp", kEnginesFileName);
  try {
    write_flushed(temporary, engines_file_text(members));
  } catch (const OsError& error) {
    return failed(temporary, error);
  }
  try {
    replace_flushed(temporary, target);
  } catch (const OsError& error) {
    return failed(target, error);
  }
  return Done{};
}

Outcome<Done> EngineChoiceStore::engine_select(std::string_view scenario,
                                               const EngineChoice& choice,
                                               const EngineChoice& fallback) {
  if (!pack_name_valid(scenario)) {
    return Failure{debug_quoted(scenario) + " is not a scenario id"};
  }
  if (choice.kind == EngineChoice::Kind::Pack) {
    if (auto model = model_load_by_id(runtime_, models_folder_, scenario, choice.pack); !model) {
      return model.failure();
    }
  }
  const std::lock_guard changing(runtime_.engines_file_lock());
  auto members = read_for_change();
  if (!members) return members.failure();
  const DynValue* member = members->find(scenario);
  const std::optional<EngineChoice> current =
      member ? std::optional(engine_choice_parse(*member)) : std::nullopt;
  if (current == choice) return Done{};

  DynObject entry = engine_choice_to_json(choice);
  entry.set("previous", engine_choice_to_json(current.value_or(fallback)));
  members->set(scenario, std::move(entry));
  return engines_state_write(*members);
}

Outcome<Done> EngineChoiceStore::last_pick_record(std::string_view scenario,
                                                  const DynValue& record) {
  if (!pack_name_valid(scenario)) {
    return Failure{debug_quoted(scenario) + " is not a scenario id"};
  }
  const std::lock_guard changing(runtime_.engines_file_lock());
  auto members = read_for_change();
  if (!members) return members.failure();
  const DynValue* stored = members->find("last_pick");
  DynObject picks = stored && stored->is_object() ? stored->members() : DynObject{};
  if (const DynValue* same = picks.find(scenario); same && *same == record) return Done{};
  picks.set(scenario, record);
  members->set("last_pick", std::move(picks));
  return engines_state_write(*members);
}

Outcome<Done> EngineChoiceStore::model_delete(std::string_view scenario,
                                              std::string_view id) const {
  const auto path = model_file_path(models_folder_, scenario, id);
  if (!path) return path.failure();
  const DynObject members = engines_state_read();
  const DynValue* member = members.find(scenario);
  const EngineChoice current = member ? engine_choice_parse(*member) : EngineChoice::rules();
  if (choice_names_model(current, id)) return Failure{std::string(kInUse)};
  if (const auto previous = engine_previous(scenario);
      previous && choice_names_model(*previous, id)) {
    return Failure{std::string(kInUse)};
  }
  try {
    if (!platform::remove_file(*path)) {
      return Failure{fmt::format("{}: {}", path->string(), OsError(ENOENT).message())};
    }
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", path->string(), error.message())};
  }
  return Done{};
}

}  // namespace velmor::engines
