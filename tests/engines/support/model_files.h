// Small model packs and tuned model files of our own, for the tests of the models page.
#pragma once

#include <memory>
#include <string>

#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "engines/hooks/engine_runtime.h"

namespace velmor::engines {

// A pack of two arrays whose values start at `seed`.
std::string small_pack(float seed);

// A Grand Live manifest of the given id; its sha256 is filled in by the file makers.
DynObject manifest_of(std::string_view id, i64 created = 100);

// "VELMORMODEL1\n", the manifest with its content hash as the last member, and the payload.
std::string version_one_file(DynObject manifest, std::string_view payload);

// A runtime whose built-in model of every scenario is `builtin`, or none when it is empty.
std::shared_ptr<EngineRuntime> runtime_with_builtin(std::string builtin);

}  // namespace velmor::engines
