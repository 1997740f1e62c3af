// Packs the engine data: the files of a folder as one ZIP, sealed as the program carries it.
//
// usage: velmor-pack-engine-data OUTPUT FOLDER

#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/files/folder_walk.h"
#include "core/log/log.h"
#include "engines/engine_data/engine_data.h"

namespace {

using namespace velmor;

// A folder entry for every folder, so that an empty one is unpacked too.
void add_folder(const Path& root, const Path& folder, ZipEntries& entries) {
  for (const Path& entry : platform::list_folder(folder)) {
    const std::string name = entry.lexically_relative(root).generic_string();
    if (is_folder(entry)) {
      entries[name + "/"] = "";
      add_folder(root, entry, entries);
    } else {
      entries[name] = read_file_bytes(entry);
    }
  }
}

}  // namespace

int main(int count, char** arguments) try {
  if (count != 3) throw value_error("usage: velmor-pack-engine-data OUTPUT FOLDER");
  ZipEntries entries;
  add_folder(arguments[2], arguments[2], entries);
  write_file_atomic(arguments[1], engines::engine_data_pack(zip_write(entries)));
} catch (const Error& error) {
  log_error_line(error.message());
  return 1;
}
