// What an account has waiting to be claimed, refilled each game day, and its RP for the battles of
// the dailies.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/types.h"

namespace velmor::practice {

// One RP comes back every two hours, up to five.
constexpr int kMaxRp = 5;
constexpr i64 kRpRefillSeconds = 7200;

struct Mission {
  int id = 0;
  int type = 0;
  int status = 0;  // 0 in progress, 1 claimable, 2 claimed

  auto fields() { return std::tie(id, type, status); }
};

struct DailyClaims {
  std::string day;  // The game day whose presents and missions these are.
  int presents = 0;
  std::vector<Mission> missions;
  int rp = kMaxRp;
  i64 rp_counted_at = 0;

  auto fields() { return std::tie(day, presents, missions, rp, rp_counted_at); }
};

}  // namespace velmor::practice
