// What the race map says of one race program, and whether a trainee is fit for it. A program that
// the map lacks reads as an empty row.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/dyn_value.h"

namespace velmor::data {
struct RaceMap;
}

namespace velmor::career {

// Aptitude grades run from 1 (G) to 8 (S). A race suits a trainee from B on.
inline constexpr i64 kSuitableAptitude = 6;
inline constexpr i64 kBestAptitude = 8;

// A trainee's grades for turf, dirt, short, mile, middle and long.
using RaceAptitudes = std::array<i64, 6>;

// The ground (1 turf, 2 dirt) and the distance class of a race.
struct CourseKind {
  i64 ground = 1;
  std::string_view distance;  // "short", "mile", "middle" or "long"

  bool operator==(const CourseKind&) const = default;
};

// The id that a race keeps over all its instances; 0 when unknown.
i64 race_id_of_program(const data::RaceMap& race_map, i64 program_id);
// Empty when unknown.
std::string race_name_text(const data::RaceMap& race_map, i64 program_id);
std::string_view race_grade_text_of(const data::RaceMap& race_map, i64 program_id);
// 0 for G1, then G2, G3, OP and Pre-OP; 5 for anything else.
int race_grade_rank(const data::RaceMap& race_map, i64 program_id);
bool is_g1_program(const data::RaceMap& race_map, i64 program_id);
// The fans for a win; 0 when unknown.
i64 race_fans_of(const data::RaceMap& race_map, i64 program_id);
// The fans that the game asks for an entry.
i64 race_fans_needed(const data::RaceMap& race_map, i64 program_id);
// Nothing for an unknown program.
std::optional<CourseKind> race_distance_key(const data::RaceMap& race_map, i64 program_id);

// "<program id> <race instance id> <name>"
std::string race_label(const data::RaceMap& race_map, i64 program_id);
// The same for a race named by any value, which leads the label as it is written.
std::string race_lookup_label(const data::RaceMap& race_map, const DynValue& race);

// Whether the name is that of a debut or maiden race.
bool is_debut_race_name(const DynValue& name);
bool is_debut_race(const data::RaceMap& race_map, i64 program_id);

// Whether the trainee's grades for the race's ground and distance both reach the minimum.
bool race_aptitude_fits(const data::RaceMap& race_map, const DynValue& chara_info, i64 program_id,
                        i64 minimum = kSuitableAptitude);
bool race_plan_aptitude_ok(const data::RaceMap& race_map, const RaceAptitudes& grades,
                           i64 program_id);
bool fan_requirement_met(const data::RaceMap& race_map, const DynValue& chara_info, i64 program_id);

}  // namespace velmor::career
