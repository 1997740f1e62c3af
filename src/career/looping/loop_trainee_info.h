// What each trainee of a loop brings of her own: her deck and her preset, in place of the run's.
// Only the Every voz once and the complete Pool loop give trainees their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "career/rotation/rotation_page.h"
#include "career/start/run_request.h"
#include "career/start/setup_selection.h"
#include "roster/looping/voz_settings.h"

namespace velmor::career {

struct StartContext;

struct LoopTraineeInfo {
  std::vector<SavedDeck> decks;
  std::string setup_preset;  // of the last run, trimmed
  std::optional<SetupDeck> setup_deck;
  roster::VozSettings per_trainee;
};

struct LoopDeckChoice {
  std::optional<i64> missing_deck;  // her own, which the account no longer has
  std::optional<SavedDeck> own;
  std::optional<SetupDeck> setup_back;  // the run's deck, in place of another trainee's
};

// Nothing unless Looping gives its trainees decks or presets of their own.
std::optional<LoopTraineeInfo> loop_trainee_info_read(const StartContext& context);

LoopDeckChoice loop_deck_rule(const LoopTraineeInfo& info, const RunCareerRequest& request,
                              i64 card_id);
// The request with the deck that `card_id` would start with.
RunCareerRequest loop_request_for(const LoopTraineeInfo& info, const RunCareerRequest& request,
                                  i64 card_id);
// The run's preset, when `preset` belongs to a trainee of the loop.
std::optional<std::string> loop_preset_fallback(const LoopTraineeInfo& info,
                                                std::string_view preset);

}  // namespace velmor::career
