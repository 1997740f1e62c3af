// A skill book written from this game's master.mdb, for when the built-in one no longer fits it,
// and the comparison that tells whether it does.
#pragma once

#include <string>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {

struct SkillBookBuild {
  std::string text;                      // in the form of gm_skill_book.tsv
  std::vector<i64> not_in_builtin;       // skills without a race value, ascending
  std::vector<i64> changed;              // left for the caller
  std::vector<i64> evolutions_left_out;  // upgrade descriptions without an evolution line
  u64 skill_rows = 0;
  u64 builtin_not_in_game = 0;
};

// Race values come from `builtin` by id, since master.mdb holds none.
Outcome<SkillBookBuild> skill_book_build(const MasterDb& db,
                                         const std::vector<SkillBookSkill>& builtin);

// Every difference between master.mdb and `book`, one line each; empty when the book fits.
Outcome<std::vector<std::string>> skill_book_compare(const MasterDb& db, const SkillBook& book);

}  // namespace velmor::engines
