// Scripted stand-ins for the game, for tests of the code that calls it.
//
//   game::FakeCareerApi api;
//   api.reply("exec_command", R"({"chara_info": {"turn": 2}})"_json);  // the reply's data
//   api.refuse("race_entry", 205);
//   ...
//   EXPECT_EQ(api.sent(), "exec_command race_entry");
//   EXPECT_EQ(api.calls[0].arguments["command_id"], 101);
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/api/account_api.h"
#include "game/api/career_api.h"

namespace velmor::game {

// Requests are named by their keys in game/api/endpoints.h. One without an answer fails the test.
class GameScript {
 public:
  // From the request's arguments to the `data` of its reply; it may throw.
  using Answer = std::function<DynValue(const DynValue& arguments)>;

  struct Call {
    std::string key;
    DynValue arguments;
  };

  // Each of these answers one request, in the order given.
  void once(const std::string& key, Answer answer);
  void reply(const std::string& key, DynValue data = DynObject{});
  void refuse(const std::string& key, i64 result_code);
  template <class Failure>
  void fail(const std::string& key, Failure failure) {
    once(key, [failure](const DynValue&) -> DynValue { throw failure; });
  }
  // These answer whenever nothing is queued.
  void always(const std::string& key, Answer answer);
  void reply_always(const std::string& key, DynValue data = DynObject{});

  // The keys of all requests so far, with blanks between them.
  std::string sent() const;
  // The arguments of every request with that key.
  DynArray sent(std::string_view key) const;

  // Records the request and answers the whole reply.
  DynValue answer(std::string_view key, DynValue arguments);

  std::vector<Call> calls;

 private:
  std::map<std::string, std::deque<Answer>, std::less<>> queued_;
  std::map<std::string, Answer, std::less<>> standing_;
};

// A sign-in is recorded as "login", and succeeds unless scripted otherwise.
template <class Api>
class FakeGameApi : public Api, public GameScript {
 public:
  FakeGameApi() { reply_always("login"); }

  DynValue request(Endpoint endpoint, DynValue arguments) override {
    DynValue reply = answer(endpoint.key, std::move(arguments));
    resource_info_merge(held, reply["data"]);
    return reply;
  }
  void login(int) override { answer("login", DynObject{}); }
  i64 viewer_id() override { return viewer; }
  AccountResources resources() override { return held; }
  void item_count_set(i64 item_id, i64 count) override { held.items[item_id] = count; }
  i64 scenario_id() override { return scenario; }
  void scenario_select(i64 scenario_id) override { scenario = scenario_id; }

  i64 viewer = 111122223333;
  i64 scenario = 1;
  AccountResources held;
};

using FakeAccountApi = FakeGameApi<AccountApi>;

class FakeCareerApi : public FakeGameApi<CareerClientApi> {
 public:
  void pacing_wait(CareerPause pause) override;
  double pacing_jitter() override { return 0; }
  void api_capture_set(bool on) override { capturing = on; }
  std::vector<DynValue> api_capture_take() override { return std::exchange(captured, {}); }
  double refusal_hold_left() override { return hold_left; }
  bool take_data_updated() override { return std::exchange(data_updated, false); }
  void quick_pacing_set(bool on) override { quick_pacing = on; }
  void resources_absorb(const DynValue& data) override { resource_info_merge(held, data); }
  void item_counts_absorb(const DynValue& data) override { game::item_counts_absorb(held, data); }
  std::optional<DynValue> event_record_get() override { return event_record; }
  void event_record_clear() override { event_record.reset(); }

  std::vector<CareerPause> pauses;
  bool stop_in_pauses = false;  // Makes every pause throw CallStopped.
  bool capturing = false;
  std::vector<DynValue> captured;
  double hold_left = 0;
  bool data_updated = false;
  bool quick_pacing = false;
  std::optional<DynValue> event_record;
};

}  // namespace velmor::game
