/*
 * Plays the game's side of a request from a script. Tests file answers under a request key, either
 * queued for one use or standing; answer() records the request, picks a queued answer before a
 * standing one and wraps the result in a reply with success headers. An answer may throw instead,
 * which is how refusals reach the caller.
 */
#include "game/support/fake_game_api.h"

#include <gtest/gtest.h>

#include "core/ranges.h"
#include "game/wire/envelope.h"

namespace velmor::game {

void GameScript::once(const std::string& key, Answer answer) {
  queued_[key].push_back(std::move(answer));
}

void GameScript::reply(const std::string& key, DynValue data) {
  once(key, [data = std::move(data)](const DynValue&) { return data; });
}

void GameScript::refuse(const std::string& key, i64 result_code) {
  fail(key, api_error(result_code, key));
}

void GameScript::always(const std::string& key, Answer answer) {
  standing_[key] = std::move(answer);
}

void GameScript::reply_always(const std::string& key, DynValue data) {
  always(key, [data = std::move(data)](const DynValue&) { return data; });
}

std::string GameScript::sent() const {
  std::string keys;
  for (const auto& call : calls) keys += (keys.empty() ? "" : " ") + call.key;
  return keys;
}

DynArray GameScript::sent(std::string_view key) const {
  DynArray arguments;
  for (const auto& call : calls) {
    if (call.key == key) arguments.push_back(call.arguments);
  }
  return arguments;
}

DynValue GameScript::answer(std::string_view key, DynValue arguments) {
  // Recorded before an answer is looked up, so refused and unscripted requests show up in `calls`
  // too.
  calls.push_back({std::string(key), arguments});
  Answer next = value_or(standing_, key);
  // A used-up queue stays in the map, so it must be checked for emptiness before the standing
  // answer may serve.
  if (auto* queue = find_in(queued_, key); queue && !queue->empty()) {
    next = std::move(queue->front());
    queue->pop_front();
  }
  if (!next) {
    // ADD_FAILURE marks the test as failed but lets it run on; the throw is what ends the request.
    ADD_FAILURE() << "nothing is scripted for the request " << key;
    throw GameApiError(GameApiError::Type::RuntimeError, "unscripted request");
  }
  return DynObject{
      {"data_headers", DynObject{{"result_code", kResultSuccess}, {"servertime", 1'750'000'000}}},
      {"data", next(arguments)}};
}

void FakeCareerApi::pacing_wait(CareerPause pause) {
  pauses.push_back(pause);
  if (stop_in_pauses) throw CallStopped();
}

}  // namespace velmor::game
