// The account's trainee queue. It no longer picks who trains, but it is still kept and shown, and
// its parents are not deleted.
#pragma once

#include <string>
#include <vector>

#include "career/rotation/trainee_names.h"

namespace velmor {
class SettingsStore;
}

namespace velmor::accounts {
struct AccountSystem;
}

namespace velmor::career {

struct RotationEntry {
  i64 card_id = 0;
  std::string name = {};
  i64 runs = 1;
  std::string preset = {};
  i64 deck_id = 0;
  std::vector<i64> parents = {};  // none, or two different ones
  std::string skipped = {};       // why it was passed over
  i64 borrow_viewer_id = 0;
  i64 borrow_trained_chara_id = 0;
};

struct AccountRotation {
  bool enabled = false;
  std::string mode = "loop";  // or "stop" or "keep_last"
  i64 index = 0;
  i64 completed = 0;  // careers of the current entry
  std::vector<RotationEntry> entries = {};
  std::string note = {};
  double note_at = 0;
};

// Never fails: what cannot be read takes its default.
AccountRotation rotation_from_json(const DynValue& stored, const CharaList& list);
DynValue rotation_to_json(const AccountRotation& rotation);

// The signed-in account's. The first read moves the program-wide queue of older versions to it.
AccountRotation rotation_read(accounts::AccountSystem& accounts, const CharaList& list);
// Moves the program-wide queue of older versions to the signed-in account, once; waits while no
// account is active. Never fails.
void rotation_migrate(accounts::AccountSystem& accounts);
// Stores it whole as "account_rotation". Throws SettingsSaveError when config.json cannot be
// written; the settings in memory then keep the rotation as it was.
void rotation_write(SettingsStore& settings, const AccountRotation& rotation);

// For the start of a run: tells a user whose queue is still switched on that it is retired.
void rotation_retired_notice(accounts::AccountSystem& accounts);

}  // namespace velmor::career
