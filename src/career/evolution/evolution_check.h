// The skill evolutions that a trainee has earned by the end of her career, and how their outcome is
// reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/evolution/evolution_catalogue.h"
#include "core/error.h"

namespace velmor::career {

struct CareerRunner;

struct ReadyEvolution {
  i64 evolved_skill_id = 0;
  i64 base_skill_id = 0;
  i64 rank = 0;  // the talent level that it needs
  i64 gain = 0;  // in grade points, for this trainee
};

// The greatest gain first. Never fails.
std::vector<ReadyEvolution> evolution_check(const EvolutionCatalogue& catalogue,
                                            const DynValue& chara_info);

std::vector<std::string> evolved_skill_names(const EvolutionCatalogue& catalogue,
                                             const std::vector<i64>& ids);
// {"id", "name", "base_id", "base"} for each evolved skill.
DynArray evolved_skill_records(const CareerRunner& runner, i64 card_id,
                               const std::vector<i64>& ids);

// ", rank_score 12345", or the empty text.
std::string rank_score_suffix(std::optional<i64> rank_score);
// The game's result code, or "none (<the error>)".
std::string refusal_code_text(const Error& error);

// A line in the log and a row in the status.
void evolution_note(CareerRunner& runner, i64 turn, std::string_view text);
// Switches evolution off for this career; the second counted refusal does so for all that follow.
void evolution_refusal_note(CareerRunner& runner, i64 turn, const std::vector<i64>& sent_ids,
                            std::string_view code_text, bool counted);

}  // namespace velmor::career
