/*
 * Collects character names from the roster document and answers name lookups, falling back to the
 * card name provider and then to a made-up label. voz_names_build fills the map through
 * voz_names_add, where the first usable name stays, so the order of its two loops sets the
 * priority. Lookups leave the map unchanged.
 */
#include "roster/loop_planner/voz_names.h"

#include <fmt/format.h>

#include "core/error.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

// The game data's name for a card it does not know begins so.
constexpr std::string_view kUnknownName = "Unknown";
// The first outfit of a character.
constexpr i64 kFirstOutfit = 1;
constexpr i64 kCardsPerChara = 100;

// An id that fails to convert becomes 0 instead of stopping the whole build.
i64 card_id_of(const DynValue& value) {
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

bool names_nobody(std::string_view name) {
  return str_trim(name).empty() || name.starts_with(kUnknownName);
}

}  // namespace

VozNames voz_names_build(const DynValue& document, CardNameProvider card_name) {
  VozNames names{.card_name = std::move(card_name)};
  // The cards go first, so their names win over those in the family trees.
  for (const DynValue& card : document["razo"].items()) {
    voz_names_add(names, card_id_of(card["id"]), card["name"].as_string());
  }
  for (const DynValue& parent : document["parents"].items()) {
    for (const auto& [position, node] : parent["tree"].members()) {
      voz_names_add(names, card_id_of(node["card_id"]), node["name"].as_string());
    }
  }
  return names;
}

void voz_names_add(VozNames& names, i64 card_id, const std::string* name) {
  if (!name) return;
  const std::string_view trimmed = str_trim(*name);
  // A blank or unknown name must not be stored, or it would block a usable one later.
  if (trimmed.empty() || trimmed.starts_with(kUnknownName)) return;
  names.names.try_emplace(data::chara_id_of_card(card_id), trimmed);
}

std::string voz_name(const VozNames& names, i64 chara) {
  if (const auto found = names.names.find(chara); found != names.names.end()) return found->second;
  // Asks for the first outfit: character 1001 gives card 100101. The test is needed because
  // calling an empty std::function throws.
  std::string provided =
      names.card_name ? names.card_name(chara * kCardsPerChara + kFirstOutfit) : "";
  if (names_nobody(provided)) return fmt::format("Voz {}", chara);
  return provided;
}

// Asks the provider first, the reverse of voz_name, since the map has no names per outfit.
std::string outfit_name(const VozNames& names, i64 card_id) {
  std::string provided = names.card_name ? names.card_name(card_id) : "";
  if (names_nobody(provided)) return voz_name(names, data::chara_id_of_card(card_id));
  return provided;
}

DynValue loop_parent_entry(const DynValue& parents, const std::vector<LineageRecord>& veterans,
                           const VozNames& names, i64 veteran_id) {
  // Stays 0 when no entry matches. Guests are skipped, so a guest with the same instance id cannot
  // supply the card.
  DynValue card_id = 0;
  for (const DynValue& entry : parents.items()) {
    if (!entry["_is_guest"].truthy() && entry["instance_id"].as_int() == veteran_id) {
      card_id = entry["card_id"];
      break;
    }
  }
  // This lookup is separate from the card's, so a veteran missing from the lineage shows as "#12"
  // even if her card was found.
  const LineageRecord* veteran = lineage_find(veterans, veteran_id);
  return DynObject{
      {"id", veteran_id},
      {"card_id", card_id},
      {"name", veteran ? voz_name(names, veteran->chara) : fmt::format("#{}", veteran_id)}};
}

}  // namespace velmor::roster
