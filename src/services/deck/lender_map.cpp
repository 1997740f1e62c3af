/*
 * Loads and saves the lender file of a folder. A change reads with lender_map_read_for_update and
 * then calls lender_map_save.
 */
#include "services/deck/lender_map.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "data/files/data_files.h"

namespace velmor::services {

Path lender_map_path(const Path& folder) { return folder / "lenders.json"; }

DynValue lender_map_read(const Path& folder) {
  return data::json_object_file_read(lender_map_path(folder)).object;
}

DynValue lender_map_read_for_update(const Path& folder) {
  try {
    // The bytes are dropped: this read only brings out the OsError that lender_map_read would turn
    // into an empty map. A file not found passes, so a first save can start from nothing.
    read_file_bytes(lender_map_path(folder));
  } catch (const OsError& error) {
    if (!error.not_found()) throw;
  }
  return lender_map_read(folder);
}

void lender_map_save(const Path& folder, const DynValue& map) {
  const Path path = lender_map_path(folder);
  if (!path.parent_path().empty()) platform::create_folders(path.parent_path());
  const std::string text =
      json_dumps(map, {.indent = 2, .key_separator = ": ", .ensure_ascii = true});
  write_text_file(path, text, LineEnds::CrLf);
}

}  // namespace velmor::services
