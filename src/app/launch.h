// What the entry hands to the start-up.
#pragma once

#include "app/entry.h"
#include "app/payload/payload_folder.h"
#include "core/log/log_dispatcher.h"
#include "core/sync/stop_signal.h"

namespace velmor::app {

// The environment variables that change a launch.
inline constexpr std::string_view kLogLevelVariable = "VELMOR_LOG_LEVEL";
inline constexpr std::string_view kNoBrowserVariable = "VELMOR_NO_BROWSER";
inline constexpr std::string_view kPortVariable = "VELMOR_PORT";
// Heeded only when the game that service.json names is on this machine.
inline constexpr std::string_view kClockRateVariable = "VELMOR_CLOCK_RATE";
// "<real> <game>": where the sped-up time stands against the machine's (see ClockAnchor).
inline constexpr std::string_view kClockAnchorVariable = "VELMOR_CLOCK_ANCHOR";

struct Launch {
  CommandLine command_line;
  Path program_file;
  LogDispatcher& log;
  // The machine's own time, for the console and the desktop; the application has a clock of its
  // own.
  Clock& wall_clock;
  // The sealed engine data, unpacked when a learned engine first needs it.
  std::string_view engine_data;
  BuiltinModelBlobs model_blobs;
  PayloadDescriptor payload;
  UnpackedPayload unpacked;
  // Raised by Ctrl+C, and by a restart once the new copy runs.
  StopSignal stop;
  // What the program was started with after its own path, for a restart.
  std::vector<std::string> arguments = {};

  Path program_folder() const { return program_file.parent_path(); }
};

}  // namespace velmor::app
