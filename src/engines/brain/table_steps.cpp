// This program's table steps of the brain. The build has the tables' records, their decoding and
// the master-data handle, but not yet the section builders and the career-state encoder, so each
// step answers what it lacks, the brain is not made, and the career's rules play.
#include "engines/brain/brain_core.h"

namespace velmor::engines {

TableSteps program_table_steps() {
  return TableSteps{
      .arrays = [](const MasterDb&) -> Outcome<PackArrays> {
        return Failure{"brain: this build cannot make the Grand Live tables from master.mdb yet"};
      },
      .skills = [](const MasterDb&) -> Outcome<SkillsSection> {
        return Failure{"brain: this build cannot make the skills section from master.mdb yet"};
      },
      .encode = [](const BrainCore&, const DynValue&) -> Outcome<EngineState> {
        return Failure{"brain: this build cannot read a Grand Live career state yet"};
      },
      .deck_effects = [](BrainCore&, TrainingTable&, const Ints&, const Ints&) -> Outcome<Done> {
        return Failure{"brain: this build cannot work out the deck's card effects yet"};
      },
  };
}

}  // namespace velmor::engines
