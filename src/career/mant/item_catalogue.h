// The items that the shop of MANT sells. An item that is not listed here is never bought or used.
#pragma once

#include <span>
#include <string_view>

#include "platform/types.h"

namespace velmor::career {

enum class MantItemKind : u8 {
  Notepad,
  Manual,
  Scroll,
  Vita,
  RoyalKaleJuice,
  EnergyDrinkMax,
  EnergyDrinkMaxEx,
  PlainCupcake,
  BerrySweetCupcake,
  YummyCatFood,
  GrilledCarrots,
  OnceOnlyGoods,
  ConditionCure,
  MiracleCure,
  TrainingApplication,
  ResetWhistle,
  Megaphone,
  AnkleWeights,
  GoodLuckCharm,
  ArtisanCleatHammer,
  MasterCleatHammer,
  GlowSticks,
};

struct MantItem {
  i64 item_id;
  std::string_view name;
  MantItemKind kind;
  i64 price;
  // By kind: the index of its stat, the energy that it restores, the id of the condition that it
  // cures, or a megaphone's level.
  i64 figure = 0;
  i64 turns = 0;  // how long a megaphone lasts
};

// The items that the rules name.
namespace item {
inline constexpr i64 kVita20 = 2001;
inline constexpr i64 kVita40 = 2002;
inline constexpr i64 kVita65 = 2003;
inline constexpr i64 kRoyalKaleJuice = 2101;
inline constexpr i64 kPlainCupcake = 2301;
inline constexpr i64 kBerrySweetCupcake = 2302;
inline constexpr i64 kScholarsHat = 4004;
inline constexpr i64 kRichHandCream = 4103;
inline constexpr i64 kMiracleCure = 4201;
inline constexpr i64 kResetWhistle = 7001;
inline constexpr i64 kCoachingMegaphone = 8001;
inline constexpr i64 kMotivatingMegaphone = 8002;
inline constexpr i64 kEmpoweringMegaphone = 8003;
inline constexpr i64 kGoodLuckCharm = 10001;
inline constexpr i64 kArtisanCleatHammer = 11001;
inline constexpr i64 kMasterCleatHammer = 11002;
inline constexpr i64 kGlowSticks = 11003;
}  // namespace item

// These answer nullptr when there is no such item.
const MantItem* mant_item_lookup(i64 item_id);
const MantItem* mant_item_of_kind(MantItemKind kind, i64 figure);

// A notepad, a manual or a scroll.
bool is_stat_book(const MantItem& item);

}  // namespace velmor::career
