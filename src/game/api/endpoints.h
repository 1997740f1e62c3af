// The game requests that the program sends, by their keys in service.json.
#pragma once

#include <string_view>

namespace velmor::game {

struct Endpoint {
  std::string_view key;
  // Whether sending it twice does no more than sending it once, so that a lost reply may be asked
  // for again.
  bool repeatable = false;

  bool operator==(const Endpoint& other) const { return key == other.key; }
};

namespace endpoint {

// Sign-in.
inline constexpr Endpoint kSignupPrepare{.key = "signup_prepare", .repeatable = true};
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
inline constexpr Endpoint kVeteranLock{.key = "veteran_lock", .repeatable = true};
inline constexpr Endpoint kPotentialLevelUp{"potential_level_up"};
inline constexpr Endpoint kTraineeStarUp{"trainee_star_up"};
inline constexpr Endpoint kDeckUpdate{.key = "deck_update", .repeatable = true};
inline constexpr Endpoint kFriendSupportList{.key = "friend_support_list", .repeatable = true};
inline constexpr Endpoint kFriendFollow{"friend_follow"};
inline constexpr Endpoint kUserProfile{.key = "user_profile", .repeatable = true};
inline constexpr Endpoint kClubDetail{.key = "club_detail", .repeatable = true};
inline constexpr Endpoint kTpRefillItem{"tp_refill_item"};
inline constexpr Endpoint kTpRefillCarats{"tp_refill_carats"};
inline constexpr Endpoint kItemShowExchange{.key = "item_show_exchange", .repeatable = true};
inline constexpr Endpoint kItemExchange{"item_exchange"};
inline constexpr Endpoint kItemExchangeMulti{"item_exchange_multi"};

// Every career.
inline constexpr Endpoint kCareerStart{"career_start"};
inline constexpr Endpoint kLoadCareer{.key = "load_career", .repeatable = true};
inline constexpr Endpoint kHardReset{"hard_reset"};
inline constexpr Endpoint kExecCommand{"exec_command"};
inline constexpr Endpoint kCheckEvent{"check_event"};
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
inline constexpr Endpoint kSparkReroll{"spark_reroll"};
inline constexpr Endpoint kFinishCareer{"finish_career"};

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
inline constexpr Endpoint kUseItems{"use_items"};

}  // namespace endpoint
}  // namespace velmor::game
