/*
 * Reads the score and rank out of a career log document, and shrinks a log file by cutting the
 * roster of its finish replies to one row. Reading and cutting choose that row with the same
 * function, trained_chara_pick, so the cut keeps the row the result comes from. Compacting parses
 * the file, reads the result, trims the document in memory and reads the result again. The file is
 * written only after those two results compare equal.
 */
#include "career/records/log_compaction.h"

#include <span>

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

using Keys = std::span<const std::string_view>;

// The names under which the game has been seen to send a score and a rank.
constexpr std::string_view kFinishScoreKeys[] = {
    "evaluation_point", "rank_score", "chara_rank_score", "evaluation", "evaluation_score"};
constexpr std::string_view kFinishRankKeys[] = {"evaluation_rank", "rank_id", "rank", "career_rank",
                                                "evaluation_id"};
constexpr std::string_view kFactorScoreKeys[] = {"rank_score", "evaluation_point"};
constexpr std::string_view kFactorRankKeys[] = {"rank", "rank_id"};

constexpr std::string_view kFinishCommon = "single_mode_finish_common";

// The order of the keys is a ranking: a null, zero or empty value lets the next key speak. When
// none is truthy the last key's value is returned, so {"evaluation_point": 0} read with
// kFactorScoreKeys still gives a score of 0. `keys` must not be empty, because back() is taken.
const DynValue& first_truthy_member(const DynValue& record, Keys keys) {
  for (const std::string_view key : keys) {
    if (record[key].truthy()) return record[key];
  }
  return record[keys.back()];
}

std::optional<FinishResult> result_of(const DynValue& record, Keys score_keys, Keys rank_keys) {
  const auto score = try_int(first_truthy_member(record, score_keys));
  const DynValue& rank = first_truthy_member(record, rank_keys);
  // A missing rank is accepted, but a rank that is there and does not convert to an integer voids
  // the whole result, as does a missing score.
  if (!score || (!rank.is_null() && !try_int(rank))) return std::nullopt;
  return FinishResult{.score = *score, .rank = try_int(rank)};
}

// The row of the career's own trainee, or else the first.
const DynValue& trained_chara_pick(const DynValue& finish) {
  const DynValue& id = finish["trained_chara_id"];
  const DynArray& roster = finish["trained_chara"].items();
  for (const DynValue& row : roster) {
    // A null id must match nothing, since a row that lacks one of the two fields could otherwise
    // compare equal to it.
    if (!id.is_null() && (row["trained_chara_id"] == id || row["chara_id"] == id)) return row;
  }
  return roster.empty() ? DynValue::null() : roster.front();
}

// Only the end of the endpoint is compared, so whatever path stands before it does not matter.
bool is_reply_of(const DynValue& call, std::string_view endpoint_end) {
  return call["direction"].text() == "RES" && call["endpoint"].text().ends_with(endpoint_end);
}

// Answers how many rows were cut: a roster of 30 is left with one and gives 29.
size_t trim_roster(DynValue& call) {
  if (!is_reply_of(call, "/finish")) return 0;
  const DynValue& finish = call["data"].get("data").get(kFinishCommon);
  const size_t rows = finish["trained_chara"].items().size();
  // This has to be a copy, because the picked row lives inside the roster that clear() empties
  // below.
  DynValue kept = trained_chara_pick(finish);
  if (rows < 2 || kept.is_null()) return 0;

  DynArray& roster =
      call.slot("data").slot("data").slot(kFinishCommon).slot("trained_chara").ensure_array();
  roster.clear();
  roster.push_back(std::move(kept));
  return rows - 1;
}

size_t trim_rosters(DynValue& document) {
  if (py_items(py_dict_get(document, "turns")).empty()) return 0;
  size_t dropped = 0;
  for (DynValue& row : document.slot("turns").ensure_array()) {
    // Looked at before ensure_array is called, so a row without calls is passed over and not
    // altered.
    if (py_items(py_dict_get(row, "api_calls")).empty()) continue;
    for (DynValue& call : row.slot("api_calls").ensure_array()) dropped += trim_roster(call);
  }
  return dropped;
}

struct LogFile {
  DynValue document;
  size_t characters = 0;
};

// Nothing for a file that may still be being written.
std::optional<LogFile> settled_log_read(const Path& path, double now) try {
  // A file whose modification time lies after `now` is skipped; when no information is to be had,
  // the read is still tried.
  const auto info = platform::file_info(path);
  if (info && info->modified() > now) return std::nullopt;
  const std::string text = read_text_file(path);
  return LogFile{.document = json_loads_value(text), .characters = char_count(text)};
} catch (const Error&) {
  throw runtime_error("unreadable career log");
}

}  // namespace

std::optional<FinishResult> finish_common_read(const DynValue& document) {
  // A top-level rank_score is taken at once, without a look at the status or the calls.
  if (const auto score = try_int(document["rank_score"])) {
    return FinishResult{.score = *score, .rank = document["rank_id"]};
  }
  if (document["status"].text() != "finished") return std::nullopt;

  // A finish reply anywhere in the log counts before any factor selection.
  std::optional<FinishResult> of_factor_selection;
  for (const DynValue& row : py_items(document["turns"])) {
    for (const DynValue& call : py_items(py_dict_get(row, "api_calls"))) {
      const DynValue& data = call["data"]["data"];
      if (is_reply_of(call, "/finish")) {
        const DynValue& trainee = trained_chara_pick(data[kFinishCommon]);
        // A finish reply without a usable score does not end the search; the calls after it are
        // still looked at.
        if (auto result = result_of(trainee, kFinishScoreKeys, kFinishRankKeys)) return result;
      } else if (!of_factor_selection && is_reply_of(call, "/factor_select")) {
        // The first usable selection is kept, and only as a fallback, since a finish reply may
        // still follow.
        of_factor_selection =
            result_of(data["single_mode_factor_select_common"], kFactorScoreKeys, kFactorRankKeys);
      }
    }
  }
  return of_factor_selection;
}

CompactionStats career_log_compact(const Path& path, double now) {
  auto log = settled_log_read(path, now);
  if (!log) return {};

  const auto result_before = finish_common_read(log->document);
  const size_t dropped = trim_rosters(log->document);
  if (dropped == 0 || finish_common_read(log->document) != result_before) return {};

  const std::string text = json_dumps(log->document) + '\n';
  // A failed write gives the same all-zero answer as a file with nothing to cut.
  if (!attempt([&] { write_file_atomic(path, text); })) return {};
  return {
      .rows_dropped = dropped, .bytes_before = log->characters, .bytes_after = char_count(text)};
}

}  // namespace velmor::career
