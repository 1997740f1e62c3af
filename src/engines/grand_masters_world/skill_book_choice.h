// The second chance of the world model's skill data at load: when the build found that the
// built-in skill book does not fit this game, a book written from master.mdb takes its place, or
// the built-in book plays as it is, and the outcome becomes one note of the load report.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {

// "1, 2, 3" for up to eight ids, then ", ...".
std::string id_list_text_capped(std::span<const i64> ids);

// Nothing happens when `world` already has a book or this master.mdb is not the edition the
// built-in tables were made for; otherwise the four skill parts are replaced together (or kept,
// when the skill tables cannot be read) and the note comes back.
std::optional<std::string> gm_skill_book_complete(const MasterDb& db, GmWorldModel& world);

}  // namespace velmor::engines
