/*
 * Decides whether a report should mention the user and writes the message part that does so. The
 * ping settings are read first, then each enabled kind turns the report into items, and a kind
 * with items becomes one line. An error inside a kind drops that kind's line and leaves the
 * others. The lines are joined behind the mention, and without a line or a user id nothing is
 * returned.
 */
#include "services/reports/career_pings.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "services/notifications/ping_settings.h"
#include "services/reports/embed_fields.h"

namespace velmor::services {
namespace {

constexpr i64 kLeastStarsPinged = 3;

struct PingItem {
  std::string text;
  std::string detail;

  std::string rendered() const {
    // Gives "name (category)" for sparks; a personal best has no detail and so gets no brackets.
    return detail.empty() ? text : fmt::format("{} ({})", text, detail);
  }
};

std::vector<std::string> filter_terms(const DynValue& filter) {
  std::vector<std::string> terms;
  if (!filter.truthy()) return terms;
  for (const DynValue& item : py_list(filter)) {
    // Lower case here and in spark_items makes the comparison ignore case. Blank terms are
    // dropped, so a filter of blanks alone acts like no filter.
    std::string term = to_lower(py_strip(py_str(item)));
    if (!term.empty()) terms.push_back(std::move(term));
  }
  return terms;
}

std::vector<PingItem> spark_items(const DynValue& report, const DynValue& condition) {
  const std::vector<std::string> terms = filter_terms(condition["spark_filter"]);
  const auto is_term = [&](const std::string& text) { return std::ranges::count(terms, text) > 0; };
  std::vector<PingItem> items;
  for (const DynValue& spark : report["sparks"].truthy() ? py_list(report["sparks"]) : DynArray{}) {
    // Thrown for the whole kind: ping_fragment catches it and skips the spark line, even if
    // earlier sparks matched.
    if (!spark.is_object()) throw py_attribute_error(spark, "get");
    if (!spark["stars"].truthy() || py_int(spark["stars"]) < kLeastStarsPinged) continue;
    const std::string name(spark["name"].truthy() ? py_strip(py_str(spark["name"])) : "");
    const std::string category = to_lower(py_strip(py_str_or_empty(spark["category"])));
    // Without terms, stat and aptitude sparks count. With terms, the whole name or whole category
    // must equal one: "speed" matches a spark named "Speed" but not "Speed Star".
    const bool matches = terms.empty() ? category == "stat" || category == "aptitude"
                                       : is_term(to_lower(name)) || is_term(category);
    if (matches) items.push_back({name, category});
  }
  return items;
}

std::vector<PingItem> personal_best_items(const DynValue& report) {
  const DynValue* previous = report.find("previous_best_score");
  // With no earlier score there is nothing to beat, so a first career does not ping.
  if (!previous || previous->is_null()) return {};
  const i128 before = py_int_wide(*previous);
  const i128 now = report["rank_score"].truthy() ? py_int_wide(report["rank_score"]) : 0;
  // Equalling the old best is not enough. A score of 950 after 900 gives "950 beats 900".
  if (!(before < now)) return {};
  return {{fmt::format("{} beats {}", format_thousands(now), format_thousands(before)), ""}};
}

std::string digits_of(std::string_view text) {
  std::string digits;
  size_t offset = 0;
  while (offset < text.size()) {
    const size_t start = offset;
    const char32_t character = utf8_next(text, offset);
    // Copies the character's original bytes, from `start` to where utf8_next moved the offset. A
    // pasted "<@123>" comes out as "123".
    if (char_is_digit(character)) digits.append(text.substr(start, offset - start));
  }
  return digits;
}

}  // namespace

std::optional<DynObject> ping_fragment(const DynValue& report, const ReportHooks& host) {
  DynValue settings;
  try {
    settings = spark_ping_settings(host.discord_pings());
  } catch (const Error&) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (const PingKind& kind : kPingKinds) {
    const DynValue& condition = settings[kind.key];
    if (!condition["enabled"].truthy()) continue;
    try {
      const std::vector<PingItem> items =
          kind.key == "spark_3star" ? spark_items(report, condition) : personal_best_items(report);
      if (items.empty()) continue;
      std::vector<std::string> rendered;
      for (const PingItem& item : items) rendered.push_back(item.rendered());
      lines.push_back(fmt::format("{}: {}", kind.label, join(rendered, ", ")));
    } catch (const Error&) {
      continue;
    }
  }
  if (lines.empty()) return std::nullopt;

  const std::string uid = digits_of(host.discord_ping_user_id());
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (!py_strip(line).empty()) kept.emplace_back(py_strip(line));
  }
  if (kept.empty() || uid.empty()) return std::nullopt;
  return DynObject{{"content", fmt::format("<@{}>  {}", uid, join(kept, " · "))},
                   {"allowed_mentions", DynObject{{"parse", DynArray{"users"}}}}};
}

}  // namespace velmor::services
