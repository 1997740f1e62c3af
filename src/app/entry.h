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

// The sealed Grand Masters models that the build links in: the first-generation model and
// GM-24's package. An empty item opens to nothing.
struct BuiltinModelBlobs {
  std::string_view model;
  std::string_view package;
};

// Answers the exit code.
int program_run(const std::vector<std::string>& args, std::string_view payload_blob,
                std::string_view engine_data_blob, BuiltinModelBlobs model_blobs = {});

}  // namespace velmor::app
