/*
 * Picks club donation requests from a hand-built club page and a map of held item counts. The
 * fixture's read puts the page into the visit context, runs club_donation_read and turns the
 * candidates into short "id:count" texts. Viewer id, clock and page live in that shared context,
 * so a test sets the viewer before it reads.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/club/donation_rules.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/json/json.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr i64 kOwn = 1;

class DonationRules : public testing::Test {
 protected:
  // A request that closes `minutes` from now; 0 for one without an end.
  DynValue request(i64 id, i64 asker, i64 item, int minutes) {
    return DynObject{{"request_id", id},
                     {"viewer_id", asker},
                     {"item_id", item},
                     {"end_time", minutes == 0 ? DynValue() : DynValue(end_text(minutes))}};
  }
  // The clock starts at 2025-06-15 15:06:40 UTC.
  static std::string end_text(int minutes) {
    // 15:06:40 is 54400 seconds into the day; -1 minute gives 15:05:40, already past, and 30 gives
    // 15:36:40. The date is fixed, so offsets have to stay within that day.
    const i64 seconds = (15 * 60 + 6) * 60 + 40 + minutes * 60;
    return fmt::format("2025-06-15 {:02}:{:02}:{:02}", seconds / 3600, (seconds % 3600) / 60,
                       seconds % 60);
  }
  // "id:count" of each candidate.
  std::vector<std::string> read(DynValue page, const HeldCounts& held) {
    context.own_club_page = std::move(page);
    std::vector<std::string> picked;
    for (const DonationCandidate& candidate : club_donation_read(context, held)) {
      picked.push_back(fmt::format("{}:{}", candidate.request["request_id"].as_int().value_or(0),
                                   candidate.count));
    }
    return picked;
  }

  game::FakeAccountApi api;
  ManualClock clock;
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  ChaChaRandom random{1};
  SocialVisitContext context{api, false, states, catalog, clock, random};
};

TEST_F(DonationRules, TheSoonestToCloseComeFirstWithinEveryLimit) {
  context.viewer_id = kOwn;
  // The bare 5 and 3 are entries that are not objects; the read passes over them instead of
  // failing.
  const DynValue page =
      DynObject{{"circle_item_request_array",
                 DynArray{request(10, 2, 1, 0), request(11, 3, 1, 30), request(12, kOwn, 1, 5),
                          request(13, 4, 1, -1), request(14, 5, 1, 20), request(15, 6, 4, 20),
                          request(16, 7, 1, 25), 5}},
                {"circle_item_donate_array",
                 DynArray{DynObject{{"request_id", 14}, {"item_num", 1}, {"viewer_id", kOwn}},
                          DynObject{{"request_id", 16}, {"item_num", 9}, {"viewer_id", 8}}, 3}}};
  // 14 closes first (one given already), then 16 (full but one), then 11; 10 has no end and
  // comes last; the own and the closed ones never; item 4 is not held.
  EXPECT_THAT(read(page, {{1, 5}, {4, 0}}), testing::ElementsAre("14:1", "16:1", "11:2", "10:1"));
  // What is held runs down along the list: above, 5 went out as 1, 1, 2 and the last 1; here 14
  // takes the single one and nothing is left for 16.
  EXPECT_THAT(read(page, {{1, 1}}), testing::ElementsAre("14:1"));

  DynValue spent = page;
  // The day allows 10 gifts, so 9 spent leaves one for 14 and 10 spent leaves none.
  spent.set("daily_donated_count", 9);
  EXPECT_THAT(read(spent, {{1, 5}}), testing::ElementsAre("14:1"));
  spent.set("daily_donated_count", 10);
  EXPECT_THAT(read(spent, {{1, 5}}), testing::IsEmpty());
}

TEST_F(DonationRules, AMalformedAnswerFailsTheRead) {
  EXPECT_THAT(
      [&] {
        read(DynObject{{"circle_item_request_array", 5}}, {});
      },
      testing::ThrowsMessage<Error>("'int' object is not iterable"));
  // A record whose request_id is no number throws too, while a null page below reads as no
  // candidates.
  EXPECT_THAT(
      [&] {
        read(DynObject{{"circle_item_donate_array", DynArray{DynObject{{"request_id", "x"}}}}}, {});
      },
      testing::ThrowsMessage<Error>(testing::HasSubstr("invalid literal for int()")));
  EXPECT_THAT(read(DynValue(), {}), testing::IsEmpty());
}

}  // namespace
}  // namespace velmor::activities
