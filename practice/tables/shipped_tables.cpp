/*
 * Collects the shipped tables as JSON text in memory, keyed by file name; nothing is written to
 * disk here. shipped_tables passes one map through the four families in turn, and a family hands a
 * finished document to add_json. That lays it out with laid_out, which calls itself to break up
 * values too long for a line, and stores the text with a closing newline. A name used twice keeps
 * the later text.
 */
#include "practice/tables/shipped_tables.h"

#include <fmt/core.h>

#include "core/json/json.h"
#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

// Measured on the value alone: its indent and label are not counted, so a stored line can be
// somewhat longer.
constexpr size_t kLongestLine = 400;

// One record to a line where it fits: short to store, and a change shows as that record's line.
std::string laid_out(const DynValue& value, size_t depth) {
  const std::string line = json_dumps_indent(value, std::nullopt, false);
  // A value with nothing inside cannot be split, so it stays on one line whatever its length.
  if (line.size() <= kLongestLine || value.size() == 0) return line;
  const std::string indent(depth + 1, ' ');
  std::string text;
  const auto add = [&](std::string_view label, const DynValue& item) {
    text += fmt::format("{}\n{}{}{}", text.empty() ? "" : ",", indent, label,
                        laid_out(item, depth + 1));
  };
  for (const DynValue& item : value.items()) add("", item);
  for (const auto& [key, item] : value.members()) add(json_dumps(key) + ": ", item);
  // The brackets are the first and last characters of the one-line form, which lets arrays and
  // objects share this code. The closing one is indented a space less than the items, level with
  // the line that opened the value.
  return fmt::format("{}{}\n{}{}", line.front(), text, indent.substr(1), line.back());
}

}  // namespace

void add_json(ShippedTables& tables, std::string_view name, const DynValue& document) {
  tables[std::string(name)] = laid_out(document, 0) + '\n';
}

ShippedTables shipped_tables(const World& world) {
  ShippedTables tables;
  add_event_tables(tables, world);
  add_lesson_tables(tables, world);
  add_evolution_tables(tables, world);
  add_advice_tables(tables, world);
  return tables;
}

}  // namespace velmor::practice
