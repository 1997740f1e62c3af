#include "accounts/imports/pulled_cards.h"

#include "core/ranges.h"
#include "data/files/data_files.h"

namespace velmor::accounts {
namespace {

std::string_view rarity_label(i64 stars) {
  constexpr std::string_view kLabels[] = {"R", "SR", "SSR"};
  return stars >= 1 && stars <= std::ssize(kLabels) ? kLabels[stars - 1] : "";
}

std::optional<PulledCard> pulled_card(const DynValue& name, std::string_view rarity) {
  if (name.text().empty()) return std::nullopt;
  PulledCard card{.name = name.text()};
  if (!rarity.empty()) card.rarity = rarity;
  return card;
}

}  // namespace

PulledCardNames::PulledCardNames(data::SharedGameData game_data)
    : game_data_(std::move(game_data)) {
  const DynValue rows = data::json_file_read_or_empty(
      data::data_file_path(game_data_->base_folder, data::file::kTraineeProfiles));
  for (const DynValue& row : rows.items()) {
    const auto card_id = row["card_id"].as_int();
    const auto rarity = row["rarity"].as_int();
    if (!card_id || !rarity) continue;
    i64& lowest = lowest_rarity_.try_emplace(*card_id, *rarity).first->second;
    lowest = std::min(lowest, *rarity);
  }
}

std::optional<PulledCard> PulledCardNames::card_name_rarity(std::string_view kind,
                                                            i64 card_id) const {
  const std::string id = std::to_string(card_id);
  if (kind == "support") {
    const DynValue& card = game_data_->support_list[id];
    return pulled_card(card["name"], card["rarity"].text());
  }
  if (kind != "voz") return std::nullopt;
  return pulled_card(game_data_->chara_list[id], rarity_label(value_or(lowest_rarity_, card_id)));
}

}  // namespace velmor::accounts
