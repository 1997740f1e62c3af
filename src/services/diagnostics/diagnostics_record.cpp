#include "services/diagnostics/diagnostics_record.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "data/files/file_names.h"
#include "services/diagnostics/diag_files.h"
#include "services/diagnostics/export_redaction.h"

namespace velmor::services {
namespace {

constexpr size_t kSnapshotWindow = 200;

DynValue finite_or_null(double number) {
  return std::isfinite(number) ? DynValue(number) : DynValue();
}

std::optional<platform::FileInfo> info_of(const Path& path) {
  try {
    return platform::file_info(path);
  } catch (const Error&) {
    return std::nullopt;
  }
}

DynValue run_history_record(const Path& root, double now) {
  const auto info = info_of(root / data::file::kRunHistory);
  if (!info || info->kind != platform::FileKind::File) return DynObject{{"exists", false}};
  const double modified = std::max(info->modified(), 0.0);
  const double age = now - modified;
  return DynObject{{"exists", true},
                   {"size_bytes", info->size},
                   {"mtime", modified},
                   {"age_seconds", finite_or_null(age > 0 ? age : 0.0)}};
}

i64 clamp_to_i64(i128 number) {
  return static_cast<i64>(
      std::clamp<i128>(number, std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max()));
}

i64 saturating_difference(i64 a, i64 b) {
  i64 out = 0;
  if (__builtin_sub_overflow(a, b, &out)) {
    return b < 0 ? std::numeric_limits<i64>::max() : std::numeric_limits<i64>::min();
  }
  return out;
}

DynObject window_summary(const std::vector<DetailValue>& rows) {
  if (rows.empty()) {
    DynObject zeros;
    for (const char* name : {"first_turn", "last_turn", "max_turn", "first_fans", "last_fans",
                             "fan_delta_in_window", "last_vital", "unique_turns_in_window"}) {
      zeros.set(name, 0);
    }
    return zeros;
  }
  std::set<i64> turns;
  i64 max_turn = std::numeric_limits<i64>::min();
  for (const DetailValue& row : rows) {
    const i64 turn = row_int_field(row, "turn");
    turns.insert(turn);
    max_turn = std::max(max_turn, turn);
  }
  const i64 first_fans = row_int_field(rows.front(), "fans");
  const i64 last_fans = row_int_field(rows.back(), "fans");
  const i64 delta = saturating_difference(last_fans, first_fans);
  return {{"first_turn", row_int_field(rows.front(), "turn")},
          {"last_turn", row_int_field(rows.back(), "turn")},
          {"max_turn", max_turn},
          {"first_fans", first_fans},
          {"last_fans", last_fans},
          {"fan_delta_in_window", std::max<i64>(delta, 0)},
          {"last_vital", row_int_field(rows.back(), "vital")},
          {"unique_turns_in_window", turns.size()}};
}

}  // namespace

void folder_count_files(const Path& folder, u64& files, u64& bytes) {
  std::vector<Path> entries;
  try {
    entries = platform::list_folder(folder);
  } catch (const Error&) {
    return;
  }
  for (const Path& entry : entries) {
    std::optional<platform::FileInfo> own;
    try {
      own = platform::link_info(entry);
    } catch (const Error&) {
      continue;
    }
    if (!own) continue;
    if (own->kind == platform::FileKind::Folder) {
      folder_count_files(entry, files, bytes);
      continue;
    }
    const auto target = info_of(entry);
    if (target && target->kind == platform::FileKind::File) {
      ++files;
      bytes += target->size;
    }
  }
}

DynValue folder_stats(const Path& folder) {
  u64 files = 0;
  u64 bytes = 0;
  const auto info = info_of(folder);
  const bool exists = info && info->kind == platform::FileKind::Folder;
  if (exists) folder_count_files(folder, files, bytes);
  return DynObject{{"exists", exists}, {"files", files}, {"bytes", bytes}};
}

i64 row_int_field(const DetailValue& row, std::string_view name) {
  const DetailValue* value = row.find(name);
  if (value == nullptr) return 0;
  using Kind = DetailValue::Kind;
  try {
    switch (value->kind) {
      case Kind::Bool: return value->flag ? 1 : 0;
      case Kind::Int: return value->integer;
      case Kind::NumberText: {
        std::string_view digits = value->text;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        if (!is_ascii_digits(digits) || digits.size() > 38) return 0;
        return clamp_to_i64(py_int_parse(value->text));
      }
      case Kind::Float:
        return value->number == 0.0 ? 0 : clamp_to_i64(py_int_from_float(value->number));
      case Kind::String: return clamp_to_i64(py_int_parse(value->text));
      default: return 0;
    }
  } catch (const Error&) {
    return 0;
  }
}

DynValue snapshot_window_summary(const Path& root) {
  const auto file =
      newest_file(list_files_with_suffix(root / data::file::kStateSnapshotsFolder, ".jsonl"));
  if (!file) return DynObject{{"exists", false}, {"rows", 0}, {"summary", DynObject{}}};
  const std::string path = utf8_lossy(file->string());
  std::string bytes;
  try {
    bytes = read_file_bytes(*file);
  } catch (const Error& error) {
    return DynObject{{"exists", true},
                     {"path", path},
                     {"error", error.message()},
                     {"rows", 0},
                     {"summary", DynObject{}}};
  }
  const std::string text = text_from_bytes_lossy(bytes);
  const auto lines = py_splitlines(text);
  std::vector<DetailValue> rows;
  for (size_t index = lines.size() > kSnapshotWindow ? lines.size() - kSnapshotWindow : 0;
       index < lines.size(); ++index) {
    if (json_too_deep(lines[index])) continue;
    try {
      DetailValue row = py_json_loads(lines[index]);
      if (row.kind == DetailValue::Kind::Object) rows.push_back(std::move(row));
    } catch (const Error&) {
    }
  }
  return DynObject{{"exists", true},
                   {"path", path},
                   {"mtime", modified_seconds(*file)},
                   {"rows", rows.size()},
                   {"summary", window_summary(rows)}};
}

DynValue diagnostics_record_build(const Path& root, const DiagnosticsInventory& inventory,
                                  const std::optional<DynValue>& extra) {
  return DynObject{
      {"generated_at", finite_or_null(inventory.generated_at)},
      {"generated_iso", inventory.generated_iso},
      {"runtime_root", utf8_lossy(root.string())},
      {"python", inventory.python},
      {"platform", inventory.platform},
      {"run_history", run_history_record(root, inventory.generated_at)},
      {"ai_datasets", inventory.ai_datasets},
      {"bot_logs", folder_stats(root / data::file::kBotLogsFolder)},
      {"logs", folder_stats(root / "logs")},
      {"decision_traces", folder_stats(root / data::file::kDecisionTracesFolder)},
      {"state_snapshots", folder_stats(root / data::file::kStateSnapshotsFolder)},
      {"snapshot", snapshot_window_summary(root)},
      {"extra", extra ? *extra : DynValue(DynObject{})},
  };
}

}  // namespace velmor::services
