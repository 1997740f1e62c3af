/*
 * Makes the other trainers from the world's seed and answers the requests that list them, follow
 * them or show a profile. The lenders themselves are not altered by a request; what changes is
 * kept in the account, namely whom it follows and how many lists it has been shown. That count
 * seeds the shuffle of strangers, so lists differ from one call to the next and still repeat from
 * the same start. Views of a lender combine the fixed card and veteran with the follows and clubs
 * as they are now.
 */
#include "practice/account/lenders.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/ranges.h"
#include "practice/account/account_calls.h"
#include "practice/account/veterans.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

constexpr i64 kFirstLenderId = 520'000'000'001;
// Three lenders for each of the 17 cards: 3 * 17 = 51. A change to one number needs a change to
// the other.
constexpr int kLenderCount = 51;
constexpr int kStrangersShown = 14;
constexpr int kFirstSsr = 30001;
constexpr int kSsrCount = 17;
// Every third lender is in no club, but the first four of those make the invitation-only one.
constexpr int kInviteOnlyLenders = 12;
constexpr std::array kHandles{"Moss", "Pip", "Wren", "Tuck", "Bex", "Olly", "Nim", "Sable", "Kit"};

int fans_of(const Lender& lender) { return 40 * lender.veteran.fans; }

DynValue card_view(const World& world, const Lender& lender) {
  DynValue card = support_view(world, lender.support_card_id, lender.limit_break);
  card.set("viewer_id", lender.viewer_id);
  return card;
}

// Asks the clubs in the game state and not Lender::club_id, so the answer reflects membership as
// it stands now. 0 means no club.
int club_id_of(const Call& call, i64 viewer_id) {
  const Club* club = club_of(call.state->clubs, viewer_id);
  return club ? club->circle_id : 0;
}

DynValue summary_view(const Call& call, const Lender& lender) {
  return DynObject{{"viewer_id", lender.viewer_id},
                   {"name", lender.name},
                   {"fan", fans_of(lender)},
                   {"circle_id", club_id_of(call, lender.viewer_id)},
                   {"friend_state", contains(call.account.followed, lender.viewer_id) ? 1 : 0},
                   {"support_card_id", lender.support_card_id},
                   {"user_support_card", card_view(call.world, lender)},
                   {"user_trained_chara", veteran_view(lender.veteran, lender.viewer_id)}};
}

// The followed trainers, and strangers who differ from one list to the next.
std::vector<const Lender*> lenders_to_show(Call& call) {
  // The pointers lead into call.lenders, so the result is for use within the call.
  std::vector<const Lender*> shown;
  std::vector<const Lender*> strangers;
  for (const Lender& lender : call.lenders) {
    // Followed lenders are tested first and are listed even if the request excludes them; the
    // withheld and excluded ids thin out strangers alone.
    if (contains(call.account.followed, lender.viewer_id)) {
      shown.push_back(&lender);
    } else if (!contains(call.account.withheld_lenders, lender.viewer_id) &&
               !contains(call.arguments["exclude_viewer_id_array"].items(), lender.viewer_id)) {
      strangers.push_back(&lender);
    }
  }
  // Raising the count with each list gives the fork a new number, and so a new order of strangers.
  Dice{call.world.seed}.fork(++call.account.lender_lists_shown).shuffle(strangers);
  // The minimum matters when few strangers are left, since a larger size would fill the list with
  // null pointers. With six of 51 followed and nobody left out, 14 of the 45 strangers are shown,
  // 20 lenders in all.
  strangers.resize(std::min<size_t>(strangers.size(), kStrangersShown));
  shown.insert(shown.end(), strangers.begin(), strangers.end());
  return shown;
}

}  // namespace

std::vector<Lender> make_lenders(const World& world) {
  std::vector<Lender> lenders;
  for (int number = 0; number < kLenderCount; ++number) {
    // Each lender has dice of its own, so its throws do not depend on the others. As an example,
    // number 35 is named "Kit46", lends card 30001 + 45 % 17 = 30012, throws for its limit break
    // because 35 is not below 34, and has no club because 35 % 3 is 2 and 35 is not below 12.
    Dice dice = Dice{world.seed}.fork(kFirstLenderId + number);
    // Every SSR has three lenders, two of whom have it at its best.
    Lender lender{
        .viewer_id = kFirstLenderId + number,
        .name = fmt::format("{}{}", kHandles[number % kHandles.size()], number + 11),
        .support_card_id = kFirstSsr + (number + 10) % kSsrCount,
        .limit_break = number < 2 * kSsrCount ? kMaxLimitBreak : dice.below(kMaxLimitBreak),
        .veteran = invent_veteran(world, dice),
        .club_id = number % 3 != 2               ? kFirstClubId + number % 3
                   : number < kInviteOnlyLenders ? kFirstClubId + 2
                                                 : 0};
    // Made in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated. Two calls inside one argument list could take their throws in either order and
    // give other ancestors.
    const Veteran first_parent = invent_veteran(world, dice);
    lender.veteran.id = 5001 + number;
    lender.veteran.ancestors = ancestors_of(first_parent, invent_veteran(world, dice));
    lenders.push_back(std::move(lender));
  }
  return lenders;
}

// The pointer leads into the list that was passed in; an unknown id gives null.
const Lender* find_lender(const std::vector<Lender>& lenders, i64 viewer_id) {
  const auto found = std::ranges::find(lenders, viewer_id, &Lender::viewer_id);
  return found == lenders.end() ? nullptr : &*found;
}

DynValue list_lenders(Call& call) {
  DynArray summaries;
  DynArray cards;
  DynArray veterans;
  for (const Lender* lender : lenders_to_show(call)) {
    summaries.push_back(summary_view(call, *lender));
    cards.push_back(card_view(call.world, *lender));
    // A stranger lends just the support card; the veteran is offered by followed trainers alone.
    if (contains(call.account.followed, lender->viewer_id)) {
      veterans.push_back(veteran_view(lender->veteran, lender->viewer_id));
    }
  }
  DynObject offers{{"summary_user_info_array", std::move(summaries)},
                   {"support_card_data_array", std::move(cards)}};
  // Asking for other lenders gets the bare list.
  DynValue reply = call.arguments["exclude_viewer_id_array"].truthy()
                       ? std::move(offers)
                       : DynObject{{"friend_support_card_data", std::move(offers)}};
  reply.set("succession_trained_chara_data",
            DynObject{{"succession_trained_chara_array", std::move(veterans)}});
  return reply;
}

DynValue follow_trainer(Call& call) {
  const i64 viewer_id = long_argument(call.arguments, "friend_viewer_id");
  // Looks among the lenders only, so another account of the game cannot be followed this way.
  require(find_lender(call.lenders, viewer_id) != nullptr, "there is no such trainer");
  require(!contains(call.account.followed, viewer_id), "that trainer is followed already");
  // This refusal alone carries a code of its own, so a client can tell a full list from a wrong
  // id.
  require(std::ssize(call.account.followed) < call.account.follow_cap,
          "the account follows as many trainers as it may", kFollowLimitReached);
  call.account.followed.push_back(viewer_id);
  call.account.social.followed_at[viewer_id] = call.now;
  const int follows = static_cast<int>(call.account.followed.size());
  call.record(Deed::TrainerFollowed, 0, follows, std::to_string(viewer_id));
  return follow_reply(call, viewer_id);
}

// Anyone's profile; an account of ours shows what it set on its own.
DynValue show_profile(Call& call) {
  const i64 viewer_id = long_argument(call.arguments, "friend_viewer_id");
  // Accounts are searched before lenders. An id that belongs to neither gets an empty object and
  // no refusal.
  if (const Account* account = find_in(call.state->accounts, viewer_id)) {
    DynValue summary = DynObject{{"viewer_id", viewer_id},
                                 {"name", account->name},
                                 {"circle_id", club_id_of(call, viewer_id)}};
    add_profile(*account, summary);
    return DynObject{{"summary_user_info", summary},
                     {"user_info_summary", summary},
                     {"enable_circle_scout", account->social.enable_circle_scout}};
  }
  // A lender has no setting for club invitations, so it counts as open to them exactly while it is
  // in no club.
  const Lender* lender = find_lender(call.lenders, viewer_id);
  if (!lender) return DynObject{};
  const DynValue summary = summary_view(call, *lender);
  return DynObject{{"summary_user_info", summary},
                   {"user_info_summary", summary},
                   {"enable_circle_scout", club_id_of(call, viewer_id) == 0}};
}

}  // namespace velmor::practice
