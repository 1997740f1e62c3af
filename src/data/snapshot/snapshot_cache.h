// Something read from the data folder, kept until the game data is published anew.
#pragma once

#include <functional>

#include "data/snapshot/game_data_snapshot.h"

namespace velmor::data {

// Safe to use from any thread.
template <class T>
class SnapshotCache {
 public:
  SnapshotCache(const GameDataHolder& holder, std::function<T(const Path& base_folder)> load)
      : holder_(holder), load_(std::move(load)) {}

  std::shared_ptr<const T> current() {
    const SharedGameData snapshot = holder_.current();
    const auto kept = kept_.lock();
    if (kept->source.lock() != snapshot) {
      *kept = {snapshot, std::make_shared<const T>(load_(snapshot->base_folder))};
    }
    return kept->value;
  }

 private:
  struct Kept {
    SharedGameData::weak_type source;
    std::shared_ptr<const T> value;
  };

  const GameDataHolder& holder_;
  const std::function<T(const Path&)> load_;
  Guarded<Kept> kept_;
};

}  // namespace velmor::data
