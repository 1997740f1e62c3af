// A finish on its way: noted for the account just before the finish request goes out, and
// forgotten once the career is recorded. A program stopped between the game's finish and the
// record leaves the note behind; the account's next career start reads the veteran that the career
// left from the game's box and records the career then, once.
#pragma once

#include <functional>
#include <optional>

#include "career/finish/finish_memory.h"
#include "career/start/career_hooks.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::game {
class CareerApi;
}

namespace velmor::career {

// One file for every account of the profile, keyed by viewer id. Never fails: a note that cannot
// be kept is logged, and one that is there but doesn't read is left as it is.
class PendingFinishStore {
 public:
  explicit PendingFinishStore(const Path& runtime_folder);

  std::optional<DynValue> load(i64 viewer_id) const;
  void save(i64 viewer_id, const DynValue& note) const;
  void forget(i64 viewer_id) const;
  // Forgets the note, of whichever account, of this run.
  void forget_run(const DynValue& run_id) const;

 private:
  std::optional<DynValue> notes() const;
  void notes_write(DynValue notes) const;

  Path path_;
};

// The career whose finish is on its way.
struct NotedFinish {
  i64 card_id = 0;
  i64 turn = 0;
  // The highest id among the account's own veterans as the career's start read the box; 0 when it
  // was not read. Ids only grow, so no veteran up to it is this career's.
  i64 newest_veteran_at_start = 0;
};

// {"card_id", "turn", "newest_veteran_at_start" when known, "final_skill_point",
// "final_evaluations", "status"}: the runner's status as it stood before the finish, without its
// turn log. A note without "newest_veteran_at_start" is read as one that doesn't know it.
DynValue pending_finish_note(const DynValue& status, const NotedFinish& career,
                             const FinishMemory& finish);

// The game's veteran box in the form of a finish answer, with the trainee's newest veteran as the
// one that the career made; null when the box holds none of hers.
DynValue finish_reply_of_box(const DynValue& box, i64 card_id);

struct PendingFinishSettle {
  game::CareerApi& api;
  const PendingFinishStore& store;
  // The career about to be played, as the game answered its start or load; null for none.
  const DynValue& career_reply;
  // Whether the run history holds this run already.
  std::function<bool(const DynValue& run_id)> recorded;
  // Whether the run history holds a career that left this veteran: an earlier career of the same
  // trainee, never the noted one.
  std::function<bool(i64 trained_chara_id)> veteran_recorded;
  std::function<void(const FinishedCareer& career)> record;
};

enum class PendingFinishOutcome { None, Recorded, AlreadyRecorded, NotFinished, Kept };

// Settles the signed-in account's pending finish against what the game shows now.
PendingFinishOutcome pending_finish_settle(const PendingFinishSettle& settle);

}  // namespace velmor::career
