/*
 * Assembles the GmWorldModel step by step from master.mdb and the embedded tables. gm_model_build
 * first settles the edition, which decides whether the skill book and events are loaded and which
 * residuals are used, and then lets each helper fill its part of the same model. Later steps read
 * what earlier ones left there: the race model looks at the events and residuals, the style groups
 * at the skill book. The first failure ends the build, and no partial model is returned.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engines/gm_world/gm_world_model.h"
#include "engines/gm_world/residuals_parse.h"
#include "engines/gm_world/skill_traits.h"
#include "engines/gm_world/world_parts.h"
#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"
#include "engines/skill_book/skill_book_build.h"

namespace velmor::engines {
namespace {

// The reward source whose fitted condition odds replace the race model's own.
constexpr u32 kSupportModelled = 1U << 12;

// The installed skill book, or none when this game's skills differ from the built-in one.
std::shared_ptr<const SkillBook> matching_skill_book(const MasterDb& db) {
  // A comparison that fails counts as a difference, so a database that cannot be checked gets no
  // skill book.
  std::shared_ptr<const SkillBook> builtin = builtin_skill_book();
  auto differences = skill_book_compare(db, *builtin);
  if (!differences.ok() || !differences->empty()) return nullptr;
  return builtin;
}

Outcome<std::string> file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno is taken at once, before the string work below can change it.
    std::error_code error(errno, std::generic_category());
    return Failure{"VELMOR_GM_RESID_GLOBAL " + path + ": " + error.message()};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Outcome<GmResiduals> residuals_for(bool global_edition) {
  if (!global_edition) return gm_residuals_parse(embedded_table("gm_residuals_other.json"), false);
  // The override applies to the global edition only. Once the variable is set, a file that cannot
  // be opened is a failure; there is no return to the embedded table.
  if (const char* path = std::getenv("VELMOR_GM_RESID_GLOBAL")) {
    auto text = file_text(path);
    if (!text.ok()) return text.failure();
    return gm_residuals_parse(*text, true);
  }
  return gm_residuals_parse(embedded_table("gm_residuals_global.json"), true);
}

Outcome<Done> skill_parts(const MasterDb& db, bool global_edition, GmWorldModel& world) {
  if (global_edition) world.skill_book = matching_skill_book(db);
  std::unordered_map<i64, u16> traits;
  // Traits are read only with a skill book. Without one the map is empty, but the pointer to it is
  // still set.
  if (world.skill_book) {
    auto read = skill_trait_flags_read(db);
    if (!read.ok()) return read.failure();
    traits = std::move(read).value();
  }
  world.skill_traits = std::make_shared<const std::unordered_map<i64, u16>>(std::move(traits));
  // An empty optional means no book, which keeps that case apart from a book with an empty skill
  // list.
  std::optional<std::vector<i64>> book_skills;
  if (world.skill_book) {
    book_skills.emplace();
    for (const SkillBookSkill& s : world.skill_book->skills) book_skills->push_back(s.id);
  }
  world.race_tracks = std::make_shared<const RaceTrackIndex>(race_track_rows(db, book_skills));
  return Done{};
}

Outcome<Done> event_parts(bool global_edition, GmWorldModel& world) {
  // For other editions events and post_race stay null, and race_model_parts then keeps the race
  // model's own condition odds.
  if (!global_edition) return Done{};
  auto events =
      event_tables_build(embedded_table("gm_events.json"), embedded_table("gm_events_ext.json"),
                         embedded_table("gm_events_journal.json"), gm_switch_j1208(),
                         embedded_table("gm_events_choices.json"));
  if (!events.ok()) return events.failure();
  world.events = std::move(events).value();
  auto post_race = post_race_table_build(embedded_table("gm_events_postrace.json"));
  if (!post_race.ok()) return post_race.failure();
  world.post_race = std::move(post_race).value();
  return Done{};
}

Outcome<Done> race_model_parts(GmWorldModel& world) {
  auto model = race_outcome_model_parse();
  if (!model.ok()) return model.failure();
  world.race_model = std::move(model).value();
  // The residuals must be in place by now, as the pointer is followed without a test. The mask is
  // bit 12 (4096): a modelled value of 4097 passes, 4095 does not.
  if (world.events && (world.residuals->modelled & kSupportModelled) != 0) {
    auto odds = document_parse(embedded_table("gm_risk_cond.json"), "risk cond: ");
    if (!odds.ok()) return odds.failure();
    world.race_model.cond = condition_odds_parse(*odds);
  }
  return Done{};
}

Outcome<Done> style_parts(const MasterDb& db, GmWorldModel& world) {
  if (!world.skill_book) {
    // Without a skill book the groups are an empty list, not a null pointer.
    world.style_skill_groups = std::make_shared<const StyleSkillGroups>();
    return Done{};
  }
  auto groups = style_skill_groups_read(db);
  if (!groups.ok()) return groups.failure();
  world.style_skill_groups = std::make_shared<const StyleSkillGroups>(std::move(groups).value());
  return Done{};
}

}  // namespace

bool gm_global_edition(const MasterDb& db) {
  // The pattern finds a character outside the range from space to tilde: a text such as Speed
  // gives 1, one with a single accented or Japanese letter gives 0.
  auto plain = mdb_query_scalar(db,
                                "SELECT CASE WHEN text GLOB '*[^ -~]*' THEN 0 ELSE 1 END FROM "
                                "text_data WHERE category=6 AND \"index\"=1001");
  return plain.ok() && *plain == 1;
}

Outcome<GmWorldModel> gm_model_build(const MasterDb& db) {
  GmWorldModel world;
  const bool global_edition = gm_global_edition(db);
  if (auto done = skill_parts(db, global_edition, world); !done.ok()) return done.failure();
  if (auto done = event_parts(global_edition, world); !done.ok()) return done.failure();
  auto residuals = residuals_for(global_edition);
  if (!residuals.ok()) return residuals.failure();
  world.residuals = std::make_shared<const GmResiduals>(std::move(residuals).value());
  if (auto done = race_model_parts(world); !done.ok()) return done.failure();
  if (auto done = style_parts(db, world); !done.ok()) return done.failure();
  if (auto done = succession_tables_build(db, global_edition, world); !done.ok()) {
    return done.failure();
  }
  if (auto done = training_tables_build(db, world); !done.ok()) return done.failure();
  if (auto done = venus_route_tables_build(db, world); !done.ok()) return done.failure();
  world.sim_mode = 1;
  world.rule_switch = false;
  return world;
}

}  // namespace velmor::engines
