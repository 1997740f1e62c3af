/*
 * Reads the files behind the dashboard page and condenses their state into short marks that show a
 * change. Two lists name the inputs: the page's own, and a wider one built on it for the build
 * stamp. stamps_of turns such a list into times and sizes, from which the build stamp is hashed
 * without reading the files' content. A file that cannot be read yields a fallback value here, not
 * an error.
 */
#include "web/pages/page_files.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/ranges.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::web {
namespace {

constexpr size_t kVersionDigits = 8;
constexpr size_t kBuildStampDigits = 10;

std::string sha1_digits(std::string_view bytes, size_t count) {
  return hex_encode(sha1(bytes)).substr(0, count);
}

}  // namespace

std::string ui2_read_text(const Path& path) {
  // A failed read becomes empty text, which passes the check below, so a caller that must tell a
  // missing file from an empty one has to test for it itself.
  std::string bytes = attempt([&] { return read_file_bytes(path); }).value_or("");
  if (const auto fault = utf8_first_fault(bytes)) {
    throw Error("UnicodeDecodeError",
                fmt::format("'utf-8' codec can't decode byte at position {}", fault->offset));
  }
  return fold_line_ends(std::move(bytes));
}

std::string asset_version(const Path& path) {
  return attempt([&] { return sha1_digits(read_file_bytes(path), kVersionDigits); }).value_or("0");
}

std::vector<Path> ui2_page_inputs(const PublicFolder& files) {
  std::vector<Path> inputs{files / "newui.html", files / kDovrelFolder / "dovrel.css",
                           files / kDovrelFolder / "parent_filter.js"};
  for (Path& file : files_below(files / kUi2Folder)) inputs.push_back(std::move(file));
  return inputs;
}

std::vector<Path> ui2_build_inputs(const PublicFolder& files) {
  std::vector<Path> inputs = ui2_page_inputs(files);
  inputs.insert(inputs.end(), {files / "app.js", files / "ui.js"});
  for (Path& file : files_in(files / kDesignFolder)) {
    if (is_one_of(file.extension(), ".css", ".js")) inputs.push_back(std::move(file));
  }
  return inputs;
}

std::vector<SourceStamp> stamps_of(const std::vector<Path>& paths) {
  std::vector<SourceStamp> stamps;
  for (const Path& path : paths) {
    // A missing file and a failed lookup both end as time 0 and size 0; negative times are raised
    // to 0 as well.
    const auto info = attempt([&] { return platform::file_info(path); })
                          .value_or(std::nullopt)
                          .value_or(platform::FileInfo{});
    stamps.push_back({path, std::max<i64>(info.modified_ns, 0), info.size});
  }
  return stamps;
}

std::string ui2_build_stamp(const PublicFolder& files) {
  std::vector<std::string> elements;
  for (const auto& [path, modified_ns, size] : stamps_of(ui2_build_inputs(files))) {
    // Only the last part of the path goes in, so the stamp does not depend on where the program
    // folder lies.
    const std::string name = utf8_lossy(path.filename().string());
    elements.push_back(fmt::format("({}, {}, {})", py_str_repr(name), modified_ns, size));
  }
  return sha1_digits(fmt::format("({})", join(elements, ", ")), kBuildStampDigits);
}

}  // namespace velmor::web
