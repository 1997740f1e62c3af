// The commands of the home screen.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

enum class CommandType { Training = 1, Outing = 3, Race = 4, Rest = 7, Infirmary = 8 };

constexpr int kOutingCommand = 301;
constexpr int kCampOutingCommand = 304;
constexpr int kPalOutingCommand = 390;
constexpr int kRaceCommand = 401;
constexpr int kRestCommand = 701;
constexpr int kInfirmaryCommand = 801;

struct Command {
  CommandType type = CommandType::Training;
  int id = 0;
  bool enabled = false;
  int facility = kNowhere;
};

// On the turn of a goal race, only the race is enabled.
std::vector<Command> home_commands(const Play& play);

// The characters of a pal or group card who would come on an outing now.
std::vector<int> outing_company(const Play& play, const Partner& partner);

}  // namespace velmor::practice
