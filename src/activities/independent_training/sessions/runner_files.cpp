/*
 * Turns an `Error` from reading or writing a small JSON document into a result flag or a debug
 * line, so callers need no handler of their own for it.
 */
#include "activities/independent_training/sessions/runner_files.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/log/log.h"

namespace velmor::activities {

namespace {
constexpr Logger kLog("independent");
}

ItFileRead it_runner_file_read(const Path& path) {
  if (!path_exists(path)) return {};
  try {
    auto parsed = strict_json_parse(read_text_file(path, Bom::Strip));
    if (parsed) return {std::move(*parsed), false};
  } catch (const Error&) {
  }
  // Reached both when the parser returns nothing and when reading throws an `Error`.
  return {std::nullopt, true};
}

void it_runner_file_write(const Path& path, const DynValue& document, std::string_view what) {
  try {
    write_text_file(path, json_dumps(document, kJsonSpaced), LineEnds::CrLf);
  } catch (const Error& error) {
    kLog.debug("{} {} not written: {}", what, path.string(), error.what());
  }
}

}  // namespace velmor::activities
