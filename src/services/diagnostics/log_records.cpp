/*
 * Turns log lines into records that carry a category and, where the message shows them, a turn, a
 * flow state and details of a game call. log_line_parse drives this: formatted_record reads a line
 * in the log's layout, and a line that does not fit joins the record before it or becomes a
 * console record. Once the lines are used up, promote_first_detail repairs records whose message
 * began with a line break. The patterns are function-local statics, built on first use.
 */
#include "services/diagnostics/log_records.h"

#include <span>

#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

// A higher number is not recorded as a turn, so "Turn 5000" sets nothing.
constexpr i64 kLastPlausibleTurn = 200;

struct CategoryRule {
  std::string_view text;
  std::string_view category;
};

constexpr CategoryRule kMessageStarts[] = {
    {"[RACE RESULT]", "racing"}, {"[SkillBuyer]", "skills"},
    {"[Events]", "events"},      {"[EventManager]", "events"},
    {"[REWARD]", "events"},      {"--- Turn ", "career"},
    {"=== Turn ", "training"},   {"Available Recreations:", "training"},
};

// What follows this mark, with surrounding space removed, is looked up in the table below.
constexpr std::string_view kDecisionMark = "--> BOT DECISION:";
constexpr CategoryRule kDecisionStarts[] = {
    {"Entered Race", "racing"}, {"Gaining Skills", "skills"}, {"Racing", "racing"},
    {"Trained", "training"},    {"Training", "training"},     {"Rest", "training"},
    {"Recreation", "training"}, {"Infirmary", "training"},
};

// Any other module counts as "system".
constexpr CategoryRule kModules[] = {
    {"client", "network"},      {"api_errors", "network"}, {"login_state", "network"},
    {"runner", "career"},       {"dailies", "dailies"},    {"items", "dailies"},
    {"claimables", "dailies"},  {"scoring", "training"},   {"base", "training"},
    {"events", "events"},       {"skills", "skills"},      {"races", "racing"},
    {"grand_live", "scenario"}, {"mant", "scenario"},      {"independent_training", "training"},
};

// The first matching rule wins, so a longer start must stand before a shorter one that it begins
// with.
std::optional<std::string_view> category_by_start(std::span<const CategoryRule> rules,
                                                  std::string_view text) {
  for (const auto& [start, category] : rules) {
    if (text.starts_with(start)) return category;
  }
  return std::nullopt;
}

// The message outranks the module: a decision "Rest" logged by "runner" is "training", although
// the module alone would give "career". A decision that no rule knows counts as "career".
std::string_view category_of(std::string_view module, std::string_view message) {
  if (const auto category = category_by_start(kMessageStarts, message)) return *category;
  if (message.starts_with(kDecisionMark)) {
    const std::string_view decision = py_strip(message.substr(kDecisionMark.size()));
    return category_by_start(kDecisionStarts, decision).value_or("career");
  }
  for (const auto& [name, category] : kModules) {
    if (module == name) return category;
  }
  return "system";
}

// In these patterns <space> also covers the four separator characters, and <i> the Turkish forms.
Regex log_pattern(std::string_view pattern) {
  // Both placeholders expand to complete character classes, so they must not be written inside
  // square brackets.
  return Regex(replace_all(replace_all(pattern, "<space>", R"([\s\x1c-\x1f])"), "<i>",
                           R"([i\x{130}\x{131}])"));
}

// A search that the engine gives up on counts as no match: showing the log must never fail.
std::optional<RegexMatch> find(const Regex& pattern, std::string_view text) {
  // attempt wraps the optional match in a second optional; value_or flattens the two.
  return attempt([&] { return pattern.search(text); }).value_or(std::nullopt);
}

// The alternatives of these patterns share group 1.
std::optional<i64> first_group_int(const Regex& pattern, std::string_view text) {
  const auto match = find(pattern, text);
  // Digits that do not fit the integer type count as no number.
  return match ? try_parse_int((*match)[1]) : std::nullopt;
}

std::optional<std::string_view> flow_of(std::string_view message) {
  static const Regex kRecovered =
      log_pattern(R"((?i)\ARecovered: |succeeded after \d+ retr|)"
                  R"(sess<i>on (?:restored|refreshed|renewed)|logged <i>n aga<i>n|reconnected)");
  static const Regex kRetry = log_pattern(
      R"((?i)retry<i>ng (?:automat<i>cally|<i>n [\d.]+s)?<space>*\(?(?:attempt )?\d+<space>*[/(]|)"
      R"(\bretry<i>ng\b)");
  // Tested first, because a message such as "reconnected after retrying" fits both patterns and
  // reports the end of the trouble.
  if (find(kRecovered, message)) return "recovered";
  if (find(kRetry, message)) return "retry";
  return std::nullopt;
}

void note_flow_and_turn(DynValue& record, const LogClass& kind, std::string_view message) {
  // The "(?|" restarts group numbering in each alternative, so the number is in group 1 whether
  // the message says "--- Turn 12", "t12:" or "Turn: 12".
  static const Regex kTurn = log_pattern(
      R"((?|(?:\A|<space>)(?:---|===) Turn (\d+)|(?:\A|<space>)t(\d+):|\bTurn:?<space>+(\d+)))");
  if (kind.flow) record.set("flow", *kind.flow);
  if (const auto turn = first_group_int(kTurn, message); turn && *turn <= kLastPlausibleTurn) {
    record.set("turn", *turn);
  }
}

// The three searches are independent, and a key is set when its own pattern matches. "API error
// 205 on a/b" sets "code" to 205, "ep" to "a/b" and "raw" to true.
void note_game_call(DynValue& record, std::string_view message) {
  static const Regex kCode =
      log_pattern(R"((?|\((?:code|error) (\d{3,4})\)|API error (\d{3,4}) on |)"
                  R"(\((\d{3,4})\)<space>*(?:on|during|:)|\b(?:code|rc)[= ](\d{3,4})\b))");
  static const Regex kEndpoint(R"(\bon ([a-z_]+/[a-z_]+))");
  static const Regex kDump(R"re(payload=\{|\AAPI error \d+ on |\A\{"endpoint")re");
  if (const auto code = first_group_int(kCode, message)) record.set("code", *code);
  if (const auto endpoint = find(kEndpoint, message)) record.set("ep", (*endpoint)[1]);
  if (find(kDump, message)) record.set("raw", true);
}

// "velmor" becomes "core", "velmor.client" becomes "client", and a foreign logger keeps its name.
// The result is a view into the argument.
std::string_view module_of(std::string_view logger) {
  constexpr std::string_view kOwnPrefix = "velmor.";
  if (logger == "velmor") return "core";
  return logger.starts_with(kOwnPrefix) ? logger.substr(kOwnPrefix.size()) : logger;
}

// Expects date, time with optional milliseconds, a level in capitals, the logger and a bar.
// Anything else gives nothing, which log_line_parse takes as a continuation or console output.
std::optional<DynValue> formatted_record(std::string_view line) {
  static const Regex kLayout =
      log_pattern(R"(\A(\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}:\d{2}(?:\.\d{3})?)<space>+([A-Z]+)<space>+)"
                  R"(([\p{L}\p{N}_.]+)<space>*\|<space>?)");
  const auto head = find(kLayout, line);
  if (!head) return std::nullopt;

  const std::string_view level = (*head)[3];
  const std::string_view module = module_of((*head)[4]);
  // The layout takes at most one space after the bar, so further indentation stays in the message.
  const std::string_view message = line.substr(head->end());
  const LogClass kind = log_record_classify(module, message);
  DynValue record =
      DynObject{{"date", (*head)[1]},
                {"ts", (*head)[2]},
                {"lvl", is_one_of(level, "DEBUG", "ERROR", "WARNING", "CRITICAL") ? level : "INFO"},
                {"mod", module},
                {"cat", kind.category},
                {"msg", message},
                {"detail", DynArray{}}};
  note_flow_and_turn(record, kind, message);
  note_game_call(record, message);
  return record;
}

// Has the same basic keys as a formatted record, so that a reader can treat both alike.
DynValue console_record(std::string_view line) {
  return DynObject{{"date", ""},      {"ts", ""},    {"lvl", "INFO"},       {"mod", "console"},
                   {"cat", "system"}, {"msg", line}, {"detail", DynArray{}}};
}

// A message that began with a line break lies in the record's first detail line.
void promote_first_detail(DynValue& record) {
  DynArray& detail = record.slot("detail").ensure_array();
  if (detail.empty() || !py_strip(record["msg"].text()).empty()) return;
  // Copied before the erase, which destroys the element that it comes from.
  const std::string message = detail.front().text();
  detail.erase(detail.begin());

  // The first classification saw a blank message, so category, flow and turn are worked out again
  // from the real one.
  const LogClass kind = log_record_classify(record["mod"].text(), message);
  record.set("cat", kind.category);
  note_flow_and_turn(record, kind, message);
  record.set("msg", message);
}

}  // namespace

LogClass log_record_classify(std::string_view module, std::string_view message) {
  return {category_of(module, message), flow_of(message)};
}

DynArray log_line_parse(const std::vector<LineSlice>& lines, u64 first_index) {
  DynArray records;
  u64 index = first_index;
  for (const LineSlice& line : lines) {
    auto record = formatted_record(line.text);
    // Covers stack traces and other multi-line messages. It applies after a console record too, so
    // a run of unformatted lines at the start of a page forms one record.
    if (!record && !records.empty()) {
      records.back().slot("detail").push(line.text);
      continue;
    }
    if (!record && !py_strip(line.text).empty()) record = console_record(line.text);
    if (record) records.emplace_back(std::move(*record)).set("i", index);
    // Continuation lines do not reach this step: from 10, a formatted line, its continuation and
    // another formatted line give the numbers 10 and 11. A blank line before the first record does
    // use up a number.
    ++index;
  }
  // Has to wait until the loop is done, since a record's detail lines arrive after the record
  // itself.
  for (DynValue& record : records) promote_first_detail(record);
  return records;
}

}  // namespace velmor::services
