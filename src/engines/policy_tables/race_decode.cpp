/*
 * Rebuilds the race table from the "t.rt." arrays that race_section.cpp stores. One missing or
 * unreadable array fails the whole decode. Shapes are not kept, so the rival counts come back as
 * one flat list.
 */
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

Outcome<RaceTable> refpack_decode_races(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader rt(arrays, "t.rt.");
    RaceTable t;
    t.grade = rt.ints("grade");
    t.course = rt.ints("course");
    t.entry = rt.ints("entry");
    t.distance = rt.ints("distance");
    t.dtype = rt.ints("dtype");
    t.dirt = rt.ints("dirt");
    t.rivals = rt.ints("rivals");
    t.chara_lookup = rt.ints("chara_lookup");
    t.card_style_ids = rt.ints("card_style_ids");
    t.card_style_vals = rt.ints("card_style_vals");
    t.unique = rt.flags("unique");
    t.n_courses = rt.count("n_courses");
    return t;
  });
}

}  // namespace velmor::engines
