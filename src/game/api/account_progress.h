// What the idle-career starts have learned about an account and keep across restarts: the
// succession point the game really takes for each pair of parents, where the walk over candidate
// points stopped, and the TP cost of a start that the game last accepted.
//
// One record per game client, behind its own lock; a read or an update holds it only for itself,
// and a save takes it again. The file is read on first use and only a record of version 4 is taken.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace velmor::game {

// (viewer id, first parent, second parent).
using ParentPairKey = std::tuple<i64, i64, i64>;

inline constexpr i64 kAccountProgressVersion = 4;

class AccountProgress {
 public:
  // Without a file the record lives in memory alone.
  explicit AccountProgress(std::optional<Path> file = std::nullopt) : file_(std::move(file)) {}

  // Reads the file the first time it is asked; a file that cannot be read leaves the record empty
  // and is never written over.
  void load();
  // Writes the whole record through the one durable write. A failure is logged, never thrown.
  void save();

  std::optional<i64> pair_point(const ParentPairKey& key);
  bool pair_known(const ParentPairKey& key);
  void pair_point_set(const ParentPairKey& key, i64 point);
  void pair_point_forget(const ParentPairKey& key);

  std::optional<i64> account_offset(i64 viewer_id);
  void account_offset_set(i64 viewer_id, i64 offset);

  std::optional<i64> resume_index(const ParentPairKey& key);
  // Stores base + count as where the walk of that pair goes on, and saves.
  void resume_index_store(const ParentPairKey& key, i64 base, i64 count);
  void resume_index_forget(const ParentPairKey& key);

  std::optional<i64> idle_tp_accepted();
  // A cost of 0 or less is ignored. Answers whether the stored cost changed.
  bool idle_tp_accept(i64 cost);
  // Forgets what is in memory, without a first read; saves only when a cost was there, and
  // answers it.
  std::optional<i64> idle_tp_forget();

  // {"version": 4, "pairs": {"v:a:b": n}, "accounts": {"v": n}, "progress": {...},
  // "idle_tp_accepted": n or null}, each table in the order its keys were first set.
  std::string to_json() const;

 private:
  template <class Key>
  struct Table {
    std::vector<Key> order;
    std::map<Key, i64> values;

    void set(const Key& key, i64 value);
  };

  void load_locked();

  std::optional<Path> file_;
  mutable std::mutex mutex_;
  bool loaded_ = false;
  std::atomic<bool> unreadable_ = false;  // what is learned now lives in memory alone
  Table<ParentPairKey> pairs_;
  Table<i64> accounts_;
  Table<ParentPairKey> progress_;
  std::optional<i64> idle_tp_accepted_;
};

}  // namespace velmor::game
