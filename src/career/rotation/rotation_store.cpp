/*
 * Keeps the account's trainee queue in the settings and turns loosely typed JSON into values
 * within known ranges. rotation_read first lets rotation_migrate move a queue left under the older
 * key, then parses the setting; rotation_write goes the other way through rotation_to_json. Bad
 * fields fall back one by one, so a damaged entry does not cost the rest of the queue.
 */
#include "career/rotation/rotation_store.h"

#include <algorithm>

#include "accounts/account_system.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/settings/settings_store.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr std::string_view kSetting = "account_rotation";
constexpr std::string_view kOlderSetting = "character_rotation";
// Holds the slug that was active at the move, or "-" when there was none. Its presence is what
// prevents a second move.
constexpr std::string_view kMovedMark = "character_rotation_migrated";
constexpr size_t kLongestNote = 300;
constexpr size_t kLongestSkipReason = 200;

std::string text_of(const DynValue& value, size_t longest) {
  return std::string(py_str_prefix(py_str_or_empty(value), longest));
}

// "once" is read as "stop", and an unknown mode becomes "loop".
std::string mode_of(const DynValue& value) {
  const std::string& mode = value.text();
  if (mode == "once") return "stop";
  return is_one_of(mode, "stop", "keep_last") ? mode : "loop";
}

RotationEntry entry_of(const DynValue& stored, const CharaList& list) {
  const i64 card_id = quiet_int(stored["card_id"]);
  RotationEntry entry{.card_id = card_id,
                      .name = voz_display_name(list, card_id, stored["name"]),
                      .runs = std::max<i64>(quiet_int(stored["runs"]), 1),
                      .preset = py_str_or_empty(stored["preset"]),
                      .deck_id = std::max<i64>(quiet_int(stored["deck_id"]), 0),
                      .skipped = text_of(stored["skipped"], kLongestSkipReason)};
  // Parents count only as a pair: 12 and 12, or 12 and 0, leave the list empty.
  const i64 first = quiet_int(stored["parents"][0]);
  const i64 second = quiet_int(stored["parents"][1]);
  if (first > 0 && second > 0 && first != second) entry.parents = {first, second};

  const i64 lender = quiet_int(stored["borrow_viewer_id"]);
  const i64 borrowed = quiet_int(stored["borrow_trained_chara_id"]);
  // Both borrow ids are set or neither is, so entry_to_json can test the lender alone.
  if (lender > 0 && borrowed > 0) {
    entry.borrow_viewer_id = lender;
    entry.borrow_trained_chara_id = borrowed;
  }
  return entry;
}

DynValue entry_to_json(const RotationEntry& entry) {
  DynObject stored{{"card_id", entry.card_id}, {"name", entry.name},
                   {"runs", entry.runs},       {"preset", entry.preset},
                   {"deck_id", entry.deck_id}, {"parents", entry.parents},
                   {"skipped", entry.skipped}};
  if (entry.borrow_viewer_id != 0) {
    stored.set("borrow_viewer_id", entry.borrow_viewer_id);
    stored.set("borrow_trained_chara_id", entry.borrow_trained_chara_id);
  }
  return stored;
}

}  // namespace

void rotation_migrate(accounts::AccountSystem& accounts) {
  const SettingsSnapshot before = accounts.settings.snapshot();
  const bool marked = (*before)[kMovedMark].truthy();
  // Once marked, there is work only if the older key is present again; it is then removed without
  // being moved.
  if (marked && !before->contains(kOlderSetting)) return;
  const DynValue& older = (*before)[kOlderSetting];
  const std::string slug = accounts.store.active_slug_read();
  // The queue waits for an account to go to.
  if (!marked && !older.is_null() && slug.empty()) return;

  // A queue that the account already has wins, and the older one is dropped. The early return
  // above ensures that `slug` is not empty when this is true.
  const bool moves = !marked && older["entries"].truthy() && !(*before)[kSetting].truthy();
  try {
    // One commit covers the move, the removal and the mark, so after a failed save the mark is not
    // set and a later read tries again.
    accounts.settings.commit([&](DynObject& settings) {
      if (moves) settings.set(kSetting, older);
      settings.remove(kOlderSetting);
      if (!marked) settings.set(kMovedMark, slug.empty() ? "-" : slug);
    });
  } catch (const Error& error) {
    kConsoleLog.info("[ROTATION] Could not move the rotation to the account: {}", error.message());
    return;
  }
  if (moves) {
    kConsoleLog.info(
        "[ROTATION] The character rotation is per account now - the queue moved to {}.", slug);
  }
}

AccountRotation rotation_from_json(const DynValue& stored, const CharaList& list) {
  AccountRotation rotation{.mode = mode_of(stored["mode"]),
                           .note = text_of(stored["note"], kLongestNote),
                           .note_at = try_float(stored["note_at"]).value_or(0)};
  for (const DynValue& entry : stored["entries"].items()) {
    if (quiet_int(entry["card_id"]) > 0) rotation.entries.push_back(entry_of(entry, list));
  }
  // Without entries the queue stays disabled at index 0. This return also keeps the modulus below
  // from being zero.
  if (rotation.entries.empty()) return rotation;

  rotation.enabled = stored["enabled"].truthy();
  // Wraps instead of failing: with three entries, a stored 5 gives 2, and so does -1.
  rotation.index = floor_mod(quiet_int(stored["index"]), std::ssize(rotation.entries));
  const RotationEntry& current = rotation.entries[static_cast<size_t>(rotation.index)];
  // Limited by the runs of the entry that the index settled on, so it has to come last: 7 stored
  // for an entry of 3 runs becomes 3.
  rotation.completed = std::clamp<i64>(quiet_int(stored["completed"]), 0, current.runs);
  return rotation;
}

DynValue rotation_to_json(const AccountRotation& rotation) {
  DynArray entries;
  for (const RotationEntry& entry : rotation.entries) entries.push_back(entry_to_json(entry));
  return DynObject{{"enabled", rotation.enabled},   {"mode", rotation.mode},
                   {"index", rotation.index},       {"completed", rotation.completed},
                   {"entries", std::move(entries)}, {"note", rotation.note},
                   {"note_at", rotation.note_at}};
}

AccountRotation rotation_read(accounts::AccountSystem& accounts, const CharaList& list) {
  rotation_migrate(accounts);
  return rotation_from_json(accounts.settings.get(kSetting), list);
}

void rotation_write(SettingsStore& settings, const AccountRotation& rotation) {
  DynValue stored = rotation_to_json(rotation);
  // A note's time means nothing without the note.
  if (rotation.note.empty()) stored.set("note_at", 0.0);
  settings.commit([&](DynObject& all) { all.set(kSetting, std::move(stored)); });
}

void rotation_retired_notice(accounts::AccountSystem& accounts) {
  // Empty name tables will do here, since only the switch is looked at.
  if (!rotation_read(accounts, {}).enabled) return;
  kConsoleLog.info(
      "[ROTATION] The trainee queue was removed in 5.7.1: Looping (Accounts → Training → Looping) "
      "picks who trains. Your old queue is kept but no longer used.");
}

}  // namespace velmor::career
