/*
 * Checks how support cards' stories are joined to event texts and then written as columns. A small
 * world of SQL rows and JSON pages is opened into a build context, the build appends event rows to
 * a shared list, and the pools it returns point into that list by row index. Expected numbers in
 * the pools and columns are therefore positions in rows or in the card list, and a change in row
 * order shifts them all. The remaining tests feed hand-made effect rows, event rows and lists
 * straight to the helpers.
 */
#include "engines/policy_tables/events/support_card_events.h"

#include <gtest/gtest.h>

#include "core/value/value.h"
#include "engines/policy_tables/events/event_columns.h"
#include "engines/policy_tables/events/event_files.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

// A plain card with chain, character and blank-slot events, a friend card of character 1070 and
// a group card whose member's story belongs to its pal stories.
EventWorldSql three_cards() {
  // Story ids are 800000000 + 1000 x the card or character id + a number: card 30001 owns
  // 830001001, character 1001 owns 801001001. Text 830001002 deliberately has no story, and the
  // empty and NULL titles of 830001003 and 801001002 are the blank slots.
  return {
      .support_cards =
          "(30001, 1001, 1, 30001, 3), (30002, 1070, 2, 0, 1), "
          "(30003, 1002, 3, 0, 2)",
      .effects =
          "(30001, 25, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, 20), "
          "(30001, 26, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)",
      .groups = "(1, 30003, 1002)",
      .stories =
          "(830001001), (830001003), (801001001), (801001002), (801070002), "
          "(801070003), (801070004), (830003001), (830003003), (801002005)",
      .texts =
          "(181, 830001001, 'Chain A'), (181, 830001002, 'Chain B'), "
          "(181, 830001003, ''), (181, 801001001, 'Shared R'), (181, 801001002, NULL), "
          "(181, 801070002, 'Meet'), (181, 801070003, 'Rep'), (181, 801070004, 'Unlock'), "
          "(181, 830003001, 'G meet'), (181, 830003003, 'G rep'), "
          "(181, 801002005, 'Member story')",
  };
}

void write_three_cards_events(const EventWorld& world) {
  // Chain A comes twice here, differing in case and spacing, to show which duplicate is kept. The
  // entries with an id but no matching title are candidates for blank slots; the one without an id
  // and the one whose name is a number must not get a row.
  world.events_file("events.json", R"({
    "30001": {"events": [{"name": "Chain B", "id": 1}, {"name": "Chain A"}, {"name": "CHAIN  A"},
                         {"name": "Shared R"}, {"name": "Unmatched 7", "id": 7},
                         {"name": "Unmatched 2", "id": 2}, {"name": "No id"}, {"name": 5}]},
    "30003": {"events": [{"name": "Member story"}]}
  })");
  // Has the same title as Chain A once case and spaces are folded, so the entry from events.json
  // must win over this page.
  world.events_file("event_pages/support_30001.json",
                    R"({"events": {"dup": {"name": "chain   a", "v": "dropped"}}})");
  // One random_either is true and the other is 1; both have to count as set for the odds of 0.5
  // and 0.5.
  world.events_file("event_pages/support_30002.json", R"({"events": {
    "unlock": {"name": "Unlock", "choices": [{"random_either": true}, {}, {"random_either": 1}]}
  }})");
  world.events_file("event_pages/support_30003.json", R"({"events": {
    "meet": {"name": "G meet", "v": "meet"},
    "member": {"name": "Member story", "choices": [{"effects": [{"char_id": 1002}]}]}
  }})");
}

struct Built {
  EventRowList rows;
  SupportEventPools pools;
};

// Throws on failure because gtest's ASSERT macros return without a value and so cannot be used in
// a function that returns Built. The runner reports the exception as a failed test.
Built build(EventWorld& world) {
  EventsBuildContext& context = world.open();
  Built built;
  const auto cards = events_card_list(context);
  auto pools = support_card_events_build(context, built.rows, cards);
  if (!pools) throw std::runtime_error(pools.error());
  built.pools = std::move(*pools);
  return built;
}

// One line for each row: family, story id, source card, its character, then the event name. A row
// that kept the default value has no name and prints None.
std::string rows_text(const EventRowList& rows) {
  std::string text;
  for (const EventRow& row : rows) {
    text += fmt::format("{} {} {} {}: {}\n", row.fam, row.sid, row.src, row.src_chara,
                        py_str(row.value["name"]));
  }
  return text;
}

TEST(SupportCardEvents, MatchesTitlesBlankSlotsAndPalStories) {
  EventWorld world(three_cards());
  write_three_cards_events(world);
  const Built built = build(world);
  // Families here are 0 for the card's own stories, 1 for its character's, 2 for pal stories and
  // 18 for the unlock. Two blank slots meet two unmatched ids: id 2 lands on 801001002 and id 7 on
  // 830001003. Chain B has an id as well but is not counted, since its title is known; three ids
  // against two slots would fill neither. 801002005 gets no row of its own.
  EXPECT_EQ(rows_text(built.rows),
            "0 830001001 30001 1001: CHAIN  A\n"
            "0 830001003 30001 1001: Unmatched 7\n"
            "1 801001001 30001 1001: Shared R\n"
            "1 801001002 30001 1001: Unmatched 2\n"
            "2 801070002 30002 1070: None\n"
            "2 801070003 30002 1070: None\n"
            "18 801070004 30002 1070: Unlock\n"
            "2 830003001 30003 1002: G meet\n"
            "2 830003003 30003 1002: None\n");
  // Effect 25 ends at 20, which gives 1 + 20 / 100 = 1.2, and effect 26 has only its first value,
  // 5, which gives 1.05. Card 30002 has no effect rows and stays at 1.0.
  EXPECT_EQ(built.rows[0].energy_scale, 1.2);
  EXPECT_EQ(built.rows[0].gain_scale, 1.05);
  EXPECT_EQ(built.rows[4].energy_scale, 1.0);
  EXPECT_EQ(built.rows[4].value, default_event_value());
  EXPECT_EQ(built.pools.chain.at(30001), (std::vector<i64>{0, 1}));
  EXPECT_EQ(built.pools.rand.at(30001), (std::vector<i64>{2, 3}));
  EXPECT_TRUE(built.pools.chain.at(30002).empty() && built.pools.rand.at(30003).empty())
      << "a friend card's and a group member's stories are pal stories";
  // Row 6, counted from 0, is story 801070004. The group card has stories 1 and 3 but no unlock,
  // so it must be absent from both maps rather than hold a default.
  EXPECT_EQ(built.pools.pal_unlock.at(30002), 6);
  EXPECT_EQ(built.pools.pal_odds.at(30002), (std::array<double, 5>{0.5, 0.0, 0.5, 0.0, 0.0}));
  EXPECT_FALSE(built.pools.pal_unlock.contains(30003));
  EXPECT_FALSE(built.pools.pal_odds.contains(30003));
  const std::vector<i64> cards{0, 30001, 30002, 30003};
  // Each card's chain stories come before its random ones, so the result is not sorted by id. Card
  // 0 and the two pal cards add nothing.
  EXPECT_EQ(support_story_ids(built.pools, built.rows, cards),
            (std::vector<i64>{830001001, 830001003, 801001001, 801001002}));
}

TEST(SupportCardEvents, BlankSlotsGoOnlyWhenTheirNumberMatchesTheEventsWithIds) {
  EventWorldSql sql = three_cards();
  // A title of spaces counts as blank, and it counts even though 830001004 has no story. Three
  // slots against two ids is a mismatch, so neither blank story gets a row and only the two
  // matched by title remain.
  sql.texts += ", (181, 830001004, '  ')";
  EventWorld world(sql);
  write_three_cards_events(world);
  const Built built = build(world);
  EXPECT_EQ(built.pools.chain.at(30001), (std::vector<i64>{0}));
  EXPECT_EQ(built.pools.rand.at(30001), (std::vector<i64>{1}));
}

// With the same three choices, 1070 splits its odds over the two random_either positions while
// 9001 puts everything on the first. 9006 gets 0.5 on the first even without choices, and 1070
// with one plain choice gets 1.
TEST(SupportCardEvents, PalOddsFollowTheCharactersPreset) {
  const struct {
    i64 chara;
    std::string choices;
    std::array<double, 5> odds;
  } cases[] = {
      {1070, R"([{"random_either": true}, {}, {"random_either": true}])", {0.5, 0, 0.5, 0, 0}},
      {9001, R"([{"random_either": true}, {}, {"random_either": true}])", {1, 0, 0, 0, 0}},
      {9006, "[]", {0.5, 0, 0, 0, 0}},
      {1070, "[{}]", {1, 0, 0, 0, 0}},
  };
  for (const auto& [chara, choices, odds] : cases) {
    // For character 1070 this gives 801070000, and the unlock is story number 4, 801070004. Every
    // case opens its own world, so no page carries over to the next.
    const i64 base = 800000000 + 1000 * chara;
    EventWorld world({.support_cards = fmt::format("(30002, {}, 2, 0, 1)", chara),
                      .stories = fmt::format("({})", base + 4),
                      .texts = fmt::format("(181, {}, 'Unlock')", base + 4)});
    world.events_file("event_pages/support_30002.json",
                      R"({"events": {"u": {"name": "Unlock", "choices": )" + choices + "}}}");
    const Built built = build(world);
    EXPECT_EQ(built.pools.pal_odds.at(30002), odds) << chara << " " << choices;
  }
}

TEST(SupportEffectAtMaxLevel, TakesTheLastValueAtOrBelowTheRaritysHighestLevel) {
  // A value of -1 means unset and is skipped. Rarity 1 stops at the third column from the end (8),
  // rarity 2 at the next (10), rarity 3 at the last (12), and rarity 0 also reads to the last.
  // Type 27 must give 0 although its first value is 3, the two rows of type 28 give 4, and type 29
  // has no row and gives 0.
  EventWorld world({.effects = "(7, 25, 3, -1, -1, 5, -1, -1, -1, -1, 8, 10, 12), "
                               "(7, 26, -1, NULL, -1, -1, -1, -1, -1, -1, -1, -1, -1), "
                               "(7, 27, 3, 'x', -1, '-1', -1, -1, -1, -1, -1, -1, -1), "
                               "(7, 28, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1), "
                               "(7, 28, -1, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1)"});
  world.open();
  auto handle = master_mdb_open(world.folder() / "master.mdb", {}, {});
  ASSERT_TRUE(handle);
  const struct {
    i64 rarity, type;
    double value;
  } cases[] = {{1, 25, 8}, {2, 25, 10}, {3, 25, 12}, {0, 25, 12},
               {3, 26, 0}, {3, 27, 0},  {3, 28, 4},  {3, 29, 0}};
  for (const auto& [rarity, type, value] : cases) {
    EXPECT_EQ(*support_effect_at_max_level(*handle, 7, rarity, type), value)
        << rarity << " " << type;
  }
}

TEST(SupportCardColumns, WriteTheCardsPoolsPaddedAndThePalValues) {
  EventWorld world(three_cards());
  write_three_cards_events(world);
  // A page for a card that is not in the database must not add an entry to the card columns.
  world.events_file("event_pages/support_99.json", R"({"events": {}})");
  EventsBuildContext& context = world.open();
  EventRowList rows;
  const auto cards = events_card_list(context);
  const auto index = events_card_index_table(cards);
  const auto pools = support_card_events_build(context, rows, cards);
  ASSERT_TRUE(pools) << pools.error();
  PackArrays arrays;
  SectionWriter writer{arrays, "t.ev"};
  support_card_arrays_store(writer, context, cards, index, *pools);
  // Asks for a slot for a chain story and for a pal story; only the first request may take effect.
  event_entry_arrays_store(writer, rows, index, {{830001003, 4}, {801070002, 9}});
  const auto ints = [&](const std::string& name) {
    return *pack_array_ints_by_name(arrays, "t.ev." + name);
  };
  EXPECT_EQ(ints("cards"), cards);
  // The index reaches from 0 to the highest card id, so it has 30003 + 1 entries. Position 0 of
  // the card list is the entry for no card, and it is not servable.
  EXPECT_EQ(ints("card_index").size(), 30004u);
  EXPECT_EQ(ints("card_index")[30003], 3);
  EXPECT_EQ(ints("card_chara"), (std::vector<i64>{0, 1001, 1070, 1002}));
  EXPECT_EQ(ints("card_kind"), (std::vector<i64>{1, 1, 2, 3}));
  EXPECT_EQ(ints("servable"), (std::vector<i64>{0, 1, 1, 1}));
  EXPECT_EQ(*pack_array_shape_by_name(arrays, "t.ev.chain"), (std::vector<u64>{4, 2}));
  // Four cards by the longest chain, 2, padded with -1. Only card 30001, at position 1, has a
  // chain, so rows 0 and 1 stand at flat places 2 and 3.
  EXPECT_EQ(ints("chain"), (std::vector<i64>{-1, -1, 0, 1, -1, -1, -1, -1}));
  EXPECT_EQ(ints("pal_meet"), (std::vector<i64>{-1, -1, 4, 7}));
  EXPECT_EQ(ints("pal_unlock"), (std::vector<i64>{-1, -1, 6, -1}));
  // Five odds for each card, laid flat: card 30002 is at position 2, so its values start at 2 x 5
  // = 10.
  EXPECT_EQ(*pack_array_f64_by_name(arrays, "t.ev.pal_odds"),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0.5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ints("owner_card"), (std::vector<i64>{1, 1, 1, 1, 2, 2, 2, 3, 3}));
  EXPECT_EQ(ints("owner_tr"), std::vector<i64>(9, 0));
  EXPECT_EQ(ints("sup_slot"), (std::vector<i64>{-1, 4, -1, -1, -1, -1, -1, -1, -1}))
      << "pal rows have no slot";
  EXPECT_EQ(arrays.at("t.ev.serve_ci").dtype, "bool");
}

TEST(EventEntryArrays, OwnerCardNeedsASupportCardSourceInsideTheTable) {
  EventRowList rows(4);
  rows[0] = {.src = -1, .owner_kind = EventOwner::SupportCard};
  rows[1] = {.src = 5, .owner_kind = EventOwner::SupportCard};
  rows[2] = {.src = 2, .owner_kind = EventOwner::SupportCard};
  rows[3] = {.src = 2, .owner_kind = EventOwner::Trainee};
  PackArrays arrays;
  SectionWriter writer{arrays, "t.ev"};
  // The index covers ids 0 to 2. A src of -1 or 5 falls outside and gives -1, while src 2 gives
  // position 1. The trainee row has the same src but must not be taken for a card; it is marked in
  // owner_tr instead.
  event_entry_arrays_store(writer, rows, std::vector<i64>{0, 0, 1}, {});
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.owner_card"), (std::vector<i64>{-1, -1, 1, -1}));
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.owner_tr"), (std::vector<i64>{0, 0, 0, 1}));
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.sup_slot"), std::vector<i64>(4, -1));
}

TEST(PaddedRows, FillsShortRowsAndKeepsLongOnes) {
  const std::vector<std::vector<i64>> lists{{1}, {}, {2, 3, 4}};
  // The rows come back as one flat list, and a list longer than the width is not cut: 2 + 2 + 3 =
  // 7 values. Callers need a width of at least the longest list for the result to form a
  // rectangle.
  EXPECT_EQ(padded_rows(lists, 2, -1), (std::vector<i64>{1, -1, -1, -1, 2, 3, 4}));
  EXPECT_TRUE(padded_rows({}, 3, -1).empty());
}

}  // namespace
}  // namespace velmor::engines
