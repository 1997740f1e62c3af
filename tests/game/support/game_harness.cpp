/*
 * Builds a real GameSystem whose two ways out are replaced: HTTP calls end in serve(), and runs of
 * the Steam helper end in a lambda. serve() opens the sealed request, asks the scripted server for
 * the reply and seals it again, so the client's own wire code is exercised. The folder, the
 * scripts and the records belong to the harness and outlast a restart of the system.
 */
#include "game/support/game_harness.h"

#include "core/json/json.h"
#include "core/text/encoding.h"
#include "game/wire/envelope.h"

namespace velmor::game {

class GameHarness::Engine final : public HttpEngine {
 public:
  explicit Engine(GameHarness& harness) : harness_(harness) {}
  HttpAnswer send(const HttpCall& call) override { return harness_.serve(call); }
  void reset() override {}
  void force_http1() override {}

 private:
  GameHarness& harness_;
};

// The order matters: the program files and standing answers come first, then restart() creates the
// system, and only then is there a store to save the Steam user in.
GameHarness::GameHarness() {
  folder.write("program/node/node", "never run");
  folder.write("program/node/sign_in.js", "");
  folder.write("program/node_modules/steam-user/package.json", "{}");
  for (const auto* key : {"signup_prepare", "session_start", "version_check", "home_notices"}) {
    server.reply_always(key);
  }
  server.reply_always("signup", DynObject{{"viewer_id", kViewerId},
                                          {"auth_key", base64_encode(std::string(48, 'k'))}});
  server.reply_always("load", R"({"user_info": {"name": "Trainer"}})"_json);
  restart();
  system->steam.store.steam_session_update(
      {{"username", "player"}, {"refresh_token", "first-token"}, {"steam_id", kSteamId}});
}

void GameHarness::restart() {
  system = std::make_unique<GameSystem>(
      GameSetup{.service = ServiceConfig::load(source_folder() / "assets/service.json"),
                .data_folder = data_folder(),
                .edge_block_file = folder / "edge_block.json",
                .node = {.program_folder = folder / "program"},
                .seal = UserSeal(folder / "seal.key"),
                .installed_game = [this] { return installed; }},
      clock);
  // These hooks belong to the new system, so each restart must set them again. They capture
  // `this`, so the harness must stay where it is in memory.
  system->services.make_engine = [this] { return std::make_unique<Engine>(*this); };
  system->steam.hosts_lines = [] { return std::vector<std::string>{}; };
  system->steam.run_process = [this](const platform::ChildCommand& command, auto, auto) {
    steam_runs.push_back(command);
    // The current run is already in the list, so the first ticket is TICKET1. Scripted runs count
    // as well: after one scripted failure the next ticket is TICKET2.
    const std::string ticket = fmt::format("TICKET{}", steam_runs.size());
    platform::ChildOutput output{
        .out = json_dumps(DynObject{{"steam_id", kSteamId}, {"session_ticket", ticket}})};
    if (!steam_answers.empty()) {
      output = steam_answers.front();
      steam_answers.pop_front();
    }
    return output;
  };
}

void GameHarness::sign_in() {
  system->client.session_install(sign_in_flow(context()).session);
  server.calls.clear();
}

HttpAnswer GameHarness::serve(const HttpCall& call) {
  const ServiceConfig& service = system->service;
  // The header is dereferenced unchecked, so every request has to carry the app version.
  app_versions.push_back(*HttpAnswer{.headers = call.headers}.header(service.app_ver_header));
  // A raw answer goes out before the request is opened, so that request never appears in
  // server.calls.
  if (!raw_answers.empty()) {
    HttpAnswer answer = raw_answers.front();
    raw_answers.pop_front();
    return answer;
  }
  const WireRequest request = request_open(service, call.body);
  const auto route = service.route(call.url.substr(service.base_url.size()));
  DynValue reply;
  try {
    reply = server.answer(route.value().key, request.arguments);
  } catch (const GameApiError& refusal) {
    // The reply is still empty here, as the answer threw, so the refusal's code is written into
    // headers made on the spot. Other exceptions, such as an EngineError, pass through to the
    // engine's caller.
    reply.slot("data_headers").set("result_code", refusal.code());
  } catch (const GarbledReply&) {
    return {.status = 200, .body = "cut short"};
  }
  // Merged last, so a test's reply_headers can override even the result code.
  reply.slot("data_headers").ensure_object().update(reply_headers);
  return {.status = 200, .body = reply_seal(request.udid, reply)};
}

}  // namespace velmor::game
