/*
 * Plays the game's part in the skill purchase tests. A request is noted first, then it either
 * answers a read of the career or takes the next planned trouble and sells. Where the trouble
 * strikes decides what a later read shows: some kinds end the request before the sale, a lost
 * reply only after chara has changed.
 */
#include "engines/skill_buyer/learned_shop.h"

#include "game/api/game_error.h"
#include "roster/skills/career_skills.h"

namespace velmor::engines {
namespace {

using namespace roster::sample;

game::GameApiError network_error() {
  return {game::GameApiError::Type::TransportRejected,
          "Network error on single_mode/gain_skills: the connection was closed"};
}

DynValue whole_reply(DynValue data, i64 result_code = 1) {
  return DynObject{{"data_headers", DynObject{{"result_code", result_code}}},
                   {"data", std::move(data)}};
}

}  // namespace

ShopApi::ShopApi(DynValue trainee) : chara(std::move(trainee)) {}

DynValue ShopApi::request(game::Endpoint endpoint, DynValue arguments) {
  calls.push_back({std::string(endpoint.key), arguments});
  if (endpoint.key == "load_career") {
    // Counts down one failure per read and stops at 0.
    if (failed_reads > 0 && failed_reads--) throw network_error();
    return whole_reply(reads_bare ? DynObject{} : state()["data"]);
  }
  EXPECT_EQ(endpoint.key, "gain_skills");
  const std::optional<Trouble> trouble =
      purchase_troubles.empty() ? std::nullopt : std::optional(purchase_troubles.front());
  if (trouble) purchase_troubles.pop_front();
  // Runs ahead of the throws and of the sale, so the next read already shows the change.
  if (trouble && after_trouble) after_trouble(chara);
  if (trouble == Trouble::Down) throw network_error();
  if (trouble == Trouble::Refused) throw game::api_error(205, "single_mode/gain_skills");
  if (trouble == Trouble::Busy) return whole_reply(DynObject{}, 208);

  Ids& ids = requests.emplace_back();
  for (const DynValue& item : arguments["gain_skill_info_array"].items()) {
    ids.push_back(py_int(item["skill_id"]));
  }
  DynValue after = chara;
  for (const i64 id : ids) {
    // after takes in each skill as it is sold, so this catches an id repeated within one request
    // as well as one learned before.
    EXPECT_FALSE(roster::learned_skill_ids(after).contains(id)) << id << " was bought twice";
    learn(after, id);
    after.set("skill_point", py_int(after["skill_point"]) - skills->table[id].need_skill_point);
  }
  EXPECT_GE(py_int(after["skill_point"]), 0) << "the purchase overspent";
  chara = after;
  if (trouble == Trouble::LostReply) throw network_error();
  return whole_reply(replies_bare ? DynObject{} : state()["data"]);
}

DynValue gm_trainee(i64 points, const Ids& hinted) {
  DynValue chara = trainee(points, hinted);
  chara.set("scenario_id", 5);
  return chara;
}

}  // namespace velmor::engines
