// The weekly run schedule as schedule_config.json holds it: its keys, defaults and the
// normalisation that every reader and writer applies, and the guarded read of the schedule's
// JSON files.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/value/dyn_value.h"

namespace velmor::schedule {

// Monday first, the order of the "days" object.
inline constexpr std::array<std::string_view, 7> kWeekdayKeys{"mon", "tue", "wed", "thu",
                                                              "fri", "sat", "sun"};

// The normalised document: every key in its place, each unusable member at its own default.
DynValue load_schedule_config(const DynValue& raw);
// The document of a fresh profile, in its own key order and with windows without "preset".
DynValue schedule_config_to_json();
// "HH:MM" of a clock time such as 9:5 or 7; nothing when the value is no clock time.
std::optional<std::string> schedule_time_normalise(const DynValue& value);
std::optional<DynValue> schedule_window_normalise(const DynValue& item);

// A file that is absent, or damaged while nobody asked to hear of it, reads as nothing; damage
// reported is the text "<file> is corrupt - left untouched" and its like.
struct FileReadError {
  std::string text;
};
using JsonFileRead = std::variant<std::monostate, DynValue, FileReadError>;
using SleepFor = std::function<void(double seconds)>;
JsonFileRead schedule_json_file_read(const std::filesystem::path& path, bool report,
                                     const SleepFor& sleep);

// Indented by two, non-ASCII escaped, through a temporary file; throws the I/O error.
void schedule_file_write(const std::filesystem::path& path, const DynValue& value);

}  // namespace velmor::schedule
