// The design's style sheet, rewritten so that its rules apply only inside an element of class
// "dvx" and cannot disturb the rest of the page.
#pragma once

#include <string>
#include <string_view>

namespace velmor::web {

std::string build_ui2_css(std::string_view source);

}  // namespace velmor::web
