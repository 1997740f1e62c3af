// The files that the dashboard page is made of, and how a change in them is noticed.
#pragma once

#include <string>
#include <vector>

#include "web/static_files/public_folder.h"

namespace velmor::web {

// With its line ends folded to LF. A file that cannot be read is empty; one that is not UTF-8
// throws.
std::string ui2_read_text(const Path& path);

// Eight digits that change with the file's content; "0" when it cannot be read.
std::string asset_version(const Path& path);

// The files from which the page is composed; and those together with the scripts and styles that it
// only links.
std::vector<Path> ui2_page_inputs(const PublicFolder& files);
std::vector<Path> ui2_build_inputs(const PublicFolder& files);

// Time and size are 0 for a missing file.
struct SourceStamp {
  Path path;
  i64 modified_ns = 0;
  u64 size = 0;

  bool operator==(const SourceStamp&) const = default;
};
std::vector<SourceStamp> stamps_of(const std::vector<Path>& paths);

// Ten digits that change whenever a file of the dashboard does, so that an open page can reload.
std::string ui2_build_stamp(const PublicFolder& files);

}  // namespace velmor::web
