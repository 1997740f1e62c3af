// The skill book with race values fitted to practice careers. A skill's race value is what
// holding it adds to the share of the field the trainee beats, in hundredths, over the races she
// ran: a ridge least squares of that share on her stat total and the turn, with one term for
// each skill she held. The rest of the book is written from master.mdb by the rule the program
// also rebuilds a book with.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/skill_book/skill_book.h"
#include "fit_gm_sim/career_watch.h"
#include "platform/files.h"

namespace velmor::fit {

// One entry per skill the trainee held in some race, ascending by id; only `id` and
// `race_value` are set. A skill that did not help her beat more of the field is worth 0.
std::vector<engines::SkillBookSkill> skill_race_values(const std::vector<WatchedCareer>& careers);

// gm_skill_book.tsv of the master data at `mdb`: its first line names the master data, the next
// where the race values were fitted (`provenance`: the practice game, the tool, the world digest,
// the seed and the career count).
std::string skill_book_document(const Path& mdb, const std::vector<WatchedCareer>& careers,
                                const DynObject& provenance);

}  // namespace velmor::fit
