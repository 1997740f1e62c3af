/*
 * Builds the single object that fills the help page: `error_help_build` joins five lists, each
 * made by its own function as an array of rows. The rows on errors and codes draw on the game's
 * error helps, the latter also on the result code table passed in, while the topics, glossary and
 * functions are copied from the constant texts of help_texts.h. Nothing is kept between calls.
 */
#include "services/help/error_help.h"

#include "core/value/value.h"
#include "game/api/error_help.h"
#include "services/help/help_texts.h"

namespace velmor::services {
namespace {

constexpr i64 kHighestListedCode = 99999;

std::string general_meaning(const game::GameErrorHelp& help) {
  return game::doing_fill(help.meaning, "this action");
}

DynArray explained_errors() {
  DynArray rows;
  for (const game::GameErrorHelp& help : game::game_error_helps()) {
    rows.push_back(DynObject{{"code", help.code},
                             {"title", help.title},
                             {"meaning", general_meaning(help)},
                             {"fix", help.fix}});
  }
  return rows;
}

// The game's own texts win over ours.
DynArray known_codes(const data::ResultCodeTable& table) {
  // A copy to merge into, because the table as passed in is still needed for the maintenance test
  // below. `try_emplace` adds a row only for a code that the copy lacks.
  data::ResultCodeTable all = table;
  for (const game::GameErrorHelp& help : game::game_error_helps()) {
    all.try_emplace(help.code, DynObject{{"title", help.title}, {"body", general_meaning(help)}});
  }

  DynArray rows;
  for (const auto& [code, texts] : all) {
    // Relies on the table running in ascending order of code: 99999 is still listed, and the first
    // code above it ends the loop.
    if (code > kHighestListedCode) break;
    // Null for a code without a help entry, which leaves its "velmor" text empty.
    const game::GameErrorHelp* help = game::game_error_help(code);
    rows.push_back(DynObject{
        {"code", code},
        {"title", py_str_or_empty(texts["title"])},
        {"body", py_str_or_empty(texts["body"])},
        {"maintenance", data::result_code_is_maintenance(table, code, data::TitleSpaces::Stripped)},
        {"velmor", help ? help->fix : ""}});
  }
  return rows;
}

DynArray topics() {
  DynArray rows;
  for (const auto& [title, body] : help_topics()) {
    rows.push_back(DynObject{{"title", title}, {"body", body}});
  }
  return rows;
}

DynArray glossary() {
  DynArray rows;
  for (const auto& [term, definition] : help_glossary()) {
    rows.push_back(DynObject{{"term", term}, {"definition", definition}});
  }
  return rows;
}

DynArray functions() {
  DynArray groups;
  for (const auto& [title, items] : feature_catalogue()) {
    DynArray rows;
    for (const auto& [name, where, what, when, on] : items) {
      rows.push_back(
          DynObject{{"name", name}, {"where", where}, {"what", what}, {"when", when}, {"on", on}});
    }
    groups.push_back(DynObject{{"group", title}, {"items", std::move(rows)}});
  }
  return groups;
}

}  // namespace

DynValue error_help_build(const data::ResultCodeTable& result_codes) {
  return DynObject{
      {"success", true},    {"errors", explained_errors()}, {"codes", known_codes(result_codes)},
      {"topics", topics()}, {"glossary", glossary()},       {"functions", functions()}};
}

}  // namespace velmor::services
