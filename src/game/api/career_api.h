// The game as a running career sees it. See GameApi for how requests answer and fail; one that
// finds the session lost signs in again and is repeated once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/api/career_start_record.h"
#include "game/api/game_api.h"

namespace velmor::game {

// The pauses that a career takes besides those before its requests.
enum class CareerPause {
  Turn,      // Before a new turn.
  Thinking,  // Before a purchase, an item or a race continue.
};

class CareerApi : public GameApi {
 public:
  // Throws CallStopped when a stop cuts it short.
  virtual void pacing_wait(CareerPause pause) = 0;
  // This session's small personal offset for waits, within 0.02 of 0.
  virtual double pacing_jitter() = 0;
  // Switches the trace file and the capture of calls for the career's report on or off.
  virtual void api_capture_set(bool on) = 0;
  // Ends the capture and hands over its records, whose secrets are masked.
  virtual std::vector<DynValue> api_capture_take() = 0;
  // For how many more seconds requests are held because the game's network refuses this PC.
  virtual double refusal_hold_left() = 0;
  // Whether the game's data version moved since this was last asked.
  virtual bool take_data_updated() = 0;

  // The prefix of the career requests, such as "single_mode_free"; empty without a session.
  std::string session_family_probe();

  // The turn.
  DynValue exec_command(i64 command_type, i64 command_id, i64 current_turn, i64 current_vital,
                        i64 command_group_id, i64 select_id);
  DynValue check_event(std::optional<i64> event_id, std::optional<i64> chara_id,
                       std::optional<i64> choice_number, i64 current_turn);
  DynValue get_choice_reward(i64 event_id);

  // Races.
  DynValue reserve_race(i64 program_id, i64 current_turn);
  DynValue race_entry(i64 program_id, i64 current_turn);
  DynValue running_style(i64 program_id, i64 style, i64 current_turn);
  DynValue race_start(i64 is_short, i64 current_turn);
  DynValue race_end(i64 current_turn);
  DynValue race_reward(i64 current_turn);
  DynValue race_out(i64 current_turn);
  DynValue race_continue(i64 current_turn, i64 continue_type);

  // The Unity Cup's team race.
  DynValue opponent_list(i64 current_turn);
  DynValue team_edit(DynArray members, i64 current_turn);
  DynValue team_race_analyze(i64 team_race_set_id, i64 current_turn);
  DynValue team_race_start(i64 team_race_set_id, i64 current_turn);
  DynValue team_race_end(i64 current_turn);
  DynValue team_race_out(i64 current_turn);

  // Grand Live.
  DynValue reserve_square(i64 square_id, i64 current_turn);
  DynValue master_square(i64 square_id, i64 current_turn);
  DynValue live_start(i64 current_turn);

  // The MANT shop: rows of {shop_item_id, current_num}, and of {item_id, use_num, current_num}.
  DynValue exchange_items(DynArray rows, i64 current_turn);
  DynValue use_items(DynArray rows, i64 current_turn);

  // The account's item exchange, where alarm clocks are bought.
  DynValue item_show_exchange();
  DynValue item_exchange(i64 exchange_id, i64 count, i64 current_num,
                         std::string_view get_list_time);
  DynValue item_exchange_multi(DynArray exchanges, DynArray used_items,
                               std::string_view get_list_time);

  // The career's end.
  DynValue spark_reroll(i64 lottery_count, i64 use_tp, const DynValue& tp_info);
  // Reads the account again, which refreshes the cached TP.
  DynValue spark_resync() { return load(); }
  // Buys `units` times 30 TP (see tp_refill_send) and answers the new tp_info. Throws when nothing
  // could be bought.
  DynValue spark_tp_refill(i64 units, std::string_view source);

  DynValue minigame_end(i64 current_turn, i64 result_state, i64 result_value,
                        DynValue result_detail_array = {});
  // A request by its key in service.json: "spirit_use", "venus_race_entry", "venus_race_start",
  // "venus_race_end", "venus_race_out" or "venus_race_continue".
  DynValue scenario_call(std::string_view name, DynValue arguments);
  // Has the game drop a half-finished step, and answers the reloaded career.
  DynValue hard_reset();
};

// What the start of a career needs besides.
class CareerClientApi : public CareerApi {
 public:
  // While it is on, requests wait only a few hundredths of a second.
  virtual void quick_pacing_set(bool on) = 0;
  // Both take the `data` of a load reply into the cached resources (see account_resources.h).
  virtual void resources_absorb(const DynValue& data) = 0;
  virtual void item_counts_absorb(const DynValue& data) = 0;
  // The running story event, as the account's home data last showed it.
  virtual std::optional<DynValue> event_record_get() = 0;
  virtual void event_record_clear() = 0;

  // Selects the record's scenario and sends the start.
  DynValue career_start_send(const CareerStartRecord& record);
};

}  // namespace velmor::game
