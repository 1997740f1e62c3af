/*
 * Checks how loosely typed account JSON is turned into lineages, card lists, set digests and keep
 * scores. Numbers may arrive as text, and broken values are mostly read as 0 or passed over
 * instead of raising an error. Each test feeds one document with good and bad entries side by side
 * and looks at what is left.
 */
#include "core/json/json.h"
#include "roster/succession/keep_scores.h"
#include "roster/succession/lineage.h"
#include "roster/succession/veteran_lists.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(Lineage, ReadsCharactersWinsAndParentsLeniently) {
  const LineageRecord record = lineage_read(77, R"({
      "card_id": " 100101 ", "win_saddle_id_array": [12, "x", 14],
      "succession_chara_array": [
        {"position_id": 10.0, "card_id": 100901},
        {"position_id": "10", "card_id": 100201, "win_saddle_id_array": [3]},
        {"position_id": 20, "card_id": -150},
        {"position_id": 20, "card_id": 100301}]})"_json);
  EXPECT_EQ(record.id, 77);
  EXPECT_EQ(record.chara, 1001);
  // An unreadable entry becomes 0 and keeps its place, so the list is not shortened.
  EXPECT_THAT(record.saddles, ElementsAre(12, 0, 14));
  // Position 10 fills the first parent and 20 the second. The entry with 10.0 is not taken,
  // because a fraction type reads as 0, while the text "10" is. Of the two entries at 20 the first
  // one wins.
  ASSERT_TRUE(record.parent_1 && record.parent_2);
  EXPECT_EQ(record.parent_1->chara, 1002);
  EXPECT_THAT(record.parent_1->saddles, ElementsAre(3));
  EXPECT_EQ(record.parent_2->chara, -2);
  EXPECT_THAT(record.parent_2->saddles, IsEmpty());

  const LineageRecord orphan = lineage_read(5, R"({"card_id": 100101})"_json);
  EXPECT_FALSE(orphan.parent_1 || orphan.parent_2);
  EXPECT_EQ(lineage_read(5, "text").chara, 0);
}

TEST(Lineage, LenientIntegersReadOnlyWholeDecimalTexts) {
  // The long text does not fit into 64 bits, and 18446744073709551615 is above the signed limit.
  // Both give 0 and do not wrap around.
  for (const char* zero : {R"("+")", R"("-")", R"("")", R"("12a")", R"("99999999999999999999")",
                           "18446744073709551615", "1.0", "true", "null", "[1]"}) {
    EXPECT_EQ(json_int_lenient(json_loads_value(zero)), 0) << zero;
  }
  EXPECT_EQ(json_int_lenient(R"(" -42 ")"_json), -42);
  EXPECT_EQ(json_int_lenient(R"("+7")"_json), 7);
}

TEST(VeteranLists, OwnPairsSkipBorrowedCardlessAndRepeatedVeterans) {
  const auto cards = own_veteran_pairs(R"([
      {"trained_chara_id": 5, "card_id": 100101},
      {"trained_chara_id": 5, "card_id": 100201},
      {"trained_chara_id": 6, "card_id": 100301, "use_type": "1"},
      {"trained_chara_id": 7, "card_id": 100401, "use_type": 1},
      {"trained_chara_id": 8},
      {"trained_chara_id": 9, "card_id": 100501, "use_type": "x"},
      "not an object"])"_json.items());
  // 5 counts once, with her first card. 6 and 7 are borrowed, whether `use_type` is text or a
  // number, and 8 has no card. The "x" of 9 is not a 1, so she stays as an own veteran.
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].card_id, 100101);
  EXPECT_EQ(cards[1].id, 9);
}

TEST(VeteranLists, TheDigestIgnoresOrderAndKeepsItsWidth) {
  const std::vector<i64> forward{7, 3};
  const std::vector<i64> backward{3, 7};
  EXPECT_EQ(veteran_set_digest(forward), veteran_set_digest(backward));
  EXPECT_EQ(veteran_set_digest({}), "cbf29ce484222325");
  // A hash that begins with a zero digit would print shorter without padding. Trying 64 ids makes
  // it likely that some of them do.
  for (i64 id = 0; id < 64; ++id) {
    const std::vector<i64> one{id};
    EXPECT_EQ(veteran_set_digest(one).size(), 16u);
  }
}

TEST(KeepScores, ScoreOwnVeteransOnceAndNothingWhenTheStatisticsFail) {
  const auto scores = keep_score_map(R"([
      {"instance_id": 1, "rank_score": 12000}, {"instance_id": 1, "rank_score": 30000},
      {"instance_id": 2, "rank_score": 11000, "_is_guest": true},
      {"rank_score": 13000}, {"instance_id": 3, "rank_score": 14000}])"_json.items());
  // The repeated 1 is scored once, while the guest and the record without an id are left out.
  EXPECT_EQ(scores.size(), 2u);
  EXPECT_TRUE(scores.contains(1) && scores.contains(3));
  EXPECT_THAT(keep_score_map({}), IsEmpty());
  // One null record empties the whole map, even though veteran 1 beside it could be scored.
  EXPECT_THAT(keep_score_map(R"([null, {"instance_id": 1, "rank_score": 12000}])"_json.items()),
              IsEmpty());
}

}  // namespace
}  // namespace velmor::roster
