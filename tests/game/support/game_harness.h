// The real game client over a scripted server and a scripted Steam, for tests of sign-ins and of
// the code that holds a GameClient. Out of the box every sign-in succeeds.
#pragma once

#include <deque>

#include "game/client/game_system.h"
#include "game/signin/sign_in_flow.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::game {

// Remembers what the sign-in tells the account store.
struct FakeSeatAccounts : SeatAccounts {
  std::optional<SeatAccount> active_account() override { return active; }
  std::vector<SeatAccount> saved_accounts() override { return saved; }
  std::string transfer_password_plain(std::string_view) override { return password; }
  void note_error(std::string_view, std::string_view text) override { last_error = text; }
  void record_seat(i64 viewer_id, std::string_view, bool moved) override {
    seat = {viewer_id, moved};
  }
  double empty_seat_wait(std::string_view) override { return empty_wait; }
  void note_empty_seat(std::string_view) override { empty_wait = 900; }
  void clear_empty_seat(std::string_view) override { empty_wait = 0; }
  std::optional<std::string> datalink_refusal_text(std::string_view) override { return hold_text; }
  void note_datalink_refused(std::string_view) override { ++refusals; }
  void clear_datalink_refused(std::string_view) override { refusals = 0; }

  std::optional<SeatAccount> active;
  std::vector<SeatAccount> saved;
  std::string password;
  std::optional<std::string> hold_text;
  std::string last_error;
  std::pair<i64, bool> seat;
  double empty_wait = 0;
  int refusals = 0;
};

// A scripted answer that throws it comes back as bytes that are no reply.
struct GarbledReply {};

class GameHarness {
 public:
  static constexpr i64 kViewerId = 111122223333;
  static constexpr const char* kSteamId = "76561190000000042";

  // With the Steam user "player" saved.
  GameHarness();

  // Starts the program afresh on the same folder.
  void restart();
  // Signs in and installs the session; then forgets the requests so far.
  void sign_in();
  SignInContext context() { return {system->services, system->steam, accounts}; }
  Path data_folder() const { return folder / "data"; }

  TempFolder folder;
  ManualClock clock;
  std::optional<InstalledGame> installed;
  FakeSeatAccounts accounts;
  std::unique_ptr<GameSystem> system;

  // A refusal becomes its result code; an EngineError is thrown by the engine.
  GameScript server;
  DynObject reply_headers;                // Added to every reply's data_headers.
  std::deque<HttpAnswer> raw_answers;     // Served first, in place of sealed replies.
  std::vector<std::string> app_versions;  // As each request declared it.
  // Served first; after them every run of the Steam script mints a ticket.
  std::deque<platform::ChildOutput> steam_answers;
  std::vector<platform::ChildCommand> steam_runs;

 private:
  class Engine;
  HttpAnswer serve(const HttpCall& call);
};

}  // namespace velmor::game
