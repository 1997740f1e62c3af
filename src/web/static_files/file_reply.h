// Answers a request with a file, with its validators and any byte ranges that were asked for.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "web/http/request.h"

namespace velmor::web {

struct FileReplyOptions {
  // Guessed from the name when it is not given.
  std::optional<std::string> content_type;
  // Offers the file as a download under this name.
  std::optional<std::string> download_name;
  // These win over the reply's own.
  Headers headers;
};

// The caller has made sure that the path lies where it may. A file that cannot be read gives 500.
Reply serve_file_ranged(const Path& path, const Request& request, FileReplyOptions options = {});

}  // namespace velmor::web
