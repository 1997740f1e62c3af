// The parts of a start that a played career and an idle one share: the trainee, her deck and her
// parents checked against the account, then the career set up on it.
#pragma once

#include <optional>

#include "practice/career/play.h"

namespace velmor::practice {

// Refuses a trainee, deck or parents that the account cannot start with. `borrowed` is the
// borrowed parent, if the choice names one.
Career career_choice(const Call& call, const DynValue& choice, const Veteran*& borrowed);
// Puts the career on the account and pays for a borrowed parent; `play` holds it afterwards.
Play& career_begin(Call& call, Career career, const Veteran* borrowed, std::optional<Play>& play);
// Records the parents used and plays the career up to its first turn.
void career_prepare(Play& play, const Veteran* borrowed);

}  // namespace velmor::practice
