/*
 * Starts the practice game as a child process, points a Velmor at it and builds the request bodies
 * that tests send. The game prints its address, password and folders to an output file, and the
 * rest of the code reads them from there, so nothing can be asked of it before `serve` has seen it
 * ready. Both programs get the same clock anchor and rate, which keeps their sped-up times equal.
 * A test installs the game into Velmor's folder first, then starts Velmor, signs in and sends a
 * run request.
 */
#include "e2e/support/practice_setup.h"

#include "app/launch.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "data/routes/career_route.h"

namespace velmor::e2e {
namespace {

constexpr std::string_view kOutputFile = "output.txt";
constexpr double kLongestRunSeconds = 240;

// The first two veterans that are neither the trainee's character nor each other's.
std::vector<DynValue> parents_for(const DynValue& trainee, const DynValue& veterans) {
  // Starts with the trainee's own character, so that `push_unique` turns down veterans of it too.
  std::vector<i64> characters{data::chara_id_of_card(py_int(trainee["id"]))};
  std::vector<DynValue> ids;
  for (const DynValue& veteran : veterans.items()) {
    const i64 character = data::chara_id_of_card(py_int(veteran["card_id"]));
    // The guest check comes first: a guest's character is not recorded, so an own veteran of the
    // same character can still be picked.
    if (!veteran["_is_guest"].truthy() && push_unique(characters, character)) {
      ids.push_back(veteran["instance_id"]);
    }
  }
  // Cuts the list to two, or fills it up with nulls, so that callers may index 0 and 1 whatever
  // the session holds.
  ids.resize(2);
  return ids;
}

// A few sped-up minutes into the game day under way on the machine's clock: a test meets the
// daily reset only after a whole game day of its own, never at a moment that the hour at which it
// runs decides.
constexpr double kIntoTheGameDay = 300;

// Pairs a moment of the machine's clock with the sped-up time that belongs to it: at 1000 with
// `starts_at` 5000 it gives "1000.000000 5000.000000".
std::string clock_anchor_of_now(std::optional<double> starts_at) {
  const double now = SystemClock().now();
  const double day_begun = static_cast<double>(game_day_start(now)) + kIntoTheGameDay;
  return fmt::format("{:.6f} {:.6f}", now, starts_at.value_or(day_begun));
}

}  // namespace

PracticeGameProgram::PracticeGameProgram(int seed, std::optional<double> starts_at, int rate)
    : clock_anchor_(clock_anchor_of_now(starts_at)), seed_(seed), rate_(rate) {
  // Runs in the body because it needs the anchor, seed and rate already set.
  serve();
}

void PracticeGameProgram::serve(std::vector<std::string> extra) {
  std::vector<std::string> args{built_program("velmor-practice"),
                                "--home",
                                home_ / "game",
                                "--seed",
                                std::to_string(seed_),
                                "--rate",
                                std::to_string(rate_),
                                "--clock-anchor",
                                clock_anchor_};
  args.insert(args.end(), extra.begin(), extra.end());
  // The output file is emptied before each start, so that the "ready" of an earlier run can't end
  // the wait below.
  process_.emplace(platform::ChildCommand{.args = std::move(args)}, home_.write(kOutputFile, ""));
  // "ready" must be the last line, so the values that `says` looks up are already in the file.
  if (!eventually([&] { return home_.read(kOutputFile).ends_with("ready\n"); })) {
    throw runtime_error("the practice game did not start: " + home_.read(kOutputFile));
  }
}

void PracticeGameProgram::restart(double starts_at) {
  // Read before the stop, because `serve` empties the file that holds the address. An address
  // ending in ":8123" gives the port "8123".
  const std::string address = says("address");
  const std::string port = address.substr(address.rfind(':') + 1);
  process_->ask_to_stop();
  // The old process must be gone before the new one can take over its port and home.
  if (!process_->wait_for(30)) process_->kill();
  process_.reset();
  clock_anchor_ = clock_anchor_of_now(starts_at);
  serve({"--port", port});
}

void PracticeGameProgram::clock_into(VelmorProgram& velmor) const {
  // `install_into` has already added an anchor; removing it leaves one entry for the variable,
  // with the new time.
  std::erase_if(velmor.environment,
                [](const auto& variable) { return variable.first == app::kClockAnchorVariable; });
  velmor.environment.emplace_back(app::kClockAnchorVariable, clock_anchor_);
}

std::string PracticeGameProgram::says(std::string_view key) const {
  const std::string output = home_.read(kOutputFile);
  // The space ends the key, so asking for "steam" doesn't match a "steam_folder" line.
  const std::string prefix = fmt::format("{} ", key);
  for (const std::string_view line : py_splitlines(output)) {
    if (line.starts_with(prefix)) return std::string(line.substr(prefix.size()));
  }
  throw key_error(std::string(key));
}

void PracticeGameProgram::install_into(VelmorProgram& velmor) const {
  // Copying throws when the target file exists, so a Velmor folder can be installed into only
  // once.
  std::filesystem::copy_file(says("service_json"), velmor.folder() / "service.json");
  std::filesystem::copy(says("node_modules"), velmor.folder() / "node_modules",
                        std::filesystem::copy_options::recursive);
  velmor.environment.emplace_back("VELMOR_STEAM_DIR", says("steam_folder"));
  velmor.environment.emplace_back(app::kClockRateVariable, std::to_string(rate_));
  clock_into(velmor);
}

DynValue PracticeGameProgram::control(std::string_view command, const DynValue& body) const {
  const std::string address = says("address");
  const web::Answer answer = web::send_over_http(
      std::stoi(address.substr(address.rfind(':') + 1)),
      {.method = "POST", .target = fmt::format("/control/{}", command), .body = json_dumps(body)});
  // A refused command marks the test as failed but doesn't stop it; the answer is still returned.
  EXPECT_EQ(answer.status, 200) << answer.body;
  return answer.json;
}

DynArray PracticeGameProgram::deeds(std::string_view deed) const {
  // Takes a copy of the ledger and drops the other deeds from it; the game's own ledger stays
  // whole.
  DynArray entries = control("ledger").items();
  std::erase_if(entries, [&](const DynValue& entry) { return entry["deed"].text() != deed; });
  return entries;
}

DynValue PracticeTest::sign_in(std::string_view steam_user) const {
  return velmor
      .post("/api/steam/login", {{"username", steam_user}, {"password", game.says("password")}})
      .json;
}

// Reports failure through its result, so the caller has to wrap it in ASSERT_TRUE for the test to
// stop there.
testing::AssertionResult PracticeTest::start_signed_in() {
  if (!velmor.start()) return testing::AssertionFailure() << "Velmor did not start";
  const DynValue reply = sign_in();
  if (reply["success"].truthy()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the sign-in failed: " << json_dumps(reply);
}

DynObject preset_selection_of(const DynObject& request) {
  DynArray cards;
  // The request lists bare card ids, while a selection wants objects: 11 becomes {"id": 11}.
  for (const DynValue& card : request["support_card_ids"].items()) {
    cards.push_back(DynObject{{"id", card}});
  }
  return {{"trainee", DynObject{{"id", request["card_id"]}}},
          {"deck", DynObject{{"id", request["deck_id"]}, {"cards", std::move(cards)}}},
          {"veterans", DynArray{DynObject{{"instance_id", request["parent_id_1"]}},
                                DynObject{{"instance_id", request["parent_id_2"]}}}},
          {"friend", DynObject{{"viewer_id", request["friend_viewer_id"]},
                               {"support_card_id", request["friend_card_id"]}}}};
}

DynObject run_request_of(const DynValue& session, const DynValue& lender,
                         std::string_view preset_name) {
  const DynValue& trainee = session["razo"][0];
  const DynValue& deck = session["decks"][0];
  // Holds exactly two entries, which makes the indexing below valid.
  const std::vector<DynValue> parents = parents_for(trainee, session["parents"]);
  DynArray cards;
  for (const DynValue& card : deck["cards"].items()) cards.push_back(card["id"]);

  return {{"preset_name", preset_name},
          {"card_id", trainee["id"]},
          {"deck_id", deck["id"]},
          {"support_card_ids", std::move(cards)},
          {"friend_viewer_id", lender["viewer_id"]},
          {"friend_card_id", lender["support_card_id"]},
          {"parent_id_1", parents[0]},
          {"parent_id_2", parents[1]}};
}

DynObject PracticeTest::run_request(const DynObject& changes) const {
  const DynValue session = velmor.get("/api/session").json;
  const DynValue lender = velmor.post("/api/career/friends").json["friends"][0];
  DynObject request = run_request_of(session, lender, "Default");
  // Applied last, so a key in `changes` wins over the one taken from the session.
  request.update(changes);
  return request;
}

DynObject PracticeTest::training_tab_selection(const DynObject& changes) const {
  // The changes are made before the reshaping, so they use the request's keys, such as "card_id",
  // and not the selection's.
  const DynObject request = run_request(changes);
  DynArray cards;
  for (const DynValue& id : request["support_card_ids"].items()) {
    cards.push_back(DynObject{{"id", id}});
  }
  return {{"trainee", DynObject{{"id", request["card_id"]}}},
          {"deck", DynObject{{"id", request["deck_id"]}, {"cards", std::move(cards)}}},
          {"veterans", DynArray{DynObject{{"instance_id", request["parent_id_1"]}},
                                DynObject{{"instance_id", request["parent_id_2"]}}}},
          {"friend", DynObject{{"viewer_id", request["friend_viewer_id"]},
                               {"support_card_id", request["friend_card_id"]}}}};
}

bool PracticeTest::run_ends() const {
  return eventually(
      [&] {
        // Both flags come from one answer, and both must be down: either one still set means that
        // the run goes on.
        const DynValue status = runner();
        return !status["loop_active"].truthy() && !status["runner"]["running"].truthy();
      },
      kLongestRunSeconds);
}

}  // namespace velmor::e2e
