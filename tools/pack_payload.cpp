// Packs files into the payload blob.
//
// usage: velmor-pack OUTPUT NAME=SOURCE...     where a SOURCE is a file or a folder

#include <span>

#include "app/payload/payload.h"
#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/log/log.h"

namespace {

using namespace velmor;

void add_source(const Path& name, const Path& source, ZipEntries& files) {
  if (is_file(source)) files[name.generic_string()] = read_file_bytes(source);
  for (const Path& file : files_below(source)) {
    files[(name / file.lexically_relative(source)).generic_string()] = read_file_bytes(file);
  }
}

}  // namespace

int main(int count, char** arguments) try {
  if (count < 3) throw value_error("usage: velmor-pack OUTPUT NAME=SOURCE...");
  ZipEntries files;
  for (const std::string_view pair : std::span(arguments + 2, arguments + count)) {
    const size_t equals = pair.find('=');
    add_source(pair.substr(0, equals), pair.substr(equals + 1), files);
  }
  write_file_atomic(arguments[1], app::payload_pack(files));
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
