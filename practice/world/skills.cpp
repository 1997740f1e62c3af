// The skills that anyone can learn. Each group holds a plain form and a better one.
#include <fmt/core.h>

#include "practice/world/content.h"

namespace velmor::practice {
namespace {

// Fills the world's skills with passives in three marks and with pairs of a plain and a gold
// skill. One running group number passes through the passives, the general pairs and then the
// specialist pairs, and ids, grade values and prices are derived from it. Other steps later ask
// plain_skills_for for a list and pick from it by position, so the order and length of these
// tables reach into lessons and stories as well.
struct SkillPair {
  std::string_view plain;
  std::string_view gold;
  int ability;
};

// Offered once for every running style and distance, and for dirt.
constexpr SkillPair kSpecialistPairs[] = {
    {"Cadence", "Perfect Cadence", kVelocity}, {"Glide", "Endless Glide", kVelocity},
    {"Kick", "Thunder Kick", kAcceleration},   {"Launch", "Comet Launch", kAcceleration},
    {"Breather", "Deep Breather", kRecovery},  {"Footwork", "Silken Footwork", kNavigation}};

constexpr SkillPair kGeneralPairs[] = {{"Tidy Bend", "Compass Bend", kVelocity},
                                       {"Open Road", "Horizon Road", kVelocity},
                                       {"Rail Whisper", "Rail Song", kVelocity},
                                       {"Quick Heels", "Quicksilver Heels", kVelocity},
                                       {"Hill Hopper", "Summit Hopper", kVelocity},
                                       {"Ribbon Run", "Banner Run", kVelocity},
                                       {"Closing Argument", "Final Word", kVelocity},
                                       {"Tailwind Tuck", "Gale Tuck", kVelocity},
                                       {"Shoulder to Shoulder", "Never Second", kVelocity},
                                       {"Kindling", "Bonfire", kVelocity},
                                       {"Spring Step", "Catapult Step", kAcceleration},
                                       {"Gear Change", "Overdrive Gear", kAcceleration},
                                       {"Slingshot", "Trebuchet", kAcceleration},
                                       {"Bell Jumper", "Bell Breaker", kAcceleration},
                                       {"Flint Strike", "Lightning Strike", kAcceleration},
                                       {"Coiled Stride", "Unbound Stride", kAcceleration},
                                       {"Even Breath", "Tidal Breath", kRecovery},
                                       {"Cool Stream", "Mountain Spring", kRecovery},
                                       {"Loose Reins", "Feather Reins", kRecovery},
                                       {"Shade Seeker", "Oasis Seeker", kRecovery},
                                       {"Pocket Apple", "Orchard Feast", kRecovery},
                                       {"Gap Finder", "Needle Threader", kNavigation},
                                       {"Side Step", "Ghost Step", kNavigation},
                                       {"Crowd Reader", "Mind Reader", kNavigation}};

constexpr std::string_view kPassives[] = {
    "Morning Meets", "Evening Meets", "Soft Going",   "Hard Going",   "Seaside Tracks",
    "Upland Tracks", "Big Crowds",    "Quiet Stands", "Inside Gates", "Outside Gates"};

// The ten passives take groups 20001 to 20010, the general pairs 20011 to 20034 and the specialist
// pairs 20035 to 20088.
constexpr int kFirstGroup = 20001;

void add_pair(World& world, int group, std::string_view prefix, const SkillPair& pair,
              int aptitude) {
  // Spreads values over four steps by group number alone. Group 20011 gives step 3: the plain
  // skill is worth 235 at a price of 180, the gold one 515. Group 20012 falls back to step 0, with
  // 190, 120 and 440.
  const int step = group % 4;
  const Skill plain{.id = plain_skill_of(group),
                    .name = fmt::format("{}{}", prefix, pair.plain),
                    .ability = pair.ability,
                    .grade_value = 190 + 15 * step,
                    .price = 120 + 20 * step,
                    .aptitude = aptitude};
  // The gold skill starts as a copy, so it keeps the plain one's price, ability and aptitude;
  // whatever should differ must be set below.
  Skill gold = plain;
  gold.id = better_skill(plain.id);
  gold.name = fmt::format("{}{}", prefix, pair.gold);
  gold.rarity = kGold;
  gold.group_rate = 2;
  gold.grade_value = 440 + 25 * step;
  world.skills[plain.id] = plain;
  world.skills[gold.id] = gold;
}

void add_passive(World& world, int group, std::string_view name) {
  const auto add = [&](int digit, std::string_view mark, int rate, int grade, int price) {
    // The last digit tells the marks of one group apart, so group 20001 yields 200011, 200012 and
    // 200013.
    const int id = group * 10 + digit;
    world.skills[id] = {.id = id,
                        .name = fmt::format("{} {}", name, mark),
                        .group_rate = rate,
                        .ability = group % kLastPassive + 1,
                        .grade_value = grade,
                        .price = price};
  };
  add(1, "◎", 2, 170, 110);
  add(2, "○", 1, 125, 90);
  // The flaw of the group: its rate and grade value are negative, while its price stays positive.
  add(3, "×", -1, -125, 50);
}

}  // namespace

// Inserting a name or a pair anywhere but at the very end renumbers the groups after it, and with
// them their ids, values and prices.
void add_common_skills(World& world) {
  int group = kFirstGroup;
  for (const std::string_view name : kPassives) add_passive(world, group++, name);
  for (const SkillPair& pair : kGeneralPairs) add_pair(world, group++, "", pair, -1);
  // Starts at dirt, which leaves turf without specialist skills. The prefix keeps the names apart,
  // as in "Sprint Cadence" and "Mile Cadence".
  for (int aptitude = kDirt; aptitude < kAptitudeCount; ++aptitude) {
    const std::string prefix = fmt::format("{} ", kAptitudeNames[aptitude]);
    for (const SkillPair& pair : kSpecialistPairs) add_pair(world, group++, prefix, pair, aptitude);
  }
}

// The match is exact: -1 returns the skills tied to no aptitude, not the whole set, and an
// aptitude without skills gives an empty list. The ids come in the order of the world's skill
// container, and callers rely on that order when they index the result.
std::vector<int> plain_skills_for(const World& world, int aptitude) {
  std::vector<int> ids;
  for (const auto& [id, skill] : world.skills) {
    if (skill.is_plain() && skill.aptitude == aptitude) {
      ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace velmor::practice
