// The accounts with which the practice game opens, and the Steam users who sign in to them.
#pragma once

#include <string_view>
#include <vector>

#include "practice/state/account.h"

namespace velmor::practice {

struct Lender;

enum class SteamTrouble {
  None,
  AppCode,    // asks for a Steam Guard code from the app
  EmailCode,  // asks for one sent by e-mail
  Throttled,  // every login is rate-limited
  DeadToken   // a password login works, but its refresh token is refused afterwards
};

struct SteamUser {
  std::string_view name;
  std::string_view steam_id;
  i64 viewer_id;  // the account that its first signup opens; 0 for none
  SteamTrouble trouble = SteamTrouble::None;
};

constexpr i64 kPracticeViewerId = 410'000'000'001;
constexpr i64 kSecondViewerId = 410'000'000'002;
// Bound to no Steam user: only a Data Link reaches it.
constexpr i64 kLinkedViewerId = 410'000'000'009;

constexpr SteamUser kSteamUsers[] = {
    {"practice", "76561190000000001", kPracticeViewerId},
    {"second", "76561190000000002", kSecondViewerId},
    {"guarded", "76561190000000003", 410'000'000'003, SteamTrouble::AppCode},
    {"mailed", "76561190000000004", 410'000'000'004, SteamTrouble::EmailCode},
    {"expired", "76561190000000005", 410'000'000'005, SteamTrouble::DeadToken},
    {"throttled", "76561190000000006", 0, SteamTrouble::Throttled},
    {"newcomer", "76561190000000007", 0}};

// These are the same for every user and account. They guard nothing but invented data.
constexpr std::string_view kSteamPassword = "practice-password";
constexpr std::string_view kSteamGuardCode = "PR4CT";
constexpr std::string_view kTransferPassword = "Practice-Link1";

GameState founding_state(const World& world, const std::vector<Lender>& lenders);

}  // namespace velmor::practice
