// The game's result codes that Velmor acts on, by name, and the sets of them that several places
// ask about. What each means to the player is in error_help.cpp; a code that one request gives
// another meaning to is named again where that request is handled.
#pragma once

#include "platform/types.h"

namespace velmor::game::result_code {

inline constexpr i64 kWrongState = 102;  // The account was not in the state the request needs.
inline constexpr i64 kSessionExpired = 201;
inline constexpr i64 kAppVersionRefused = 204;
inline constexpr i64 kRefused = 205;  // The game's data differed from ours; a resync mends it.
inline constexpr i64 kBusy = 208;
inline constexpr i64 kResyncNeeded = 213;
inline constexpr i64 kGameUpdated = 214;  // The game's data is newer than the client's.
inline constexpr i64 kSessionInvalidated = 217;
// Like 201, the game no longer accepts the session: it idled out, or the account was opened
// elsewhere.
inline constexpr i64 kSessionTokenExpired = 391;
inline constexpr i64 kSessionClosed = 394;
inline constexpr i64 kTicketRefused = 501;
inline constexpr i64 kTpRefused = 525;
inline constexpr i64 kUidChanged = 709;
inline constexpr i64 kDailyDone = 1053;
inline constexpr i64 kDeadKey = 1055;
inline constexpr i64 kOwnerNotFollowed = 1453;
inline constexpr i64 kAlreadyDone = 1503;
inline constexpr i64 kParentsFull = 2051;
inline constexpr i64 kStyleIsFixed = 2502;
inline constexpr i64 kEventOptionRefused = 2510;
inline constexpr i64 kVeteranBoxFull = 2511;
// The social side: clubs, item requests and donations, follows and support cards.
inline constexpr i64 kNotAFollower = 1454;
inline constexpr i64 kClubRoleRequired = 3001;
inline constexpr i64 kAlreadyInClub = 3002;
inline constexpr i64 kClubPenalty = 3003;
inline constexpr i64 kNotClubMember = 3004;
inline constexpr i64 kClubNotInvited = 3005;
inline constexpr i64 kClubFull = 3006;
inline constexpr i64 kClubInvitesFull = 3007;
inline constexpr i64 kItemRequestOpen = 3101;
inline constexpr i64 kItemNotRequestable = 3102;
inline constexpr i64 kDonationLimit = 3103;
inline constexpr i64 kItemRequestClosed = 3104;
inline constexpr i64 kCardLevelCapped = 3201;
inline constexpr i64 kNoSpareCopy = 3202;
inline constexpr i64 kNoEventRunning = 9001;

// The codes of a session that the game no longer accepts.
inline constexpr i64 kSessionExpiredCodes[] = {kSessionExpired, kSessionTokenExpired,
                                               kSessionClosed};
// Those and a session that could not be verified: either way the session is over.
inline constexpr i64 kSessionEndedCodes[] = {kSessionExpired, kSessionInvalidated,
                                             kSessionTokenExpired, kSessionClosed};
// The two that a lookup answers to by signing in again once.
inline constexpr i64 kTokenExpiredCodes[] = {kSessionExpired, kSessionTokenExpired};
// The game refuses the client's version or its data.
inline constexpr i64 kVersionRefusedCodes[] = {kAppVersionRefused, kGameUpdated};

}  // namespace velmor::game::result_code
