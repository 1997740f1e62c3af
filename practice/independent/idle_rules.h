// The terms the game sets an idle career: its TP cost, the succession point it takes for a pair of
// parents, and how a running session shows.
#pragma once

#include "practice/game/call.h"

namespace velmor::practice {

struct Career;

inline constexpr int kIdleTpCost = 30;

// The cost in force: a campaign's while it is open.
int idle_tp_cost(const Account& account, i64 now);
// The data's succession point of the parents, moved by an offset of the game's own for some pairs.
int idle_succession_point(const World& world, const Career& career);
// {start_time, end_time, chara_info}, its times in the game's zone; null without a session.
DynValue idle_progress_view(const Account& account, i64 now);
// The turn the game has played up to by now.
int idle_turn(const Account& account, i64 now);

}  // namespace velmor::practice
