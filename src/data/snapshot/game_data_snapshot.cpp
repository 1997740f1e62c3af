#include "data/snapshot/game_data_snapshot.h"

#include <utility>

namespace velmor::data {

GameDataHolder::GameDataHolder(GameDataSnapshot first)
    : current_(std::make_shared<const GameDataSnapshot>(std::move(first))) {}

SharedGameData GameDataHolder::current() const { return current_.copy(); }

void GameDataHolder::replace(GameDataSnapshot next) {
  // Swapped, so that the old snapshot is freed after the lock is released.
  auto snapshot = std::make_shared<const GameDataSnapshot>(std::move(next));
  current_.lock()->swap(snapshot);
}

}  // namespace velmor::data
