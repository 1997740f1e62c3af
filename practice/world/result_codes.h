// The result codes with which the practice game answers, and the texts the game shows for them.
#pragma once

#include <string_view>
#include <utility>

namespace velmor::practice {

// Numbers the outcomes of a request and pairs each one except success with a sentence for the
// player. The enum has a fixed int base and converts to a plain int without a cast, so a code can
// go into an answer as it is. The values are sparse, so a text has to be found by searching the
// table, not by indexing it.
enum ResultCode : int {
  kSuccess = 1,
  kWrongState = 102,
  kSessionEnded = 201,
  kAppVersionRefused = 204,
  kIllegalRequest = 205,
  kStaleBalance = 213,
  kDataVersionOld = 214,
  kWrongDigest = 217,
  kTicketRefused = 394,
  kNotEnoughTp = 525,
  kViewerIdChanged = 709,
  kNoPlaysLeft = 1053,
  kDeadAuthKey = 1055,
  kWrongTransferPassword = 1302,
  kFollowLimitReached = 1410,
  kOwnerNotFollowed = 1453,
  kOutsideEvent = 2101,
  kStyleIsFixed = 2502,
  kWrongRerollCost = 2508,
  kVeteranBoxFull = 2511,
  kNoStoryEvent = 9001
};

// Success has no row, so a search must cope with finding nothing. The compiler does not notice a
// code without a text: a new code needs its row added here by hand.
constexpr std::pair<ResultCode, std::string_view> kResultTexts[] = {
    {kWrongState, "That cannot be done at this point."},
    {kSessionEnded, "Your session has ended."},
    {kAppVersionRefused, "This version of the game is no longer served."},
    {kIllegalRequest, "The request breaks the rules of the game."},
    {kStaleBalance, "Your balance has changed."},
    {kDataVersionOld, "New game data is available."},
    {kWrongDigest, "The request does not belong to your session."},
    {kTicketRefused, "Steam did not confirm your sign-in."},
    {kNotEnoughTp, "You do not have enough TP."},
    {kViewerIdChanged, "This device belongs to another Trainer ID."},
    {kNoPlaysLeft, "There are no plays left today."},
    {kDeadAuthKey, "This device is no longer signed in."},
    {kWrongTransferPassword, "The Trainer ID or the password is wrong."},
    {kFollowLimitReached, "You cannot follow any more trainers."},
    {kOwnerNotFollowed, "You do not follow that trainer."},
    {kOutsideEvent, "The event is not being held now."},
    {kStyleIsFixed, "The running style cannot be changed again."},
    {kWrongRerollCost, "A reroll has another price."},
    {kVeteranBoxFull, "There is no room for another veteran."},
    {kNoStoryEvent, "No story event is running."}};

}  // namespace velmor::practice
