// The programs-and-turns tables, read in the order of ActTables; the two goals arrays last.
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

// Gathers the tables from two groups of arrays, each reader being bound to one name prefix. The
// struct is filled inside the lambda and handed out only at its end, so a read that fails yields a
// failed outcome and never a half-filled struct.
Outcome<ActTables> planner_tables_build(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader act(arrays, "t.act.");
    const SectionReader goals(arrays, "t.goals.");
    ActTables t;
    t.p_fan1 = act.ints("p_fan1");
    t.p_need = act.ints("p_need");
    t.p_ground = act.ints("p_ground");
    t.p_dist = act.ints("p_dist");
    t.p_maiden = act.flags("p_maiden");
    t.t_period = act.ints("t_period");
    t.cal = act.ints("cal");
    t.m_slot = act.ints("m_slot");
    t.m_all = act.ints("m_all");
    t.r_ok = act.flags("r_ok");
    t.r_turn = act.ints("r_turn");
    t.r_sort = act.ints("r_sort");
    t.r_ctype = act.ints("r_ctype");
    t.r_cid = act.ints("r_cid");
    t.r_cv1 = act.ints("r_cv1");
    t.r_target = act.ints("r_target");
    t.r_det = act.flags("r_det");
    t.r_gen = act.ints("r_gen");
    t.r_kind = act.ints("r_kind");
    t.r_group = act.ints("r_group");
    t.r_need = act.ints("r_need");
    t.g_members = act.ints("g_members");
    // The members are held as one flat list, so the second dimension is kept beside it to find the
    // rows again: with shape [40, 6] the width is 6 and row 2 starts at element 12.
    t.g_members_width = act.dim("g_members", 1);
    t.g_pick = act.ints("g_pick");
    t.g_pick_width = act.dim("g_pick", 1);
    t.chara_index = act.ints("chara_index");
    t.c_fan = act.floats("c_fan");
    t.c_kind = act.ints("c_kind");
    t.c_rarity = act.ints("c_rarity");
    t.sq_id = act.ints("sq_id");
    t.sq_cost = act.ints("sq_cost");
    t.sq_typ = act.ints("sq_typ");
    t.sq_song = act.flags("sq_song");
    t.sq_feat = act.floats("sq_feat");
    t.song_bonus = act.ints("song_bonus");
    t.song_legend = act.flags("song_legend");
    t.before_song = act.ints("before_song");
    // These two come through the other reader, so their names are looked up under "t.goals.".
    t.p_grade = goals.ints("p_grade");
    t.r_cv2 = goals.ints("r_cv2");
    return t;
  });
}

}  // namespace velmor::engines
