/*
 * Takes a request from endpoint name to reply. Game::call builds a Call around the account, looks
 * the endpoint up in one table, and passes a name the table lacks to the scenario handlers.
 * Handlers change the state directly and signal a refusal by throwing, so the career and the idle
 * session are copied first and put back on a Refusal, and for social requests the whole state.
 * Deeds gather in the Call and reach the ledger once the outcome is settled. An idle career adds a
 * check before the handler and a settlement after it.
 */
#include "practice/game/game.h"

#include <fmt/core.h>

#include <algorithm>

#include "practice/account/account_calls.h"
#include "practice/account/daily_claims.h"
#include "practice/career/career_calls.h"
#include "practice/chores/chores_calls.h"
#include "practice/independent/idle_calls.h"
#include "practice/races/races_calls.h"
#include "practice/social/social_calls.h"
#include "practice/social/social_views.h"

namespace velmor::practice {
namespace {

// One row of the request table. The change is a label: nothing compares it with what the handler
// did. It goes out with the reply, and Career also makes is_career_request count the endpoint as a
// step of a played career, so a wrong label alters which requests an idle career refuses.
struct Endpoint {
  std::string_view key;
  DynValue (*handle)(Call&);
  Change change;
};

// For requests that need a successful reply but have nothing to tell or change.
DynValue acknowledge(Call&) { return DynObject{}; }

// Searched from the top by key, so the first match wins. Two keys may share a handler, as
// race_continue and venus_race_continue do. A key left out is not an error here: the request goes
// to scenario_request instead.
constexpr Endpoint kEndpoints[] = {
    {"load", load_home, Change::Nothing},
    {"home_notices", acknowledge, Change::Nothing},
    {"story_event_info", acknowledge, Change::Nothing},
    {"trained_chara_list", list_veterans, Change::Nothing},
    {"veteran_delete", delete_veterans, Change::Anything},
    {"veteran_lock", lock_veterans, Change::Anything},
    {"potential_level_up", raise_potential, Change::Anything},
    {"trainee_star_up", raise_stars, Change::Anything},
    {"deck_update", save_decks, Change::Anything},
    {"friend_support_list", list_lenders, Change::Anything},
    {"friend_follow", follow_trainer, Change::Anything},
    {"user_profile", show_profile, Change::Nothing},
    {"club_own", own_club_load, Change::Anything},
    {"club_detail", club_detail, Change::Anything},
    {"club_list", club_list_load, Change::Anything},
    {"club_join", club_join, Change::Anything},
    {"club_invite_accept", club_invite_accept, Change::Anything},
    {"club_create", club_create, Change::Anything},
    {"club_edit", club_edit, Change::Anything},
    {"club_invite", club_invite, Change::Anything},
    {"club_invite_withdraw", club_invite_withdraw, Change::Anything},
    {"club_member_remove", club_member_remove, Change::Anything},
    {"club_officer_set", club_officer_set, Change::Anything},
    {"club_hand_over", club_hand_over, Change::Anything},
    {"club_request_prepare", item_request_prepare, Change::Nothing},
    {"club_request_item", item_request_open, Change::Anything},
    {"club_donate", club_donate, Change::Anything},
    {"club_donate_bulk", club_donate_bulk, Change::Anything},
    {"follow_list", follow_list, Change::Nothing},
    {"friend_unfollow", unfollow_trainer, Change::Anything},
    {"follower_remove", follower_remove, Change::Anything},
    {"profile_leader_set", profile_leader_set, Change::Anything},
    {"profile_comment_set", profile_comment_set, Change::Anything},
    {"profile_partner_set", profile_partner_set, Change::Anything},
    {"profile_support_card_set", profile_support_card_set, Change::Anything},
    {"card_limit_break", card_limit_break, Change::Anything},
    {"card_level_up", card_level_up, Change::Anything},
    {"voucher_list", voucher_list, Change::Nothing},
    {"voucher_exchange", voucher_exchange, Change::Anything},
    {"item_sell", item_sell, Change::Anything},
    {"team_trials_team_set", team_trials_team_set, Change::Anything},
    {"tp_refill_item", refill_tp_with_item, Change::Anything},
    {"tp_refill_carats", refill_tp_with_carats, Change::Anything},
    {"item_show_exchange", show_market, Change::Nothing},
    {"item_exchange", trade, Change::Anything},
    {"item_exchange_multi", trade_many, Change::Anything},
    {"team_trials_index", team_trials_index, Change::Nothing},
    {"team_trials_opponents", team_trials_opponents, Change::Nothing},
    {"team_trials_setup", team_trials_set_up, Change::Anything},
    {"team_trials_start", team_trials_start, Change::Anything},
    {"team_trials_replay_check", team_trials_replay_check, Change::Anything},
    {"team_trials_end", team_trials_end, Change::Anything},
    {"gacha_index", gacha_banners, Change::Nothing},
    {"gacha_draw", gacha_draw, Change::Anything},
    {"campaign_entry", campaign_entry, Change::Anything},
    {"shop_show_exchange", limited_shop_show, Change::Nothing},
    {"shop_exchange", limited_shop_exchange, Change::Anything},
    {"story_event_index", story_event_index, Change::Nothing},
    {"story_mission_receive", story_event_missions_receive, Change::Anything},
    {"roulette_index", roulette_index, Change::Nothing},
    {"roulette_spin", roulette_spin, Change::Anything},
    {"episode_read", story_episode_read, Change::Anything},
    {"daily_race_list", daily_race_list, Change::Nothing},
    {"daily_race_entry", daily_race_entry, Change::Anything},
    {"item_effect", daily_race_items, Change::Anything},
    {"daily_race_start", daily_race_start, Change::Anything},
    {"daily_race_replay_check", daily_race_check, Change::Anything},
    {"daily_race_multi", daily_race_multi, Change::Anything},
    {"daily_race_resume", daily_race_resume, Change::Nothing},
    {"daily_race_reset", daily_race_reset, Change::Anything},
    {"daily_legend_race_list", daily_legend_race_list, Change::Nothing},
    {"daily_legend_race_entry", daily_legend_race_entry, Change::Anything},
    {"daily_legend_race_reflect_item_effect", daily_legend_race_items, Change::Anything},
    {"daily_legend_race_start", daily_legend_race_start, Change::Anything},
    {"daily_legend_race_replay_check", daily_legend_race_check, Change::Anything},
    {"daily_legend_race_abandon", daily_legend_race_abandon, Change::Anything},
    {"legend_race_list", legend_race_list, Change::Nothing},
    {"legend_race_entry", legend_race_entry, Change::Anything},
    {"legend_race_reflect_item_effect", legend_race_items, Change::Anything},
    {"legend_race_start", legend_race_start, Change::Anything},
    {"legend_race_replay_check", legend_race_check, Change::Anything},
    {"legend_race_abandon", legend_race_abandon, Change::Anything},
    {"it_status", idle_status, Change::Nothing},
    {"it_start_info", idle_start_info, Change::Nothing},
    {"it_start", idle_start, Change::Anything},
    {"it_end", idle_end, Change::Anything},
    {"it_progress_log_check", idle_log_check, Change::Nothing},
    {"career_start", start_career, Change::Anything},
    {"load_career", load_career, Change::Nothing},
    {"hard_reset", reset_career_step, Change::Career},
    {"exec_command", execute_command, Change::Career},
    {"minigame_end", end_minigame, Change::Career},
    {"check_event", answer_event, Change::Career},
    {"get_choice_reward", preview_event, Change::Nothing},
    {"gain_skills", buy_skills, Change::Career},
    {"reserve_race", reserve_race, Change::Nothing},
    {"race_entry", enter_race, Change::Career},
    {"running_style", change_style, Change::Career},
    {"race_start", start_race, Change::Career},
    {"race_continue", continue_race, Change::Anything},
    {"race_end", end_race, Change::Career},
    {"race_reward", show_race_reward, Change::Nothing},
    {"race_out", leave_race, Change::Career},
    {"venus_race_continue", continue_race, Change::Anything},
    {"factor_select", draw_sparks, Change::Career},
    {"spark_reroll", reroll_sparks, Change::Anything},
    {"finish_career", finish_career, Change::Anything},
    {"present_index", list_presents, Change::Nothing},
    {"present_receive", receive_presents, Change::Anything},
    {"present_archive", open_archive, Change::Nothing},
    {"mission_index", list_missions, Change::Nothing},
    {"mission_receive", receive_missions, Change::Anything}};

// The requests that an idle career takes from a client; the game plays the rest itself.
constexpr std::string_view kIdleCareerRequests[] = {"load_career", "gain_skills", "factor_select",
                                                    "spark_reroll", "finish_career"};

// A name outside the table counts as a career request because Game::call hands it to
// scenario_request and labels the reply Career. For example, exec_command is one by its label, and
// mission_receive is not, being labelled Anything.
bool is_career_request(std::string_view endpoint) {
  const Endpoint* common = std::ranges::find(kEndpoints, endpoint, &Endpoint::key);
  return common == std::end(kEndpoints) || common->change == Change::Career;
}

// Runs before the handler, so a refusal here finds nothing changed. It applies only while the
// account has both a session and a career; a career started by hand has no session and passes.
// With an idle career, exec_command is refused as a career step, factor_select passes because it
// is in the list, and it_end passes because its label is not Career.
void check_idle_career(const Call& call, std::string_view endpoint) {
  if (!call.account.idle || !call.account.career) return;
  const bool taken =
      std::ranges::find(kIdleCareerRequests, endpoint) != std::end(kIdleCareerRequests);
  if (!taken && is_career_request(endpoint)) {
    throw Refusal(kWrongState, "the career is an idle one, which the game plays itself");
  }
  // Being in the list is not enough for gain_skills: idle_end must first have played the career
  // out and set ended, which the mere passing of ends_at does not do.
  if (endpoint == "gain_skills") {
    require(call.account.idle->ended, "the idle career is still being played", kWrongState);
  }
}

// A finish that took the idle career off the account banked it, or discarded it.
void settle_idle_career(Call& call, std::string_view endpoint) {
  Account& account = call.account;
  // The session is settled only when the handler has really removed the career. Any other request,
  // or a finish that leaves the career in place, keeps the session as it is.
  if (endpoint != "finish_career" || !account.idle || account.career) return;
  // A forced deletion skips both lines, so it leaves no IdleBanked deed and does not start the
  // wait that check_window can impose after a bank. The deed carries career 0 and turn 0, since
  // the career is already gone when it is recorded.
  if (!call.arguments["is_force_delete"].truthy()) {
    call.record(Deed::IdleBanked, account.last_veteran_id);
    account.idle_rules.last_bank_at = call.now;
  }
  account.idle.reset();
}

}  // namespace

// The members are built in the order the class declares them, and each needs those before it:
// lenders_ reads world_, and state_ reads both. Keep that order when adding a member. Without
// world_seed, make_world gets the seed of play for both its arguments.
Game::Game(u64 seed, const Clock& clock, std::optional<u64> world_seed)
    : clock_(clock),
      world_(make_world(world_seed.value_or(seed), seed)),
      lenders_(make_lenders(world_)),
      state_(founding_state(world_, lenders_)) {
  state_.clubs = founding_clubs(lenders_, now());
}

Reply Game::call(i64 viewer_id, std::string_view endpoint, const DynValue& arguments,
                 int scenario_id) {
  // The clock is read once here, so every check and time stamp of the request agrees on one now.
  // The account is looked up outside the try block, so a failure there is not turned into a reply.
  Call call{world_, lenders_, account(viewer_id), arguments, scenario_id, now(), {}, &state_};
  const std::optional<Career> career_before = call.account.career;
  const std::optional<IdleSession> idle_before = call.account.idle;
  // A social request may change other accounts and the clubs; a refusal puts all of it back.
  std::optional<GameState> state_before;
  // This happens before the copy below, so a refused social request keeps the turn of the clubs
  // and loses only its own changes.
  if (is_social_request(endpoint) || endpoint == "load") clubs_turn(state_, call.now);
  // Copying the whole state is kept to the requests that reach other accounts. For the others only
  // the career and the idle session are put back, which is why their handlers must finish checking
  // before they touch the rest of the account.
  if (is_social_request(endpoint)) state_before = state_;
  Reply reply;
  try {
    check_idle_career(call, endpoint);
    // When the handler throws, the assignment to reply never happens, so a refused request answers
    // with empty data and Change::Nothing.
    const Endpoint* common = std::ranges::find(kEndpoints, endpoint, &Endpoint::key);
    if (common != std::end(kEndpoints)) {
      reply = {.data = common->handle(call), .change = common->change};
    } else {
      reply = {.data = scenario_request(call, endpoint), .change = Change::Career};
    }
    settle_idle_career(call, endpoint);
  } catch (const Refusal& refusal) {
    if (state_before) {
      // In place, since the call holds its account by reference.
      state_.clubs = std::move(state_before->clubs);
      // Each saved account is moved into the existing one. Replacing the whole map would leave
      // call.account referring to an account that is gone, and the lines below still write through
      // it.
      for (auto& [id, saved] : state_before->accounts) state_.accounts.at(id) = std::move(saved);
    }
    // These come before the record below, which reads the career's number and turn: the Refused
    // deed then names the career as it stood before the request.
    call.account.career = career_before;
    call.account.idle = idle_before;
    // The deeds noted so far describe changes that have just been undone, so the refusal stands
    // alone in the ledger, with its code as the subject.
    call.deeds.clear();
    call.record(Deed::Refused, refusal.code(), 0,
                fmt::format("{}: {}", endpoint, refusal.message()));
    reply.code = refusal.code();
  }
  // Handled requests and refused ones both reach this point, so each adds its deeds in the order
  // they were recorded. An exception other than Refusal skips it, and puts nothing back.
  ledger_.entries.insert(ledger_.entries.end(), call.deeds.begin(), call.deeds.end());
  // Called last, when state and ledger are final, and for refusals too. The check is needed
  // because calling an empty std::function throws.
  if (watcher_) watcher_(endpoint, arguments, reply);
  return reply;
}

// The reply is taken by value so that its data can be moved out. The servertime is read from the
// clock here, and may be later than the time the request was handled at.
DynValue Game::envelope(i64 viewer_id, Reply reply) const {
  return DynObject{
      {"data_headers",
       DynObject{{"result_code", reply.code}, {"servertime", now()}, {"viewer_id", viewer_id}}},
      {"data", std::move(reply.data)}};
}

}  // namespace velmor::practice
