/*
 * Gathers the debug log and its numbered copies into one text and strips identifying details from
 * it. log_export_build lists the files, orders them with export_log_order, appends each readable
 * one under its own heading and then runs anonymised over the whole text, header included. The
 * sort key from rotation_suffix_key puts "debug.log.2" before "debug.log.1" and both before
 * "debug.log".
 */
#include "services/diagnostics/log_export.h"

#include <algorithm>

#include "core/error.h"
#include "core/files/files.h"
#include "core/log/redaction.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "services/diagnostics/anonymiser.h"
#include "services/diagnostics/diag_files.h"

namespace velmor::services {
namespace {

// Finds files whose lowercased name starts with that of the debug log. A missing folder or a
// failing listing gives an empty list, so the export then consists of its header.
std::vector<Path> log_files(const std::optional<Path>& debug_log) {
  if (!debug_log || !debug_log->has_filename()) return {};
  const Path folder = debug_log->has_parent_path() ? debug_log->parent_path() : Path(".");
  const std::string base = to_lower(file_name_text(*debug_log));
  try {
    const auto canonical_folder = platform::canonical_path(folder);
    if (!canonical_folder) return {};
    std::vector<Path> found;
    for (const Path& entry : platform::list_folder(folder)) {
      if (!to_lower(file_name_text(entry)).starts_with(base)) continue;
      const auto canonical = platform::canonical_path(entry);
      // Comparing resolved parents drops links that lead out of the log's folder.
      if (!canonical || canonical->parent_path() != *canonical_folder || !is_file(entry)) continue;
      found.push_back(entry);
    }
    return found;
  } catch (const Error&) {
    return {};
  }
}

std::string export_stamp(std::string generated) {
  // Dashes must go before the space is replaced, or the new dash would be erased too: "YYYY-MM-DD
  // hh:mm:ss" becomes "YYYYMMDD-hhmmss". Colons are not allowed in Windows file names.
  std::erase_if(generated, [](char c) { return c == '-' || c == ':'; });
  std::replace(generated.begin(), generated.end(), ' ', '-');
  return generated;
}

// The order of the passes matters. The program's folder goes first, since it may lie inside the
// home folder and would no longer match once that part was replaced. The general path pass follows
// the two specific ones, which need the paths intact.
std::string anonymised(std::string text, const LogExportInputs& inputs) {
  text = path_passes(std::move(text), inputs.app_root);
  text = home_dir_passes(anonymiser_build({}, {}, inputs.home_dir).home_patterns, std::move(text));
  text = path_passes(std::move(text), {});
  text = id_login_passes(anonymiser_build(inputs.viewer_ids, inputs.steam_logins, std::nullopt),
                         std::move(text));
  // The log's lines were masked for secrets when written; an export is masked again all the same,
  // since a kept copy may come from before that masking.
  text = text.empty() ? text : redact_or_mark(text);
  return text_map_lines(text, [](std::string_view piece) { return numeric_id_mask(piece); });
}

}  // namespace

bool RotationKey::operator<(const RotationKey& other) const {
  if (numbered != other.numbered) return numbered < other.numbered;
  // A number too large to read sorts before the readable ones, in keeping with highest first.
  if (negated.has_value() != other.negated.has_value()) return !negated.has_value();
  return negated && *negated < *other.negated;
}

// "debug.log.12" gives (0, -12), while "debug.log" has the suffix "log" and gets the default key.
// A name without a dot is tested as a whole.
RotationKey rotation_suffix_key(std::string_view name) {
  const size_t dot = name.rfind('.');
  const std::string_view suffix = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (suffix.empty() || !py_str_isdigit(suffix)) return {};
  try {
    return {0, -py_int_parse(suffix)};
  } catch (const Error&) {
    if (py_str_isdecimal(suffix)) return {0, std::nullopt};
    return {};
  }
}

std::vector<std::string> export_log_order(std::vector<std::string> names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  // std::move is merely a cast here; the name is emptied when the pair is built, after to_lower
  // has read it.
  for (std::string& name : names) keyed.emplace_back(to_lower(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The second sort must be stable too, so that names with equal keys keep the alphabetical order
  // of the first.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return rotation_suffix_key(a.second) < rotation_suffix_key(b.second);
  });
  std::vector<std::string> ordered;
  for (auto& [lowered, name] : keyed) ordered.push_back(std::move(name));
  return ordered;
}

LogExport log_export_build(const LogExportInputs& inputs, double now) {
  const std::string generated = strftime_format(std::max(now, 0.0));
  std::vector<std::string> names;
  for (const Path& file : log_files(inputs.debug_log)) names.push_back(file_name_text(file));
  names = export_log_order(std::move(names));

  std::string text = fmt::format(
      "# Velmor log export\n# Generated : {}\n# Version   : {}\n# Platform  : win32\n"
      "# Files     : {}\n",
      generated, inputs.version, names.size());
  // Must pick the same folder as log_files, because the names carry no folder of their own.
  const Path folder = inputs.debug_log && inputs.debug_log->has_parent_path()
                          ? inputs.debug_log->parent_path()
                          : Path(".");
  for (const std::string& name : names) {
    std::string bytes;
    try {
      bytes = read_file_bytes(folder / name);
    } catch (const Error&) {
      // A copy can vanish between listing and reading; it is left out, though the header has
      // already counted it.
      continue;
    }
    text += fmt::format("\n# ===== {} =====\n", name);
    text += text_from_bytes_lossy(bytes);
  }
  return {"velmor-logs-" + export_stamp(generated) + ".txt", anonymised(std::move(text), inputs)};
}

}  // namespace velmor::services
