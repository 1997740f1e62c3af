#include "accounts/state/team_rank.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <string_view>

namespace velmor::accounts {
namespace {

struct RankClass {
  std::string_view letters;
  // Where the plain letters begin, then their "1", their "2" and so on. Unused places are 0.
  std::array<i64, 10> thresholds;
};

constexpr RankClass kClasses[] = {
    {"F", {1}},
    {"E", {3000, 7000, 12500, 20000}},
    {"D", {27500, 35000, 42500, 50000}},
    {"C", {60000, 70000, 80000, 90000}},
    {"B", {100000, 115000, 130000, 145000}},
    {"A", {160000, 170000, 180000, 190000, 200000, 210000}},
    {"S", {220000, 230000, 240000, 250000, 255000, 260000}},
    {"SS", {265000, 270000, 275000, 280000, 285000, 290000}},
    {"UG", {295000, 301500, 308000, 314500, 321000, 327500, 334000, 340500, 347000, 353500}},
    {"UF", {360000, 367500, 375000, 382500, 390000, 397500, 405000, 412500, 420000, 427500}},
    {"UE", {435000, 443500, 452000, 460500, 469000, 477500, 486000, 494500, 503000, 511500}},
    {"UD", {520000, 529000, 538000, 547000, 556000, 565000, 574000, 583000, 592000, 601000}},
};

}  // namespace

std::string team_rank_name(i64 evaluation) {
  for (const auto& [letters, thresholds] : kClasses | std::views::reverse) {
    const auto reached =
        std::ranges::count_if(thresholds, [&](i64 from) { return from > 0 && from <= evaluation; });
    if (reached > 0) return std::string(letters) + (reached > 1 ? std::to_string(reached - 1) : "");
  }
  return "";
}

}  // namespace velmor::accounts
