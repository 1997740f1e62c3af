#include "career/support/practice_account.h"

#include "accounts/home/home_refresh.h"
#include "accounts/signin/active_account.h"
#include "core/json/json.h"
#include "game/signin/sign_in_flow.h"
#include "practice/account/founders.h"
#include "practice/steam/steam_stand_in.h"
#include "practice/support/player.h"

namespace velmor::career {
namespace {

class DirectLine final : public game::HttpEngine {
 public:
  explicit DirectLine(practice::Service& server) : server_(server) {}

  HttpAnswer send(const HttpCall& call) override {
    auto answer = server_.exchange(call).answer;
    if (!answer) throw game::EngineError(52, "Empty reply from server");
    return std::move(*answer);
  }
  void reset() override {}
  void force_http1() override {}

 private:
  practice::Service& server_;
};

void stand_in_for_steam(const TempFolder& folder, game::SteamSigninContext& steam) {
  const std::string steam_id(practice::kSteamUsers[0].steam_id);
  folder.write("program/node/node", "never run");
  folder.write("program/node/sign_in.js", "");
  folder.write("program/node_modules/steam-user/package.json", "{}");
  steam.hosts_lines = [] { return std::vector<std::string>{}; };
  steam.run_process = [steam_id](const platform::ChildCommand&, auto, auto) {
    return platform::ChildOutput{
        .out = json_dumps(DynObject{{"steam_id", steam_id},
                                    {"session_ticket", practice::mint_ticket(steam_id)}})};
  };
  steam.store.steam_session_update(
      {{"username", "practice"}, {"refresh_token", "token"}, {"steam_id", steam_id}});
}

RunCareerRequest request_of(const DynValue& start_chara) {
  const DynValue& lent = start_chara["friend_support_card_info"];
  return run_request_from_json(
      DynObject{{"card_id", start_chara["card_id"]},
                {"support_card_ids", start_chara["support_card_ids"]},
                {"friend_viewer_id", lent["viewer_id"]},
                {"friend_card_id", lent["support_card_id"]},
                {"parent_id_1", start_chara["succession_trained_chara_id_1"]},
                {"parent_id_2", start_chara["succession_trained_chara_id_2"]},
                {"scenario_id", start_chara["scenario_id"]},
                {"preset_name", "Plain"}});
}

}  // namespace

PracticeAccount::PracticeAccount()
    : game({.service = game::ServiceConfig::load(source_folder() / "assets/service.json"),
            .data_folder = runtime,
            .edge_block_file = data.folder / "edge_block.json",
            .node = {.program_folder = data.folder / "program"},
            .seal = UserSeal(data.folder / "seal.key")},
           clock),
      accounts({.game = game,
                .settings = settings,
                .game_data = data.service.holder(),
                .master_mdb_path = [this] { return data.service.master_mdb_path(); }}),
      request(request_of(practice::start_arguments(server.backstage()->game, 1)["start_chara"])) {
  game.services.make_engine = [this] { return std::make_unique<DirectLine>(server); };
  stand_in_for_steam(data.folder, game.steam);
  game::SignedIn signed_in = game::sign_in_flow(accounts.sign_in_context());
  accounts::account_store_sign_in_sync(accounts, *signed_in.session, signed_in.reply);
  game.client.session_install(std::move(signed_in.session));
  accounts::home_data_refresh(accounts, signed_in.reply);
  presets.put(DynObject{{"name", "Plain"}});
}

CareerSetup PracticeAccount::setup() {
  return {.accounts = accounts,
          .game_data = data.service,
          .presets = presets,
          .skill_data = skill_data,
          .run_state = run_state,
          .runtime_folder = runtime,
          .seed = 7};
}

DynValue PracticeAccount::edit_preset(const DynValue& members) {
  return presets.update(
      "Plain", [&](DynValue& preset) { preset.ensure_object().update(members.members()); });
}

void PracticeAccount::set_tp(int tp) {
  account().tp = tp;
  account().tp_counted_at = static_cast<i64>(clock.now());
}

}  // namespace velmor::career
