#include "services/diagnostics/diagnostics_bundle.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/archive/compression.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "services/diagnostics/diag_files.h"

namespace velmor::services {
namespace {

// The names of the record and the masked settings inside the archive.
constexpr std::string_view kRecordEntry = "details.json";
constexpr std::string_view kSettingsEntry = "settings_safe.json";

constexpr size_t kSnapshotTailLines = 300;
constexpr size_t kTraceTailLines = 300;
constexpr size_t kDebugLogTailLines = 400;
constexpr size_t kBotLogsKept = 3;

std::string joined_tail(const Path& path, size_t count) {
  return join(file_tail_lines(path, count), "\n");
}

AnonymiseOptions options_of(const DiagBundleSources& sources) {
  std::set<std::string> ids;
  for (const std::string& id : sources.viewer_ids) {
    const std::string_view stripped = py_strip(id);
    if (!stripped.empty()) ids.emplace(stripped);
  }
  if (sources.settings_value && sources.settings_value->is_object()) {
    viewer_ids_collect(*sources.settings_value, ids);
  }
  AnonymiseOptions options{.viewer_ids = {ids.begin(), ids.end()}, .home_dir = sources.home_dir};
  for (const std::string& login : sources.steam_logins) {
    const std::string_view stripped = py_strip(login);
    if (!stripped.empty()) options.steam_logins.emplace_back(stripped);
  }
  return options;
}

void add_newest_tail(ExportList& list, const Path& root, std::string_view folder, size_t count,
                     const AnonymiseOptions& options) {
  const auto newest = newest_file(list_files_with_suffix(root / folder, ".jsonl"));
  if (!newest) return;
  export_add_text(list, fmt::format("{}/{}.tail.txt", folder, file_name_text(*newest)),
                  joined_tail(*newest, count), options);
}

void add_bot_logs(ExportList& list, const Path& root, const AnonymiseOptions& options) {
  struct Dated {
    Path path;
    double modified;
  };
  std::vector<Dated> logs;
  for (Path& path : list_files_with_suffix(root / data::file::kBotLogsFolder, ".json")) {
    const double modified = modified_seconds(path);
    logs.push_back({std::move(path), modified});
  }
  std::stable_sort(logs.begin(), logs.end(),
                   [](const Dated& a, const Dated& b) { return a.modified > b.modified; });
  for (size_t index = 0; index < std::min(logs.size(), kBotLogsKept); ++index) {
    export_add_file(
        list, fmt::format("{}/{}", data::file::kBotLogsFolder, file_name_text(logs[index].path)),
        logs[index].path, options);
  }
}

bool is_plain_file(const Path& path) {
  try {
    const auto info = platform::link_info(path);
    return info && info->kind == platform::FileKind::File;
  } catch (const Error&) {
    return false;
  }
}

// ---- The archive

constexpr u16 kDosDate = 0x0021;  // 1980-01-01
constexpr u16 kDosTime = 0x0000;
constexpr u32 kRegularFileMode = 0x81A40000;
constexpr u16 kMadeByUnix = (3 << 8) | 20;
constexpr u16 kNeeded = 20;
constexpr u16 kDeflated = 8;
constexpr u16 kUtf8Name = 1 << 11;

u32 crc32_of(std::string_view bytes) {
  static const std::array<u32, 256> table = [] {
    std::array<u32, 256> rows{};
    for (u32 index = 0; index < 256; ++index) {
      u32 value = index;
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? 0xEDB88320 ^ (value >> 1) : value >> 1;
      rows[index] = value;
    }
    return rows;
  }();
  u32 crc = 0xFFFFFFFF;
  for (const char byte : bytes) crc = table[(crc ^ static_cast<u8>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFF;
}

void put16(std::string& out, u32 value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, u32 value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

u16 name_flags(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<u8>(c) > 127; })
             ? kUtf8Name
             : 0;
}

}  // namespace

std::string zip_archive_ordered(const ExportList& entries) {
  std::string archive;
  std::string directory;
  for (const ExportEntry& entry : entries) {
    const std::string packed = raw_deflate(entry.text, 6);
    const u32 crc = crc32_of(entry.text);
    const auto offset = static_cast<u32>(archive.size());
    const u16 flags = name_flags(entry.name);

    put32(archive, 0x04034B50);
    for (u32 field : {u32{kNeeded}, u32{flags}, u32{kDeflated}, u32{kDosTime}, u32{kDosDate}}) {
      put16(archive, field);
    }
    put32(archive, crc);
    put32(archive, static_cast<u32>(packed.size()));
    put32(archive, static_cast<u32>(entry.text.size()));
    put16(archive, static_cast<u32>(entry.name.size()));
    put16(archive, 0);
    archive += entry.name;
    archive += packed;

    put32(directory, 0x02014B50);
    for (u32 field : {u32{kMadeByUnix}, u32{kNeeded}, u32{flags}, u32{kDeflated}, u32{kDosTime},
                      u32{kDosDate}}) {
      put16(directory, field);
    }
    put32(directory, crc);
    put32(directory, static_cast<u32>(packed.size()));
    put32(directory, static_cast<u32>(entry.text.size()));
    put16(directory, static_cast<u32>(entry.name.size()));
    for (int empty = 0; empty < 4; ++empty) put16(directory, 0);  // extra, comment, disk, internal
    put32(directory, kRegularFileMode);
    put32(directory, offset);
    directory += entry.name;
  }
  const auto directory_offset = static_cast<u32>(archive.size());
  archive += directory;
  put32(archive, 0x06054B50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<u32>(entries.size()));
  put16(archive, static_cast<u32>(entries.size()));
  put32(archive, static_cast<u32>(directory.size()));
  put32(archive, directory_offset);
  put16(archive, 0);
  return archive;
}

ExportList diag_bundle_entries(const Path& root, const DiagnosticsInventory& inventory,
                               const DiagBundleSources& sources) {
  const DynValue record = diagnostics_record_build(root, inventory, sources.extra);
  const AnonymiseOptions options = options_of(sources);

  ExportList list;
  export_add_text(list, std::string(kRecordEntry), json_dumps_indent(record, 2, false), options);
  export_add_text(list, "summary.txt", diag_inventory(record, sources.home_dir), options);
  if (sources.settings_value && sources.settings_value->is_object()) {
    export_add_text(list, std::string(kSettingsEntry),
                    json_dumps_indent(json_secrets_mask(*sources.settings_value), 2, false),
                    options);
  }
  export_add_file(list, std::string(data::file::kRunHistory), root / data::file::kRunHistory,
                  options);
  add_newest_tail(list, root, data::file::kStateSnapshotsFolder, kSnapshotTailLines, options);
  add_newest_tail(list, root, data::file::kDecisionTracesFolder, kTraceTailLines, options);
  add_bot_logs(list, root, options);
  const Path debug_log = sources.debug_log.value_or(root / "logs" / "velmor.log");
  if (is_plain_file(debug_log)) {
    export_add_text(list, "logs/velmor.log.tail.txt", joined_tail(debug_log, kDebugLogTailLines),
                    options);
  }
  return list;
}

Path diag_bundle_zip(const Path& bundle_path, const Path& root,
                     const DiagnosticsInventory& inventory, const DiagBundleSources& sources) {
  if (bundle_path.has_parent_path()) platform::create_folders(bundle_path.parent_path());
  const std::string archive = zip_archive_ordered(diag_bundle_entries(root, inventory, sources));
  platform::File file(bundle_path, platform::File::Mode::Replace);
  file.write_all(archive);
  return bundle_path;
}

}  // namespace velmor::services
