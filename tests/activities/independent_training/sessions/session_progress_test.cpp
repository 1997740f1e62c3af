/*
 * Checks the functions that turn raw server replies and errors into plain values: the inner data,
 * an error code, the idle career, an instant and the progress of a session. They take no api, so
 * each test passes a reply in and compares the result. The progress tests also need a clock and an
 * offset in seconds between server and machine. Malformed input is expected to give an empty
 * object, no value or a named state, not an exception.
 */
#include "activities/independent_training/sessions/session_progress.h"

#include "core/time/date_time.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

// Goes through the machine's own time zone, as the reply texts do when parsed, so the results
// don't depend on where the tests run. The date matches the one in those texts.
double local(int hour, int minute) {
  return instant_of_local(
      DateTime{.year = 2024, .month = 5, .day = 1, .hour = hour, .minute = minute});
}

DynValue status_with(const DynValue& progress) {
  return DynObject{{"data", DynObject{{"progress_info", progress}}}};
}

// A second data layer is removed only when it holds an object: with [1] inside, the inner wrapper
// stays. A reply that is not an object becomes an empty object, while a plain 5 under data is
// returned as it is.
TEST(ItReplyData, UnwrapsOneNestedData) {
  EXPECT_EQ(it_reply_data(R"({"data": {"data": {"x": 1}}})"_json), R"({"x": 1})"_json);
  EXPECT_EQ(it_reply_data(R"({"data": {"data": [1]}})"_json), R"({"data": [1]})"_json);
  EXPECT_EQ(it_reply_data(R"({"data": {}})"_json), DynValue(DynObject{}));
  EXPECT_EQ(it_reply_data(R"({"data": 5})"_json), DynValue(5));
  EXPECT_EQ(it_reply_data(R"([1])"_json), DynValue(DynObject{}));
}

TEST(ItErrorHasCode, ReadsTheCodeOrTheText) {
  EXPECT_TRUE(it_error_has_code(game::api_error(213, "x"), {102, 205, 213}));
  EXPECT_FALSE(it_error_has_code(game::api_error(213, "x"), {525}));
  EXPECT_TRUE(
      it_error_has_code(GameApiError(GameApiError::Type::EdgeBlocked, "blocked", 403), {403}));
  // This error carries no code of its own, so 2510 has to be read from its text. That works only
  // with the " on " part behind the number, as the last case shows.
  const GameApiError wrapped(GameApiError::Type::RuntimeError, "failed: API error 2510 on start");
  EXPECT_TRUE(it_error_has_code(wrapped, {2510}));
  EXPECT_FALSE(
      it_error_has_code(GameApiError(GameApiError::Type::RuntimeError, "API error 2510"), {2510}));
}

TEST(ItLoadInfo, FindsTheIdleCareer) {
  EXPECT_EQ(it_load_info(R"({"data": {"single_mode_chara_light": {"turn": 12}}})"_json),
            R"({"turn": 12})"_json);
  EXPECT_EQ(
      it_load_info(
          R"({"data": {"idle_single_mode_load_info": {"single_mode_chara_light": {"turn": 40}}}})"_json),
      R"({"turn": 40})"_json);
  // An empty career object counts as absent, so the search moves on to the idle one.
  EXPECT_EQ(it_load_info(R"({"data": {"single_mode_chara_light": {},
                  "idle_single_mode_load_info": {"single_mode_chara_light": {"turn": 3}}}})"_json),
            R"({"turn": 3})"_json);
  EXPECT_EQ(it_load_info(R"({"data": {"single_mode_chara_light": 7}})"_json),
            DynValue(DynObject{}));
  EXPECT_EQ(it_load_info(DynValue()), DynValue(DynObject{}));
}

TEST(ItServerTime, ReadsOnlyTheWholePattern) {
  // Spaces around the text are ignored, but a missing time, a fraction or a zone suffix makes the
  // whole text unreadable.
  EXPECT_EQ(it_server_time_parse("  2024-05-01 12:00:00 "), local(12, 0));
  for (const char* text : {"2024-05-01", "2024-05-01 12:00:00.5", "2024-05-01 12:00:00Z", ""}) {
    EXPECT_FALSE(it_server_time_parse(text)) << text;
  }
  EXPECT_FALSE(it_server_time_parse(0));
}

TEST(ItProgress, ReadsStateAndTimeLeft) {
  ManualClock clock(local(12, 30));
  const DynValue running = status_with(R"({"start_time": "2024-05-01 12:00:00",
                                           "end_time": "2024-05-01 12:50:00"})"_json);
  // From 12:30 to 12:50 is 20 minutes, or 1,200 seconds.
  auto progress = it_progress_parse(running, 0.0, clock);
  EXPECT_EQ(progress.state, "running");
  EXPECT_EQ(progress.seconds_left, 1200.0);

  // The server an hour ahead of the machine.
  ManualClock behind(local(11, 30));
  // 11:30 plus 3,600 seconds is 12:30 on the server, so the same 20 minutes remain.
  EXPECT_EQ(it_progress_parse(running, 3600.0, behind).seconds_left, 1200.0);

  ManualClock after(local(13, 0));
  EXPECT_EQ(it_progress_parse(running, 0.0, after).state, "finished");

  // The turn decides before the times do: "80", given as text, is past 78, so the session is
  // finished although end_time can't be read. Without a turn the same kind of end_time gives
  // "unknown".
  const DynValue finished_turn =
      status_with(R"({"chara_info": {"turn": "80"}, "end_time": "x"})"_json);
  EXPECT_EQ(it_progress_parse(finished_turn, 0.0, clock).state, "finished");
  EXPECT_EQ(it_progress_parse(status_with(R"({"end_time": "soon"})"_json), 0.0, clock).state,
            "unknown");

  // Without a usable start the length is the default, whatever the end says.
  const DynValue no_start = status_with(R"({"end_time": "2024-05-01 14:30:00"})"_json);
  // The end is two hours off, 7,200 seconds, yet 3,000 are reported.
  EXPECT_EQ(it_progress_parse(no_start, 0.0, clock).seconds_left, 3000.0);

  EXPECT_EQ(it_progress_parse(R"([1])"_json, 0.0, clock).state, "idle");
  // Progress is also found without a data wrapper, and below under a doubled one. There 12:40 is
  // 600 seconds away, less than the default length, so it stands.
  EXPECT_EQ(it_progress_parse(R"({"progress_info": {"end_time": "2024-05-01 12:40:00"}})"_json, 0.0,
                              clock)
                .state,
            "running");
  EXPECT_EQ(
      it_progress_parse(
          R"({"data": {"data": {"progress_info": {"end_time": "2024-05-01 12:40:00"}}}})"_json, 0.0,
          clock)
          .seconds_left,
      600.0);
}

}  // namespace
}  // namespace velmor::activities
