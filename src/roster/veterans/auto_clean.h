// Making room in a full veteran box between careers.
#pragma once

#include "core/log/line_sink.h"
#include "game/api/game_api.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

// Which veterans were trained since the account was signed in.
struct SessionVeterans {
  VeteranIds trained_ids;
  // The box at the start (account_veteran_ids); whatever came since counts as trained too.
  std::optional<VeteranIds> baseline_ids;

  // For a veteran that is in the box now.
  bool includes(i64 id) const {
    return trained_ids.contains(id) || (id != 0 && baseline_ids && !baseline_ids->contains(id));
  }
};

// For a loop that frees veterans by a plan of its own.
struct BoxFullChooser {
  struct Choice {
    std::vector<i64> ids;
    std::string text;  // For the log.
  };
  std::function<Choice(const DynArray& veterans, i64 limit, const VeteranIds& caller_kept_ids,
                       const VeteranIds& protected_ids)>
      choose;
  bool plan_when_empty = false;  // Whether the usual plan steps in when it names nobody.
};

struct AutoCleanOptions {
  DynValue delete_max;  // Read by auto_delete_max_read.
  // The veterans in use and those waiting to be locked. A caller that cannot tell must not clean.
  VeteranIds kept_ids;
  DynValue run_request;  // Its parents and its backup parent stay.
  VeteranIds caller_kept_ids;
  std::optional<BoxFullChooser> box_full_chooser;
  // When set, answers further veterans that a planned loop still needs.
  std::function<VeteranIds(const DynArray& veterans, const VeteranIds& session_ids)> loop_keeper;
};

struct VeteranAccountOps {
  game::GameApi& api;
  // The own rows of the dashboard's "parents"; empty when they cannot be read.
  std::function<DynArray()> own_parents_read;
  const DynValue& chara_names;
};

struct AutoCleanOutcome {
  std::vector<i64> deleted;  // Confirmed gone.
  size_t left = 0;           // Of this session's veterans, and those that could not be deleted.
};

// Takes the deleted out of `session.trained_ids`. It throws only before anything is deleted.
AutoCleanOutcome veteran_auto_clean(SessionVeterans& session, const VeteranAccountOps& ops,
                                    const AutoCleanOptions& options, const LineSink& log);

}  // namespace velmor::roster
