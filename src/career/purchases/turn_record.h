// What a turn offered for sale, beside what the skill buyer and the MANT plans made of it, so that
// a purchase can be reviewed in the career's log.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::career {

struct CareerRunner;
struct MantTurnRecords;

// Builds the turn's debug record and files it as the log's "turn" event. A state load forgets what
// the MANT plans did, so a caller that has just reloaded passes `plans` as they were before.
void turn_record_note(CareerRunner& runner, const DynValue& state,
                      const MantTurnRecords* plans = nullptr);
// The same, with a failure only logged.
void turn_record_note_quietly(CareerRunner& runner, const DynValue& state,
                              const MantTurnRecords* plans = nullptr);
// The same, by the skill settings that a purchase was made with.
void turn_record_note_with(CareerRunner& runner, const DynValue& state, const DynValue& settings);

}  // namespace velmor::career
