// Which of the turn's commands the game offers, and whether a training would waste its gain on a
// capped stat: the two readings of the reply's command list that narrow the engine's moves.
#include <array>
#include <string>

#include "engines/brain/brain.h"
#include "engines/brain/reply_reads.h"

namespace velmor::engines {
namespace {

struct TrainingStat {
  std::string_view key;
  i64 target_type;
};

std::optional<TrainingStat> training_stat_of(u64 command_id) {
  switch (command_id) {
    case 101:
    case 601: return TrainingStat{"speed", 1};
    case 105:
    case 602: return TrainingStat{"stamina", 2};
    case 102:
    case 603: return TrainingStat{"power", 3};
    case 103:
    case 604: return TrainingStat{"guts", 4};
    case 106:
    case 605: return TrainingStat{"wiz", 5};
    default: return std::nullopt;
  }
}

void offer(std::array<bool, 19>& slots, i64 command_id) {
  switch (command_id) {
    case 101:
    case 601: slots[0] = true; break;
    case 105:
    case 602: slots[1] = true; break;
    case 102:
    case 603: slots[2] = true; break;
    case 103:
    case 604: slots[3] = true; break;
    case 106:
    case 605: slots[4] = true; break;
    case 701: slots[5] = true; break;
    case 304: slots[5] = slots[6] = true; break;  // rest and outing at summer camp
    case 301: slots[6] = true; break;
    case 801: slots[7] = true; break;
    case 390: slots[15] = true; break;
    default: break;
  }
}

}  // namespace

std::optional<std::array<bool, 19>> command_availability(const DynValue& reply) {
  const DynValue& commands = reply_at(reply, "/home_info/command_info_array");
  if (!commands.is_array()) return std::nullopt;
  std::array<bool, 19> slots{};
  for (const DynValue& command : commands.items()) {
    if (!command.is_object()) continue;
    const DynValue* enabled = command.find("is_enable");
    if (enabled && enabled->is_int() && enabled->as_uint() == 0) continue;
    if (const auto id = command["command_id"].as_int()) offer(slots, *id);
  }
  return slots;
}

bool training_overflows_cap(const DynValue& reply, u64 command_id) {
  const auto stat = training_stat_of(command_id);
  if (!stat) return false;
  const DynValue& chara = reply["chara_info"];
  const i64 cap = reply_int_or(chara[std::string("max_").append(stat->key)], 1200);
  const i64 current = reply_int_or(chara[stat->key], 0);
  const i64 room = cap - current;
  if (room <= 0) return true;
  i64 gain = 0;
  for (const DynValue& command : reply_at(reply, "/home_info/command_info_array").items()) {
    const auto id = command["command_id"].as_int();
    if (!id || static_cast<u64>(*id) != command_id || *id < 0) continue;
    for (const DynValue& change : command["params_inc_dec_info_array"].items()) {
      if (change["target_type"].as_int() == stat->target_type) {
        gain += change["value"].as_int().value_or(0);
      }
    }
    break;
  }
  if (gain <= 0) return false;
  // A room of exactly half the gain does not count as waste.
  return 2 * room < gain;
}

}  // namespace velmor::engines
