/*
 * Words spark keys, counts and retry reasons as short English phrases. The ladder's title and its
 * retry reason both take their spark names from spark_key_label, so a spark reads the same in
 * each.
 */
#include "roster/loop_planner/ladder_texts.h"

#include <fmt/format.h>

#include "core/text/text.h"
#include "core/text/unicode.h"

namespace velmor::roster {
namespace {

constexpr u64 kLastLetterSlot = 25;

}  // namespace

std::string spark_key_label(std::string_view key) {
  const size_t colon = key.find(':');
  // A key without a colon is its own label. Only the first colon splits, so later ones stay in the
  // name.
  if (colon == std::string_view::npos) return std::string(key);
  const std::string_view rest = key.substr(colon + 1);
  if (key.substr(0, colon) == "blue") return capitalize_first(rest);
  return std::string(rest);
}

// `index` counts from 0 and the title from 1. An index past the end throws.
std::string ladder_rung_title(const std::vector<std::string>& targets, size_t index) {
  return fmt::format("{} (skill {} of {})", spark_key_label(targets.at(index)), index + 1,
                     targets.size());
}

std::string spark_labels_joined(const std::vector<std::string>& keys) {
  std::vector<std::string> labels;
  for (const std::string& key : keys) labels.push_back(spark_key_label(key));
  return join(labels, ", ");
}

std::string times_text(u64 count) { return fmt::format("{} time{}", count, count == 1 ? "" : "s"); }

std::string ladder_retry_reason(i64 veteran, bool found, const std::vector<std::string>& missing,
                                u64 misses) {
  std::string reason;
  // Without a veteran id, `found` and `missing` play no part; `missing` is worded only for a
  // veteran who was found.
  if (veteran <= 0) {
    reason = "her last career's veteran was not kept";
  } else if (found) {
    reason =
        fmt::format("her last veteran #{} did not get {}", veteran, spark_labels_joined(missing));
  } else {
    reason = fmt::format(
        "her last veteran #{} is not in the box (freed, or the list is not refreshed yet)",
        veteran);
  }
  return fmt::format("{} ({} miss{} in a row)", reason, misses, misses == 1 ? "" : "es");
}

std::string capitalize_first(std::string_view text) {
  if (text.empty()) return "";
  size_t end = 0;
  // Moves `end` past the whole first character, so one of several bytes is not cut apart.
  utf8_next(text, end);
  return to_upper(text.substr(0, end)) + std::string(text.substr(end));
}

std::string slot_letter(u64 slot) {
  // The slot is capped before the cast, so 2 gives "C" and 40 gives "Z".
  return std::string(1, static_cast<char>('A' + std::min(slot, kLastLetterSlot)));
}

}  // namespace velmor::roster
