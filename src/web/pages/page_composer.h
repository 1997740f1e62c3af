// The dashboard page is composed from the design page, newui.html, and the partials, styles and
// scripts of the ui2 folder. Each link carries its file's version, so a browser never mixes builds.
#pragma once

#include <string>
#include <vector>

#include "web/static_files/public_folder.h"

namespace velmor::web {

struct ComposedPage {
  // Empty when the design page is missing.
  std::string html;
  // The pieces that were missing, or for which the design page had no place.
  std::vector<std::string> skipped;
};

// Throws when one of the files is not UTF-8.
ComposedPage compose_ui2_page(const PublicFolder& files);

}  // namespace velmor::web
