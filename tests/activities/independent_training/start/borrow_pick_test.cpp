/*
 * Tests which support card is borrowed from friends, and when the pick refuses instead. Pick plays
 * the game's side: it hands out prepared lists, counts the fetches and collects the log, while its
 * re-roll state carries over from one run() to the next. A pinned card is either found or refused,
 * never replaced by a different one; without a pin the choice goes by rarity, limit break and the
 * card already chosen. A refusal arrives as a PinNotOffered exception, and a result without a
 * chosen entry means that the current card is kept.
 */
#include "activities/independent_training/start/borrow_pick.h"

#include "activities/independent_training/start/start_error.h"
#include "core/json/json.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The pick has no card table here, so the ids must carry the rarity: those starting with 3 act as
// SSR, those starting with 2 as SR.
constexpr i64 kSsr = 30010;
constexpr i64 kOtherSsr = 30020;
constexpr i64 kSr = 20010;

struct Offer {
  i64 viewer;
  i64 card;
  // Left empty, the offer appears in the summary without a detail row, as when the game does not
  // state the limit break.
  std::optional<i64> limit_break;
};

// Builds the two parallel arrays of a reply. Each offer has a summary, but just those with a limit
// break get a card row, and the two belong together by viewer id and card id.
DynValue borrow_list(const std::vector<Offer>& offers) {
  DynArray summaries;
  DynArray cards;
  for (const Offer& offer : offers) {
    summaries.push_back(DynObject{{"viewer_id", offer.viewer}, {"support_card_id", offer.card}});
    if (offer.limit_break) {
      cards.push_back(DynObject{{"viewer_id", offer.viewer},
                                {"support_card_id", offer.card},
                                {"limit_break_count", *offer.limit_break}});
    }
  }
  return DynObject{{"data", DynObject{{"friend_support_card_data",
                                       DynObject{{"summary_user_info_array", summaries},
                                                 {"support_card_data_array", cards}}}}}};
}

struct Pick {
  std::vector<DynValue> lists;  // answered in turn; the last one repeats
  int fetches = 0;
  std::vector<std::string> lines;
  // Outlives a single run(), so a second run on the same Pick behaves like a later attempt of the
  // same start.
  BorrowRerollState reroll;
  bool fails = false;

  // A chosen card of 0 means that none is selected yet, so there is nothing to fall back on.
  BorrowPickResult run(DynValue selection, i64 chosen = 0) {
    return it_borrow_pick({
        .fetch =
            [this] {
              // Repeats the last list once the others are used up. There must be at least one
              // list, even when fetches fail, because size() - 1 wraps round on an empty vector.
              const size_t at = std::min<size_t>(static_cast<size_t>(fetches), lists.size() - 1);
              // Counted before the failure is thrown, so a fetch that fails is included in the
              // number the tests check.
              ++fetches;
              if (fails) {
                throw game::GameApiError(game::GameApiError::Type::TransportRejected, "timed out");
              }
              return lists[at];
            },
        .selection = std::move(selection),
        .chosen_card = chosen,
        .reroll = reroll,
        .card_label = [](i64 id) { return fmt::format("card {}", id); },
        .card_key = [](i64 id) { return std::to_string(id); },
        .log = [this](const std::string& line) { lines.push_back(line); },
    });
  }
};

// A trainer of 0 pins the card alone, whoever lends it.
DynValue pinned(i64 card, i64 trainer = 0) {
  return DynObject{{"friend_card_id", card}, {"friend_viewer_id", trainer}};
}

// The pinned trainer wins even with limit break 0 against another friend's 4. In the second list
// trainer 5 is missing, so the card comes from viewer 8, whose limit break of 4 beats the 2 of
// viewer 7.
TEST(BorrowPick, APinnedCardComesFromItsTrainerElseFromTheBestOtherFriend) {
  Pick pick{.lists = {borrow_list({{5, kSsr, 0}, {6, kSsr, 4}})}};
  EXPECT_EQ(json_dumps(*pick.run(pinned(kSsr, 5)).chosen),
            R"({"viewer_id":5,"support_card_id":30010})");
  EXPECT_EQ(pick.lines.back(), "Borrowed support card card 30010: from the trainer you pinned.");

  Pick other{.lists = {borrow_list({{7, kSsr, 2}, {8, kSsr, 4}})}};
  EXPECT_EQ((*other.run(pinned(kSsr, 5)).chosen)["viewer_id"], DynValue(8));
  EXPECT_THAT(other.lines.back(), testing::HasSubstr("another friend (limit break 4)"));
}

TEST(BorrowPick, AMissingPinIsReRolledUpToTheCapAndNothingElseIsBorrowed) {
  Pick pick{.lists = {borrow_list({{9, kOtherSsr, 4}})}};
  EXPECT_EQ(error_of([&] { pick.run(pinned(kSsr)); }),
            "_PinNotOffered: the support card pinned for this account is not on offer right now");
  // 25 fetches are the first list plus 24 re-rolls. Only three of the re-rolls write a line, so a
  // long search does not flood the log, and the other SSR on offer is left alone throughout.
  EXPECT_EQ(pick.fetches, 25);
  const auto rerolls = std::count_if(pick.lines.begin(), pick.lines.end(), [](const auto& line) {
    return line.starts_with("The support card you pinned is not in the borrow list");
  });
  EXPECT_EQ(rerolls, 3);
  EXPECT_THAT(pick.lines.back(), testing::HasSubstr("in 24 re-rolls in a row"));

  // A later attempt of the same start re-rolls no more.
  pick.fetches = 0;
  EXPECT_THAT(error_of([&] { pick.run(pinned(kSsr)); }), testing::StartsWith("_PinNotOffered"));
  EXPECT_EQ(pick.fetches, 1);
}

// Viewer 1 falls short on rarity and viewer 2 on limit break, 3 instead of 4. The exception is
// caught by type here because the test needs its nobody_offers() flag, not just the text.
TEST(BorrowPick, WithoutAPinOnlyAFriendsSsrAtMaxLimitBreakIsBorrowed) {
  Pick weak{.lists = {borrow_list({{1, kSr, 4}, {2, kSsr, 3}})}};
  try {
    weak.run(DynObject{});
    ADD_FAILURE() << "a weaker card was borrowed";
  } catch (const PinNotOffered& refusal) {
    EXPECT_TRUE(refusal.nobody_offers());
  }

  // Viewers 900 and 100 both lend an SSR at limit break 4, and 100 is picked although it is listed
  // later. Viewer 50 is out because its card is at 3.
  Pick strong{.lists = {borrow_list({{900, kSsr, 4}, {100, kOtherSsr, 4}, {50, kSsr, 3}})}};
  EXPECT_EQ((*strong.run(DynObject{}).chosen)["viewer_id"], DynValue(100));

  // The card already chosen is kept from the friend who lends it best.
  Pick kept{.lists = {borrow_list({{900, kSsr, 4}, {100, kSsr, 4}, {30, kOtherSsr, 4}})}};
  EXPECT_EQ((*kept.run(DynObject{}, kSsr).chosen)["viewer_id"], DynValue(100));

  // With no limit break stated for either card, that condition is dropped with a log line, but
  // rarity still counts: the SSR of viewer 4 is taken and the SR is not.
  Pick silent{.lists = {borrow_list({{3, kSr, std::nullopt}, {4, kSsr, std::nullopt}})}};
  EXPECT_EQ((*silent.run(DynObject{}).chosen)["viewer_id"], DynValue(4));
  EXPECT_THAT(silent.lines.front(), testing::HasSubstr("did not say the cards' limit breaks"));
}

// A failed fetch and an empty list are treated alike when a card is already chosen: it is kept.
// With nothing chosen the failed fetch ends in a refusal after a single try, with no re-rolls.
TEST(BorrowPick, AnUnreadableListKeepsTheChosenCardOrRefuses) {
  Pick keep{.lists = {DynObject{}}, .fails = true};
  const BorrowPickResult kept = keep.run(DynObject{}, kSsr);
  EXPECT_FALSE(kept.chosen);
  EXPECT_THAT(keep.lines.back(), testing::StartsWith("The borrow list could not be refreshed - "
                                                     "keeping"));

  Pick none{.lists = {DynObject{}}, .fails = true};
  EXPECT_EQ(error_of([&] { none.run(DynObject{}); }),
            "_PinNotOffered: the borrow list could not be refreshed and there is no selected "
            "support card to keep");
  EXPECT_EQ(none.fetches, 1);

  Pick empty{.lists = {borrow_list({})}};
  EXPECT_FALSE(empty.run(DynObject{}, kSsr).chosen);
  EXPECT_THAT(empty.lines.back(),
              testing::StartsWith("Nobody is offering a support card right now"));
}

// The count on the card comes first and the entry's own limit_break second. So an empty card
// object falls through to 2, a card count of 3 beats 1, null is skipped in favour of the text "4",
// and an unreadable "x" with no second value gives nothing.
TEST(BorrowList, LimitBreaksAreReadFromTheCardThenTheEntry) {
  const struct {
    const char* entry;
    std::optional<i64> limit_break;
  } cases[] = {
      {R"({"support_card": {}, "limit_break": 2})", 2},
      {R"({"support_card": {"limit_break_count": 3}, "limit_break": 1})", 3},
      {R"({"limit_break_count": null, "limit_break": "4"})", 4},
      {R"({"limit_break_count": "x"})", std::nullopt},
  };
  for (const auto& row : cases) {
    const DynValue entry = json_loads_value(row.entry);
    EXPECT_EQ(support_card_limit_break(&entry), row.limit_break) << row.entry;
  }
}

}  // namespace
}  // namespace velmor::activities
