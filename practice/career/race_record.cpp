#include "practice/career/race_record.h"

#include <algorithm>
#include <bit>

#include "core/archive/compression.h"
#include "core/ranges.h"
#include "core/text/encoding.h"

namespace velmor::practice {
namespace {

constexpr int kWord = 4;
// A result record: finish order, finish time (seconds as a 32-bit float), the number of skills
// activated and the ids of the first eight of them, the rest of the record zero.
constexpr int kRecordedSkills = 8;
constexpr int kRecordSize = kWord * (3 + kRecordedSkills);
constexpr double kTimeUnits = 10000.0;
// Paces in centimetres a second: the best effort of the field, and what the weakest loses on it.
constexpr i64 kBestPace = 1700;
constexpr i64 kPaceSpread = 150;

void put(std::string& bytes, u32 word) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
}

void put_record(std::string& bytes, int order, int time, const std::vector<int>& skills) {
  std::string record;
  put(record, static_cast<u32>(order));
  put(record, std::bit_cast<u32>(recorded_seconds(time)));
  // Every skill that fired counts; the first eight are named.
  put(record, static_cast<u32>(skills.size()));
  const size_t named = std::min(skills.size(), size_t{kRecordedSkills});
  for (size_t index = 0; index < named; ++index) put(record, static_cast<u32>(skills[index]));
  record.resize(kRecordSize, '\0');
  bytes += record;
}

}  // namespace

float recorded_seconds(int time) { return static_cast<float>(time / kTimeUnits); }

bool skill_fires(const Play& play, const Skill& skill, int division) {
  return is_one_of(skill.aptitude, -1, ground_aptitude(division), distance_aptitude(division),
                   style_aptitude(play.career.style));
}

std::vector<int> activated_skills(const Play& play) {
  const Race& race = play.world.races.at(play.career.running->program_id);
  std::vector<int> fired;
  for (const int id : play.career.skills) {
    if (skill_fires(play, play.world.skills.at(id), race.division)) fired.push_back(id);
  }
  return fired;
}

std::vector<int> finish_times(const std::vector<int>& efforts, int meters) {
  const i64 best = std::max(1, std::ranges::max(efforts));
  std::vector<int> times;
  for (const int effort : efforts) {
    const i64 pace = kBestPace - kPaceSpread * (best - std::max(0, effort)) / best;
    times.push_back(static_cast<int>(i64{meters} * 100 * static_cast<i64>(kTimeUnits) / pace));
  }
  return times;
}

// A header, the sizes, no frames, then the result records by gate.
std::string race_scenario_of(const Play& play) {
  const Running& running = *play.career.running;
  std::string bytes;
  for (const int word : {kWord, running.program_id, 0, kFieldSize, 0, kRecordSize, 0, 0, 0, 0}) {
    put(bytes, static_cast<u32>(word));
  }
  const std::vector<int> fired = activated_skills(play);
  for (int gate = 1; gate <= kFieldSize; ++gate) {
    const size_t at = static_cast<size_t>(gate - 1);
    const int time = at < running.times.size() ? running.times[at] : 0;
    put_record(bytes, running.places[at] - 1, time,
               gate == running.gate ? fired : std::vector<int>{});
  }
  return base64_encode(gzip_compress(bytes));
}

}  // namespace velmor::practice
