/*
 * Holds the state that the learned engines share and guards its changing parts separately, so that
 * work on one does not block another. Model bytes are cached by key until the source is replaced.
 * The decision source can be set outright, noted unless a model has announced itself, or moved
 * back when GM-24 fails to load. The sealed items are opened at first use.
 */
#include "engines/hooks/engine_runtime.h"

#include "engines/seal/model_seal.h"

namespace velmor::engines {
namespace {

std::string open_or_nothing(std::string_view item, const std::string& label) {
  auto opened = embedded_unlock(item, label);
  return opened ? std::move(*opened) : std::string();
}

}  // namespace

// Put together at run time.
std::string builtin_model_label() { return std::string("gm-builtin") + "/model-v1"; }
std::string builtin_package_label() { return std::string("gm-builtin") + "/package-v01"; }

EngineRuntime::EngineRuntime(Parts parts)
    : clock_(parts.clock), models_(parts.models), gm24_loader_(std::move(parts.gm24_loader)) {
  if (parts.engine_data)
    engine_data_.emplace(std::move(*parts.engine_data), parts.engine_data_root);
  if (!gm24_loader_) {
    // The loader gets a function instead of the bytes, so the package stays sealed until the
    // loader asks for it.
    gm24_loader_ =
        gm24_loader_builtin([this]() -> std::string_view { return builtin_gm_package(); });
  }
}

void EngineRuntime::builtin_model_source_set(BuiltinModelSource source) {
  {
    const std::unique_lock lock(source_lock_);
    source_ = std::move(source);
  }
  // Cleared after the swap: clearing first would let a thread refill the cache from the old source
  // in between.
  builtin_cache_.lock()->clear();
}

std::optional<EngineRuntime::BuiltinModelSource> EngineRuntime::builtin_model_source() const {
  const std::shared_lock lock(source_lock_);
  return source_;
}

std::shared_ptr<const std::string> EngineRuntime::builtin_model_cached(std::string_view key) const {
  const auto cache = builtin_cache_.lock();
  const auto found = cache->find(key);
  return found == cache->end() ? nullptr : found->second;
}

void EngineRuntime::builtin_model_cache_store(std::string_view key,
                                              std::shared_ptr<const std::string> bytes) {
  builtin_cache_.lock()->insert_or_assign(std::string(key), std::move(bytes));
}

void EngineRuntime::decision_source_set(DynValue value) {
  decision_source_.store(std::move(value));
}

void EngineRuntime::decision_source_note(DynValue value) {
  auto source = decision_source_.lock();
  if (source->is_object() && (*source)["kind"].text() == "model") return;
  *source = std::move(value);
}

DynValue EngineRuntime::decision_source() const { return decision_source_.copy(); }

// Reading and replacing happen under one lock. "Learned: GM-24" becomes "Learned: Classic"; a
// "rule" or "model" entry stays as it is.
void EngineRuntime::decision_source_fall_back() {
  auto source = decision_source_.lock();
  const DynValue& label = (*source)["label"];
  if ((*source)["kind"] == "learned" && (label == "Learned: GM-24" || label == "Learned: GM-22"))
    *source = DynObject{{"kind", "learned"}, {"label", "Learned: Classic"}};
}

PackReadHook EngineRuntime::pack_read_hook() {
  if (!engine_data_) return {};
  // The hook keeps a plain pointer to this runtime and must not outlive it.
  return [this](const Path& path) { return engine_data_->engine_pack_read(path); };
}

const std::string& EngineRuntime::builtin_gm_model() {
  // The string does not change after this call, so the returned reference can be read without a
  // lock.
  std::call_once(model_once_,
                 [&] { model_ = open_or_nothing(models_.model, builtin_model_label()); });
  return model_;
}

const std::string& EngineRuntime::builtin_gm_package() {
  std::call_once(package_once_,
                 [&] { package_ = open_or_nothing(models_.package, builtin_package_label()); });
  return package_;
}

}  // namespace velmor::engines
