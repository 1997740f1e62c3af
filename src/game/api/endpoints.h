// The game requests that the program sends, by their keys in service.json.
#pragma once

#include <string_view>

namespace velmor::game {

// Names a request by its key in service.json and says whether it may be sent again after a lost
// reply. The constants below are the shared list of such names: CareerApi passes them to request()
// together with a body, and scenario_call builds one on the spot from a key it is given. The flag
// describes the effect on the game, so it has to be decided anew for each entry and not copied
// from a neighbour.
struct Endpoint {
  // A view that owns nothing. The constants point at string literals, which live as long as the
  // program; a key from elsewhere must outlive the Endpoint.
  std::string_view key;
  // Whether sending it twice does no more than sending it once, so that a lost reply may be asked
  // for again.
  bool repeatable = false;

  // Compares the key alone, so an Endpoint built from just "load" equals kLoad although their
  // flags differ.
  bool operator==(const Endpoint& other) const { return key == other.key; }
};

namespace endpoint {

// Sign-in.
inline constexpr Endpoint kSignupPrepare{.key = "signup_prepare", .repeatable = true};
// The short form with only a key leaves `repeatable` at false, which is the cautious default: a
// new entry is not sent twice until someone has marked it.
inline constexpr Endpoint kSignup{"signup"};
inline constexpr Endpoint kSessionStart{.key = "session_start", .repeatable = true};
inline constexpr Endpoint kVersionCheck{.key = "version_check", .repeatable = true};
inline constexpr Endpoint kLoad{.key = "load", .repeatable = true};
inline constexpr Endpoint kHomeNotices{.key = "home_notices", .repeatable = true};
inline constexpr Endpoint kDataLinkLookup{.key = "data_link_lookup", .repeatable = true};
inline constexpr Endpoint kDataLinkChain{"data_link_chain"};

// The account.
inline constexpr Endpoint kStoryEventInfo{.key = "story_event_info", .repeatable = true};
inline constexpr Endpoint kTrainedCharaList{.key = "trained_chara_list", .repeatable = true};
inline constexpr Endpoint kVeteranDelete{"veteran_delete"};
// Repeatable as long as the request states the wanted lock and does not flip the present one; a
// flip sent twice would undo itself.
inline constexpr Endpoint kVeteranLock{.key = "veteran_lock", .repeatable = true};
// A second send could raise and pay for a further level, so a lost reply must not lead to a blind
// repeat.
inline constexpr Endpoint kPotentialLevelUp{"potential_level_up"};
inline constexpr Endpoint kTraineeStarUp{"trainee_star_up"};
// Writing the same deck twice leaves the same deck, which is why a request that changes something
// can still be repeatable.
inline constexpr Endpoint kDeckUpdate{.key = "deck_update", .repeatable = true};
inline constexpr Endpoint kFriendSupportList{.key = "friend_support_list", .repeatable = true};
inline constexpr Endpoint kFriendFollow{"friend_follow"};
inline constexpr Endpoint kUserProfile{.key = "user_profile", .repeatable = true};
inline constexpr Endpoint kClubDetail{.key = "club_detail", .repeatable = true};
// The social side: the club, follows, the profile, cards, vouchers and sales.
inline constexpr Endpoint kClubOwn{.key = "club_own", .repeatable = true};
inline constexpr Endpoint kClubList{.key = "club_list", .repeatable = true};
inline constexpr Endpoint kClubJoin{"club_join"};
inline constexpr Endpoint kClubInviteAccept{"club_invite_accept"};
inline constexpr Endpoint kClubCreate{"club_create"};
// Saving the same settings again changes nothing more, unlike kClubCreate above, which is not
// marked.
inline constexpr Endpoint kClubEdit{.key = "club_edit", .repeatable = true};
inline constexpr Endpoint kClubInvite{"club_invite"};
inline constexpr Endpoint kClubInviteWithdraw{"club_invite_withdraw"};
inline constexpr Endpoint kClubMemberRemove{"club_member_remove"};
inline constexpr Endpoint kClubOfficerSet{"club_officer_set"};
inline constexpr Endpoint kClubHandOver{"club_hand_over"};
// The preparation may be repeated, but the request for the item that follows it in the list may
// not.
inline constexpr Endpoint kClubRequestPrepare{.key = "club_request_prepare", .repeatable = true};
inline constexpr Endpoint kClubRequestItem{"club_request_item"};
inline constexpr Endpoint kClubDonate{"club_donate"};
// Kept apart from kClubDonate by its own key. Both give something away, so neither is marked
// repeatable.
inline constexpr Endpoint kClubDonateBulk{"club_donate_bulk"};
inline constexpr Endpoint kFollowList{.key = "follow_list", .repeatable = true};
inline constexpr Endpoint kFriendUnfollow{"friend_unfollow"};
inline constexpr Endpoint kFollowerRemove{"follower_remove"};
// This and the three profile setters after it overwrite a value, so the last send decides and a
// duplicate has no further effect.
inline constexpr Endpoint kProfileLeaderSet{.key = "profile_leader_set", .repeatable = true};
inline constexpr Endpoint kProfileCommentSet{.key = "profile_comment_set", .repeatable = true};
inline constexpr Endpoint kProfilePartnerSet{.key = "profile_partner_set", .repeatable = true};
inline constexpr Endpoint kProfileSupportCardSet{.key = "profile_support_card_set",
                                                 .repeatable = true};
inline constexpr Endpoint kCardLimitBreak{"card_limit_break"};
inline constexpr Endpoint kCardLevelUp{"card_level_up"};
inline constexpr Endpoint kVoucherList{.key = "voucher_list", .repeatable = true};
// Spends vouchers, so a duplicate could spend them twice; the list above can be read again freely.
inline constexpr Endpoint kVoucherExchange{"voucher_exchange"};
inline constexpr Endpoint kItemSell{"item_sell"};
inline constexpr Endpoint kTeamTrialsTeamSet{.key = "team_trials_team_set", .repeatable = true};
// Each refill may use up another item, and the carat one below may spend again. After a lost
// reply, read the account again to see what was gained.
inline constexpr Endpoint kTpRefillItem{"tp_refill_item"};
inline constexpr Endpoint kTpRefillCarats{"tp_refill_carats"};
inline constexpr Endpoint kItemShowExchange{.key = "item_show_exchange", .repeatable = true};
// Listing the exchange is repeatable and buying from it is not, here or in the multiple form
// below.
inline constexpr Endpoint kItemExchange{"item_exchange"};
inline constexpr Endpoint kItemExchangeMulti{"item_exchange_multi"};

// Every career.
inline constexpr Endpoint kCareerStart{"career_start"};
// The way to learn where a career stands when a step's reply was lost. hard_reset relies on it
// after its own request.
inline constexpr Endpoint kLoadCareer{.key = "load_career", .repeatable = true};
inline constexpr Endpoint kHardReset{"hard_reset"};
// Not repeatable, because a lost reply leaves open whether the command was carried out, and a
// second send could act on a career that has already moved on.
inline constexpr Endpoint kExecCommand{"exec_command"};
inline constexpr Endpoint kCheckEvent{"check_event"};
// The one exception among the turn's requests around it: asking for the reward of a choice again
// does not make the choice.
inline constexpr Endpoint kGetChoiceReward{.key = "get_choice_reward", .repeatable = true};
inline constexpr Endpoint kGainSkills{"gain_skills"};
inline constexpr Endpoint kMinigameEnd{"minigame_end"};
inline constexpr Endpoint kReserveRace{"reserve_race"};
inline constexpr Endpoint kRaceEntry{"race_entry"};
inline constexpr Endpoint kRunningStyle{"running_style"};
inline constexpr Endpoint kRaceStart{"race_start"};
inline constexpr Endpoint kRaceEnd{"race_end"};
inline constexpr Endpoint kRaceReward{"race_reward"};
inline constexpr Endpoint kRaceOut{"race_out"};
inline constexpr Endpoint kRaceContinue{"race_continue"};
inline constexpr Endpoint kFactorSelect{"factor_select"};
// A second send could draw again and replace a result that the caller never saw.
inline constexpr Endpoint kSparkReroll{"spark_reroll"};
inline constexpr Endpoint kFinishCareer{"finish_career"};

// Independent Training: the account's idle career, run by the game on its clock.
inline constexpr Endpoint kItStatus{.key = "it_status", .repeatable = true};
// Ends the idle career, so it stays unmarked, while the status and log requests around it can be
// polled.
inline constexpr Endpoint kItEnd{"it_end"};
inline constexpr Endpoint kItProgressLogCheck{.key = "it_progress_log_check", .repeatable = true};
inline constexpr Endpoint kItStartInfo{.key = "it_start_info", .repeatable = true};
inline constexpr Endpoint kItStart{"it_start"};

// Single scenarios. The Grand Masters requests are named by its turn logic (see scenario_call).
inline constexpr Endpoint kOpponentList{"opponent_list"};
inline constexpr Endpoint kTeamEdit{"team_edit"};
inline constexpr Endpoint kTeamRaceAnalyze{"team_race_analyze"};
inline constexpr Endpoint kTeamRaceStart{"team_race_start"};
inline constexpr Endpoint kTeamRaceEnd{"team_race_end"};
inline constexpr Endpoint kTeamRaceOut{"team_race_out"};
inline constexpr Endpoint kReserveSquare{"reserve_square"};
inline constexpr Endpoint kMasterSquare{"master_square"};
inline constexpr Endpoint kLiveStart{"live_start"};
inline constexpr Endpoint kExchangeItems{"exchange_items"};
// Its body uses the key "use_item_info_array", which kItemExchangeMulti also carries; the endpoint
// decides whether the shop of the career or the exchange of the account is meant.
inline constexpr Endpoint kUseItems{"use_items"};

// The dailies.
// Rewards.
inline constexpr Endpoint kPresentIndex{.key = "present_index", .repeatable = true};
// Changes what the account holds, unlike the index above, so it is not sent again on a lost reply.
inline constexpr Endpoint kPresentReceive{"present_receive"};
inline constexpr Endpoint kPresentArchive{.key = "present_archive", .repeatable = true};
inline constexpr Endpoint kMissionIndex{.key = "mission_index", .repeatable = true};
inline constexpr Endpoint kMissionReceive{"mission_receive"};
// Daily Races.
inline constexpr Endpoint kDailyRaceList{.key = "daily_race_list", .repeatable = true};
inline constexpr Endpoint kDailyRaceEntry{"daily_race_entry"};
inline constexpr Endpoint kDailyRaceStart{"daily_race_start"};
inline constexpr Endpoint kDailyRaceReplayCheck{"daily_race_replay_check"};
inline constexpr Endpoint kDailyRaceMulti{"daily_race_multi"};
// Marked repeatable, while entry, start and reset are not, so this is the request to retry when
// the state of a daily race is in doubt.
inline constexpr Endpoint kDailyRaceResume{.key = "daily_race_resume", .repeatable = true};
inline constexpr Endpoint kDailyRaceReset{"daily_race_reset"};
inline constexpr Endpoint kItemEffect{"item_effect"};
// Legend Races: the permanent bosses, which share one play a day, and the limited event's races,
// played on its tickets.
inline constexpr Endpoint kDailyLegendRaceList{.key = "daily_legend_race_list", .repeatable = true};
inline constexpr Endpoint kDailyLegendRaceEntry{"daily_legend_race_entry"};
// The constant is shorter than its key. The text in quotes must match service.json, so renaming
// the constant is harmless and editing the key is not.
inline constexpr Endpoint kDailyLegendRaceItems{"daily_legend_race_reflect_item_effect"};
inline constexpr Endpoint kDailyLegendRaceStart{"daily_legend_race_start"};
inline constexpr Endpoint kDailyLegendRaceReplayCheck{"daily_legend_race_replay_check"};
inline constexpr Endpoint kDailyLegendRaceAbandon{"daily_legend_race_abandon"};
// From here the list repeats the daily set for the limited event, and the keys differ only by the
// missing "daily_" prefix. Mixing the two sets in one race would compile but address the wrong
// kind.
inline constexpr Endpoint kLegendRaceList{.key = "legend_race_list", .repeatable = true};
inline constexpr Endpoint kLegendRaceEntry{"legend_race_entry"};
inline constexpr Endpoint kLegendRaceItems{"legend_race_reflect_item_effect"};
inline constexpr Endpoint kLegendRaceStart{"legend_race_start"};
inline constexpr Endpoint kLegendRaceReplayCheck{"legend_race_replay_check"};
inline constexpr Endpoint kLegendRaceAbandon{"legend_race_abandon"};
// Team Trials.
inline constexpr Endpoint kTeamTrialsIndex{.key = "team_trials_index", .repeatable = true};
// Marked repeatable, so asking for the opponents again is taken to have no further effect;
// kTeamTrialsSetup below does not have that promise.
inline constexpr Endpoint kTeamTrialsOpponents{.key = "team_trials_opponents", .repeatable = true};
inline constexpr Endpoint kTeamTrialsSetup{"team_trials_setup"};
inline constexpr Endpoint kTeamTrialsStart{"team_trials_start"};
inline constexpr Endpoint kTeamTrialsReplayCheck{"team_trials_replay_check"};
inline constexpr Endpoint kTeamTrialsEnd{"team_trials_end"};
// Free pulls.
inline constexpr Endpoint kGachaIndex{.key = "gacha_index", .repeatable = true};
// A repeat could make a second draw, so an unanswered draw has to be checked by other means than
// sending it again.
inline constexpr Endpoint kGachaDraw{"gacha_draw"};
inline constexpr Endpoint kCampaignEntry{"campaign_entry"};
// The Daily Shop.
inline constexpr Endpoint kShopShowExchange{.key = "shop_show_exchange", .repeatable = true};
// Belongs to the Daily Shop and is separate from kItemExchange, which buys from the account's item
// exchange.
inline constexpr Endpoint kShopExchange{"shop_exchange"};
// The story event.
inline constexpr Endpoint kStoryEventIndex{.key = "story_event_index", .repeatable = true};
// Collects the story event's missions under its own key; kMissionReceive does not stand in for it.
inline constexpr Endpoint kStoryMissionReceive{"story_mission_receive"};
inline constexpr Endpoint kRouletteIndex{.key = "roulette_index", .repeatable = true};
// Every spin may use up something and give a new result, so the flag stays false while the index
// above can be read again.
inline constexpr Endpoint kRouletteSpin{"roulette_spin"};
// A further entry needs its key in service.json as well, since the key is the only link between
// the two.
inline constexpr Endpoint kEpisodeRead{"episode_read"};

}  // namespace endpoint
}  // namespace velmor::game
