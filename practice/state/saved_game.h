// The practice game's state on disk. It is written before a reply leaves, so a killed server comes
// back knowing everything it has answered.
#pragma once

#include "platform/files.h"
#include "practice/state/account.h"
#include "practice/state/ledger.h"

namespace velmor::practice {

class SavedGame {
 public:
  explicit SavedGame(Path folder) : folder_(std::move(folder)) {}

  // Leaves both as they are when nothing was saved yet. Throws Error for a damaged save.
  void load(GameState& state, Ledger& ledger);

  void save(const GameState& state);
  // For the many requests that change nothing but one career.
  void save_career(const GameState& state, i64 viewer_id);
  // Appends the entries that are new.
  void save_ledger(const Ledger& ledger);

 private:
  Path folder_;
  // Counts the saves of the whole state; a career file belongs to the one it was written after.
  i64 generation_ = 0;
  i64 career_owner_ = 0;
  size_t entries_saved_ = 0;
};

}  // namespace velmor::practice
