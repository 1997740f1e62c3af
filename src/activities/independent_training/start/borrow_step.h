// The step that runs before every send of an idle-career start, with the client locked: it picks
// the borrowed support card and turns the pick into a patch of the start (the friend card, the TP
// information and the money the borrow list reports), and records the card in the runner's slot.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "activities/independent_training/runner/it_status.h"
#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/start/borrow_pick.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

// "{name} ({id})", or "card {id}" when the game data does not name it.
std::string it_card_label(const data::GameDataSnapshot& game_data, i64 support_card_id);

// Shortens the log of long start searches: a repeated "Borrowed support card" line is counted,
// and a progress line stands in for it now and then.
class ItBorrowLogFilter {
 public:
  ItBorrowLogFilter(bool counting, std::function<void(const std::string&)> pass)
      : counting_(counting), pass_(std::move(pass)) {}
  void operator()(const std::string& line);

 private:
  bool counting_;
  std::function<void(const std::string&)> pass_;
  std::set<std::string> seen_;
  i64 repeats_ = 0;
};

// The filter of the friends' cards the start may borrow: the deck's rules, and during a test
// start no excluded card and nothing below SSR. Empty when nothing is filtered.
std::function<bool(i64)> it_borrow_filter(std::shared_ptr<const data::GameDataSnapshot> game_data,
                                          const DynValue& payload, i64 excluded_card);

struct ItBorrowPatchStep {
  std::function<bool()> stop;
  std::shared_ptr<const data::GameDataSnapshot> game_data;
  std::function<std::string(i64)> card_key;
  std::shared_ptr<ItBorrowLogFilter> log;
  DynValue selection;
  i64 chosen_card = 0;
  std::shared_ptr<BorrowRerollState> reroll;
  std::function<bool(i64)> card_filter;
  bool keep_chosen_when_none = true;
  std::shared_ptr<std::atomic<i64>> borrowed_card_slot;

  // The start patch; throws the pick's failure.
  DynValue operator()(ItSessionApi& api) const;
};

}  // namespace velmor::activities
