// How the Independent Training runner reaches the rest of the program without knowing it: whether a
// career is running, the user's saved choices, the veteran box, the borrow gate, the chores between
// careers, the dashboard's start request and the human-like pause. `app/` fills it; a service left
// empty answers as the program would without that feature.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// The session request of the dashboard's start, with the detail it names.
struct ItBuiltSession {
  DynValue value;
  std::optional<DynValue> detail;
};

enum class ItBorrowVerdict { Open = 0, CapReached = 1, Unreadable = 2 };

struct ItBorrowGate {
  i64 borrows_today = 0;
  i64 cap = 5;
  ItBorrowVerdict verdict = ItBorrowVerdict::Open;
};

struct ItBoxMark {
  i64 limit = 0;
  i64 clean_at = 0;
};

// The friend whose card the saved choices borrow; 0 each when unknown.
struct ItFriendCard {
  i64 viewer_id = 0;
  i64 card_id = 0;
};

struct ItHooks {
  // Nothing without a start request; a failure text; or the request. `hold_marker` says the
  // builder runs on behalf of a borrow gate that was reached.
  std::function<std::variant<std::monostate, std::string, ItBuiltSession>(bool hold_marker)>
      build_session;
  // Why Independent Training must wait now (a career runs), or nothing.
  std::function<std::optional<std::string>()> pause_reason;
  std::function<ItFriendCard()> friend_card;
  std::function<bool()> career_pause_requested;
  // Moves a rotation still kept in the old global form into the account.
  std::function<DynValue(const DynValue& value)> rotation_pass;
  std::function<ItBorrowGate()> borrow_gate;
  // Counts one borrow now.
  std::function<void()> borrow_note;
  std::function<bool()> delete_blocking_career;
  std::function<bool()> auto_delete_on_full;
  // veterans_auto_delete_max as stored, null when absent.
  std::function<DynValue()> auto_delete_max;
  // In [0, 1).
  std::function<double()> random_unit;
  // The veteran box's size, 0 when unknown.
  std::function<i64()> box_capacity;
  // The campaign effect on the start's TP cost at that moment: the smallest in force, if any.
  std::function<std::optional<i64>(i64 target_id, i64 instant)> campaign_effect;
  std::function<ItBoxMark()> box_mark_read;
  std::function<void(const ItBoxMark& mark)> box_mark_write;
  // The account's own veterans that a clean-up may choose from, or nothing.
  std::function<std::optional<DynValue>()> box_veterans;
  // Ids the saved choices and the session use as parents; nothing when that cannot be told, and
  // then nothing is deleted.
  std::function<std::optional<std::vector<DynValue>>()> parents_in_use;
  std::function<void(const std::vector<i64>& ids)> session_parents_set;
  // Between careers: the lines of each run.
  std::function<std::vector<std::string>()> banked_daily_races;
  std::function<std::vector<std::string>()> dailies_between;
  // The banked career's report.
  std::function<void(const DynValue& report)> completion;
  // Whether the run history holds a banked session of this run_id.
  std::function<bool(const std::string& run_id)> run_filed;
  std::function<DynValue(const DynValue& value)> account_note;
  // The human-like hold before banking, in seconds.
  std::function<double()> pause_draw;
};

}  // namespace velmor::activities
