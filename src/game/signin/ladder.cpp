#include "game/signin/ladder.h"

#include <utility>

#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/result_codes.h"
#include "game/signin/auth_status_board.h"
#include "game/signin/guarded_request.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/seat_device.h"
#include "game/signin/sign_in_errors.h"
#include "game/signin/signup.h"
#include "game/version/game_version.h"

namespace velmor::game {
namespace {

using Reopened = SignInState::Reopened;
using namespace result_code;

constexpr Logger kLog("ladder");

// Seconds before the next round.
constexpr double kPauseAfterUidChange = 0.83;
constexpr double kPauseAfterFreshTicket = 1;
constexpr double kPauseAfter394 = 2.5;
constexpr double kPauseAfter202 = 4.15;

// Refusals that say nothing about the device: sessions, versions, load and maintenance.
bool spares_the_device(i64 code) {
  return (code >= 901 && code <= 961) ||
         is_one_of(code, 101, 201, 204, 205, 208, 214, 217, 332, 336, 338, 965, 967, 991, 8501);
}

class Ladder {
 public:
  Ladder(GameSession& session, int retries)
      : session_(session),
        services_(session.services),
        state_(session.sign_in),
        retries_(retries) {}

  DynValue climb() {
    while (true) {
      try {
        return play_round();
      } catch (const Error& error) {
        services_.board.note_round_failed(error);
        const auto code = game_result_code(error);
        if (!code || !prepare_next_round(*code)) throw;
      }
    }
  }

 private:
  DynValue play_round() {
    AuthStatusBoard& board = services_.board;
    board.note_round(++rounds_);
    board.auth_status_set(AuthStage::Authenticating, session_.path(endpoint::kSessionStart));
    session_opened_ = false;
    const DynValue opened =
        guarded_request_send(session_, endpoint::kSessionStart,
                             DynObject{{"attestation_type", 0}, {"device_token", nullptr}});
    session_opened_ = true;
    const bool blank = opened["data"]["is_tutorial"].truthy();
    blank ? meet_blank_account() : meet_real_account();

    board.auth_status_set(AuthStage::SessionReady);
    check_resource_version();
    DynValue account = guarded_request_send(session_, endpoint::kLoad, DynObject{{"adid", ""}});
    board.auth_status_set(AuthStage::AccountReady, session_.path(endpoint::kLoad) + " ok");
    session_home_load();
    board.auth_status_set(AuthStage::Ready);
    if (!blank) seat_device_keep(session_);
    return account;
  }

  // Whether the device is another than the saved sign-in's.
  bool device_is_news() const {
    return heal_tried_ || state_.signed_up_now || state_.reopened != Reopened::Nothing;
  }

  void meet_real_account() {
    game_version_proof_mark_good(services_.version.folder(), str_trim(session_.app_ver),
                                 session_.identity.steam_id);
    if (!device_is_news()) return;
    state_.identity_published = true;
    auth_state_persist(session_);
  }

  void meet_blank_account() {
    if (!device_is_news()) return;
    const auto version = str_trim(session_.app_ver);
    const EmptySeatError blank(version, session_.identity.viewer_id);
    if (state_.reopened == Reopened::BlankDevice) throw blank;

    if (state_.reopened == Reopened::KeptDevice) {
      seat_device_forget(services_, session_.steam_key(), SeatSlot::Kept);
    }
    if (state_.recovery_signup) {
      kLog.info(
          "The recovery signup opened a blank account, as expected - returning to the saved "
          "account by Data Link (no further signup).");
      throw blank;
    }
    blame_version(version);
    kLog.warn(
        "The game answered with a blank (tutorial) account under game version {}. Nothing was "
        "saved, no account was changed and no further signup was sent. Check Settings > Game "
        "version against the game's title screen.",
        version);
    throw blank;
  }

  // A Steam account that has opened a real account before points at the version.
  void blame_version(std::string_view version) {
    const Path& folder = services_.version.folder();
    if (!contains(game_version_proof_read(folder).seated, session_.identity.steam_id)) return;
    if (services_.version.installed_game_version() == version) return;
    if (kept_device_refused_) {
      kLog.info(
          "The new device (the kept one was refused) opened a blank account - game version {} is "
          "not blamed for it.",
          version);
      return;
    }
    game_version_proof_mark_bad(folder, version);
    kLog.warn(
        "Game version {0} signed a Steam account that holds a real account into a blank one - {0} "
        "will not be declared again (unless the installed game runs it or you set it in Settings).",
        version);
  }

  void check_resource_version() {
    try {
      const DynValue reply = guarded_request_send(session_, endpoint::kVersionCheck, DynObject{});
      if (const DynValue& version = reply["data"]["resource_version"]; version.truthy()) {
        kLog.debug("Version matches! Server res_ver: {} | Local res_ver: {}", version,
                   session_.res_ver);
      }
    } catch (const GameApiError& error) {
      kLog.debug("Failed to check resource_version early: {}", error.what());
    }
  }

  void session_home_load() {
    try {
      guarded_request_send(session_, endpoint::kHomeNotices,
                           DynObject{{"story_data_array", DynArray{}}});
    } catch (const GameApiError& error) {
      if (error.result_code() != kWrongState) throw;
      kLog.info("ignored error 102 on read_info/index (cosmetic endpoint)");
    }
  }

  // Answers whether there is one.
  bool prepare_next_round(i64 code) {
    saw_uid_change_ |= code == kUidChanged;
    const bool rounds_left = rounds_ <= retries_;
    if (rounds_left && key_is_dead(code) && may_heal()) return heal();
    if (const auto pause = rounds_left ? mend(code) : std::nullopt) {
      services_.clock.sleep(*pause);
      return true;
    }
    if (!may_replace_kept_device(code)) return false;
    kLog.warn(
        "[SEAT-DEVICE] the game refused the kept device (code {}) and a saved Data Link password "
        "can bring the account back - signing in from a new device",
        code);
    kept_device_refused_ = true;
    return heal();
  }

  // A 501 that a fresh ticket did not cure is about the key.
  bool key_is_dead(i64 code) const {
    return code == kDeadKey || (code == kTicketRefused && (saw_uid_change_ || minted_for_refusal_));
  }

  bool may_heal() const {
    return !heal_tried_ && state_.reopened != Reopened::BlankDevice &&
           !session_.identity.steam_id.empty();
  }

  bool may_replace_kept_device(i64 code) const {
    return may_heal() && state_.reopened == Reopened::KeptDevice && !session_opened_ &&
           !spares_the_device(code) && state_.return_path.kind == ReturnPath::Kind::Recovery;
  }

  bool heal() {
    heal_tried_ = true;
    dead_key_heal(session_);
    return true;
  }

  // The pause before a round that may do better.
  std::optional<double> mend(i64 code) {
    if (code == kUidChanged) {
      if (!std::exchange(minted_for_uid_change_, true) && adopt_fresh_ticket()) {
        kLog.warn(
            "The UID changed mid sign-in (709) - that handshake consumed the ticket, so a fresh "
            "one was minted for the retry.");
      }
      return kPauseAfterUidChange;
    }
    if (is_ticket_refusal(code) && !minted_for_refusal_ && adopt_fresh_ticket()) {
      minted_for_refusal_ = true;
      kLog.warn(
          "The saved Steam ticket no longer signs in cleanly (code {}) - tickets are single-use "
          "and this one was already spent (an in-game capture saves the ticket the game itself "
          "redeemed). Minted a fresh ticket and retrying.",
          code);
      return kPauseAfterFreshTicket;
    }
    if (code == kSessionClosed) return kPauseAfter394;
    if (code == 202) return kPauseAfter202;
    return std::nullopt;
  }

  bool adopt_fresh_ticket() {
    const auto ticket = services_.mint_ticket();
    if (!ticket) return false;
    session_.identity.take_ticket(*ticket);
    // A device that has yet to open a real account must not replace the saved one.
    if (!device_is_news() || state_.identity_published) auth_state_persist(session_);
    return true;
  }

  GameSession& session_;
  GameServices& services_;
  SignInState& state_;
  const int retries_;
  int rounds_ = 0;
  bool session_opened_ = false;  // The last round got past its first request.
  bool saw_uid_change_ = false;
  bool minted_for_uid_change_ = false;
  bool minted_for_refusal_ = false;
  bool heal_tried_ = false;
  bool kept_device_refused_ = false;
};

}  // namespace

DynValue game_sign_in(GameSession& session, int retries) {
  return Ladder(session, retries).climb();
}

bool is_ticket_refusal(std::optional<i64> result_code) {
  return contains(kSessionExpiredCodes, result_code) || result_code == kTicketRefused;
}

}  // namespace velmor::game
