/*
 * Checks what opening a context gathers from the database and the event files, and which inputs
 * make it fail. The first test mixes usable rows and file names with ones that must be dropped,
 * then derives the card list and its index table from the context. The second reads the errors
 * through try_open, which returns them instead of throwing.
 */
#include "engines/policy_tables/events/events_context.h"

#include <gtest/gtest.h>

#include "event_world.h"
#include "platform/files.h"

namespace velmor::engines {
namespace {

TEST(EventsBuildContext, GathersCardsPagesTitlesAndRaceLocks) {
  // A gain id divided by 100 gives character and story: 100100205 becomes 1001002, hence story
  // 501001002. The row of turn 31 has story part 000 and the row of turn 32 belongs to character
  // 1002, so neither makes a lock for 1001.
  EventWorld world({.support_cards = "(30002, 1070, 0, 0, 1), (30001, 1001, 2, 0, 1)",
                    .texts = "(181, 5, 'Five'), (181, 6, NULL), (181, 5, 'Again')",
                    .race_locks = "(1001, 30, 100100101), (1001, 31, 100100001), "
                                  "(1001, 32, 100200101), (1001, 30, 100100205)"});
  world.events_file("character_event_data.json", R"({
    "100101": {"special_event_meta": {"a": 1}}, "100102": {"special_event_meta": 0}, "x": [1]
  })");
  // Card 99 is not in the database, so its page is left out, and the last two names lack digits or
  // the right case.
  for (const char* page :
       {"support_30001.json", "support_99.json", "chara_007.json", "chara_.json", "Chara_1.json"}) {
    world.events_file(std::string("event_pages/") + page, "{}");
  }
  const EventsBuildContext& context = world.open();
  EXPECT_EQ(context.card_types.at(30002), 1) << "a type of 0 reads as 1";
  EXPECT_EQ(context.support_page_cards, (std::vector<i64>{30001}));
  EXPECT_EQ(context.chara_pages, (std::vector<std::string>{"007"}));
  EXPECT_EQ(context.titles.at(5), "Again");
  EXPECT_EQ(context.titles.at(6), std::nullopt);
  ASSERT_EQ(context.race_locks.size(), 1u);
  EXPECT_EQ(context.race_locks[0].turn, 30);
  EXPECT_EQ(context.race_locks[0].story_id, 501001002) << "the later row of a turn wins";
  // A meta value of 0 reads as an empty object, whereas an entry that is no object, like "x", adds
  // no key.
  EXPECT_EQ(context.special_meta["100102"], DynValue(DynObject{}));
  EXPECT_FALSE(context.special_meta.contains("x"));
  // Position 0 stands for no card; the real cards follow in ascending order, not in row order.
  const auto cards = events_card_list(context);
  EXPECT_EQ(cards, (std::vector<i64>{0, 30001, 30002}));
  const auto index = events_card_index_table(cards);
  // The table is indexed by card id, so its length is the largest id plus one: 30002 + 1.
  EXPECT_EQ(index.size(), 30003u);
  EXPECT_EQ(index[30002], 2);
  EXPECT_EQ(events_card_index_table({0}), (std::vector<i64>{0}));
}

TEST(EventsBuildContext, RefusesACharacterFileThatIsNoObjectAndAMissingPagesFolder) {
  EventWorld world({});
  world.events_file("character_event_data.json", "[]");
  EXPECT_EQ(world.try_open().error(), "character_event_data.json: not a dict");
  EventWorld no_pages({});
  // The constructor has created this folder, so it must be removed before opening to reach the
  // failure.
  platform::remove_tree(no_pages.folder() / "data/events/event_pages");
  const auto failure = no_pages.try_open();
  ASSERT_FALSE(failure);
  EXPECT_TRUE(
      failure.error().starts_with((no_pages.folder() / "data/events/event_pages").string() + ": "))
      << failure.error();
}

}  // namespace
}  // namespace velmor::engines
