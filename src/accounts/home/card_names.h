// Naming cards, also in the time between a game update and the rebuild of the data folder.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "core/sync/guarded.h"
#include "data/lookup/game_data_lookup.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

using CardKind = data::GameDataLookup::CardKind;

// Names a card straight from master.mdb. It reads the file at most once a minute, and never makes a
// thread wait for another.
class CardMapCache {
 public:
  // `on_miss` is told that the game data lacks a card.
  CardMapCache(std::function<Path()> master_mdb_path, std::function<void()> on_miss, Clock& clock);

  std::optional<DynValue> card_names_load(CardKind kind, std::string_view id);

 private:
  void tell_of_miss();
  void load();
  std::optional<DynValue> card_maps_find(CardKind kind, std::string_view id) const;

  const std::function<Path()> master_mdb_path_;
  const std::function<void()> on_miss_;
  Clock& clock_;
  std::mutex mutex_;
  DynObject trainees_;
  DynObject supports_;
  std::optional<double> last_attempt_;
  Guarded<std::optional<double>> last_miss_told_;
};

// For records and reports: "Unknown" without an id, and "Card <id>" for one that has no name.
std::string card_display_name(const data::GameDataLookup& lookup, const DynValue& card_id);

}  // namespace velmor::accounts
