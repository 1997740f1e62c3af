/*
 * Turns the world into the bytes of one database: each step of the builder reads a collection of
 * the world, or a fixed list, and writes rows and their texts through a single writer, whose
 * finish() gives the result. Tables are tied together by reused ids, so a card's id also names its
 * skill set, its effect table and its texts. Rows that need no id of their own are numbered by a
 * counter per table, so their ids follow the order of the calls and of the world's collections. A
 * few later steps hand the writer to functions that add further tables.
 */
#include "practice/master/master_database.h"

#include <fmt/core.h>

#include <set>

#include "practice/chores/chores_tables.h"
#include "practice/master/career_rule_tables.h"
#include "practice/master/database_writer.h"
#include "practice/master/grand_live_tables.h"
#include "practice/master/grand_masters_tables.h"
#include "practice/races/races_tables.h"
#include "practice/world/result_codes.h"

namespace velmor::practice {
namespace {

// The number is written as both id and category of text_data, so a new entry must not reuse one.
// What the index means depends on the category: a card id, a race instance id, a factor id or a
// result code.
enum class Text {
  ResultBody = 1,
  ResultTitle = 2,
  CardName = 4,
  CardTitle = 5,
  Character = 6,
  Item = 23,
  Race = 28,
  Skill = 47,
  SkillDescription = 48,
  SupportName = 75,
  SupportTitle = 76,
  SupportCardName = 77,
  Condition = 142,
  Factor = 147,
  Story = 181
};

// 2024-01-01 UTC: everything in the practice game opened long ago.
constexpr i64 kOpeningDay = 1'704'067'200;
constexpr i64 kDay = 86'400;
// 2099-01-01 UTC: the one support card that is announced, but not out yet.
constexpr i64 kFarFutureDay = 4'070'908'800;
constexpr int kMaxCardRarity = 5;
// The scenario group of the route races that a character's own route sets.
constexpr int kCharacterRouteGroup = 100;
// The turns of the three years, then the finale.
constexpr int kFinalePeriod = 4;
// The order is that of the stat indexes, since set_stats pairs column and value by position.
// Swapping two names would store one stat under another's column.
constexpr std::array<std::string_view, kStatCount> kStatColumns{"speed", "stamina", "pow", "guts",
                                                                "wiz"};

// Sets one column per stat, so the prefix "talent_" gives talent_speed, talent_stamina,
// talent_pow, talent_guts and talent_wiz. The caller's other columns stay as they are.
void set_stats(DynObject& row, std::string_view prefix, const Stats& stats) {
  for (int stat = 0; stat < kStatCount; ++stat) {
    row.set(fmt::format("{}{}", prefix, kStatColumns[stat]), stats[stat]);
  }
}

// Builds the condition text in which a skill fires. A group id of 2003 leaves 2 when divided by 3,
// so its phase part is "phase==2". A skill bound to an aptitude gets its gate in front, such as
// "running_style==1&phase==2", even if its ability is a passive one; only a passive ability
// without an aptitude holds all the time.
std::string skill_condition(const Skill& skill) {
  const std::string phase = fmt::format("phase=={}", skill.group_id() % 3);
  if (skill.aptitude < 0) return skill.ability <= kLastPassive ? "always==1" : phase;
  const auto [kind, code] = skill.gate();
  if (kind == "style") return fmt::format("running_style=={}&{}", code, phase);
  return fmt::format("{}_type=={}&{}", kind, code, phase);
}

// How long an effect lasts, in 1/10000 s; -1: the whole race, as a passive skill's does.
int skill_duration(const Skill& skill) {
  // 24'000 units of 1/10000 s are 2.4 seconds.
  constexpr int kActiveDuration = 24'000;
  // This is the same test that gives "always==1" in skill_condition. The two must change together,
  // or a skill could hold for the whole race yet wait for a phase.
  return skill.aptitude < 0 && skill.ability <= kLastPassive ? -1 : kActiveDuration;
}

// Composes the sentence from the ability, and adds the aptitude's name in brackets when the skill
// is bound to one.
std::string skill_description(const Skill& skill) {
  const auto effect = [&]() -> std::string {
    switch (skill.ability) {
      case kRecovery: return "Regains some breath";
      case kVelocity: return "Runs faster for a while";
      case kNavigation: return "Finds a better line";
      case kAcceleration: return "Gets up to speed sooner";
      default:
        // Abilities without a case above are taken as stats, counted from 1, so ability 1 reads
        // kStatNames[0]. A new ability that is no stat needs its own case, or this would read a
        // wrong name or run past the array. A negative group_rate marks a skill that lowers the
        // stat.
        return fmt::format("{} {}", skill.group_rate < 0 ? "Lowers" : "Raises",
                           kStatNames[skill.ability - 1]);
    }
  }();
  if (skill.aptitude < 0) return effect + '.';
  return fmt::format("{}. ({})", effect, kAptitudeNames[skill.aptitude]);
}

// Icons from 10000 show a passive skill, those from 20000 one that fires during the race.
int skill_icon(const Skill& skill) {
  // Ability 3 with rarity 2 gives 10032 if the ability is passive. The rarity must stay below 10
  // to keep to the last digit. Only the ability picks the base here; the aptitude plays no part,
  // unlike in skill_duration.
  return (skill.ability <= kLastPassive ? 10000 : 20000) + 10 * skill.ability + skill.rarity;
}

// One builder makes one database. The writer, the id counters and the set of groups are not reset,
// so a second build() would go on from the first one's state.
class MasterBuilder {
 public:
  // Keeps a reference, so the world must outlive the builder.
  explicit MasterBuilder(const World& world) : world_(world) {}

  // The order decides the ids that append hands out: add_race and add_route both fill
  // single_mode_race_group, and the shared groups get the lower ids because races come first. The
  // functions that receive database_ don't see last_ids_, so they can't tell how far append has
  // numbered a table.
  std::string build() {
    add_characters();
    for (const auto& [id, card] : world_.trainees) add_trainee(card);
    for (const auto& [id, card] : world_.supports) add_support(card);
    add_support_growth();
    for (const auto& [id, skill] : world_.skills) add_skill(skill);
    for (const auto& [id, race] : world_.races) add_race(race);
    for (const Route& route : world_.routes) add_route(route);
    add_turns();
    add_ranks();
    add_succession();
    add_factors();
    add_stories();
    add_items();
    add_chores_tables(database_);
    add_races_tables(database_);
    add_service_tables();
    add_grand_live_tables(database_, world_);
    add_career_rule_tables(database_, world_);
    add_grand_masters_tables(database_, world_);
    return database_.finish();
  }

 private:
  void insert(const std::string& table, const DynObject& row) { database_.insert(table, row); }

  // For tables whose ids nothing refers to.
  void append(const std::string& table, const DynObject& row) {
    // A table that is not in the map yet starts from 0, so its first row gets id 1 and the next
    // one 2. Tables count apart from each other.
    DynObject numbered{{"id", ++last_ids_[table]}};
    numbered.update(row);
    insert(table, numbered);
  }

  // The id column repeats the category and so is shared by the category's texts; a text is found
  // by category and index together.
  void add_text(Text category, int index, std::string_view text) {
    const int number = static_cast<int>(category);
    insert("text_data", {{"id", number}, {"category", number}, {"index", index}, {"text", text}});
  }

  // Writes two texts under the same id, one in each category: "[Title] Name" and the bare
  // "[Title]". The character must be in the world, since at() throws for an unknown id.
  void add_names(Text name, Text title_only, int id, std::string_view title, int chara_id) {
    add_text(name, id, fmt::format("[{}] {}", title, world_.characters.at(chara_id).name));
    add_text(title_only, id, fmt::format("[{}]", title));
  }

  void add_characters() {
    for (const auto& [id, character] : world_.characters) {
      // Derives a stable colour from the id, as six hex digits. For id 1001 and the factor 900'001
      // the product is 900'901'001, which leaves 11'708'553 modulo 0x1000000, or "B2A889". The i64
      // factor makes the product 64 bits wide, so it doesn't overflow an int.
      const auto colour = [id = id](i64 mix) {
        return fmt::format("{:06X}", id * mix % 0x1000000);
      };
      insert("chara_data", {{"id", id},
                            {"race_running_type", character.style},
                            {"ui_color_main", colour(1'500'007)},
                            {"ui_color_sub", colour(900'001)},
                            {"ui_border_color", colour(300'007)}});
      add_text(Text::Character, id, character.name);
    }
  }

  // Writes the card itself, a row for each rarity it can have, its innate skills and its
  // character's debut group. The card id serves as the skill set id in these tables, which is how
  // they find each other.
  void add_trainee(const TraineeCard& card) {
    const int chara_id = chara_of_card(card.id);
    const Character& character = world_.characters.at(chara_id);
    DynObject row{{"id", card.id},
                  {"chara_id", chara_id},
                  {"default_rarity", card.rarity},
                  {"available_skill_set_id", card.id},
                  {"running_style", character.style},
                  {"talent_group_id", 1}};
    set_stats(row, "talent_", card.growth);
    insert("card_data", row);
    add_names(Text::CardName, Text::CardTitle, card.id, card.title, chara_id);

    // Starts at the card's own rarity, as it can't have fewer stars: a card of rarity 3 gets rows
    // for 3, 4 and 5.
    for (int rarity = card.rarity; rarity <= kMaxCardRarity; ++rarity) {
      // The rarity fills the last two digits, so card 100101 at rarity 3 has the row id 10010103.
      DynObject stars{{"id", card.id * 100 + rarity},
                      {"card_id", card.id},
                      {"rarity", rarity},
                      {"skill_set", card.id}};
      set_stats(stars, "", card.stats_at(rarity));
      // The ceiling here is kStatCap for each stat whatever the scenario; the caps of the
      // scenarios are in single_mode_scenario.
      set_stats(stars, "max_", {kStatCap, kStatCap, kStatCap, kStatCap, kStatCap});
      for (int index = 0; index < kAptitudeCount; ++index) {
        stars.set(kAptitudeKeys[index], character.aptitudes[index]);
      }
      insert("card_rarity_data", stars);
    }
    for (const InnateSkill& skill : card.skills) {
      // The skills of a set share its id, so the rows need numbers of their own. need_rank is the
      // talent level at which the skill opens.
      append("available_skill_set", {{"available_skill_set_id", card.id},
                                     {"skill_id", skill.skill_id},
                                     {"need_rank", skill.talent_level}});
    }
    // Must match the program_group that add_race gives to debuts: division 0 is group 1, division
    // 1 is group 2. The shift keeps 0 free for races that are no debuts.
    const int debut_group = character.division + 1;
    append(
        "single_mode_chara_program",
        {{"chara_id", chara_id}, {"program_group", debut_group}, {"program_group_2", debut_group}});
  }

  // Spreads a card over its tables. The effect rows, the unique effect and the skill set are
  // reached through the card's own id.
  void add_support(const SupportCard& card) {
    const bool trains = card.kind == SupportKind::Training;
    // The map is ordered, so the last key is the highest id. Adding a card with a higher id moves
    // the far future date to that card and opens this one.
    const bool unreleased = card.id == world_.supports.rbegin()->first;
    // The training command is looked up only for a Training card, other kinds get 0. A
    // unique_effect_id of 0 goes with the absence of a support_card_unique_effect row, so it must
    // follow the same has_signature() test as below.
    insert("support_card_data", {{"id", card.id},
                                 {"start_date", unreleased ? kFarFutureDay : kOpeningDay},
                                 {"chara_id", card.chara_id},
                                 {"rarity", card.rarity},
                                 {"command_id", trains ? kTrainingCommands[card.stat] : 0},
                                 {"support_card_type", static_cast<int>(card.kind)},
                                 {"effect_table_id", card.id},
                                 {"effect_id", support_effect_id(card)},
                                 {"unique_effect_id", card.has_signature() ? card.id : 0},
                                 {"skill_set_id", card.id},
                                 {"outing_max", card.outings}});
    add_names(Text::SupportName, Text::SupportTitle, card.id, card.title, card.chara_id);
    add_text(Text::SupportCardName, card.id, world_.characters.at(card.chara_id).name);
    if (trains) {
      append("single_mode_scout_chara",
             {{"support_card_id", card.id}, {"chara_id", card.chara_id}});
    }
    // One row per effect, keyed by card and type together. The value at level 1 goes into init,
    // and the loop adds limit_lv5, limit_lv10 and so on up to kMaxSupportLevel, whatever level
    // this card can reach.
    for (const auto& [effect, best] : card.effects) {
      DynObject row{
          {"id", card.id}, {"type", static_cast<int>(effect)}, {"init", card.effect_at(effect, 1)}};
      for (int level = 5; level <= kMaxSupportLevel; level += 5) {
        row.set(fmt::format("limit_lv{}", level), card.effect_at(effect, level));
      }
      insert("support_card_effect_table", row);
    }
    // The effect opens at the level cap without limit breaks. Its first slot is a fixed training
    // bonus; the second comes from second_unique_effect, where element 0 is the type and elements
    // 1 to 4 fill value_1 to value_1_3.
    if (card.has_signature()) {
      insert("support_card_unique_effect", {{"id", card.id},
                                            {"lv", card.level_cap(0)},
                                            {"type_0", static_cast<int>(SupportEffect::Training)},
                                            {"value_0", kSignatureTrainingBonus},
                                            {"value_0_1", 0},
                                            {"value_0_2", 0},
                                            {"value_0_3", 0},
                                            {"value_0_4", 0},
                                            {"type_1", second_unique_effect(card)[0]},
                                            {"value_1", second_unique_effect(card)[1]},
                                            {"value_1_1", second_unique_effect(card)[2]},
                                            {"value_1_2", second_unique_effect(card)[3]},
                                            {"value_1_3", second_unique_effect(card)[4]},
                                            {"value_1_4", 0}});
    }
    // Groups count from 1 again for each card, and each skill has a group to itself, so a card
    // with three hint skills has groups 1, 2 and 3.
    int hint_group = 0;
    for (const int skill_id : card.hint_skill_ids) {
      append("single_mode_hint_gain", {{"support_card_id", card.id},
                                       {"hint_group", ++hint_group},
                                       {"hint_gain_type", 0},
                                       {"hint_value_1", skill_id},
                                       {"hint_value_2", 1}});
    }
    for (const int member : card.members) {
      append("support_card_group", {{"support_card_id", card.id}, {"chara_id", member}});
    }
    // A banned_in of 0 means that no scenario bans the card, so it gets no row.
    if (card.banned_in != 0) {
      append("single_mode_restrict_support",
             {{"support_card_id", card.id}, {"scenario_id", card.banned_in}});
    }
  }

  void add_support_growth() {
    for (int rarity = 1; rarity <= 3; ++rarity) {
      // Only the rarity is set, as this card exists just to be asked for its level caps.
      const SupportCard card{.rarity = rarity};
      DynObject limits{{"rarity", rarity}};
      for (int limit_break = 0; limit_break <= kMaxLimitBreak; ++limit_break) {
        limits.set(fmt::format("limit_{}", limit_break), card.level_cap(limit_break));
      }
      insert("support_card_limit", limits);
      // Runs to the cap at the highest limit break, so that a level reachable by some card of this
      // rarity has its total_exp.
      for (int level = 1; level <= card.level_cap(kMaxLimitBreak); ++level) {
        append(
            "support_card_level",
            {{"rarity", rarity}, {"level", level}, {"total_exp", support_exp_at(rarity, level)}});
      }
    }
  }

  // Only the first ability slot is filled, the others hold 0. The strength is scaled from the
  // grade value: 200 gives 1600.
  void add_skill(const Skill& skill) {
    insert("skill_data", {{"id", skill.id},
                          {"rarity", skill.rarity},
                          {"group_id", skill.group_id()},
                          {"group_rate", skill.group_rate},
                          {"grade_value", skill.grade_value},
                          {"tag_id", fmt::format("401/{}", skill_tag(skill))},
                          {"precondition_1", ""},
                          {"condition_1", skill_condition(skill)},
                          {"ability_type_1_1", skill.ability},
                          {"ability_type_1_2", 0},
                          {"ability_type_1_3", 0},
                          {"ability_type_2_1", 0},
                          {"ability_type_2_2", 0},
                          {"ability_type_2_3", 0},
                          {"float_ability_value_1_1", 8 * skill.grade_value},
                          {"float_ability_time_1", skill_duration(skill)},
                          {"precondition_2", ""},
                          {"condition_2", ""},
                          {"icon_id", skill_icon(skill)},
                          {"disable_singlemode", 0},
                          {"is_general_skill", skill.rarity == kUnique ? 0 : 1}});
    // A skill without a price gets no row here, so it is absent from the table of costs instead of
    // costing 0.
    if (skill.price > 0) {
      insert("single_mode_skill_need_point", {{"id", skill.id}, {"need_skill_point", skill.price}});
    }
    add_text(Text::Skill, skill.id, skill.name);
    add_text(Text::SkillDescription, skill.id, skill_description(skill));
  }

  // Every race has its own course and its own table of fans.
  void add_race(const Race& race) {
    // Dropping the last two digits of the instance gives the race, so 100101 belongs to race 1001.
    // The same number is the course set and the fan set, so two instances of one race would insert
    // these ids twice.
    const int race_id = race.instance_id / 100;
    const bool debut = race.grade == kDebut;
    // A debut of a later division points back to that of division 0: programme 12 in division 2
    // has the base 10. This needs the debuts of the divisions to have consecutive ids. Division 0
    // and other races have the base 0.
    insert("single_mode_program",
           {{"id", race.program_id},
            {"base_program_id", debut && race.division > 0 ? race.program_id - race.division : 0},
            {"program_group", debut ? race.division + 1 : 0},
            {"race_instance_id", race.instance_id},
            {"race_permission", static_cast<int>(race.years)},
            {"month", month_of(race.turn)},
            {"half", half_of(race.turn)},
            {"grade_rate_id", race.grade},
            {"need_fan_count", race.need_fans},
            {"fan_set_id", race_id},
            {"reward_set_id", race.grade},
            {"random_group", race.random_group}});
    insert("race_instance", {{"id", race.instance_id}, {"race_id", race_id}});
    insert("race", {{"id", race_id},
                    {"grade", race.grade},
                    {"group", 1},
                    {"course_set", race_id},
                    {"entry_num", kFieldSize}});
    insert("race_course_set", {{"id", race_id},
                               {"race_track_id", race.track_id},
                               {"distance", race.meters},
                               {"ground", ground_aptitude(race.division) + 1}});
    add_text(Text::Race, race.instance_id, race.name);
    for (int place = 1; place <= kFieldSize; ++place) {
      append("single_mode_fan_count",
             {{"fan_set_id", race_id}, {"order", place}, {"fan_count", race.fans_for(place)}});
    }
    // The saddle type falls as the grade number rises: a grade of 100 gives 3, 200 gives 2 and 300
    // gives 1. Races with saddle_id 0 have no row.
    if (race.saddle_id != 0) {
      insert("single_mode_wins_saddle", {{"id", race.saddle_id},
                                         {"win_saddle_type", 4 - race.grade / 100},
                                         {"race_instance_id_1", race.instance_id}});
    }
    if (race.group_id != 0) {
      append("single_mode_race_group",
             {{"race_group_id", race.group_id}, {"race_program_id", race.program_id}});
    }
  }

  // A route race names its race by a race group. A goal that names one programme gets a group of
  // its own under the programme's id, so that the id reads as either; a goal already naming a group
  // (a debut, a finale round, a scenario's final) keeps it. Characters' routes are scenario group
  // 100, a scenario's own route its scenario id.
  void add_route(const Route& route) {
    insert("single_mode_route", {{"id", route.id},
                                 {"scenario_id", route.scenario_id},
                                 {"chara_id", route.chara_id},
                                 {"race_set_id", route.id},
                                 {"condition_set_id", 0},
                                 {"priority", 0}});
    // A route whose scenario_id is 0 is a character's own, so it needs the substitute group.
    const int scenario_group = route.scenario_id == 0 ? kCharacterRouteGroup : route.scenario_id;
    for (const Goal& goal : route.goals) {
      // The kind is checked first because goal.race names a race only for race goals. If it is a
      // key of the races it is a single programme and needs a group; otherwise it is taken to name
      // a group already.
      if (goal.kind == GoalKind::Race && world_.races.contains(goal.race)) add_own_group(goal.race);
      // The order within the route is the last two digits of the goal's id, so goal 100103 sorts
      // as 3. The row is tied to its route by race_set_id, which is the route's id in both tables.
      insert("single_mode_route_race", {{"id", goal.id},
                                        {"race_set_id", route.id},
                                        {"scenario_group_id", scenario_group},
                                        {"target_type", goal.finale_round > 0 ? 3 : 1},
                                        {"sort_id", goal.id % 100},
                                        {"turn", goal.turn},
                                        {"race_type", goal.finale_round},
                                        {"condition_type", static_cast<int>(goal.kind)},
                                        {"condition_id", goal.race},
                                        {"condition_value_1", goal.target},
                                        {"condition_value_2", 0},
                                        {"determine_race", 0},
                                        {"determine_race_flag", 0},
                                        {"determine_race_for_generate", 0}});
    }
  }

  void add_own_group(int program_id) {
    // Several goals may name the same programme, and its group must hold it only once. The group
    // takes the programme's id, so ids of this kind and the group ids in add_race must not
    // overlap, or two groups would merge.
    if (!own_groups_.insert(program_id).second) return;
    append("single_mode_race_group",
           {{"race_group_id", program_id}, {"race_program_id", program_id}});
  }

  void add_turns() {
    for (int turn = 1; turn <= kLastTurn; ++turn) {
      append("single_mode_turn", {{"turn_set_id", 1},
                                  {"turn", turn},
                                  {"year", year_of(turn)},
                                  {"month", month_of(turn)},
                                  {"half", half_of(turn)},
                                  {"period", std::min(year_of(turn), kFinalePeriod)}});
    }
  }

  // Writes closed ranges without gaps, each ending one below the next floor: floors of 0 and 300
  // give 0 to 299 and then 300 onwards. This needs the floors in rising order. The last rank ends
  // at 999'999.
  void add_ranks() {
    const std::span<const int> floors = rank_floors();
    for (size_t index = 0; index < floors.size(); ++index) {
      const int next = index + 1 < floors.size() ? floors[index + 1] : 1'000'000;
      append("single_mode_rank", {{"min_value", floors[index]}, {"max_value", next - 1}});
    }
    for (int rank = 0; rank <= 12; ++rank) {
      // The steps grow with the rank: 0 needs 0 points, 1 needs 10, 2 needs 60, 3 needs 180 and 12
      // needs 9360. The product before the division is even, so nothing is rounded off.
      append("love_rank", {{"rank", rank}, {"total_point", 10 * rank * rank * (rank + 1) / 2}});
    }
  }

  void add_succession() {
    for (const Relation& relation : world_.relations) {
      insert("succession_relation",
             {{"relation_type", relation.type}, {"relation_point", relation.points}});
      for (const int chara_id : relation.chara_ids) {
        append("succession_relation_member",
               {{"relation_type", relation.type}, {"chara_id", chara_id}});
      }
    }
    // The ranks cover 0 to 74, 75 to 149 and 150 to 9999. The same counter is the value_1 of the
    // initial stat factors, whose points come from inherited_stat_points.
    for (int rank = 1; rank <= 3; ++rank) {
      insert("succession_relation_rank", {{"relation_rank", rank},
                                          {"rank_value_min", 75 * (rank - 1)},
                                          {"rank_value_max", rank < 3 ? 75 * rank - 1 : 9999}});
      append("succession_initial_factor",
             {{"factor_type", 1}, {"value_1", rank}, {"add_point", inherited_stat_points(rank)}});
    }
    append(
        "succession_rental",
        {{"rental_rank", 1}, {"use_type", 1}, {"use_value1", kMoney}, {"use_value2", kRentalFee}});
  }

  // Each spark has a row per star count; a group is the spark whatever its stars.
  void add_factors() {
    // The values are stored as factor_type, so the order of the names matters. Inside this
    // function Race and Skill mean these enumerators and hide the types of the same name.
    enum FactorType { Stat = 1, Aptitude, Unique, Race, Skill, Scenario };
    // The factor function turns a subject and a star count into an id. It must keep the stars in
    // the last two digits, because dividing by 100 has to give one group: 201, 202 and 203 all
    // fall into group 2.
    const auto add = [&](FactorType type, int (*factor)(int, int), int subject,
                         std::string_view name) {
      for (int stars = 1; stars <= kMaxStars; ++stars) {
        const int id = factor(subject, stars);
        add_text(Text::Factor, id, name);
        insert("succession_factor", {{"factor_id", id},
                                     {"factor_group_id", id / 100},
                                     {"factor_type", static_cast<int>(type)},
                                     {"rarity", stars}});
      }
    };
    for (int stat = 0; stat < kStatCount; ++stat) add(Stat, stat_factor, stat, kStatNames[stat]);
    for (int index = 0; index < kAptitudeCount; ++index) {
      add(Aptitude, aptitude_factor, index, kAptitudeNames[index]);
    }
    for (const auto& [id, race] : world_.races) {
      // The saddle id is the subject, so races without one must be left out; they would all share
      // the ids made from 0.
      if (race.grade == kG1 && race.saddle_id != 0) {
        add(Race, race_factor, race.saddle_id, race.name);
      }
    }
    for (const auto& [id, skill] : world_.skills) {
      // The spark is keyed by the skill's group, so is_plain() may hold for only one skill of a
      // group, or the same factor ids would be inserted twice.
      if (skill.is_plain()) add(Skill, skill_factor, skill.group_id(), skill.name);
    }
    for (int id = 1; id <= kScenarioCount; ++id) {
      add(Scenario, scenario_factor, id, kScenarioNames[id - 1]);
    }
    for (const auto& [id, card] : world_.trainees) {
      // The spark is keyed by the trainee card but named after its unique skill, which must be in
      // the world or at() throws.
      add(Unique, unique_factor, id, world_.skills.at(card.unique_skill_id).name);
    }
  }

  void add_stories() {
    for (const auto& [id, story] : world_.stories) {
      append("single_mode_story_data", {{"story_id", id},
                                        {"card_id", 0},
                                        {"card_chara_id", story.chara_id},
                                        {"support_card_id", story.support_card_id},
                                        {"support_chara_id", 0},
                                        // The order in which the story is shown, and that it is.
                                        {"show_progress_1", id % 1000},
                                        {"show_progress_2", 1}});
      add_text(Text::Story, id, story.name);
    }
    // A condition's id is its place in kConditionNames, counted from 1. A name put in the middle
    // would shift the ids after it, so new ones belong at the end.
    int condition = 0;
    for (const std::string_view name : kConditionNames)
      add_text(Text::Condition, ++condition, name);
    // The passions share the category with the conditions, so kFirstPassion must lie beyond the
    // last id given above.
    for (int passion = 0; passion < 2; ++passion) {
      add_text(Text::Condition, kFirstPassion + passion, kPassionNames[passion]);
    }
  }

  void add_items() {
    for (const auto& [id, name] : world_.items) {
      // An item with no price also names no item to be paid in, so both columns are 0 together.
      const int price = sell_price_of(id);
      insert("item_data", {{"id", id},
                           {"item_category", item_category(id)},
                           {"group_id", 0},
                           {"sort", id},
                           {"sell_item_id", price > 0 ? kMoney : 0},
                           {"sell_price", price},
                           {"limit_num", 99'999'999}});
      add_text(Text::Item, id, name);
    }
    insert("item_exchange", {{"id", kAlarmClockExchange},
                             {"disp_order", 1},
                             {"change_item_category", item_category(kAlarmClock)},
                             {"change_item_id", kAlarmClock},
                             {"pay_item_category", 90},
                             {"pay_item_id", 0},
                             {"pay_item_num", kAlarmClockCarats},
                             {"change_item_num", 1},
                             {"change_item_limit_num", 0},
                             {"additional_piece_num", 0},
                             {"start_date", kOpeningDay},
                             {"end_date", kFarFutureDay}});
    add_voucher_exchanges();
    // Level 1 is where a card begins and costs nothing, so the rows start at 2, each with the
    // shoes for reaching that level. Group 1 is the one that add_trainee gives to its cards.
    for (int level = 2; level <= kMaxTalentLevel; ++level) {
      append("card_talent_upgrade", {{"talent_group_id", 1},
                                     {"talent_level", level},
                                     {"item_category_1", item_category(kTrainingShoes)},
                                     {"item_id_1", kTrainingShoes},
                                     {"item_num_1", talent_shoes_cost(level)}});
    }
  }

  void add_voucher_exchanges() {
    int order = 0;
    for (const int card_id : voucher_card_ids(world_)) {
      // The position in the list sets both numbers: the third card gets kFirstVoucherExchange + 2
      // and is shown as number 3. A change in the order of voucher_card_ids therefore changes
      // which card an exchange id gives.
      insert("item_exchange", {{"id", kFirstVoucherExchange + order},
                               {"disp_order", order + 1},
                               {"change_item_category", kTraineeCategory},
                               {"change_item_id", card_id},
                               {"pay_item_category", kVoucherCategory},
                               {"pay_item_id", kTraineeVoucher},
                               {"pay_item_num", 1},
                               {"change_item_num", 1},
                               {"change_item_limit_num", 0},
                               {"additional_piece_num", kVoucherPieces},
                               {"start_date", kOpeningDay},
                               {"end_date", kFarFutureDay}});
      ++order;
    }
  }

  static constexpr int kParfaitCategory = 150;
  static constexpr int kTraineeCategory = 50;

  // Items that match no test fall into category 20. The exchange and upgrade rows ask here too, so
  // that they agree with item_data; a new special item needs its test before the last line.
  static int item_category(int item_id) {
    if (item_id == kTrainingShoes) return 11;  // plain items, which pay for Potential Levels
    if (item_id == kTraineeVoucher) return kVoucherCategory;
    if (item_id == kPleasingParfait || item_id == kGrandParfait) return kParfaitCategory;
    return item_id == kMoney ? 91 : 20;
  }

  void add_service_tables() {
    for (int id = 1; id <= kScenarioCount; ++id) {
      // Scenarios open a day apart, the first one day after kOpeningDay. The gacha periods below
      // use the same days, and each ends at the moment the next begins.
      DynObject scenario{{"id", id}, {"start_date", kOpeningDay + id * kDay}};
      // One cap per scenario, used for all five stats.
      const int cap = stat_cap_of(id);
      set_stats(scenario, "max_", {cap, cap, cap, cap, cap});
      insert("single_mode_scenario", scenario);
      append("gacha_data", {{"start_date", kOpeningDay + id * kDay},
                            {"end_date", kOpeningDay + (id + 1) * kDay}});
    }
    // A half-price week that is long over.
    insert("campaign_data", {{"campaign_id", 1},
                             {"target_type", 1},
                             {"target_id", 0},
                             {"effect_type_1", 4},
                             {"effect_value_1", 15},
                             {"start_time", kOpeningDay},
                             {"end_time", kOpeningDay + 7 * kDay}});
    // The result code is the index in both categories, so that a title and its body are found by
    // the same number.
    for (const auto& [code, meaning] : kResultTexts) {
      add_text(Text::ResultTitle, code, "Notice");
      add_text(Text::ResultBody, code, meaning);
    }
  }

  const World& world_;
  DatabaseWriter database_;
  // The last id that append gave out, by table name. Rows written by insert directly are not
  // counted.
  std::map<std::string, int> last_ids_;
  // The programmes that already have a group of their own.
  std::set<int> own_groups_;
};

}  // namespace

std::string master_database(const World& world) { return MasterBuilder(world).build(); }

}  // namespace velmor::practice
