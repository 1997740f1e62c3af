// What a chore is handed besides the run: the client it plays through, and the record of the game
// calls it made and the pulls it drew. Also the small rules that name a chore's outcome.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "activities/dailies/dailies_game_client.h"
#include "activities/dailies/run_context.h"
#include "activities/dailies/run_request.h"

namespace velmor::activities {

struct ChoreCall {
  bool ok = true;
  std::optional<i64> code;  // The refusal's code, when it carried one.
  std::string label;        // A short name of the request.
};

struct ChoreContext {
  std::vector<ChoreCall> calls;
  // {gacha_id, draw: "single" | "multi", cards: [{card_id, kind, rarity, new}]}, in pull order.
  std::vector<DynValue> pulls;
  std::shared_ptr<DailiesGameClient> client;
};

// Sends the request and records it under `label`; the reply or the GameApiError goes on to the
// caller unchanged. A stop before sending (CallStopped) is not a game call and is not recorded.
DynValue chore_call_log(ChoreContext& context, std::string_view label, game::Endpoint endpoint,
                        DynValue arguments = DynObject{});
// Records a call whose outcome the caller already has.
void chore_call_record(ChoreContext& context, std::string_view label,
                       const game::GameApiError* error);

DynValue trained_chara_list_call(ChoreContext& context);
DynValue race_result_send_call(ChoreContext& context, DynValue race_results);

// A chore whose veterans could not be read is held for later rather than done.
DynValue veterans_unreadable_skip(DynValue result);
// "skipped", "error", "{count} {noun}", "nothing to run"; nothing when the result is no object.
std::optional<std::string> chore_outcome_word(const DynValue& result, i64 count,
                                              std::string_view noun);
// The length of a truthy text, list or object under the key; else 0.
i64 json_len_at(const DynValue& object, std::string_view key);
DynValue chore_skipped_outcome(std::string_view reason);
std::string game_day_text_or_empty(double instant);

// A chore over the run, answering its result object. It may throw GameApiError, and CallStopped
// when the user stops it.
using Chore = std::function<DynValue(DailiesRunContext& run, ChoreContext& chore,
                                     const DailiesRunRequest& request)>;

// The chores that a run knows how to do; one that is missing answers as not available.
struct DailiesChores {
  Chore free_pulls;
  Chore team_trials;
  Chore daily_races;
  Chore legend_races;
  Chore event_chores;
  // One sweep of the Daily Shop, which adds to the run's tally.
  std::function<void(DailiesRunContext& run, ChoreContext& chore, DailiesResults& tally)>
      shop_sweep;
};

// The middle of a run: every chore that is switched on, in the game's order, into `results`.
using ChoresRun = std::function<void(DailiesEnv& env, DailiesRunContext& run,
                                     std::shared_ptr<DailiesGameClient> client,
                                     const DailiesRunRequest& request, DailiesResults& results)>;

}  // namespace velmor::activities
