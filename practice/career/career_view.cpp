/*
 * Turns the state of a career into the nested objects that its replies carry. career_view is the
 * root: it joins the trainee, the home commands, the pending events and the races, then lets
 * describe_race and after it the scenario write into the same reply. The play is read and not
 * changed, so a request must finish its changes before it asks for the view. The smaller public
 * functions supply pieces of that state, such as the summary, a scenario's training bonus, the
 * saddles won and the progress of a condition.
 */
#include "practice/career/career_view.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/account/account_calls.h"
#include "practice/account/veterans.h"
#include "practice/career/commands.h"
#include "practice/career/racing.h"
#include "practice/career/training.h"

namespace velmor::practice {
namespace {

// All five keys receive the same value in trainee_view, since stat_cap_of depends on the scenario
// alone.
constexpr std::array<std::string_view, kStatCount> kCapKeys{"max_speed", "max_stamina", "max_power",
                                                            "max_guts", "max_wiz"};

DynValue bond_view(const Play& play, const Partner& partner) {
  // The people who can still come along, by the same function that go_out_in_company consults, so
  // the view and the command agree on who is available.
  const std::vector<int> company = outing_company(play, partner);
  int outings_taken = 0;
  // The card's story step is the sum over its people, while each member below shows her own count:
  // outings of 2 and 1 give a step of 3 for the card. A card without members gets an empty member
  // list and is described by the outer fields alone.
  for (const auto& [chara_id, count] : partner.outings) outings_taken += count;
  DynArray members;
  for (const int member : play.card_of(partner).members) {
    members.push_back(DynObject{{"chara_id", member},
                                {"is_outing", contains(company, member) ? 1 : 0},
                                {"story_step", value_or(partner.outings, member)}});
  }
  return DynObject{{"target_id", partner.position},
                   {"training_partner_id", partner.position},
                   {"evaluation", partner.bond},
                   {"is_outing", company.empty() ? 0 : 1},
                   {"story_step", outings_taken},
                   {"is_appear", 1},
                   {"group_outing_info_array", std::move(members)}};
}

// Cards and bonds are built in one pass, so both arrays keep the order of career.partners. The
// deck position is what links them: it appears as position in a card and as target_id in a bond.
void add_deck(DynObject& view, const Play& play) {
  DynArray cards;
  DynArray bonds;
  for (const Partner& partner : play.career.partners) {
    cards.push_back(support_view(play.world, partner.card_id, partner.limit_break));
    cards.back().set("position", partner.position);
    bonds.push_back(bond_view(play, partner));
  }
  view.set("support_card_array", std::move(cards));
  view.set("evaluation_info_array", std::move(bonds));
}

void add_skills(DynObject& view, const Play& play) {
  const Career& career = play.career;
  DynArray hints;
  for (const auto& [key, level] : career.hints) {
    // A hint's key packs two numbers, the group times ten plus the rarity, so 2012 reads as group
    // 201 with rarity 2. This holds only while a rarity is a single digit.
    hints.push_back(DynObject{{"group_id", key / 10}, {"rarity", key % 10}, {"level", level}});
  }
  DynArray progress;
  for (const Evolution& evolution : play.world.evolutions) {
    // Progress is listed only for the trainee's own card and only in the kGrandMasters scenario;
    // in other careers the array is sent empty.
    if (evolution.card_id != career.card_id || career.scenario_id != kGrandMasters) continue;
    for (const EvolutionCondition& condition : evolution.conditions) {
      // The count is capped at what the condition asks, because progress_of returns the raw
      // figure: five wins towards a condition of three are shown as 3 of 3.
      progress.push_back(
          DynObject{{"condition_id", condition.id},
                    {"current_count", std::min(condition.count, progress_of(career, condition))},
                    {"total_count", condition.count}});
    }
  }
  view.set("skill_array", skills_view(career.skills));
  view.set("disable_skill_id_array", DynArray{});
  view.set("skill_tips_array", std::move(hints));
  view.set("skill_upgrade_info_array", std::move(progress));
}

DynValue trainee_view(const Play& play) {
  const Career& career = play.career;
  // The summary is the base of the full view, so a field added to trainee_summary also appears
  // here.
  DynObject view = trainee_summary(career);
  set_stats_and_aptitudes(view, career.stats, career.aptitudes);
  for (const std::string_view key : kCapKeys) view.set(key, stat_cap_of(career.scenario_id));
  DynArray levels;
  for (int facility = 0; facility < kStatCount; ++facility) {
    // Levels are listed under the fixed ids of kTrainingCommands, whereas home_commands takes its
    // ids from training_command, which also looks at the career. The facility index is what ties
    // the two together.
    levels.push_back(DynObject{{"command_id", kTrainingCommands[facility]},
                               {"level", facility_level(career, facility)}});
  }
  DynArray goal_ids;
  for (const Goal& goal : play.goals) goal_ids.push_back(goal.id);
  // Between races career.running is empty, and the program id is then sent as 0 rather than left
  // out.
  view.update({{"rarity", career.rarity},
               {"talent_level", career.talent_level},
               {"motivation", career.mood},
               {"skill_point", career.skill_points},
               {"race_running_style", career.style},
               {"race_program_id", career.running ? career.running->program_id : 0},
               {"succession_trained_chara_id_1", career.parent_ids[0]},
               {"succession_trained_chara_id_2", career.parent_ids[1]},
               {"chara_effect_id_array", career.conditions},
               {"training_level_info_array", std::move(levels)},
               {"route_race_id_array", std::move(goal_ids)}});
  add_deck(view, play);
  add_skills(view, play);
  return view;
}

// Training is the only type with a facility behind it. Any other command shows no partners, level
// 0, failure rate 0 and an empty Yield.
DynValue command_view(const Play& play, const Command& command) {
  const bool trains = command.type == CommandType::Training;
  DynArray partners;
  DynArray hinting;
  for (const Partner& partner : play.career.partners) {
    // Testing the type first matters: a command without a facility of its own must not be matched
    // with partners by whatever its facility field holds.
    if (!trains || partner.facility != command.facility) continue;
    partners.push_back(partner.position);
    // Partners with a hint are a subset of those training here, so such a position appears in both
    // arrays.
    if (partner.has_hint) hinting.push_back(partner.position);
  }
  return DynObject{{"command_type", static_cast<int>(command.type)},
                   {"command_id", command.id},
                   {"is_enable", command.enabled ? 1 : 0},
                   {"level", trains ? facility_level(play.career, command.facility) : 0},
                   {"failure_rate", trains ? failure_rate(play, command.facility) : 0},
                   {"training_partner_array", std::move(partners)},
                   {"tips_event_partner_array", std::move(hinting)},
                   {"params_inc_dec_info_array",
                    yield_view(trains ? shown_yield(play, command.facility) : Yield{})}};
}

DynValue home_view(const Play& play) {
  DynArray commands;
  // The list comes from home_commands, which requested_command searches as well; a command shown
  // as disabled is therefore also refused.
  for (const Command& command : home_commands(play))
    commands.push_back(command_view(play, command));
  return DynObject{{"command_info_array", std::move(commands)},
                   {"available_continue_num", play.career.continues},
                   {"available_free_continue_num", play.career.free_continues}};
}

DynValue event_view(const Play& play, const PendingEvent& event) {
  const World& world = play.world;
  const Story& story = world.stories.at(event.story_id);
  DynArray choices;
  // The growing array is its own counter: its size is the index of the option about to be added. A
  // story with three options asks the scenario for the numbers of 0, 1 and 2, and one without
  // options leaves the array empty.
  while (choices.size() < story.options.size()) {
    choices.push_back(
        DynObject{{"select_index", play.scenario->option_number(story, choices.size())}});
  }
  // A null card means that the story belongs to no known support card, and the character is then
  // taken from the story itself.
  const SupportCard* card = find_in(world.supports, story.support_card_id);
  return DynObject{{"event_id", event.event_id},
                   {"chara_id", card ? card->chara_id : story.chara_id},
                   {"story_id", story.id},
                   {"event_contents_info", DynObject{{"support_card_id", story.support_card_id},
                                                     {"choice_array", std::move(choices)}}}};
}

}  // namespace

DynObject trainee_summary(const Career& career) {
  return {{"single_mode_chara_id", career.number},
          {"card_id", career.card_id},
          {"scenario_id", career.scenario_id},
          {"turn", career.turn},
          {"state", static_cast<int>(career.outcome)},
          {"playing_state", static_cast<int>(career.screen)},
          {"fans", career.fans},
          {"vital", career.energy},
          {"max_vital", career.max_energy}};
}

DynValue career_view(const Play& play) {
  const Career& career = play.career;
  DynArray events;
  for (const PendingEvent& event : career.events) events.push_back(event_view(play, event));
  DynArray races;
  for (const Race* race : offered_races(play))
    races.push_back(DynObject{{"program_id", race->program_id}});
  // A member that does not apply is null, so that a client which merges replies drops its old
  // value.
  DynValue reply = DynObject{{"chara_info", trainee_view(play)},
                             {"home_info", home_view(play)},
                             {"unchecked_event_array", std::move(events)},
                             {"race_condition_array", std::move(races)},
                             {"race_history", races_view(career.history)},
                             {"win_saddle_id_array", saddles_won(play.world, career)},
                             {"race_start_info", nullptr}};
  // Only these screens have a race to describe. On the others race_start_info keeps the null set
  // above.
  if (is_one_of(career.screen, Screen::RaceEntered, Screen::RaceRun, Screen::RaceResult)) {
    describe_race(play, reply);
  }
  // The scenario comes last, when the common members and any race details are already in the
  // reply, so it can add to them or replace them.
  play.scenario->describe(reply);
  return reply;
}

DynObject bonus_view(const Play& play, int facility) {
  // The scenario is given the facility's ordinary yield to work from, but only its own bonus goes
  // into the entry, not the sum of both.
  const Yield bonus = play.scenario->training_bonus(facility, training_yield(play, facility));
  return {{"command_type", static_cast<int>(CommandType::Training)},
          {"command_id", training_command(play.career, facility)},
          {"params_inc_dec_info_array", yield_view(bonus)}};
}

std::vector<int> saddles_won(const World& world, const Career& career) {
  std::vector<int> saddles;
  for (const RaceResult& result : career.history) {
    const int saddle = world.races.at(result.program_id).saddle_id;
    // Only a first place counts, and a saddle_id of 0 marks a race that gives none. A saddle
    // already in the list is not added again when another win brings it.
    if (result.place == 1 && saddle != 0) push_unique(saddles, saddle);
  }
  return saddles;
}

// Returns the plain figure, which may exceed condition.count; a caller that shows progress has to
// cap it. Wins are counted from the history as results with place 1.
int progress_of(const Career& career, const EvolutionCondition& condition) {
  switch (condition.kind) {
    case EvolutionCondition::Kind::Stat: return career.stats[condition.stat];
    case EvolutionCondition::Kind::Fans: return career.fans;
    case EvolutionCondition::Kind::Wins:
      return static_cast<int>(std::ranges::count(career.history, 1, &RaceResult::place));
  }
  return 0;
}

}  // namespace velmor::practice
