/*
 * Rebuilds two skill tables from the arrays stored under "t.sk.". The option decoder also keeps
 * the row and column counts of "opt", because its values come back as one flat list. In both, a
 * single missing array fails the whole decode.
 */
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {

Outcome<SkillOptionTable> refpack_decode_skill_options(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader sk(arrays, "t.sk.");
    const auto opt = arrays.find("t.sk.opt");
    if (opt == arrays.end()) fail_table("t.sk.opt shape");
    const std::vector<u64> shape = opt->second.shape;
    SkillOptionTable t;
    t.opt = sk.ints("opt");
    t.rar = sk.ints("rar");
    t.chain = sk.ints("chain");
    t.price = sk.ints("price");
    t.hint = sk.ints("hint");
    t.cards = sk.ints("cards");
    t.avail = sk.ints("avail");
    t.krar = sk.ints("krar");
    t.cap = sk.count("cap");
    t.gmax = sk.count("gmax");
    // Has to come before shape[0] and shape[1] are read. Dimensions after the second are ignored.
    if (shape.size() < 2) fail_table("t.sk.opt shape: fewer than two dimensions");
    t.opt_rows = shape[0];
    t.opt_cols = shape[1];
    return t;
  });
}

Outcome<SkillTable> refpack_decode_skills(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader sk(arrays, "t.sk.");
    SkillTable t;
    t.stat = sk.ints("stat");
    const Ints tail = sk.ints("tail");
    // Unlike count(), this keeps a negative first element; an empty array gives 0.
    t.tail = tail.empty() ? 0 : tail.front();
    t.style = sk.ints("style");
    t.dist = sk.ints("dist");
    t.has = sk.flags("has");
    t.value = sk.ints("value");
    t.plain = sk.ints("plain");
    t.unique = sk.flags("unique");
    return t;
  });
}

}  // namespace velmor::engines
