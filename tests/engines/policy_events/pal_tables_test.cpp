/*
 * Tests the tables for group and friend cards, along with the helpers that fill them. A build
 * takes an open context, the card list with its index table, the skill slots and an array pack
 * that already holds the t.ev columns, and it writes its t.pal arrays into that same pack. The
 * expected rows are positions in the list of stories collected during the build, with -1 for none.
 * Smaller tests cover story rows, hint slots and the precomputed tip draws.
 */
#include "engines/policy_tables/events/pal_tables.h"

#include <gtest/gtest.h>

#include "engines/policy_tables/events/event_files.h"
#include "engines/policy_tables/events/pal_hints.h"
#include "engines/policy_tables/events/tip_draws.h"
#include "engines/policy_tables/section_writer.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

// A group card of two members whose second story grants passion 100, and the friend card 30067,
// which grants passion 101.
EventWorldSql pal_world() {
  // Story ids join an owner and a three-digit number: 830003005 is story 5 of card 30003,
  // 801003009 is story 9 of member 1003, and 801070005 is story 5 of character 1070.
  return {
      .support_cards = "(30003, 0, 3, 0, 2), (30067, 1070, 2, 0, 1), (30001, 1001, 1, 0, 1)",
      .groups = "(1, 30003, 1002), (2, 30003, 1003)",
      .texts =
          "(181, 830003002, 'G second'), (181, 830003003, 'G ny'), "
          "(181, 830003004, 'G pend'), (181, 830003005, 'G five'), "
          "(181, 830003021, 'G final'), (181, 830003025, 'G late'), "
          "(181, 801003009, 'Member tale'), (181, 801070005, 'F five'), "
          "(181, 801070007, 'F seven'), (181, 801070012, 'F twelve'), "
          "(181, 801070020, 'F end one')",
      .hint_gains =
          "(1, 30067, 1, 0, 10011, 0), (2, 30067, 2, 1, 3, 2), (3, 30067, 2, 1, 99, 4), "
          "(4, 30067, 3, 1, 99, 1), (5, 30003, 1, 1, 1, 6)",
      .trainee_cards = "(100101), (100201)",
  };
}

// The effect with char_id 1003 ties "Member tale" to the second group member. No condition effect
// is written for the friend card, so its passion 101 does not come from these files.
void write_pal_events(const EventWorld& world) {
  world.events_file("event_pages/support_30003.json", R"({"events": {
    "second": {"name": "G second", "choices": [{"effects": [{"type": "condition", "condition_id": 100}]}]},
    "member": {"name": "Member tale", "choices": [{"effects": [{"char_id": 1003}]}]},
    "ny": {"name": "G ny", "event_type": "ny", "choices": [{"effects": [{"type": "energy", "value": "+5"}]}]}
  }})");
  world.events_file("event_pages/support_30067.json", R"({"events": {
    "end": {"name": "F end one", "event_type": "ff"}
  }})");
  world.folder().write("data/training_ref/cards.json", R"([
    {"id": 30067, "type": "power", "effects": [{"hint_frequency": 40}]}, {"id": 30003, "type": "speed"}
  ])");
}

// The hint skill 10011 belongs to group 1001 in the default skill_data row, so this entry gives it
// slot 3. Without it the hint table refuses to build.
SkillsSection pal_skills() {
  SkillsSection skills;
  skills.group_index[{1001, 1}] = 3;
  return skills;
}

// The t.ev arrays that the pal tables copy.
void put_event_columns(PackArrays& arrays) {
  SectionWriter writer{arrays, "t.ev"};
  // Three rows of two flags: {0, 1}, {1, 0}, {0, 0}. Their first column, 0, 1, 0, is what the test
  // expects in t.pal.has_ny.
  section_put_bool(writer, "tr_story", {3, 2}, std::vector<i64>{0, 1, 1, 0, 0, 0});
  for (const char* name : {"fam", "pal_meet", "owner_card", "tr_index", "tr_unique", "card_index",
                           "card_chara", "month"}) {
    section_put_i64(writer, name, {1}, std::vector<i64>{7});
  }
}

// Throws for a missing array, so a test stops with the array's name and does not compare against
// nothing.
std::vector<i64> ints(const PackArrays& arrays, const std::string& name) {
  const auto values = pack_array_ints_by_name(arrays, name);
  if (!values) throw std::runtime_error("no " + name);
  return *values;
}

TEST(PalTables, ChainsSpecialStoriesAndPassions) {
  EventWorld world(pal_world());
  write_pal_events(world);
  EventsBuildContext& context = world.open();
  const auto cards = events_card_list(context);
  const auto index = events_card_index_table(cards);
  PackArrays arrays;
  // The columns have to be in the pack before the build, which copies from them and fails when one
  // is missing.
  put_event_columns(arrays);
  const SkillsSection skills = pal_skills();
  const auto built = pal_tables_build(context, skills, cards, index, arrays);
  ASSERT_TRUE(built) << built.error();
  // The per-card arrays below follow these positions: 2 is the group card 30003 and 3 is the
  // friend card 30067.
  EXPECT_EQ(cards, (std::vector<i64>{0, 30001, 30003, 30067}));
  EXPECT_EQ(ints(arrays, "t.pal.kind"), (std::vector<i64>{0, 0, 3, 2}));
  EXPECT_EQ(ints(arrays, "t.pal.npart"), (std::vector<i64>{0, 0, 2, 1}));
  EXPECT_EQ(*pack_array_shape_by_name(arrays, "t.pal.crow"), (std::vector<u64>{4, 6, 2}));
  // A card takes 6 * 2 = 12 numbers, one pair per member, so card 2 starts at 24 and card 3 at 36.
  // The numbers are rows of t.pal.ev, and -1 marks an empty step.
  const auto crow = ints(arrays, "t.pal.crow");
  EXPECT_EQ(std::vector<i64>(crow.begin() + 24, crow.begin() + 28),
            (std::vector<i64>{0, -1, 1, -1}))
      << "member 0 starts with story 5; member 1 has no story 6, only her named tale";
  EXPECT_EQ(std::vector<i64>(crow.begin() + 36, crow.begin() + 38), (std::vector<i64>{4, 5}))
      << "a friend card without story rows takes its block's stories 5 to 10";
  // Row 2 is story 830003003, whose event has the type "ny", and row 3 is 830003021. In end_row a
  // card has two places, so the 6 at position 6 is the first one of card 3: row 6, story
  // 801070020.
  EXPECT_EQ(ints(arrays, "t.pal.ny_row"), (std::vector<i64>{-1, -1, 2, -1}));
  EXPECT_EQ(ints(arrays, "t.pal.fin_row"), (std::vector<i64>{-1, -1, 3, -1}));
  EXPECT_EQ(ints(arrays, "t.pal.end_row"), (std::vector<i64>{-1, -1, -1, -1, -1, -1, 6, -1}));
  EXPECT_EQ(ints(arrays, "t.pal.passion"), (std::vector<i64>{0, 0, 100, 101}));
  EXPECT_EQ(ints(arrays, "t.pal.pend_row"), (std::vector<i64>{-1, -1}));
  EXPECT_EQ(ints(arrays, "t.pal.pend_card"), (std::vector<i64>{0, 3}));
  // Rows are numbered in the order in which stories are first added, card by card, so a change of
  // that order shifts the row numbers expected above.
  EXPECT_EQ(ints(arrays, "t.pal.ev.sid"),
            (std::vector<i64>{830003005, 801003009, 830003003, 830003021, 801070005, 801070007,
                              801070020}));
  EXPECT_EQ(ints(arrays, "t.pal.ev.owner_card"), (std::vector<i64>{2, 2, 2, 2, 3, 3, 3}));
  EXPECT_EQ(ints(arrays, "t.pal.ev.n_choice")[2], 1) << "the ny event's own choices";
  EXPECT_EQ(ints(arrays, "t.pal.has_ny"), (std::vector<i64>{0, 1, 0}));
  EXPECT_EQ(ints(arrays, "t.pal.ev_owner"), (std::vector<i64>{7}));
  EXPECT_TRUE(arrays.contains("t.pal.ev.month") && arrays.contains("t.pal.card_index"));
  // The hint_frequency of 40 raises the base of 0.07 by 40 percent, to about 0.098. The expected
  // value is left as a formula because the doubles are compared exactly.
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.pal.chance"),
            (std::vector<double>{0, 0, 0, (40.0 / 100 + 1) * 0.07}))
      << "the group card has no character, so no hint row";
  // With three slots per card, card 3 starts at 9: a skill hint (1), a stat gain (2) and an unused
  // slot (0).
  EXPECT_EQ(ints(arrays, "t.pal.gkind"), (std::vector<i64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0}));
  EXPECT_EQ(ints(arrays, "t.pal.ghint")[9], 3);
  EXPECT_EQ(ints(arrays, "t.pal.level")[3], 1);
  const auto fallback = ints(arrays, "t.pal.fallback");
  // Six numbers per card make 24 in total, so the part from 18 on belongs to the last card.
  EXPECT_EQ(std::vector<i64>(fallback.begin() + 18, fallback.end()),
            (std::vector<i64>{0, 2, 6, 0, 0, 0}));
}

TEST(PalTables, RefusePassionsOtherThanTheTwoAndMissingEventColumns) {
  EventWorldSql sql = pal_world();
  // Without the friend card, 100 is the sole passion left. The build accepts 100 and 101 together,
  // and its error lists what it found instead.
  sql.support_cards = "(30003, 0, 3, 0, 2)";
  EventWorld world(sql);
  write_pal_events(world);
  EventsBuildContext& context = world.open();
  const auto cards = events_card_list(context);
  PackArrays arrays;
  put_event_columns(arrays);
  EXPECT_EQ(pal_tables_build(context, pal_skills(), cards, events_card_index_table(cards), arrays)
                .error(),
            "pal: passion conditions [100]");
  PackArrays empty;
  EXPECT_EQ(pal_columns_copy(empty).error(), "pal: no t.ev.tr_story");
  SectionWriter writer{empty, "t.ev"};
  // A shape with zero rows needs no values and is enough for tr_story to count as present, so the
  // copy goes on to the next column and reports "fam".
  section_put_bool(writer, "tr_story", {0, 17}, std::vector<i64>{});
  EXPECT_EQ(pal_columns_copy(empty).error(), "pal: no t.ev.fam");
}

TEST(PalEventRow, AddsAStoryOnceAndDefaultsAMissingEvent) {
  EventWorld world(pal_world());
  EventsBuildContext& context = world.open();
  PalEventRows rows;
  // No story and story 0 are both answered with -1, and neither adds a row.
  EXPECT_EQ(pal_event_row(context, rows, 30067, std::nullopt), -1);
  EXPECT_EQ(pal_event_row(context, rows, 30067, 0), -1);
  EXPECT_EQ(pal_event_row(context, rows, 30067, 801070005), 0);
  // Asking again for the same story returns its existing row, so the list still has one entry.
  EXPECT_EQ(pal_event_row(context, rows, 30067, 801070005), 0);
  EXPECT_EQ(rows.rows.size(), 1u);
  // This test writes no page, so the event has no data of its own and gets the default choice; the
  // row still records the card's character 1070.
  EXPECT_EQ(rows.rows[0].value, default_event_value());
  EXPECT_EQ(rows.rows[0].src_chara, 1070);
}

TEST(PalHintTable, SkillHintsAndStatGainGroupsTakeSlots) {
  EventWorld world(pal_world());
  write_pal_events(world);
  EventsBuildContext& context = world.open();
  // An empty section has no slot for skill 10011, and the build reports this by throwing, not
  // through a returned failure.
  const SkillsSection skills;
  try {
    pal_hint_table_build(context, skills, std::vector<i64>{30067});
    ADD_FAILURE() << "a hint skill without a slot";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "pal: no hint slot for 10011");
  }
  // Here the card list is given by hand, so 30067 sits at position 1 and its slots start at 1 * 3
  // = 3.
  const PalHintTable table =
      pal_hint_table_build(context, pal_skills(), std::vector<i64>{0, 30067});
  EXPECT_EQ(table.group_slots, 3u);
  EXPECT_EQ(table.gkind, (std::vector<i64>{0, 0, 0, 1, 2, 0}))
      << "a group of stat kinds outside the table takes no slot";
  // There are six gains per slot, so slot 4, the stat group, starts at 4 * 6 = 24. Its row with
  // stat kind 3 and value 2 fills the third place, while kind 99 in the same group is ignored.
  EXPECT_EQ(std::vector<i64>(table.ggain.begin() + 24, table.ggain.begin() + 30),
            (std::vector<i64>{0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(table.gskill[3], -1);
}

TEST(TipDraws, AreTheFirstDrawOfAGeneratorSeededByCardTurnAndSlot) {
  // The ids are out of order on purpose of the index check: 100101 must get position 0 and 100201
  // position 1. The id 1000000 is left out, or the index would be longer than 100202 and the draws
  // would cover three cards.
  EventWorld world({.trainee_cards = "(100201), (100101), (1000000)"});
  world.open();
  // The tip table is built from the database handle, not from the events context, so the test
  // opens a handle of its own on the same file.
  auto handle = master_mdb_open(world.folder() / "master.mdb", {}, {});
  ASSERT_TRUE(handle);
  const TipTable tips = tip_table_build(*handle);
  ASSERT_EQ(tips.index.size(), 100202u);
  EXPECT_EQ(tips.index[100101], 0);
  EXPECT_EQ(tips.index[100201], 1);
  // An id inside the range that belongs to no card is marked with -1.
  EXPECT_EQ(tips.index[100102], -1);
  // A card has 80 turns of six slots, 480 draws. Turn row 79 with slot 5 is therefore 79 * 6 + 5 =
  // 479, the last draw of the first card, and 480 + 2 is slot 2 in the first row of the second
  // card.
  ASSERT_EQ(tips.draws.size(), 2u * 480u);
  // The doubles are compared without tolerance, so a change in the seed or in the generator's
  // arithmetic shows up here.
  EXPECT_EQ(tips.draws[0], 0.36440522963612254);
  EXPECT_EQ(tips.draws[79 * 6 + 5], 0.7585283002467899);
  EXPECT_EQ(tips.draws[480 + 2], 0.10408343665452091);
}

}  // namespace
}  // namespace velmor::engines
