// The texts of the report sections that list things: sparks by category with their stars, the
// skills bought, evolved and refused, and the names of learned skills.
#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/error.h"
#include "core/value/dyn_value.h"

namespace velmor::services {

// Skill or card names by id, or the error met while reading them.
using NameTable = std::map<i128, std::string>;
using NameTableOrError = std::variant<NameTable, Error>;
using IntSet = std::set<i128>;

// One line per known category ("**Stat:** Speed ★★★ · Power ★★"), in a fixed order. Throws for a
// value that is no list, an item that is no object, or a category that is a list or an object.
std::string sparks_by_category_text(const DynValue& sparks);

struct SkillBuyLists {
  std::string header;
  std::vector<std::string> bought;
  std::vector<std::string> evolved;
  std::vector<std::string> refused;
};

// The header, then a line each for the bought, evolved (at most ten) and refused names that there
// are, each list cut to its limit with " +N more".
std::string skill_buys_text(const SkillBuyLists& lists, size_t bought_limit, size_t refused_limit);
// The first `n` texts that are not blank, joined with ", ", and " +k more" for the rest.
std::string texts_first_n_joined(const std::vector<std::string>& texts, size_t n);

// The names of the skill ids, "#<id>" for one the table lacks, sorted without regard to case.
// Throws the table's own error, or list()'s.
std::vector<std::string> skill_names_sorted(const NameTableOrError* table,
                                            const DynValue& skill_ids);

// The integers among the values; those that int() refuses are skipped.
IntSet int_set_from_values(const DynArray& values);
size_t int_set_intersection_count(const IntSet& a, const IntSet& b);

}  // namespace velmor::services
