// The content type under which a file is served.
#pragma once

#include <string>
#include <string_view>

namespace velmor::web {

// By the extension of a file's name or path, looking past one compression suffix.
std::string_view content_type_of(std::string_view file_name);

// A text type that names no character set is declared UTF-8.
std::string with_charset(std::string_view content_type);

}  // namespace velmor::web
