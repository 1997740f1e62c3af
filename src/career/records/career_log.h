// The account of one career, turn by turn: what was decided, bought, chosen and raced. It belongs
// to the runner's thread until the career ends, when the paperwork takes it over.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/time/date_time.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

class CareerLog {
 public:
  CareerLog(const DynValue& preset, i64 scenario_id, const DateTime& start);

  // Files an event under its turn: its name, the trainee's numbers from `reply`, then the members
  // of `extra`. Either may be null. A "turn" event is merged into the row itself. An event that
  // cannot be read is dropped.
  void capture_event(std::string_view name, const DynValue& reply, DynValue extra);

  // The row of a turn, made when missing.
  DynObject& turn_row(i64 turn);

  void capture_error(std::string_view type, std::string_view message, std::string_view stack_trace);
  // The label is "finished", "stopped", "discarded" or "error".
  void capture_close(std::string_view label, const DateTime& end);
  // rank_score, rank_id, final_stats, card_id, fans and so on.
  void set_outcome(DynObject outcome) { outcome_ = std::move(outcome); }

  // Files a record of the game client's call capture under the turn that the call was made for.
  void add_api_call(DynValue record);

  bool has_outcome() const { return !outcome_.empty(); }
  // The career's line in the results file.
  DynValue results_row(const DynValue& run_id) const;
  // The whole log as its file holds it.
  DynValue into_document() &&;

 private:
  i64 final_turn() const;

  std::string started_at_;
  DynValue ended_at_;
  DynValue preset_name_;
  i64 scenario_id_;
  std::string status_ = "running";
  DynValue error_;
  std::map<i64, DynObject> turns_;
  DynObject outcome_;
};

}  // namespace velmor::career
