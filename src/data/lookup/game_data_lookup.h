// Names for the ids in the game's replies: trainee cards, support cards, skills, sparks and
// saddles.
#pragma once

#include <functional>
#include <memory>

#include "core/value/dyn_value.h"

namespace velmor::data {

struct GameDataSnapshot;

// Reads one snapshot. Ids are decimal texts, and no look-up fails.
class GameDataLookup {
 public:
  enum class CardKind { Trainee, Support };
  // Asked for a card that the snapshot does not list.
  using CardFallback = std::function<std::optional<DynValue>(CardKind, std::string_view id)>;

  // Finds nothing.
  GameDataLookup();
  explicit GameDataLookup(std::shared_ptr<const GameDataSnapshot> data, CardFallback fallback = {});

  std::optional<DynValue> card_name(std::string_view card_id) const;
  // {"name", "rarity", "type"}
  std::optional<DynValue> support_card_info(std::string_view support_card_id) const;
  std::optional<DynValue> skill_name(std::string_view skill_id) const;
  // These two answer null for an unknown id.
  const DynValue& factor_info(std::string_view factor_id) const;
  const DynValue& saddle_info(std::string_view saddle_id) const;

  const GameDataSnapshot& snapshot() const { return *data_; }

 private:
  std::optional<DynValue> card(const DynValue& table, CardKind kind, std::string_view id) const;

  std::shared_ptr<const GameDataSnapshot> data_;
  CardFallback fallback_;
};

// "Unknown (<id>)"
std::string placeholder_name_text(std::string_view id);
// The name of a trainee card, or its placeholder.
DynValue card_name_or_unknown(const GameDataLookup& lookup, std::string_view card_id);

// A support card's type as the dashboard words it: "Wit" for "Wisdom" and "Pal" for "Friends".
DynValue card_type_label(DynValue type);

// {"g1", "g2", "g3", "total"}: the graded wins among a "win_saddle_id_array".
DynValue win_tally(const GameDataLookup& lookup, const DynValue& saddle_ids);

}  // namespace velmor::data
