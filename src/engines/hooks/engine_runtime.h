// What the learned engines share within one process: the built-in model source with its cache,
// the decision source that the dashboard shows, the engine data, GM-24's loader and the built-in
// Grand Masters items. The application owns one; every engine hooks object holds a share.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/engine_data/engine_data.h"
#include "engines/grand_masters/gm24.h"
#include "engines/pack/refpack.h"

namespace velmor::engines {

// The sealed Grand Masters items of the build: the built-in model and the model package. Empty
// items open to nothing.
struct EmbeddedModels {
  std::string_view model;
  std::string_view package;
};

// The labels that the two items are sealed under.
std::string builtin_model_label();
std::string builtin_package_label();

class EngineRuntime {
 public:
  using BuiltinModelSource = std::function<Outcome<std::string>(std::string_view key)>;

  struct Parts {
    Clock& clock;
    std::optional<EngineDataItem> engine_data;
    Path engine_data_root;
    EmbeddedModels models;
    std::shared_ptr<Gm24Loader> gm24_loader;
  };

  explicit EngineRuntime(Parts parts);

  Clock& clock() const { return clock_; }

  // Replacing the source empties the cache.
  void builtin_model_source_set(BuiltinModelSource source);
  std::optional<BuiltinModelSource> builtin_model_source() const;
  std::shared_ptr<const std::string> builtin_model_cached(std::string_view key) const;
  void builtin_model_cache_store(std::string_view key, std::shared_ptr<const std::string> bytes);

  // Which engine plays now: {"kind": "model" | "learned" | "rule", "label": ...}, or null.
  void decision_source_set(DynValue value);
  // Kept while GM-24 has announced itself ("kind" "model").
  void decision_source_note(DynValue value);
  DynValue decision_source() const;
  // GM-24 cannot play: a record that names it names the classic learned engine instead.
  void decision_source_fall_back();

  // GM-24 could not be used since it last loaded.
  bool gm24_failed() const { return gm24_failed_.load(); }
  void gm24_failed_set(bool failed) { gm24_failed_.store(failed); }
  Gm24Loader& gm24_loader() { return *gm24_loader_; }

  // Nothing when the build carries no engine data.
  EngineData* engine_data() { return engine_data_ ? &*engine_data_ : nullptr; }
  // Serves the engine data's model packs to refpack_file_read.
  PackReadHook pack_read_hook();

  // Serialises the read-change-write cycles of engines.json within the process.
  std::mutex& engines_file_lock() { return engines_file_lock_; }
  // Counts the model files written so far, so that no two writes seal under one nonce.
  u64 model_nonce_next() { return model_nonces_.fetch_add(1); }

  // Opened once; a failed opening gives zero bytes.
  const std::string& builtin_gm_model();
  const std::string& builtin_gm_package();

 private:
  Clock& clock_;
  std::optional<EngineData> engine_data_;
  EmbeddedModels models_;
  std::shared_ptr<Gm24Loader> gm24_loader_;

  mutable std::shared_mutex source_lock_;
  std::optional<BuiltinModelSource> source_;
  Guarded<std::map<std::string, std::shared_ptr<const std::string>, std::less<>>> builtin_cache_;
  Guarded<DynValue> decision_source_;
  std::atomic<bool> gm24_failed_ = false;
  std::mutex engines_file_lock_;
  std::atomic<u64> model_nonces_ = 0;

  std::once_flag model_once_;
  std::string model_;
  std::once_flag package_once_;
  std::string package_;
};

}  // namespace velmor::engines
