/*
 * Invents veterans, works out their scores, sparks, ancestors and affinity, and answers the
 * requests that list, delete and lock them. A veteran is built in a fixed order: stats, skills and
 * races first, then the score and the sparks that are derived from them. Its ancestors are copies
 * and not links, so a parent can be deleted later without harm to its descendants. Founders and
 * lenders use the same invention and add the id and the ancestors themselves. The requests look up
 * the ids they are given before they change a veteran.
 */
#include "practice/account/veterans.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/time/date_time.h"
#include "practice/account/account_calls.h"

namespace velmor::practice {
namespace {

// 2025-01-01 UTC.
constexpr i64 kFirstRegistration = 1'735'689'600;
constexpr size_t kMostLockedAtOnce = 10;
constexpr int kSharedG1Points = 3;

// High stats count for much more than their share.
int stat_score(int stat) { return stat * 6 / 10 + stat * stat / 450; }

// A skill with a negative aptitude depends on none and counts in full. Otherwise the grade sets a
// factor in tenths, and multiplying before dividing loses only the last fraction: a value of 217
// at grade 5 gives 217 * 9 / 10 = 195.
int skill_score(const Skill& skill, const Aptitudes& aptitudes) {
  if (skill.aptitude < 0) return skill.grade_value;
  const int grade = aptitudes[skill.aptitude];
  return skill.grade_value * (grade >= kGradeA ? 11 : grade >= 5 ? 9 : grade >= 2 ? 8 : 7) / 10;
}

// The first throw decides on three stars, and only if it fails does a second choose between two
// and one. With a chance of 10, three stars come in 10% of cases, two in 60% of the rest, so 54%,
// and one in 36%.
int roll_stars(Dice& dice, int three_star_chance) {
  if (dice.percent(three_star_chance)) return kMaxStars;
  return dice.percent(50 + three_star_chance) ? 2 : 1;
}

bool is_g1_saddle(const World& world, int saddle_id) {
  return std::ranges::any_of(world.races, [&](const auto& entry) {
    return entry.second.saddle_id == saddle_id && entry.second.grade == kG1;
  });
}

// A relation counts only if the characters of all the given cards belong to it, so with three
// cards one that holds just two of them adds nothing. Cards are turned into characters first, as
// different cards can show the same one.
int relation_points(const World& world, std::initializer_list<int> card_ids) {
  int points = 0;
  for (const Relation& relation : world.relations) {
    const auto belongs = [&](int card) {
      return contains(relation.chara_ids, chara_of_card(card));
    };
    if (std::ranges::all_of(card_ids, belongs)) points += relation.points;
  }
  return points;
}

// Counts the G1 saddles that both have won, at three points each: two in common give 6. Shared
// saddles of other grades add nothing.
int shared_win_points(const World& world, const Ancestor& one, const Ancestor& other) {
  return kSharedG1Points * static_cast<int>(std::ranges::count_if(one.saddles, [&](int saddle) {
           return contains(other.saddles, saddle) && is_g1_saddle(world, saddle);
         }));
}

DynValue ancestor_view(const Ancestor& ancestor) {
  return DynObject{{"position_id", ancestor.position},
                   {"card_id", ancestor.card_id},
                   {"rank", rank_of_score(ancestor.rank_score)},
                   {"factor_info_array", sparks_view(ancestor.sparks)},
                   {"win_saddle_id_array", ancestor.saddles}};
}

// Settles the ids before a request acts on them: an empty list or a single unknown id refuses the
// whole request. Callers rely on this and use find_veteran without testing for null.
std::vector<int> owned_veteran_ids(const Call& call) {
  const std::vector<int> ids = ids_argument(call.arguments, "trained_chara_id_array");
  require(!ids.empty(), "no veteran is named");
  for (const int id : ids) require(find_veteran(call.account, id) != nullptr, "no such veteran");
  return ids;
}

}  // namespace

int rank_score(const World& world, const Veteran& veteran) {
  int score = 0;
  // The squared part grows fastest: a stat of 450 scores 270 + 450 = 720, while one of 900 scores
  // 540 + 1800 = 2340.
  for (const int stat : veteran.stats) score += stat_score(stat);
  // Only the best skill of a group counts.
  std::map<int, int> groups;
  for (const int id : veteran.skills) {
    const Skill& skill = world.skills.at(id);
    // An evolved skill is filed under the group of the skill it grew from, so the two compete and
    // are not added up. Its score still comes from its own value.
    const auto evolution = std::ranges::find(world.evolutions, id, &Evolution::skill_id);
    const Skill& base =
        evolution == world.evolutions.end() ? skill : world.skills.at(evolution->base_skill_id);
    // A group seen for the first time starts at 0, so the comparison below works without a special
    // case.
    int& best = groups[base.group_id()];
    best = std::max(best, skill_score(skill, veteran.aptitudes));
  }
  for (const auto& [group, best] : groups) score += best;
  return score;
}

// The first three sparks are for one stat, one strong aptitude and the unique skill, in that
// order. Those for skills, G1 wins and the scenario follow, each with a 20% chance. The veteran's
// skills and saddles must be complete before this is called.
std::vector<int> roll_sparks(const World& world, const Veteran& veteran, Dice& dice) {
  const int stat = dice.below(kStatCount);
  // The chance of three stars grows with the stat that was drawn: 300 gives 5% and 900 gives 15%.
  std::vector<int> sparks{stat_factor(stat, roll_stars(dice, veteran.stats[stat] / 60))};
  std::vector<int> strengths;
  for (int index = 0; index < kAptitudeCount; ++index) {
    if (veteran.aptitudes[index] >= kGradeA) strengths.push_back(index);
  }
  // Picks among aptitudes of grade A or better, so the veteran is expected to have at least one.
  const int aptitude = dice.pick(strengths);
  sparks.push_back(aptitude_factor(aptitude, roll_stars(dice, 10)));
  sparks.push_back(unique_factor(veteran.card_id, roll_stars(dice, 5)));
  for (const int id : veteran.skills) {
    const Skill& skill = world.skills.at(id);
    if (skill.is_plain() && dice.percent(20)) {
      sparks.push_back(skill_factor(skill.group_id(), roll_stars(dice, 5)));
    }
  }
  for (const int saddle : veteran.saddles) {
    if (is_g1_saddle(world, saddle) && dice.percent(20)) {
      sparks.push_back(race_factor(saddle, roll_stars(dice, 5)));
    }
  }
  if (dice.percent(20)) sparks.push_back(scenario_factor(veteran.scenario_id, roll_stars(dice, 5)));
  return sparks;
}

Veteran invent_veteran(const World& world, Dice& dice) {
  // Steps a random number of places into the trainees, which gives each card the same chance.
  const TraineeCard& card =
      std::next(world.trainees.begin(), dice.below(world.trainees.size()))->second;
  const Character& character = world.character_of(card.id);
  // The unique skill opens the list. The id is left for the caller to set, and the registration
  // date is the same for each until the caller moves it.
  Veteran veteran{.card_id = card.id,
                  .aptitudes = character.aptitudes,
                  .style = character.style,
                  .skills = {card.unique_skill_id},
                  .registered_at = kFirstRegistration};
  for (int& stat : veteran.stats) stat = dice.between(300, 950);
  for (const InnateSkill& skill : card.skills) {
    // Only innate skills that open below talent level 3 are taken.
    if (skill.talent_level < 3) veteran.skills.push_back(skill.skill_id);
  }
  for (const Goal& goal : world.goals_of(card.id, kUraFinale)) {
    if (goal.kind != GoalKind::Race) continue;
    // The race behind a goal can depend on the character's division, so it is looked up with both.
    const Race& race = world.race_of(goal, character.division);
    const int place = dice.percent(70) ? 1 : dice.between(2, 3);
    veteran.races.push_back({goal.turn, race.program_id, place});
    veteran.fans += race.fans_for(place);
    // A saddle id of 0 means that the race has none to win. Winning the same one twice lists it
    // once.
    if (place == 1 && race.saddle_id != 0) push_unique(veteran.saddles, race.saddle_id);
  }
  // The score reads the stats, skills and aptitudes, and the sparks read the skills and saddles,
  // so both steps have to stay after the loops above.
  veteran.rank_score = rank_score(world, veteran);
  veteran.sparks = roll_sparks(world, veteran, dice);
  return veteran;
}

// Lists the two parents at positions 10 and 20, each followed by her own parents. Those stood at
// 10 and 20 in her list and move to 11 and 12, or to 21 and 22. Anything further back is dropped,
// so there are at most six entries.
std::vector<Ancestor> ancestors_of(const Veteran& first_parent, const Veteran& second_parent) {
  std::vector<Ancestor> ancestors;
  for (const auto& [position, parent] : {std::pair{10, &first_parent}, {20, &second_parent}}) {
    ancestors.push_back(
        {position, parent->card_id, parent->rank_score, parent->sparks, parent->saddles});
    // Taken by value because the position is rewritten, and the parent's own list must keep its
    // numbers.
    for (Ancestor grandparent : parent->ancestors) {
      if (!grandparent.is_parent()) continue;
      grandparent.position = position + grandparent.position / 10;
      ancestors.push_back(std::move(grandparent));
    }
  }
  return ancestors;
}

// `ancestors_of` lists each parent just before her own parents.
int affinity_of(const World& world, int card_id, const std::vector<Ancestor>& ancestors) {
  int points = 0;
  // The parent met last. The list must begin with a parent, since a grandparent is compared
  // through this pointer without a test for null.
  const Ancestor* parent = nullptr;
  for (const Ancestor& ancestor : ancestors) {
    if (ancestor.is_parent()) {
      points += relation_points(world, {card_id, ancestor.card_id});
      // At the second parent the pointer still leads to the first, so this adds the relation
      // between the two parents.
      if (parent) points += relation_points(world, {parent->card_id, ancestor.card_id});
    } else if (chara_of_card(ancestor.card_id) != chara_of_card(card_id)) {
      points += relation_points(world, {card_id, parent->card_id, ancestor.card_id});
    }
    if (parent) points += shared_win_points(world, *parent, ancestor);
    // Moves on only after the sums above. In the order 10, 11, 12, 20, 21, 22 the shared wins are
    // thus counted for 10 with 11, 12 and 20, and for 20 with 21 and 22.
    if (ancestor.is_parent()) parent = &ancestor;
  }
  return points;
}

// The pointer leads into the account's list and is good only until veterans are added or removed.
const Veteran* find_veteran(const Account& account, int id) {
  const auto found = std::ranges::find(account.veterans, id, &Veteran::id);
  return found == account.veterans.end() ? nullptr : &*found;
}

void set_stats_and_aptitudes(DynObject& view, const Stats& stats, const Aptitudes& aptitudes) {
  for (int stat = 0; stat < kStatCount; ++stat) view.set(kStatKeys[stat], stats[stat]);
  for (int index = 0; index < kAptitudeCount; ++index)
    view.set(kAptitudeKeys[index], aptitudes[index]);
}

DynValue skills_view(const std::vector<int>& skill_ids) {
  DynArray rows;
  for (const int id : skill_ids) rows.push_back(DynObject{{"skill_id", id}, {"level", 1}});
  return rows;
}

DynValue sparks_view(const std::vector<int>& factor_ids) {
  DynArray rows;
  for (const int id : factor_ids) rows.push_back(DynObject{{"factor_id", id}, {"level", 0}});
  return rows;
}

DynValue races_view(const std::vector<RaceResult>& races) {
  DynArray rows;
  for (const RaceResult& race : races) {
    rows.push_back(DynObject{
        {"turn", race.turn}, {"program_id", race.program_id}, {"result_rank", race.place}});
  }
  return rows;
}

DynValue veteran_view(const Veteran& veteran, i64 owner_viewer_id) {
  DynArray deck;
  for (const int card_id : veteran.deck) {
    // The size is read before the row is added, so positions start at 1.
    deck.push_back(DynObject{{"position", deck.size() + 1}, {"support_card_id", card_id}});
  }
  DynArray ancestors;
  for (const Ancestor& ancestor : veteran.ancestors) ancestors.push_back(ancestor_view(ancestor));
  const DateTime registered = utc_time_of(static_cast<double>(veteran.registered_at));
  DynObject view{{"trained_chara_id", veteran.id},
                 {"viewer_id", owner_viewer_id},
                 {"owner_viewer_id", owner_viewer_id},
                 {"card_id", veteran.card_id},
                 {"scenario_id", veteran.scenario_id},
                 {"rank", rank_of_score(veteran.rank_score)},
                 {"rank_score", veteran.rank_score},
                 {"fans", veteran.fans},
                 {"wins", std::ranges::count(veteran.races, 1, &RaceResult::place)},
                 {"running_style", veteran.style},
                 {"is_locked", veteran.locked ? 1 : 0},
                 {"use_type", veteran.use_type},
                 {"register_time", format_time(registered, "%Y-%m-%d %H:%M:%S")},
                 {"succession_trained_chara_id_1", veteran.parent_ids[0]},
                 {"succession_trained_chara_id_2", veteran.parent_ids[1]},
                 {"skill_array", skills_view(veteran.skills)},
                 {"factor_info_array", sparks_view(veteran.sparks)},
                 {"win_saddle_id_array", veteran.saddles},
                 {"race_result_list", races_view(veteran.races)},
                 {"support_card_list", std::move(deck)},
                 {"succession_chara_array", std::move(ancestors)}};
  // Stats and aptitudes are set as separate keys beside the others, through the same tables of
  // names wherever this helper is used.
  set_stats_and_aptitudes(view, veteran.stats, veteran.aptitudes);
  return view;
}

DynValue veterans_view(const Account& account) {
  DynArray rows;
  for (const Veteran& veteran : account.veterans)
    rows.push_back(veteran_view(veteran, account.viewer_id));
  return rows;
}

DynValue list_veterans(Call& call) {
  DynArray favourites;
  for (const Veteran& veteran : call.account.veterans) {
    // The favourites are simply the locked veterans, each with the icon given when it was locked.
    if (!veteran.locked) continue;
    favourites.push_back(DynObject{{"trained_chara_id", veteran.id}, {"icon_type", veteran.icon}});
  }
  return DynObject{{"trained_chara_array", veterans_view(call.account)},
                   {"trained_chara_favorite_array", std::move(favourites)}};
}

DynValue delete_veterans(Call& call) {
  Account& account = call.account;
  const std::vector<int> ids = owned_veteran_ids(call);
  for (const int id : ids) {
    require(!find_veteran(account, id)->locked, "that veteran is locked");
    require(!contains(account.team_veteran_ids, id), "that veteran is on the team");
    // A running career refers to its parents by id, so they must stay in the account until it
    // ends.
    require(!account.career || !contains(account.career->parent_ids, id),
            "that veteran is a parent in the running career");
    call.record(Deed::VeteranDeleted, id);
  }
  // Removal waits until each id has passed the checks, so a refusal for one leaves the whole list
  // of veterans in place. It also moves the remaining ones, so no pointer from find_veteran may be
  // kept across it.
  std::erase_if(account.veterans,
                [&](const Veteran& veteran) { return contains(ids, veteran.id); });
  return DynObject{};
}

DynValue lock_veterans(Call& call) {
  const std::vector<int> ids = owned_veteran_ids(call);
  require(ids.size() <= kMostLockedAtOnce, "too many veterans at once");
  // One flag and one icon apply to the whole request. The icon is stored when unlocking too.
  const bool lock = call.number("lock_flag") != 0;
  const int icon = call.number("icon_type");
  // Walks the account's veterans and not the ids, so one that is named twice is set and recorded
  // once.
  for (Veteran& veteran : call.account.veterans) {
    if (!contains(ids, veteran.id)) continue;
    veteran.locked = lock;
    veteran.icon = icon;
    call.record(Deed::VeteranLocked, veteran.id, lock ? 1 : 0);
  }
  return DynObject{};
}

}  // namespace velmor::practice
