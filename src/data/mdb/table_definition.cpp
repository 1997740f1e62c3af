/*
 * Reads the column names, and the few properties needed to decode rows, out of a CREATE TABLE
 * statement. The SQL is cut into tokens, the parenthesised list is split at its top-level commas,
 * and each entry is taken as either a column or a table constraint. Primary keys from both kinds
 * of entry are gathered in one list, which decides at the end whether a column stands for the
 * rowid. Entries are spans into the token vector, so that vector has to stay alive and unchanged
 * throughout the parse.
 */
#include "data/mdb/table_definition.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "core/text/text.h"

namespace velmor::data {
namespace {

// The quoted flag keeps a name such as "check" or "(" from being taken for a keyword or a bracket.
struct Token {
  std::string text;
  bool quoted = false;

  // Whether this is the keyword or punctuation mark, which is given in upper case.
  bool is(std::string_view word) const { return !quoted && equals_ignoring_ascii_case(text, word); }
  bool is_any(std::initializer_list<std::string_view> words) const {
    return std::ranges::any_of(words, [this](std::string_view word) { return is(word); });
  }
};

using Tokens = std::span<const Token>;

bool is_word_byte(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  // Bytes from 0x80 up belong to words, so a name with UTF-8 characters stays in one token.
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

void skip_past(std::string_view& rest, std::string_view end) {
  const size_t at = rest.find(end);
  // An unclosed comment takes up all the rest of the text.
  rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + end.size());
}

// Inside quotes, two quote characters in a row stand for one; square brackets have no such escape.
Token take_quoted(std::string_view& rest) {
  const char close = rest.front() == '[' ? ']' : rest.front();
  Token token{.text = {}, .quoted = true};
  rest.remove_prefix(1);
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == close) {
      // In "a""b" the second quote is followed by another, so one is dropped, one is kept and the
      // name becomes a"b. A quote with no twin ends the token.
      if (close == ']' || !rest.starts_with(close)) break;
      rest.remove_prefix(1);
    }
    token.text += c;
  }
  return token;
}

Token take_plain(std::string_view& rest) {
  const auto word = std::ranges::find_if_not(rest, is_word_byte) - rest.begin();
  // At least one byte is taken, so punctuation becomes a token of its own and the loop in tokenize
  // always advances.
  Token token{.text = std::string(rest.substr(0, std::max<size_t>(word, 1)))};
  rest.remove_prefix(token.text.size());
  return token;
}

std::vector<Token> tokenize(std::string_view rest) {
  constexpr std::string_view kSpaces = " \t\n\v\f\r";
  constexpr std::string_view kQuotes = "\"'`[";
  std::vector<Token> tokens;
  while (!rest.empty()) {
    if (kSpaces.find(rest.front()) != std::string_view::npos) {
      rest.remove_prefix(1);
    } else if (rest.starts_with("--")) {
      skip_past(rest, "\n");
    } else if (rest.starts_with("/*")) {
      skip_past(rest, "*/");
    } else if (kQuotes.find(rest.front()) != std::string_view::npos) {
      tokens.push_back(take_quoted(rest));
    } else {
      tokens.push_back(take_plain(rest));
    }
  }
  return tokens;
}

// The tokens after the first one that is `word`; none when there is no such token.
Tokens after(Tokens tokens, std::string_view word) {
  const auto found = std::ranges::find_if(tokens, [&](const Token& t) { return t.is(word); });
  return found == tokens.end() ? Tokens{} : Tokens(found + 1, tokens.end());
}

bool has_pair(Tokens tokens, std::string_view first, std::string_view second) {
  return std::ranges::adjacent_find(tokens, [&](const Token& a, const Token& b) {
           return a.is(first) && b.is(second);
         }) != tokens.end();
}

struct ColumnList {
  std::vector<Tokens> entries;  // column definitions and table constraints
  Tokens table_options;
};

std::optional<ColumnList> split_column_list(Tokens statement) {
  const Tokens tokens = after(statement, "(");
  ColumnList list;
  size_t start = 0;
  // Starts at 1 because the opening bracket is already behind. In (a INT, b DECIMAL(10,2)) the
  // comma between 10 and 2 is at depth 2 and splits nothing, which leaves two entries.
  int depth = 1;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is("(")) ++depth;
    if (tokens[i].is(")")) --depth;
    if (depth == 0 || (depth == 1 && tokens[i].is(","))) {
      // Empty entries are left out, so callers may use front() on each one.
      if (i > start) list.entries.push_back(tokens.subspan(start, i - start));
      start = i + 1;
    }
    if (depth == 0) {
      list.table_options = tokens.subspan(start);
      return list;
    }
  }
  // Reached when the list is never closed, or when the statement has no opening bracket at all.
  return std::nullopt;
}

// Adds nothing for a constraint without PRIMARY, so the caller can pass UNIQUE, CHECK and FOREIGN
// KEY entries as well.
void add_constraint_key(Tokens constraint, std::vector<std::string>& primary_key) {
  for (const Token& token : after(after(constraint, "PRIMARY"), "(")) {
    if (token.is(")")) break;
    if (!token.is_any({",", "ASC", "DESC", "COLLATE"})) primary_key.push_back(token.text);
  }
}

// Joins the words between the column name and the first bracket, quoted token or constraint
// keyword: "b double precision NOT NULL" gives "DOUBLE PRECISION", "c varchar(10)" gives
// "VARCHAR", and a bare name gives an empty type.
std::string declared_type(Tokens column) {
  std::string type;
  for (const Token& token : column.subspan(1)) {
    if (token.quoted ||
        token.is_any({"(", "AS", "NOT", "NULL", "CHECK", "UNIQUE", "PRIMARY", "DEFAULT", "COLLATE",
                      "GENERATED", "CONSTRAINT", "REFERENCES"})) {
      break;
    }
    if (!type.empty()) type += ' ';
    type += ascii_upper(token.text);
  }
  return type;
}

bool has_real_affinity(std::string_view type) {
  const auto names_any = [type](std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [type](auto word) { return type.find(word) != type.npos; });
  };
  // SQLite tests the integer, text and blob patterns before the real ones, so they take
  // precedence. "FLOATING POINT" contains "INT" and is therefore not real.
  return !names_any({"INT", "CHAR", "CLOB", "TEXT", "BLOB"}) && names_any({"REAL", "FLOA", "DOUB"});
}

}  // namespace

std::optional<TableDefinition> table_definition_parse(std::string_view sql) {
  const std::vector<Token> tokens = tokenize(sql);
  const auto list = split_column_list(tokens);
  if (!list) return std::nullopt;

  TableDefinition table;
  table.without_rowid = has_pair(list->table_options, "WITHOUT", "ROWID");
  std::vector<std::string> types;
  std::vector<std::string> primary_key;
  for (const Tokens entry : list->entries) {
    if (entry.front().is_any({"CHECK", "UNIQUE", "PRIMARY", "FOREIGN", "CONSTRAINT"})) {
      add_constraint_key(entry, primary_key);
      continue;
    }
    types.push_back(declared_type(entry));
    // The column is not yet appended, so the current size is the position it is about to get.
    if (has_real_affinity(types.back())) table.real_columns.push_back(table.columns.size());
    if (has_pair(entry, "PRIMARY", "KEY")) primary_key.push_back(entry.front().text);
    table.columns.push_back(entry.front().text);
  }

  // SQLite makes a column an alias of the rowid only if it is the sole key and its type is exactly
  // INTEGER. "id INTEGER PRIMARY KEY" qualifies, while "id INT PRIMARY KEY" and a key over two
  // columns do not.
  if (primary_key.size() == 1 && !table.without_rowid) {
    const auto key = std::ranges::find_if(table.columns, [&](const std::string& name) {
      // A separate PRIMARY KEY(ID) may spell the column differently from its definition.
      return equals_ignoring_ascii_case(name, primary_key.front());
    });
    const auto position = static_cast<size_t>(key - table.columns.begin());
    // The end test comes first, because a key that matches no column would index past the end of
    // types.
    if (key != table.columns.end() && types[position] == "INTEGER") table.rowid_alias = position;
  }
  return table;
}

}  // namespace velmor::data
