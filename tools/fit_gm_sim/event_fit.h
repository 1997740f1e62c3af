// The simulator's event documents fitted from the events practice careers showed: each story's
// options with the outcomes the answers were seen to have, weighed by how often; the support
// cards' story chains with how often a card tells its next story; the trainee's stories of fixed
// turns; the stories after an optional race by the place she took; and, for the Grand Masters
// model, the family of every story seen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// gm_events.json, gm_events_ext.json, gm_events_journal.json, gm_events_choices.json and
// gm_events_postrace.json, by name; `provenance` is merged into each.
std::map<std::string, DynValue> event_documents(const std::vector<WatchedCareer>& careers,
                                                const DynObject& provenance);

// One outcome as the events text writes it: the change from `before` to `after`, with the bond
// of the deck card that told the event (none for 0).
DynValue event_outcome_seen(const engines::SimSnapshot& before, const engines::SimSnapshot& after,
                            i64 support_card_id);

}  // namespace velmor::fit
