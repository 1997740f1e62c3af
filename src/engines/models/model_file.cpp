/*
 * Moves tuned models between disk and memory, leaving the byte layout to model_bytes_read and
 * model_bytes_write. Reading passes the parser a callback, so the built-in model is fetched only
 * for a file that needs it. Writing folds the payload against the built-in model, seals it under a
 * new nonce, and brings the bytes into place through a temporary file beside the target.
 */
#include "engines/models/model_file.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/models/builtin_models.h"
#include "engines/models/model_names.h"
#include "engines/seal/model_seal.h"
#include "platform/system.h"

namespace velmor::engines {
namespace {

std::string file_name_of(const Path& path) { return utf8_lossy(path.filename().string()); }

void put_u64(std::string& out, u64 number) {
  for (int at = 0; at < 8; ++at) out += static_cast<char>((number >> (8 * at)) & 0xFF);
}

// The time in nanoseconds, the process, the count of writes so far and a stack address: never the
// same twice in one process, nor likely in two.
std::string nonce_make(EngineRuntime& runtime) {
  std::string seed;
  const double now = SystemClock().now();
  // The clock's seconds become steps of 100 ns and then nanoseconds: 1.5 gives 15,000,000 steps
  // and 1,500,000,000 ns. A time of zero or less counts as 0 and leaves the other parts of the
  // seed to tell nonces apart.
  const unsigned __int128 nanoseconds =
      now > 0 ? static_cast<unsigned __int128>(now * 1e7) * 100 : 0;
  put_u64(seed, static_cast<u64>(nanoseconds));
  put_u64(seed, static_cast<u64>(nanoseconds >> 64));
  const u32 process = static_cast<u32>(platform::process_id());
  for (int at = 0; at < 4; ++at) seed += static_cast<char>((process >> (8 * at)) & 0xFF);
  // The counter separates two writes that fall on the same clock reading.
  put_u64(seed, runtime.model_nonce_next());
  const char marker = 0;
  put_u64(seed, static_cast<u64>(reinterpret_cast<uintptr_t>(&marker)));
  return sha256(seed).substr(0, kSealNonceSize);
}

// Turns m.velmormodel into m.velmormodel.tmp in the same folder. As the name then ends in tmp,
// models_list passes over a leftover one.
Path temporary_of(const Path& path) {
  Path temporary = path;
  return temporary.replace_extension(fmt::format(".{}.tmp", kModelExtension));
}

}  // namespace

Outcome<LoadedModel> model_file_read(EngineRuntime& runtime, const Path& path) {
  std::string bytes;
  try {
    bytes = read_file_bytes(path);
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", path.string(), error.message())};
  }
  auto model = model_bytes_read(
      bytes, [&](std::string_view scenario) { return builtin_model_lookup(runtime, scenario); });
  if (!model) return Failure{fmt::format("{}: {}", file_name_of(path), model.error())};
  model->source = path;
  return model;
}

Outcome<Done> model_file_write(EngineRuntime& runtime, const Path& path, const LoadedModel& model) {
  const Path folder = path.parent_path();
  try {
    if (!folder.empty()) platform::create_folders(folder);
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", folder.string(), error.message())};
  }
  const Path temporary = temporary_of(path);
  // A manifest that was read is kept byte for byte: its content hash may cover its own layout.
  const std::string manifest = model.manifest_text.empty()
                                   ? manifest_compact_text(manifest_to_json(model.manifest))
                                   : model.manifest_text;
  const auto builtin = builtin_model_lookup(runtime, model.manifest.scenario);
  if (!builtin) return builtin.failure();
  // payload_of_v2 makes the same call on the opened bytes, so reading needs exactly these built-in
  // bytes; their hash goes into the file to check that.
  const auto folded = tune_check(model.payload, **builtin);
  if (!folded) return folded.failure();
  const std::string base_hash = sha256(**builtin);
  const auto bytes = model_bytes_write(manifest, nonce_make(runtime), base_hash, *folded);
  if (!bytes) return bytes.failure();
  // A write that fails leaves the file as it was, and no temporary beside it.
  try {
    write_flushed(temporary, *bytes);
  } catch (const OsError& error) {
    attempt([&] { return platform::remove_file(temporary); });
    return Failure{fmt::format("{}: {}", temporary.string(), error.message())};
  }
  try {
    // The target is touched only here, once the temporary has been written in full.
    replace_flushed(temporary, path);
  } catch (const OsError& error) {
    attempt([&] { return platform::remove_file(temporary); });
    return Failure{fmt::format("{}: {}", path.string(), error.message())};
  }
  return Done{};
}

}  // namespace velmor::engines
