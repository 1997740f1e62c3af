// The first code of the program and the last.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::app {

struct CommandLine {
  std::string profile_name = "default";
  // The settings file, when the first argument names one.
  std::optional<Path> profile_path;
};

CommandLine command_line_read(const std::vector<std::string>& args);

// Answers the exit code.
int program_run(const std::vector<std::string>& args, std::string_view payload_blob,
                std::string_view engine_data_blob);

}  // namespace velmor::app
