// The game as account chores and dashboard routes see it, outside a career.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "game/api/game_api.h"

namespace velmor::game {

class AccountApi : public GameApi {
 public:
  // Also takes the reply's "item_data_array" into the item counts.
  DynValue potential_level_up(i64 card_id, i64 talent_level, i64 new_talent_level);
  DynValue trainee_star_up(i64 card_id, i64 now_rarity, i64 new_rarity);
  DynValue follow_user(i64 friend_viewer_id);
  DynValue load_user_profile(i64 friend_viewer_id);
  // The club id goes out as the game gave it, whatever its type.
  DynValue club_detail_load(DynValue circle_id, bool no_join_user);

  // The club. The account's own: circle_info, circle_user, the members, their join requests, item
  // requests and donations; of an account in no club, the clubs that invite it.
  DynValue own_club_load();
  DynValue club_list_load();
  // data.is_scout_max is truthy once the club's invitations are all out.
  DynValue invite_to_club(i64 target_viewer_id);
  DynValue withdraw_club_invite(i64 target_viewer_id);
  DynValue remove_club_member(i64 target_viewer_id);
  DynValue set_club_officer(i64 target_viewer_id, bool is_set);
  DynValue hand_over_club(i64 target_viewer_id);
  DynValue accept_club_invite(i64 circle_id);
  DynValue request_club_join(i64 circle_id);
  // The game has no answer to a join request that Velmor can send; these say so and send nothing.
  [[noreturn]] void accept_join_request(i64 viewer_id);
  [[noreturn]] void decline_join_request(i64 viewer_id);
  DynValue create_club(std::string_view name, std::string_view comment, i64 join_style, i64 policy);
  DynValue edit_club(std::string_view name, std::string_view comment, i64 join_style, i64 policy);
  // `held_before` is the count of the item held before the gift.
  DynValue donate_to_request(i64 request_id, i64 item_num, i64 held_before);
  // One {item_id, number} per request, in the same order; number is the count held before.
  DynValue donate_bulk(const std::vector<i64>& request_ids, DynArray held_items);
  DynValue item_request_prepare();
  // data.item_request_end_time is the end of the new request.
  DynValue open_item_request(i64 item_id);

  // Follows.
  DynValue follow_list_load();
  DynValue unfollow(i64 friend_viewer_id);
  DynValue remove_follower(i64 friend_viewer_id);

  // The trainer profile.
  DynValue profile_leader_set(i64 chara_id, i64 dress_id);
  DynValue profile_comment_set(std::string_view comment);
  DynValue profile_partner_set(i64 trained_chara_id);
  DynValue profile_support_card_set(i64 support_card_id);
  // Titles and veteran epithets are not played: the first answers false, the rest refuse unsent.
  static bool titles_supported() { return false; }
  [[noreturn]] void honor_list();
  [[noreturn]] void set_honor(i64 honor_id);
  [[noreturn]] void set_veteran_epithet(i64 trained_chara_id, i64 nickname_id);

  // Items. The cached counts, in ascending item id; no request.
  std::vector<std::pair<i64, i64>> item_list();
  DynValue sell_item(i64 item_id, i64 count, i64 held_before);

  // Support cards and vouchers. Each takes the reply's item rows into the item counts.
  DynValue card_limit_break_request(i64 support_card_id, i64 material_support_card_num);
  DynValue card_level_up_request(i64 support_card_id, i64 use_global_exp, i64 current_global_exp,
                                 i64 use_money, i64 current_money);
  DynValue voucher_list_request();
  DynValue voucher_exchange_request(i64 exchange_id, i64 count, i64 current_num,
                                    std::string_view get_list_time);

  // Team Trials: the state with team_stadium_user, and the team change. A team with a race left
  // empty is never sent: the game would lock Team Trials on the account.
  DynValue load_team_trials();
  DynValue set_team_trials_team(const DynValue& team, i64 evaluation, bool every_race_run);
  // Gives the running career up.
  DynValue career_delete_request(i64 current_turn) { return finish_career(current_turn, true, 0); }
};

}  // namespace velmor::game
