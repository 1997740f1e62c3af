// The characters, and the trainee and support cards that show them.
#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>

#include "practice/world/content.h"
#include "practice/world/dice.h"

namespace velmor::practice {
namespace {

// Ids follow the position in the list, 1001 to 1036. Style, division and card themes also hang on
// that position, so a name put in the middle changes the runners after it.
constexpr int kFirstCharacter = 1001;
constexpr std::string_view kRunnerNames[] = {
    "Amber Quill",     "Brisk Meridian", "Cinder Waltz",   "Dapple Harbor",    "Ember Tallow",
    "Fable Thistle",   "Gossamer Bay",   "Hazel Sonnet",   "Indigo Furrow",    "Juniper Skiff",
    "Kestrel Lullaby", "Linnet Parade",  "Marigold Ferry", "Nimbus Tartan",    "Opal Windlass",
    "Pepper Almanac",  "Quince Regatta", "Russet Minuet",  "Saffron Gully",    "Tansy Comet",
    "Umber Carousel",  "Velvet Sextant", "Willow Gambit",  "Xanthe Pebble",    "Yarrow Lantern",
    "Zephyr Bobbin",   "Acorn Serenade", "Bramble Tiara",  "Clover Semaphore", "Damson Riddle",
    "Elder Pennant",   "Fennel Mirage",  "Ginger Trellis", "Heather Cadenza",  "Iris Toboggan",
    "Jasper Mazurka"};

// The first three pals belong to the companion cards of rarity 1 to 3, the last three to the story
// pals.
constexpr int kFirstPal = 9001;
constexpr std::string_view kPalNames[] = {"Coach Odile Varn",   "Farrier Tobin Ashe",
                                          "Doctor Mirel Oake",  "Groom Petra Wylde",
                                          "Scout Lennart Hale", "Trainer Ines Caddow"};
// How many outings each of the story pals goes on, in the order of their cards.
constexpr std::array<int, kStoryPals.size()> kStoryPalOutings{5, 7, 5};
constexpr int kGroupCharacter = 9051;
// These are ids of runners from the list above.
constexpr std::array kGroupMembers{1016, 1030, 1035};

// Joined to the runners by position: the first theme belongs to character 1001. The fourteen
// themes reach up to 1014, just before the first character on an SSR card.
struct TraineeTheme {
  std::string_view title;
  std::string_view unique_skill;
};
// The first characters can be trained.
constexpr TraineeTheme kTrainees[] = {
    {"First Draft", "Ink Never Dries"},    {"High Noon", "Line of Longitude"},
    {"Last Dance", "Three-Step Blaze"},    {"Safe Mooring", "Tide Comes Home"},
    {"Night Light", "Wick and Wildfire"},  {"Once Upon", "Moral of the Story"},
    {"Morning Dew", "Thread the Dawn"},    {"Fourteen Lines", "Closing Couplet"},
    {"Deep Dye", "Plough the Sky"},        {"Fair Winds", "Full Sail Ahead"},
    {"Hush Now", "Stoop from the Clouds"}, {"Brass Band", "Grand Marshal"},
    {"All Aboard", "Far Shore in Sight"},  {"Highland Rain", "Cloudburst Reel"}};

constexpr std::string_view kSupportTitles[] = {"Stable Hand", "Weekend Plans", "Golden Hour"};
// Card numbers 1 to 15 within a rarity are training cards, and the companion cards take the two
// after them.
constexpr int kTrainingCardsPerRarity = 15;

// The cast is the same for every seed.
Dice dice_for(int id) { return Dice{}.fork(static_cast<std::uint64_t>(id)); }

// A at `best`, and falling off to both sides of it.
int grade_near(int position, int best, Dice& dice) {
  // One step away costs just the roll, two steps 2 more and three steps 4 more, but a grade never
  // drops below 1.
  const int gap = std::abs(position - best);
  return gap == 0 ? kGradeA : std::max(1, kGradeA - 2 * (gap - 1) - dice.between(1, 2));
}

Character make_runner(int id, std::string_view name) {
  // The dice are drawn from the id alone, so adding a runner at the end leaves the others as they
  // were.
  Dice dice = dice_for(id);
  const int number = id - kFirstCharacter;
  // Style and division go round by position at different lengths, which mixes the pairs. Runner
  // 1001 is number 0 and gets style 2 and a medium distance.
  Character runner{.name = std::string(name),
                   .style = (number + 1) % kStyleCount + 1,
                   .division = (number + kMedium) % kDivisionCount};
  const bool on_dirt = runner.division == kDirtMile;
  runner.aptitudes[kTurf] = on_dirt ? dice.between(3, 5) : kGradeA;
  runner.aptitudes[kDirt] = on_dirt ? kGradeA : dice.between(1, 3);
  // Distances are compared by their aptitude index, but styles by their own number, which starts
  // at 1; hence step + 1 there.
  for (int step = 0; step < 4; ++step) {
    runner.aptitudes[kFirstDistance + step] =
        grade_near(kFirstDistance + step, distance_aptitude(runner.division), dice);
    runner.aptitudes[kFirstStyle + step] = grade_near(step + 1, runner.style, dice);
  }
  // Juniors run no long races, so a stayer makes her name over a medium distance.
  if (runner.division == kLong) runner.aptitudes[distance_aptitude(kMedium)] = kGradeA - 1;
  return runner;
}

// Adds the evolved form of a gold skill and what it takes to earn it. The number tells a card's
// evolutions apart, in the ids as well as in the conditions: the first asks for 600 speed and
// three wins, others for 600 power and 40000 fans.
void add_evolution(World& world, const TraineeCard& card, const InnateSkill& base, int number) {
  // A copy, so the changes below leave the base skill as it is and whatever is not changed carries
  // over.
  Skill evolved = world.skills.at(base.skill_id);
  // Card 100101 with number 1 gives skill 100101111; its conditions become 10010111 and 10010112.
  evolved.id = card.id * 1000 + number * 100 + 11;
  evolved.name = fmt::format("{}: {}", card.title, evolved.name);
  evolved.rarity = kEvolved;
  evolved.grade_value += 125;
  evolved.price = 0;
  world.skills[evolved.id] = evolved;

  using Kind = EvolutionCondition::Kind;
  const int first = card.id * 100 + number * 10;
  world.evolutions.push_back(
      {.skill_id = evolved.id,
       .base_skill_id = base.skill_id,
       .card_id = card.id,
       .talent_level = base.talent_level,
       .conditions = {
           {.id = first + 1, .stat = number == 1 ? kSpeed : kPower, .count = 600},
           number == 1 ? EvolutionCondition{.id = first + 2, .kind = Kind::Wins, .count = 3}
                       : EvolutionCondition{.id = first + 2, .kind = Kind::Fans, .count = 40000}}});
}

// Deals a card its skills, each with the talent level it comes at. The upgrades at levels 3 and 5
// build on the style and distance skills held from the start. There must be at least two general
// skills, two for the style and one for the distance, as the lists are indexed without a check.
std::vector<InnateSkill> innate_skills(const World& world, const Character& runner, Dice& dice) {
  const auto shuffled = [&](int aptitude) {
    std::vector<int> ids = plain_skills_for(world, aptitude);
    dice.shuffle(ids);
    return ids;
  };
  // The three shuffles draw on the same dice, so changing their order changes the skills of the
  // cards.
  const auto general = shuffled(-1);
  const auto by_style = shuffled(style_aptitude(runner.style));
  const auto by_distance = shuffled(distance_aptitude(runner.division));
  return {{general[0], 0},
          {by_style[0], 0},
          {by_distance[0], 0},
          {general[1], 2},
          {better_skill(by_style[0]), 3},
          {by_style[1], 4},
          {better_skill(by_distance[0]), 5}};
}

// Makes up to seven picks: three general, two for the style, one each for distance and ground. A
// skill picked again is dropped rather than drawn anew, so a card may end up with fewer.
std::vector<int> hint_skills(const World& world, const Character& runner, Dice& dice) {
  std::vector<int> ids;
  for (const int aptitude :
       {-1, -1, -1, style_aptitude(runner.style), style_aptitude(runner.style),
        distance_aptitude(runner.division), ground_aptitude(runner.division)}) {
    const std::vector<int> choices = plain_skills_for(world, aptitude);
    if (choices.empty()) continue;
    const int id = dice.pick(choices);
    if (std::ranges::count(ids, id) == 0) ids.push_back(id);
  }
  return ids;
}

// Rarity and number settle the id, the character and the stat: rarity 2 with number 3 is card
// 20004 and shows character 1014. The dice decide only the strength of some effects and the hints.
SupportCard make_training_card(const World& world, int rarity, int number) {
  using enum SupportEffect;
  // Each rarity shows a stretch of the cast; no SSR shows a trainee.
  constexpr std::array kFirstShown{1001, 1011, 1015};
  SupportCard card;
  card.id = rarity * 10000 + number + 1;
  card.chara_id = kFirstShown[rarity - 1] + number;
  card.title = kSupportTitles[rarity - 1];
  card.rarity = rarity;
  card.stat = number % kStatCount;
  Dice dice = dice_for(card.id);
  // Entries in braces are evaluated from left to right, so the rolls fall in this order, and
  // moving an entry with a roll alters the cards. Friendship at rarity 3 is 25, or 30 when the
  // roll is 1.
  card.effects = {{Friendship, 10 + 5 * rarity + 5 * dice.below(2)},
                  {Mood, 10 * rarity + 10 * dice.below(2)},
                  {Training, 5 * (rarity - dice.below(2))},
                  {for_stat(FirstInitialStat, card.stat), 10 * rarity},
                  {InitialBond, 5 + 10 * rarity},
                  {RaceBonus, 5 * dice.between(1, 2)},
                  {FanBonus, 5 * rarity},
                  {HintFrequency, 20 * dice.between(1, 3)},
                  {Specialty, 20 * rarity + 15 * dice.below(2)}};
  // The lowest rarity has no stat bonus at all; the next two have 1 and 2.
  if (rarity > 1) card.effects[for_stat(FirstStatBonus, card.stat)] = rarity - 1;
  card.hint_skill_ids = hint_skills(world, world.characters.at(card.chara_id), dice);
  return card;
}

// Uses no dice, so the result depends on rarity and kind alone. The SSR pal is card 30016 and the
// SSR group 30017, right after the fifteen training cards.
SupportCard make_companion_card(int rarity, SupportKind kind) {
  using enum SupportEffect;
  const bool pal = kind == SupportKind::Pal;
  SupportCard card;
  card.id = rarity * 10000 + kTrainingCardsPerRarity + (pal ? 1 : 2);
  card.chara_id = pal ? kFirstPal + rarity - 1 : kGroupCharacter;
  card.title = kSupportTitles[rarity - 1];
  card.rarity = rarity;
  card.kind = kind;
  card.effects = {{Training, 5 * rarity},
                  {InitialBond, 10 * rarity},
                  {RaceBonus, 5},
                  {FailureProtection, 10 * rarity},
                  {EnergyDiscount, 10 * rarity}};
  if (!pal) card.members.assign(kGroupMembers.begin(), kGroupMembers.end());
  card.outings = pal ? 5 : 1;
  if (!pal) card.banned_in = kUnityCup;
  return card;
}

}  // namespace

// Must come before the trainees and supports, which look their runners up. Pals and the group get
// just a name and keep the defaults for the rest.
void add_characters(World& world) {
  int id = kFirstCharacter;
  for (const std::string_view name : kRunnerNames) {
    world.characters[id] = make_runner(id, name);
    ++id;
  }
  id = kFirstPal;
  for (const std::string_view name : kPalNames) world.characters[id++].name = name;
  world.characters[kGroupCharacter].name = "The Paddock Trio";
}

// Needs the characters and the plain skills in the world, and adds to its skills as well: a unique
// one per card, and the evolved form of each gold one.
void add_trainees(World& world) {
  int number = 0;
  for (const TraineeTheme& theme : kTrainees) {
    const int chara_id = kFirstCharacter + number;
    const Character& runner = world.characters.at(chara_id);
    TraineeCard card;
    card.id = chara_id * 100 + 1;
    card.title = theme.title;
    // Goes round 3, 2, 1 along the list.
    card.rarity = 3 - number % 3;
    Dice dice = dice_for(card.id);
    for (int& stat : card.base_stats) stat = dice.between(75, 105);
    card.growth[runner.division == kLong ? kStamina : kSpeed] = 20;
    card.growth[dice.between(kPower, kWit)] = 10;
    // The number moves on here, after the last use of it for this card. The unique skills are
    // 100011, 100021 and so on.
    card.unique_skill_id = 100011 + 10 * number++;
    card.skills = innate_skills(world, runner, dice);

    world.skills[card.unique_skill_id] = {.id = card.unique_skill_id,
                                          .name = std::string(theme.unique_skill),
                                          .rarity = kUnique,
                                          .grade_value = 340};
    int evolutions = 0;
    for (const InnateSkill& innate : card.skills) {
      // Gold skills are counted from 1 in the order they are learned, and that count picks the
      // conditions in add_evolution.
      if (world.skills.at(innate.skill_id).rarity == kGold) {
        add_evolution(world, card, innate, ++evolutions);
      }
    }
    // Comes last because the loop above still reads the card, which is empty after the move.
    world.trainees[card.id] = std::move(card);
  }
}

void add_supports(World& world) {
  // The key is worked out before the assignment moves the card, so reading the id in the same
  // statement is fine.
  const auto add = [&](SupportCard card) { world.supports[card.id] = std::move(card); };
  for (int rarity = 1; rarity <= 3; ++rarity) {
    for (int number = 0; number < kTrainingCardsPerRarity; ++number) {
      add(make_training_card(world, rarity, number));
    }
    add(make_companion_card(rarity, SupportKind::Pal));
    add(make_companion_card(rarity, SupportKind::Group));
  }
  // A story pal starts as an SSR pal card and then takes its own id, character and outings. The id
  // has to be replaced before the card is added, or it would overwrite card 30016.
  for (size_t pal = 0; pal < kStoryPals.size(); ++pal) {
    SupportCard card = make_companion_card(3, SupportKind::Pal);
    card.id = kStoryPals[pal];
    card.chara_id = kFirstPal + 3 + static_cast<int>(pal);
    card.outings = kStoryPalOutings[pal];
    add(std::move(card));
  }
}

}  // namespace velmor::practice
