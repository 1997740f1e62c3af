/*
 * Turns the game's refusals into sentences for the player. A fixed table pairs a result code with
 * a title, a meaning and a fix. api_error_explain reads the code and the path out of a failure's
 * text, looks the code up, fills the meaning's placeholder with an activity derived from the path,
 * and joins the parts. HTTP 403 and 429 take a second route through http_status_explain, which can
 * also be called directly with a status. Text that fits neither pattern, or whose code has no row,
 * comes back as it was.
 */
#include "game/api/error_help.h"

#include <algorithm>

#include "core/text/regex.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"

namespace velmor::game {
namespace {

using namespace result_code;

// Three rows share this text. Its placeholder is still raw in what game_error_help and
// game_error_helps hand out, so a caller that shows a meaning has to run doing_fill on it first.
constexpr std::string_view kExpiredMeaning = "Your game session expired while {doing}.";
constexpr std::string_view kSignInAgain =
    "Velmor signs in again by itself. If it keeps happening, close the game on other devices.";
constexpr std::string_view kStorageFull = "The account has no room for another veteran.";
constexpr std::string_view kFreeStorage =
    "Delete some veterans, or switch the automatic clean-up on, then start again.";

// The rows are not sorted by code and the lookup takes the first match, so a second row with the
// same code would never be reached. A code may lack a row, as kDeadKey and kEventOptionRefused do;
// api_error_explain then returns the failure's text unchanged.
constexpr GameErrorHelp kHelps[] = {
    {kWrongState, "Account state changed",
     "The account was not in the expected state while {doing}.",
     "Refresh the account and try again; resume or delete a career that is still running."},
    {kSessionExpired, "Session expired", kExpiredMeaning, kSignInAgain},
    {kRefused, "Data out of step", "The game's data differed from Velmor's while {doing}.",
     "Refresh the account and check the selection, then try again."},
    {kBusy, "Servers busy", "The game's servers are busy.", "Wait a minute and try again."},
    {kAppVersionRefused, "App update required",
     "The game no longer accepts the app version that Velmor declares.",
     "Enter the version on the game's title screen in Settings > Game version."},
    {kResyncNeeded, "Start declined", "The game asked for a re-sync while {doing}.",
     "Try again; Velmor reads the account afresh first."},
    {kGameUpdated, "Game data update", "The game has published new data.",
     "Open the game once so that it downloads the update, then try again."},
    {kSessionInvalidated, "Session couldn't be verified",
     "The game did not recognise this session.",
     "Sign in again, and don't play the account elsewhere while Velmor runs it."},
    {kSessionTokenExpired, "Session expired", kExpiredMeaning, kSignInAgain},
    {kSessionClosed, "Session expired", kExpiredMeaning, kSignInAgain},
    {kTicketRefused, "Sign-in handshake refused", "The game did not accept the Steam ticket.",
     "Sign in to Steam again on the Accounts page."},
    {kTpRefused, "Career start refused (TP / boost)",
     "The TP cost or the event boost was not accepted.",
     "Check the account's TP, or start without the event boost."},
    {kUidChanged, "Account id refreshed", "The game gave this sign-in a new account id.",
     "Nothing to do: Velmor adopts it and signs in again."},
    {kDailyDone, "Daily already done", "That was already done today.",
     "Try again after the daily reset."},
    {kOwnerNotFollowed, "Borrowed parent needs a follow",
     "A parent can only be borrowed from a followed trainer.",
     "Follow that trainer, or choose another parent."},
    {kNotAFollower, "Not a follower", "That trainer does not follow this account.",
     "Refresh the follow list; nothing needs removing."},
    {kAlreadyDone, "Session results not released yet",
     "The game has not released these results yet.", "Wait a little and try again."},
    {kParentsFull, "Veteran storage full", kStorageFull, kFreeStorage},
    {kStyleIsFixed, "Running-style change declined",
     "The game did not allow the running style to change.",
     "Nothing to do: the race is run in the current style."},
    {kVeteranBoxFull, "Veteran storage full", kStorageFull, kFreeStorage},
    {kClubRoleRequired, "Club role too low", "Only the club's leader or an officer may do that.",
     "Queue it on the account that leads the club."},
    {kAlreadyInClub, "Already in a club", "The account already belongs to a club.",
     "Leave the current club first."},
    {kClubPenalty, "Club join on hold", "The account left or was removed from a club recently.",
     "Wait until the hold ends, then ask again."},
    {kNotClubMember, "Not a club member", "That trainer is not a member of this club.",
     "Refresh the club and pick a current member."},
    {kClubNotInvited, "Invitation needed", "That club takes new members by invitation only.",
     "Ask the club for an invitation."},
    {kClubFull, "Club full", "The club has no room for another member.", "Pick another club."},
    {kClubInvitesFull, "Invitations full", "The club has sent as many invitations as it may.",
     "Withdraw an invitation first."},
    {kItemRequestOpen, "Item request still open", "The account's last item request is still open.",
     "Wait until it ends."},
    {kItemNotRequestable, "Item not requestable", "That item cannot be requested from a club.",
     "Pick another item."},
    {kDonationLimit, "Donation limit reached",
     "The day's or the request's donation limit is reached.", "Try again after the daily reset."},
    {kItemRequestClosed, "Item request closed", "That item request has ended.",
     "Refresh the club for the open requests."},
    {kCardLevelCapped, "Card at its level cap", "The card cannot level past its cap.",
     "Limit break it first."},
    {kNoSpareCopy, "No spare copy", "The account holds no spare copy of that card.",
     "Nothing to do until another copy comes."},
    {kNoEventRunning, "No active story event", "No story event is running.",
     "Switch the event options off until the next event."},
};

// What the player would say the request was for.
std::string_view action_of(std::string_view path) {
  // The first hit wins, so the order matters: single_mode/start has to meet the "/start" test
  // before the single_mode one, or it would read as playing a career instead of starting one. The
  // returned views point at literals, so they stay valid.
  if (path.starts_with("tool/")) return "signing in";
  if (path.starts_with("account/")) return "making the Data Link";
  if (path.ends_with("/start")) return "starting a career";
  if (path.ends_with("/finish")) return "ending a career";
  if (path.starts_with("single_mode")) return "playing a career";
  return "reading or changing the account";
}

}  // namespace

std::span<const GameErrorHelp> game_error_helps() { return kHelps; }

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed; null means that no row has the code.
const GameErrorHelp* game_error_help(i64 code) {
  const auto* found = std::ranges::find(kHelps, code, &GameErrorHelp::code);
  return found == std::end(kHelps) ? nullptr : found;
}

std::string doing_fill(std::string_view text, std::string_view action) {
  return replace_all(text, "{doing}", action);
}

std::string api_error_explain(std::string_view text) {
  // This has to keep matching the text that api_error builds. It is not anchored, so a refusal
  // quoted inside a longer message is found, and the explanation then replaces the whole message.
  // At most nine digits are taken, which keeps the number far inside i64 for the unchecked
  // dereference below; a longer one does not match.
  static const Regex refusal(R"(API error ([0-9]{1,9}) on ([\w/]+))");
  // Anchored, unlike the pattern above: the text has to begin with the status. Other statuses do
  // not match, so their text is returned unchanged.
  static const Regex status(R"(^HTTP (403|429) on ([\w/]+))");
  if (const auto match = refusal.search(text)) {
    const GameErrorHelp* help = game_error_help(*parse_plain_int((*match)[1]));
    if (!help) return std::string(text);
    // "API error 205 on single_mode/start" becomes "The game's data differed from Velmor's while
    // starting a career. (code 205) Fix: Refresh the account and check the selection, then try
    // again."
    return fmt::format("{} (code {}) Fix: {}", doing_fill(help->meaning, action_of((*match)[2])),
                       help->code, help->fix);
  }
  if (const auto match = status.search(text)) {
    // The sentences for 403 and 429 hold no advice on retrying, so the fix added here does not say
    // it twice.
    return fmt::format("{} (code {}) Fix: Wait a few minutes before trying again.",
                       http_status_explain(*parse_plain_int((*match)[1]), (*match)[2]),
                       (*match)[1]);
  }
  return std::string(text);
}

std::string http_status_explain(i64 status, std::string_view path) {
  const auto action = action_of(path);
  switch (status) {
    case 0: return "The game's servers did not answer. Try again shortly.";
    case 401:
      return fmt::format("The game's servers did not accept this sign-in while {}.", action);
    case 403:
      return fmt::format(
          "The game's network refused this PC's connection while {}. This is a block on the "
          "connection or network, not on any account.",
          action);
    case 429: return fmt::format("The game's servers asked for fewer requests while {}.", action);
    default:
      // Whatever has no case above lands here: 503 reads as "had a problem", 404 as "refused the
      // request".
      return fmt::format("The game's servers {} while {}. Try again shortly.",
                         status >= 500 ? "had a problem" : "refused the request", action);
  }
}

}  // namespace velmor::game
