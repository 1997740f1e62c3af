#include "accounts/imports/solvane_import.h"

#include <algorithm>

#include "accounts/imports/reroller_database.h"
#include "core/ranges.h"
#include "core/text/text.h"

namespace velmor::accounts {
namespace {

constexpr std::string_view kFolderVariables[] = {"SOLVANE_DATA_DIR", "REROLLER_DATA_DIR"};
constexpr std::string_view kSnapshotVariables[] = {
    "USERPROFILE",      "HOME",        "LOCALAPPDATA", "APPDATA",
    "PROGRAMDATA",      "PUBLIC",      "TEMP",         "TMP",
    "USERNAME",         "SYSTEMDRIVE", "ONEDRIVE",     "SOLVANE_DATA_DIR",
    "REROLLER_DATA_DIR"};

struct VariableReference {
  std::string_view name;
  size_t length = 0;  // With its marks.
};

VariableReference enclosed_reference(std::string_view text, size_t name_start, char closing) {
  const size_t end = text.find(closing, name_start);
  if (end == text.npos) return {};
  return {text.substr(name_start, end - name_start), end + 1};
}

// Its name is empty when the text does not begin with one.
VariableReference leading_reference(std::string_view text) {
  constexpr std::string_view kNameCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  if (text.starts_with("${")) return enclosed_reference(text, 2, '}');
  if (text.starts_with('%')) return enclosed_reference(text, 1, '%');
  if (!text.starts_with('$')) return {};
  const size_t end = std::min(text.find_first_not_of(kNameCharacters, 1), text.size());
  return {text.substr(1, end - 1), end};
}

std::optional<Path> data_folder_find(const game::EnvLookup& variable) {
  for (const auto name : kFolderVariables) {
    const std::string value = variable(name).value_or("");
    if (!str_trim(value).empty()) return path_vars_expand(str_trim(value), variable);
  }
  const auto profile = variable("USERPROFILE");
  if (!profile) return std::nullopt;
  return Path(*profile) / "AppData" / "LocalLow" / "Velmor" / "Solvane";
}

}  // namespace

std::optional<std::string> SolvaneDiscovery::env_snapshot_get(std::string_view name) const {
  for (const auto& [known, value] : env_snapshot) {
    if (equals_ignoring_ascii_case(known, name)) return value;
  }
  return std::nullopt;
}

SolvaneDiscovery solvane_dir_find(const game::EnvLookup& variable) {
  SolvaneDiscovery discovery{.data_folder = data_folder_find(variable), .env_snapshot = {}};
  for (const auto name : kSnapshotVariables) {
    if (const auto value = variable(name)) discovery.env_snapshot.emplace_back(name, *value);
  }
  return discovery;
}

Path path_vars_expand(std::string_view text, const game::EnvLookup& variable) {
  std::string expanded;
  while (!text.empty()) {
    const auto [name, length] = leading_reference(text);
    const auto value = name.empty() ? std::nullopt : variable(name);
    expanded += value ? *value : text.substr(0, 1);
    text.remove_prefix(value ? length : 1);
  }
  if (expanded == "~" || expanded.starts_with("~/") || expanded.starts_with("~\\")) {
    auto home = variable("USERPROFILE");
    if (!home) home = variable("HOME");
    if (home) expanded.replace(0, 1, *home);
  }
  return expanded;
}

std::optional<Path> folder_path_from_text(const SolvaneDiscovery& discovery,
                                          std::string_view text) {
  const std::string_view cleaned = str_trim(strip_chars(str_trim(text), "\""));
  if (cleaned.empty()) return std::nullopt;
  return path_vars_expand(cleaned,
                          [&](std::string_view name) { return discovery.env_snapshot_get(name); });
}

std::optional<Path> reroller_db_locate(const Path& place) {
  if (is_plain_file(place)) {
    const std::string extension = ascii_lower(place.extension().string());
    if (is_one_of(extension, ".db", ".sqlite", ".sqlite3")) return place;
    return std::nullopt;
  }
  for (const Path& folder : {place / "output", place}) {
    if (is_plain_file(folder / kRerollerDatabaseName)) return folder / kRerollerDatabaseName;
  }
  return std::nullopt;
}

RerollerImport reroller_db_import(const SolvaneDiscovery& discovery,
                                  const std::optional<Path>& typed,
                                  const game::SecretSealer& sealer, Clock& wall_clock) {
  RerollerImport found{.checked = typed ? typed : discovery.data_folder};
  if (found.checked) found.file = reroller_db_locate(*found.checked);
  if (!found.file) return found;
  try {
    found.accounts =
        reroller_db_open(*found.file, sealer, platform::temporary_folder(), wall_clock);
  } catch (const RerollerReadError& error) {
    found.problem = error.message();
  }
  return found;
}

}  // namespace velmor::accounts
