// The trainer profile: the leader and her outfit, the comment, the partner (one of the account's
// own veterans) and a held support card. The home's `user_info` shows them.
#include <algorithm>

#include "core/text/text.h"
#include "practice/social/social_calls.h"

namespace velmor::practice {
namespace {

constexpr int kDefaultDress = 101;
constexpr int kOwnOutfitRarity = 3;
constexpr size_t kMaxComment = 140;

}  // namespace

// Copies the stored choices as they are. Whether the account holds the character, veteran or card
// is checked when each is set, not here.
void add_profile(const Account& account, DynValue& user_info) {
  const AccountSocial& social = account.social;
  user_info.set("leader_chara_id", social.leader_chara_id);
  user_info.set("leader_chara_dress_id", social.leader_dress_id);
  user_info.set("comment", social.comment);
  user_info.set("trained_chara_id", social.partner_trained_chara_id);
  user_info.set("support_card_id", social.profile_support_card_id);
}

DynValue profile_leader_set(Call& call) {
  const int chara_id = call.number("chara_id");
  const int dress_id = call.number("dress_id");
  // Trainees are keyed by card id, so each key is turned into its character; one card of the
  // character is enough.
  const bool owns_chara = std::ranges::any_of(call.account.trainees, [&](const auto& entry) {
    return chara_of_card(entry.first) == chara_id;
  });
  require(owns_chara, "the account holds no trainee of that character");
  // Dress 101 is open to every character. Any other dress id is looked up as a trainee card: the
  // account must hold it, it must belong to the chosen character, and its rarity must be 3 or
  // more.
  if (dress_id != kDefaultDress) {
    const auto found = call.account.trainees.find(dress_id);
    require(found != call.account.trainees.end() && chara_of_card(dress_id) == chara_id &&
                found->second.rarity >= kOwnOutfitRarity,
            "that outfit is not the account's to show");
  }
  // Character and dress are stored together after both checks, so a refusal keeps the former pair
  // intact.
  call.account.social.leader_chara_id = chara_id;
  call.account.social.leader_dress_id = dress_id;
  call.record(Deed::ProfileSet, chara_id, dress_id, "leader");
  return DynObject{};
}

DynValue profile_comment_set(Call& call) {
  require(call.arguments["comment"].is_string(), "comment must be a text");
  const std::string comment = call.arguments["comment"].text();
  // A text of 140 passes and 141 is refused. An empty text passes too, which is how a comment is
  // cleared.
  require(char_count(comment) <= kMaxComment, "a comment has 140 characters at most");
  call.account.social.comment = comment;
  call.record(Deed::ProfileSet, 0, 0, "comment");
  return DynObject{};
}

DynValue profile_partner_set(Call& call) {
  const int veteran_id = call.number("trained_chara_id");
  const auto found = std::ranges::find(call.account.veterans, veteran_id, &Veteran::id);
  // Holding a veteran with that id is not enough: its use_type must also be 0.
  require(found != call.account.veterans.end() && found->use_type == 0,
          "the partner must be one of the account's own veterans");
  call.account.social.partner_trained_chara_id = veteran_id;
  call.record(Deed::ProfileSet, veteran_id, 0, "partner");
  return DynObject{};
}

DynValue profile_support_card_set(Call& call) {
  const int card_id = call.number("support_card_id");
  // There is no special value for showing no card: an id the account does not hold is refused, 0
  // included.
  require(call.account.supports.contains(card_id), "the account does not hold that card");
  call.account.social.profile_support_card_id = card_id;
  call.record(Deed::ProfileSet, card_id, 0, "support card");
  return DynObject{};
}

}  // namespace velmor::practice
