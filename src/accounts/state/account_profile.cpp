#include "accounts/state/account_profile.h"

#include "accounts/state/team_rank.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/tp_refill.h"

namespace velmor::accounts {
namespace {

using Keys = std::initializer_list<std::string_view>;

// Those members of each row as integers, for the rows that have the first of them.
DynArray integer_rows(const DynValue& rows, Keys keys) {
  DynArray kept;
  for (const DynValue& row : rows.items()) {
    if (!row[*keys.begin()].truthy()) continue;
    DynObject numbers;
    for (const auto key : keys) numbers.set(key, quiet_int(row[key]));
    kept.emplace_back(std::move(numbers));
  }
  return kept;
}

DynArray deck_list(const DynValue& decks) {
  DynArray kept;
  for (const DynValue& deck : decks.items()) {
    if (!deck.is_object()) continue;
    DynArray card_ids;
    for (const DynValue& id : deck["support_card_id_array"].items()) {
      if (id.truthy()) card_ids.emplace_back(quiet_int(id));
    }
    kept.emplace_back(DynObject{{"deck_id", quiet_int(deck["deck_id"])},
                                {"support_card_ids", std::move(card_ids)}});
  }
  return kept;
}

DynArray bond_list(const DynValue& charas) {
  DynArray bonds;
  for (const DynValue& chara : charas.items()) {
    DynObject bond;
    for (const auto key : {"chara_id", "card_id", "love_point", "love_point_num", "love_rank",
                           "love_point_pool", "training_num"}) {
      if (!chara[key].is_null()) bond.set(key, chara[key]);
    }
    if (!bond.empty()) bonds.emplace_back(std::move(bond));
  }
  return bonds;
}

DynObject piece_map(const DynValue& rows) {
  DynObject pieces;
  for (const DynValue& row : rows.items()) {
    const i64 id = quiet_int(row["piece_id"]);
    if (id > 0) pieces.set(std::to_string(id), quiet_int(row["piece_num"]));
  }
  return pieces;
}

DynObject resources_of(const SnapshotContext& context) {
  const game::AccountResources& held = context.resources;
  const auto rp_figure = [&](std::string_view key) {
    return held.rp_info.contains("current_rp") ? DynValue(quiet_int(held.rp_info[key])) : nullptr;
  };
  DynObject resources{{"tp", quiet_int(held.tp_info["current_tp"])},
                      {"tp_max", quiet_int(held.tp_info["max_tp"])},
                      {"rp", rp_figure("current_rp")},
                      {"rp_max", rp_figure("max_rp")},
                      {"carats", saturating_add(held.free_carats(), held.paid_carats())},
                      {"drinks", game::tp_drink_counts(held)}};
  if (!context.parfait_ids.empty()) {
    i64 parfaits = 0;
    for (const i64 id : context.parfait_ids)
      parfaits = saturating_add(parfaits, held.item_count(id));
    resources.set("parfaits", parfaits);
  }
  return resources;
}

DynObject inventory_of(const game::AccountResources& held, i64 now) {
  DynObject items;
  for (const auto& [id, count] : held.items) {
    if (count > 0) items.set(std::to_string(id), count);
  }
  return {{"items", std::move(items)},
          {"carats", DynObject{{"free", held.free_carats()}, {"paid", held.paid_carats()}}},
          {"updated_at", now}};
}

DynValue circle_of(const DynValue& circle_data) {
  constexpr std::string_view kRoles[] = {"member", "officer", "leader"};
  const DynValue& info = circle_data["circle_info"];
  const DynValue& user = circle_data["circle_user"];
  i64 id = quiet_int(info["circle_id"]);
  if (id == 0) id = quiet_int(user["circle_id"]);
  const i64 membership = quiet_int(user["membership"]);
  if (id == 0 || membership < 1 || membership > std::ssize(kRoles)) return nullptr;
  return DynObject{
      {"id", id}, {"name", py_str_or_empty(info["name"])}, {"role", kRoles[membership - 1]}};
}

void set_or_keep(DynValue& state, std::string_view key, const DynValue& fresh) {
  state.set(key, py_or(fresh, py_or(state[key], DynArray{})));
}

void trainer_record(DynValue& state, const DynValue& user_info, const SnapshotContext& context) {
  if (const DynValue& points = user_info["best_team_evaluation_point"]; !points.is_null()) {
    state.set("team_eval", quiet_int(points));
    state.set("team_rank", team_rank_name(quiet_int(points)));
  }
  if (user_info["leader_chara_id"].truthy()) {
    DynObject profile;
    for (const auto key :
         {"leader_chara_id", "leader_chara_dress_id", "comment", "support_card_id"}) {
      if (const DynValue* value = user_info.find(key)) profile.set(key, *value);
    }
    state.set("profile", std::move(profile));
  }
  state.set("viewer_id", context.viewer_id);
  state.set("name", py_str_or_empty(py_or(user_info["name"], state["name"])));
  state.set("updated_at", context.now);
}

void trainees_record(DynValue& state, const DynValue& data, i64 now) {
  set_or_keep(state, "trainees",
              integer_rows(data["card_list"], {"card_id", "rarity", "talent_level"}));
  set_or_keep(state, "decks", deck_list(data["support_card_deck_array"]));
  if (DynArray bonds = bond_list(data["chara_list"]); !bonds.empty()) {
    state.set("bonds", std::move(bonds));
  }
  if (data["piece_list"].is_array()) {
    state.set("pieces", piece_map(data["piece_list"]));
    state.set("pieces_updated_at", now);
  }
}

void friends_record(DynValue& state, const SnapshotContext& context) {
  if (context.friends) {
    state.set("friends", *context.friends);
  } else {
    set_or_keep(state, "friends", nullptr);
  }
  state.set("friends_updated_at",
            context.friends ? context.now : quiet_int(state["friends_updated_at"]));
}

}  // namespace

void account_profile_snapshot(DynValue& state, const SnapshotContext& context) {
  const DynValue& data = context.reply["data"];
  trainer_record(state, data["user_info"], context);
  state.set("resources", resources_of(context));
  trainees_record(state, data, context.now);
  set_or_keep(state, "veterans", context.veterans);
  friends_record(state, context);

  DynArray cards = integer_rows(data["support_card_list"],
                                {"support_card_id", "exp", "limit_break_count", "stock"});
  if (!cards.empty()) {
    state.set("support_cards", std::move(cards));
    state.set("cards_updated_at", context.now);
  }
  if (!context.resources.items.empty()) {
    state.set("inventory", inventory_of(context.resources, context.now));
  }
  if (data["circle_data"].is_object()) state.set("circle", circle_of(data["circle_data"]));
}

}  // namespace velmor::accounts
