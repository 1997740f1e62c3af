// What the start of a career and the loop between careers ask of the rest of the program. Each is
// optional; they are set once, before the first career.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "career/start/run_request.h"
#include "roster/parents/rejected_pairs.h"

namespace velmor::career {

// Looping chooses each career's trainee and parents in place of the user's Setup.
class Looping {
 public:
  virtual ~Looping() = default;

  // Whether its mode is one that chooses the parents.
  virtual bool picks_parents() = 0;
  // The trainee's own preset, or else the one given.
  virtual DynValue preset_for(i64 card_id, DynValue preset) = 0;
  // Just before a start. An answer ends the start in its place.
  virtual std::optional<DynValue> choose_parents(RunCareerRequest& request,
                                                 const DynArray& veterans) = 0;
  virtual void start_accepted(i64 card_id) = 0;
  // Sets the refused trainee aside. With `pick_again`, answers whether it put another in her place.
  virtual bool pick_after_refusal(RunCareerRequest& request, std::string_view detail,
                                  bool pick_again) = 0;
  // Books a finished career; a text ends the run.
  virtual std::optional<std::string> career_finished(const DynValue& status) = 0;
  virtual void pick_next_trainee(RunCareerRequest& request, bool announce) = 0;
};

struct FinishedCareer {
  i64 careers_done = 0;
  i64 run_limit = 0;
  std::string preset_name;
  DynValue status;  // the runner's, with its "career_summary"
};

// A failure of a hook that answers nothing is logged, and the run goes on.
struct CareerHooks {
  roster::AutoParentPick auto_parent_pick;
  Looping* looping = nullptr;

  // Whether the loop is held between two careers by a pause.
  std::function<void(bool parked)> parked;
  std::function<void(const FinishedCareer& career)> career_report;
  // Whether the run history holds this run already.
  std::function<bool(const DynValue& run_id)> career_recorded;
  // Whether the run history holds a career that left this veteran.
  std::function<bool(i64 trained_chara_id)> veteran_recorded;
  std::function<void(std::string_view reason, const DynValue& status)> bot_stopped_report;
  std::function<void(std::string_view text)> needs_attention;
  std::function<void(std::string_view reason, const DynValue& status)> career_abandoned;

  // Whether a schedule started this run, and its window has closed.
  std::function<bool()> schedule_window_over;
  // Both run to their end after a finished career, which `occasion` names for the log.
  std::function<void(std::string_view occasion)> club_team_step;
  std::function<void(std::string_view occasion)> dailies_between_careers;
};

}  // namespace velmor::career
