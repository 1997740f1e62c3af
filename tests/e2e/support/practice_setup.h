// Both real programs, side by side as scripts/run sets them up.
//
//   class CareerTest : public PracticeTest {};
//   TEST_F(CareerTest, Name) {
//     ASSERT_TRUE(start_signed_in());
//     game.plan_faults(R"([{"kind": "refuse", "endpoint": "career_start", "code": 525}])"_json);
//     velmor.post("/api/career/run", run_request());
#pragma once

#include <optional>

#include "e2e/support/velmor_program.h"

namespace velmor::e2e {

// How many times faster than real time both clocks run.
inline constexpr int kClockRate = 2000;

// Serves from its construction on; see docs/practice.md for what it can be told.
class PracticeGameProgram {
 public:
  // Its sped-up clock begins at `starts_at` (Unix seconds), or else a few minutes into the game day
  // under way on the machine's clock, and runs `rate` times faster than real time.
  explicit PracticeGameProgram(int seed = 1, std::optional<double> starts_at = {},
                               int rate = kClockRate);

  // One of the values that it prints at its start, such as "steam_folder".
  std::string says(std::string_view key) const;
  // Points a Velmor that has not started yet at this game.
  void install_into(VelmorProgram& velmor) const;
  // Stops the game and starts it again on the same home and port, its sped-up clock now at
  // `starts_at`; a Velmor started after `clock_into` agrees with it.
  void restart(double starts_at);
  void clock_into(VelmorProgram& velmor) const;

  DynValue control(std::string_view command, const DynValue& body = DynObject{}) const;
  void plan_faults(const DynValue& faults) const { control("faults", faults); }
  // The ledger's entries of one deed, such as "career_finished".
  DynArray deeds(std::string_view deed) const;

 private:
  TempFolder home_;
  // Both programs read the sped-up time from this, so that a Velmor started again agrees with the
  // game that went on running.
  std::string clock_anchor_;
  int seed_;
  int rate_;
  std::optional<platform::ChildProcess> process_;

  void serve(std::vector<std::string> extra = {});
};

// A body for /api/career/run made of what the dashboard shows: the first trainee and deck of the
// session, the friend card of `lender` and the first two veterans that fit as parents.
DynObject run_request_of(const DynValue& session, const DynValue& lender,
                         std::string_view preset_name);

// What the Setup page saves into a preset, made of a run request.
DynObject preset_selection_of(const DynObject& request);

class PracticeTest : public testing::Test {
 protected:
  explicit PracticeTest(int seed = 1, std::optional<double> starts_at = {}, int rate = kClockRate)
      : game(seed, starts_at, rate) {
    game.install_into(velmor);
  }

  DynValue sign_in(std::string_view steam_user = "practice") const;
  testing::AssertionResult start_signed_in();

  // A body for /api/career/run that the game accepts, made of what the dashboard shows.
  DynObject run_request(const DynObject& changes = {}) const;
  DynValue runner() const { return velmor.get("/api/career/runner").json; }
  // The Training tab's selection of the same: trainee, deck, the two parents and the friend's card.
  DynObject training_tab_selection(const DynObject& changes = {}) const;
  // False when the run is still going after a generous time.
  bool run_ends() const;

  PracticeGameProgram game;
  VelmorProgram velmor;
};

}  // namespace velmor::e2e
