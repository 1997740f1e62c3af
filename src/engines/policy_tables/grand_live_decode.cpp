/*
 * Rebuilds the Grand Live table from pack arrays: each read looks up one array under the "t.gl."
 * prefix and fills the field of the same name, and the result is handed back as an Outcome.
 */
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

Outcome<GrandLiveTable> refpack_decode_grand_live(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader gl(arrays, "t.gl.");
    GrandLiveTable t;
    t.sq_cat = gl.ints("sq_cat");
    t.sq_tier = gl.ints("sq_tier");
    t.sq_cost = gl.ints("sq_cost");
    t.sq_stat = gl.ints("sq_stat");
    t.sq_energy = gl.ints("sq_energy");
    t.sq_tag = gl.ints("sq_tag");
    t.sq_hint_lv = gl.ints("sq_hint_lv");
    t.sq_tbonus = gl.ints("sq_tbonus");
    t.sq_song = gl.ints("sq_song");
    t.sq_weight = gl.floats("sq_weight");
    t.song_live = gl.ints("song_live");
    t.song_bonus = gl.ints("song_bonus");
    t.song_unlock = gl.ints("song_unlock");
    t.hint_k = gl.ints("hint_k");
    t.hint_h = gl.ints("hint_h");
    // The hint arrays are flat, so a reader needs the row length to find a cell. The writer gives
    // hint_k and hint_h the same shape, so this one width serves both.
    t.hint_k_width = gl.dim("hint_k", 1);
    t.live_great = gl.ints("live_great");
    t.live_hint_h = gl.ints("live_hint_h");
    t.before_song = gl.ints("before_song");
    return t;
  });
}

}  // namespace velmor::engines
