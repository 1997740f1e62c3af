/*
 * Leads from a description of where master.mdb lies to the folder build, and reads back the stored
 * record of a build. The status object that comes in as the description also goes out as the
 * summary, so its other members travel along beside "success" and "detail".
 */
#include "data/generate/generation.h"

#include "core/value/value.h"
#include "data/files/data_files.h"
#include "data/mdb/sqlite_file.h"

namespace velmor::data {
namespace {

// Lets a field be stored as a number or as text: 105 and "105" both come out as "105".
std::string map_text_field(const DynValue& object, std::string_view key) {
  const DynValue& value = object[key];
  return value.is_number() ? py_str(value) : value.text();
}

}  // namespace

DataBuildResult master_data_generate(const Path& base, DynObject status) {
  // A copy, because status is moved into the build below.
  const std::string path = status["master_mdb_path"].text();
  if (status["exists"].truthy()) {
    const MasterTables master = master_tables_read(SqliteFile::open(path));
    return data_folder_build(base, master, std::move(status));
  }
  // Tells a file that cannot be accessed from one that is absent. The message is composed before
  // status is changed, since this pointer leads into it.
  const std::string* access_error = status["access_error"].as_string();
  const std::string detail =
      access_error ? fmt::format("master.mdb could not be accessed at {}: {}", path, *access_error)
                   : "master.mdb not found at " + path;
  status.set("success", false);
  status.set("detail", detail);
  return {.status = std::move(status)};
}

std::string generation_failure_text(const DataBuildResult& result) {
  const std::string* detail = result.status["detail"].as_string();
  // The fixed text stands in when "detail" is absent or is not a string.
  return detail ? *detail : "master_data generation failed";
}

std::optional<GenerationStatus> generation_status_read(const Path& base) {
  const auto stored = data_json_file_read(data_file_path(base, file::kGenerationStatus));
  if (!stored) return std::nullopt;
  return GenerationStatus{.res_ver = map_text_field(*stored, "res_ver"),
                          .mdb_modified = map_text_field(*stored, "mdb_modified"),
                          .built_at = map_text_field(*stored, "built_at")};
}

}  // namespace velmor::data
