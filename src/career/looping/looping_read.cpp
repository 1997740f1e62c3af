/*
 * Reads and writes the stored record of Looping for the rest of the loop code. Readers parse the
 * setting anew at each call, so they see the last save, and the mode-specific ones answer nothing
 * unless that mode is stored. Both saves end in the same store function under one key. A
 * per-thread flag, held by PickLogQuiet, lets callers silence the pick lines.
 */
#include "career/looping/looping_read.h"

#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::string_view kSetting = "account_looping";

// Each thread has its own flag, so silencing a pick on one does not hide the lines of a start on
// another.
thread_local bool pick_log_quiet = false;

void account_looping_store(StartContext& context, DynValue value) {
  try {
    context.settings.commit([&](DynObject& settings) { settings.set(kSetting, std::move(value)); });
  } catch (const Error& error) {
    kConsoleLog.info("[LOOP] Could not save the loop's record: {}", error.message());
  }
}

}  // namespace

roster::SuccessionSettings looping_settings_get(const StartContext& context) {
  const DynValue stored = context.settings.get(kSetting);
  // A missing setting is passed as a null pointer, which keeps it apart from a stored value.
  return roster::looping_settings_from_json(stored.is_null() ? nullptr : &stored);
}

std::string loop_trainee_name(const StartContext& context, i64 card_id) {
  return voz_display_name(chara_list_load(context.game_data.base_folder()), card_id);
}

std::optional<roster::SuccessionSettings> looping_every_settings(const StartContext& context) {
  roster::SuccessionSettings settings = looping_settings_get(context);
  if (!settings.stored || settings.mode != roster::LoopingMode::Every) return std::nullopt;
  return settings;
}

std::optional<std::pair<roster::SuccessionSettings, roster::LoopCast>> looping_cast_settings(
    const StartContext& context) {
  roster::SuccessionSettings settings = looping_settings_get(context);
  if (!settings.stored || settings.mode != roster::LoopingMode::Cast) return std::nullopt;
  roster::LoopCast cast = roster::cast_settings_parse(settings.cast);
  return std::pair{std::move(settings), std::move(cast)};
}

// An empty answer means enough members are picked. A size of 3 with 2 members gives the text, with
// 3 or more it gives nothing; a size of 0 passes without any members.
std::optional<std::string> loop_members_check(const roster::LoopCast& cast) {
  if (std::ssize(cast.settings.members) >= cast.settings.size) return std::nullopt;
  return "Pick the razo for the loop, or press Suggest.";
}

bool looping_cast_ready(const StartContext& context) {
  const auto cast = looping_cast_settings(context);
  return cast && !loop_members_check(cast->second);
}

// The state is passed beside the settings because callers change a copy; the state inside
// `settings` is still the one that was read.
void loop_record_save(StartContext& context, const roster::SuccessionSettings& settings,
                      const roster::LoopingState& state) {
  account_looping_store(context, roster::succession_settings_write(settings, state));
}

void loop_record_save(StartContext& context, const roster::SuccessionSettings& settings,
                      const roster::LoopingState& state, const roster::LoopCast& cast) {
  roster::SuccessionSettings with_cast = settings;
  // The cast is written back into a copy of the settings first, so one commit stores cast and
  // looping state together.
  with_cast.cast = roster::cast_settings_write(cast.settings, cast.state);
  loop_record_save(context, with_cast, state);
}

// Keeps the earlier value and restores it at the end of the scope, so nested guards work: an inner
// one set to false lets the lines through, and the outer silence returns after it. The guard must
// end on the thread that made it.
PickLogQuiet::PickLogQuiet(bool quiet) : before_(pick_log_quiet) { pick_log_quiet = quiet; }
PickLogQuiet::~PickLogQuiet() { pick_log_quiet = before_; }
bool PickLogQuiet::raised() { return pick_log_quiet; }

}  // namespace velmor::career
