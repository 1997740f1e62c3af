// The event that waits for a choice, as the Grand Masters model sees it: per choice, from the
// fitted event data, the probability-weighted expectation of what the choice leads to. The model
// never sees an event's text, only these summaries, the choice numbers and the event's kind.
#pragma once

#include <array>
#include <vector>

#include "engines/sim_data/event_option_stats.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {

struct GmWorldModel;

inline constexpr std::size_t kGmEventChoices = 5;

// Kinds 0 to 4 are the event pool's lists; 6, 7 and 8 mark special events.
struct GmPendingEvent {
  i64 event_id = 0;
  i64 choice_count = 0;
  std::array<i64, kGmEventChoices> choice_numbers{};
  u8 kind = 0;
  std::array<u8, kGmEventChoices> available{};
};

struct ChoiceOutcomeFeatures {
  std::array<double, 16> values{};
  std::array<u8, 8> bytes{};
};

struct GmEventFeatures {
  i64 tag_a = 0;
  i64 tag_b = 0;
  GmPendingEvent event;
  std::array<ChoiceOutcomeFeatures, kGmEventChoices> choices{};
  i64 tag_c = 0;
};

// The event's entry comes from the world's event pool (the trainee's and the deck's lists) when
// its kind is below 5, else from the world's own event statistics.
GmEventFeatures gm_event_features(const GmWorldModel* world, const std::vector<i64>& deck_ids,
                                  i64 trainee_card, const GmPendingEvent& event, i64 tag_a,
                                  i64 tag_b, i64 tag_c, const ConditionContext& context);

// The outcomes of one option that the context can reach, each with its weight.
std::vector<const EventOutcome*> choice_outcomes(const EventOptionStats& entry, i64 choice,
                                                 const ConditionContext& context);

}  // namespace velmor::engines
