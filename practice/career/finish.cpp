// The end of a career: skills evolve, sparks are drawn, and the trainee joins the veterans.
#include <algorithm>

#include "core/ranges.h"
#include "practice/account/veterans.h"
#include "practice/account/wallet.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"

namespace velmor::practice {
namespace {

constexpr int kCareersPerSale = 3;

constexpr size_t kMostEvolutions = 2;
// The first draw and one reroll.
constexpr size_t kMostSparkSets = 2;
constexpr int kRerollTp = 30;

// Copies the career into a veteran but leaves her id and sparks for finish_career to fill in. The
// rank score comes last because it is worked out from the veteran herself, deck included.
Veteran veteran_of(const Play& play) {
  const Career& career = play.career;
  Veteran veteran{.card_id = career.card_id,
                  .scenario_id = career.scenario_id,
                  .stats = career.stats,
                  .aptitudes = career.aptitudes,
                  .style = career.style,
                  .fans = career.fans,
                  .skills = career.skills,
                  .saddles = saddles_won(play.world, career),
                  .races = career.history,
                  .parent_ids = career.parent_ids,
                  .ancestors = career.ancestors,
                  .registered_at = play.call.now};
  for (const Partner& partner : career.partners) veteran.deck.push_back(partner.card_id);
  veteran.rank_score = rank_score(play.world, veteran);
  return veteran;
}

// Only Grand Masters teaches a trainee to evolve her skills.
void evolve(Play& play, int skill_id) {
  Career& career = play.career;
  // The client names the evolved skill, not the one it grows from, so the lookup goes by the
  // evolution's own skill id.
  const auto evolution = std::ranges::find(play.world.evolutions, skill_id, &Evolution::skill_id);
  const auto is_met = [&](const EvolutionCondition& condition) {
    return progress_of(career, condition) >= condition.count;
  };
  // The test for a found evolution has to stand before those that dereference it. Scenario,
  // trainee, talent level, base skill and every condition must all fit, or the whole request is
  // refused.
  require(career.scenario_id == kGrandMasters && evolution != play.world.evolutions.end() &&
              evolution->card_id == career.card_id &&
              evolution->talent_level <= career.talent_level &&
              contains(career.skills, evolution->base_skill_id) &&
              std::ranges::all_of(evolution->conditions, is_met),
          "that skill is not ready to evolve");
  // The evolved skill takes the place of its base in the list. As the base is then gone, naming
  // the same evolution twice in one request fails on the second.
  std::ranges::replace(career.skills, evolution->base_skill_id, skill_id);
  play.call.record(Deed::SkillEvolved, skill_id);
}

void draw_spark_set(Play& play) {
  play.career.spark_sets.push_back(roll_sparks(play.world, veteran_of(play), play.career.dice));
}

DynValue spark_sets_view(const Play& play) {
  DynArray sets;
  for (const std::vector<int>& sparks : play.career.spark_sets) {
    // The number is taken before the set is added, so the sets count from 1, as factor_lottery_id
    // expects them in finish_career.
    sets.push_back(
        DynObject{{"lottery_id", sets.size() + 1}, {"factor_info_array", sparks_view(sparks)}});
  }
  const int score = veteran_of(play).rank_score;
  // One set leaves 1 draw and two leave 0. The subtraction is unsigned, so it relies on
  // reroll_sparks never letting a third set in.
  return DynObject{{"rank_score", score},
                   {"rank", rank_of_score(score)},
                   {"lottery_count", sets.size()},
                   {"lottery_remain_num", kMostSparkSets - sets.size()},
                   {"tp_info", tp_view(play.call.account, play.call.now)},
                   {"factor_select_info_array", sets}};
}

// Drops the career without making a veteran. The check for a career comes before Play is built,
// because Play would refuse with kWrongState instead of the code wanted here.
DynValue delete_career(Call& call) {
  // The game has no code of its own for this.
  require(call.account.career.has_value(), "no active career", kOwnerNotFollowed);
  const Play play(call);
  require(!play.career.running, "a race is still open", kWrongState);
  call.record(Deed::CareerDeleted, play.career.card_id);
  // Play holds a reference to this career, so nothing may read it through play after the reset;
  // the deed is recorded first for that reason.
  call.account.career.reset();
  return DynObject{};
}

}  // namespace

// Asked again, it shows the sparks that were drawn the first time.
DynValue draw_sparks(Call& call) {
  Play play(call);
  play.expect({Screen::CareerOver, Screen::SparksShown});
  // Evolving and drawing happen only on the way out of CareerOver. A repeated request finds
  // SparksShown and skips both, so any skill ids it brings are ignored.
  if (play.career.screen == Screen::CareerOver) {
    if (call.arguments["evolve_skill_id_array"].truthy()) {
      const std::vector<int> ids = ids_argument(call.arguments, "evolve_skill_id_array");
      require(ids.size() <= kMostEvolutions, "at most two skills evolve");
      for (const int id : ids) evolve(play, id);
    }
    // The draw must follow the evolutions, since it starts from a veteran built with the skills
    // the career has at this moment.
    draw_spark_set(play);
    play.career.screen = Screen::SparksShown;
  }
  return DynObject{{"single_mode_factor_select_common", spark_sets_view(play)}};
}

DynValue reroll_sparks(Call& call) {
  Play play(call);
  require(play.career.screen == Screen::SparksShown, "no sparks are shown", kWrongState);
  require(play.career.spark_sets.size() < kMostSparkSets, "no reroll is left");
  // The client states the price it showed the player, and any other number is refused before TP is
  // spent.
  require(call.number("use_tp") == kRerollTp, "a reroll costs 30 TP", kWrongRerollCost);
  spend_tp(call, kRerollTp);
  draw_spark_set(play);
  call.record(Deed::SparksRerolled);
  return DynObject{{"single_mode_factor_lottery_common", spark_sets_view(play)},
                   {"tp_info", tp_view(call.account, call.now)}};
}

DynValue finish_career(Call& call) {
  if (call.arguments["is_force_delete"].truthy()) return delete_career(call);
  Play play(call);
  play.expect({Screen::CareerOver, Screen::SparksShown});
  const Career& career = play.career;
  // The player may finish straight from CareerOver without having seen any sparks; one set is
  // drawn here so that there is something to keep.
  if (career.spark_sets.empty()) draw_spark_set(play);
  // Sets are numbered from 1, and 0 stands for the first. A choice of 2 keeps spark_sets[1] and is
  // refused if there was no reroll.
  const int kept = std::max(1, optional_argument(call.arguments, "factor_lottery_id"));
  require(kept <= std::ssize(career.spark_sets), "there is no such set of sparks");

  Account& account = call.account;
  // This reference points into the account's list, so no other veteran may be added while it is in
  // use.
  Veteran& veteran = account.veterans.emplace_back(veteran_of(play));
  veteran.id = ++account.last_veteran_id;
  veteran.sparks = career.spark_sets[kept - 1];
  call.record(Deed::CareerFinished, veteran.id, veteran.rank_score,
              career.outcome == Outcome::Completed ? "completed" : "goal missed");
  // Ends the career that the local reference and play still point to. Whatever the reply needs
  // from it has to be read above this line.
  account.career.reset();
  DynObject common{{"trained_chara_id", veteran.id}, {"trained_chara", veterans_view(account)}};
  // Every third finished career opens a limited sale in the shop, as the game's does now and then.
  if (veteran.id % kCareersPerSale == 0) {
    // Veteran 6 gives 6 / 3 = 2, so open_count is the number of sales opened so far.
    common.set("limited_shop_info", DynObject{{"open_flag", 1},
                                              {"limited_sale_all_change_flag", 0},
                                              {"open_count", veteran.id / kCareersPerSale},
                                              {"last_open_time", call.now}});
  }
  return DynObject{{"single_mode_finish_common", std::move(common)}};
}

}  // namespace velmor::practice
