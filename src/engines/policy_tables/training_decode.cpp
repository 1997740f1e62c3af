/*
 * Reads the "t.tr." arrays back into a TrainingTable, keeping them flat and adding the dimensions
 * needed to index two of them; a failed read ends the decoding and comes back as the Outcome's
 * text.
 */
#include <fmt/core.h>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

Outcome<TrainingTable> refpack_decode_training(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader tr(arrays, "t.tr.");
    TrainingTable t;
    t.card_index = tr.ints("card_index");
    t.level_exp = tr.ints("level_exp");
    // The row stride of the flat level_exp: the entry for a rarity and level is at rarity *
    // level_cols + level - 1.
    t.level_cols = tr.dim("level_exp", 1);
    t.rarity = tr.ints("rarity");
    t.chara = tr.ints("chara");
    t.uq_lv = tr.ints("uq_lv");
    t.ctype = tr.ints("ctype");
    t.passion = tr.ints("passion");
    t.fb = tr.floats("fb");
    t.train = tr.floats("train");
    t.mood = tr.floats("mood");
    t.statb = tr.floats("statb");
    t.spb = tr.floats("spb");
    t.energy_cut = tr.floats("energy_cut");
    t.wit_rec = tr.floats("wit_rec");
    t.fail_cut = tr.floats("fail_cut");
    // The vectors follow the order of the type list, so a position in t.u or t.p stands for the
    // type at that place in its list.
    for (const int type : kUniqueFloatEffects) t.u.push_back(tr.floats(fmt::format("u.{}", type)));
    for (const int type : kUniqueIntEffects) t.p.push_back(tr.ints(fmt::format("p.{}", type)));
    t.t108 = tr.floats("t108");
    t.t114 = tr.floats("t114");
    t.growth = tr.ints("growth");
    // Counts the blocks of 100 trainee ids that the training section writes, not single trainees.
    t.growth_rows = tr.dim("growth", 0);
    t.fail_base = tr.ints("fail_base");
    t.base_stats = tr.ints("base_stats");
    t.base_sp = tr.ints("base_sp");
    t.base_energy = tr.ints("base_energy");
    t.spec = tr.floats("spec");
    t.npc_pick = tr.ints("npc_pick");
    t.badge = tr.ints("badge");
    return t;
  });
}

}  // namespace velmor::engines
