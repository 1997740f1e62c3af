// This program's table steps of the brain: every section of the engine's tables, the event tables
// among them, built from master.mdb and the engine data's files and merged in their order (a later
// section's array replaces an earlier one of the same name); the career-state encoder; and the
// deck's card effects.
#include "engines/brain/brain_core.h"
#include "engines/policy_tables/events/events_section.h"
#include "engines/state_encoder/career_state_encode.h"

namespace velmor::engines {
namespace {

template <class T>
Outcome<Done> merged(PackArrays& into, Outcome<T>&& section) {
  if (!section) return section.failure();
  if constexpr (std::is_same_v<T, PackArrays>) {
    pack_arrays_merge(into, std::move(*section));
  } else {
    pack_arrays_merge(into, std::move(section->arrays));
  }
  return Done{};
}

Outcome<PackArrays> section_arrays(const MasterDb& master, const TableSteps& steps) {
  auto skills = refpack_skills_section(master);
  if (!skills) return skills.failure();
  PackArrays engine;
  auto grand_live = refpack_grand_live_section(master, *skills);
  if (!grand_live) return grand_live.failure();
  pack_arrays_merge(engine, PackArrays(grand_live->arrays));
  if (auto done = merged(engine, refpack_programs_section(master, *grand_live)); !done)
    return done.failure();
  auto training = refpack_training_section(master);
  if (!training) return training.failure();
  if (auto done = merged(engine, refpack_goals_section(master, *skills, training->card_ids));
      !done) {
    return done.failure();
  }
  if (auto done = merged(engine, refpack_obs_section(master, *training)); !done)
    return done.failure();
  pack_arrays_merge(engine, std::move(training->arrays));
  if (auto done = merged(engine, refpack_races_section(master)); !done) return done.failure();
  if (auto done = merged(engine, refpack_skill_section(master, *skills)); !done)
    return done.failure();
  if (auto done = merged(engine, steps.events(master, *skills)); !done) return done.failure();
  const auto gold_h = pack_array_ints_by_name(engine, "t.gl.gold_h");
  if (!gold_h) return Failure{"gold_h"};
  if (auto done =
          merged(engine, refpack_career_section(master, *skills, grand_live->sq_cat, *gold_h));
      !done) {
    return done.failure();
  }
  return engine;
}

}  // namespace

TableSteps program_table_steps() {
  return TableSteps{
      .events = refpack_events_section,
      .arrays = section_arrays,
      .skills = refpack_skills_section,
      .encode = career_state_encode,
      .deck_effects = deck_effects_apply,
  };
}

}  // namespace velmor::engines
