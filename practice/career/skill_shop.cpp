/*
 * Turns a list of skill orders into learned skills and spent skill points. Each order is checked
 * against what the orders before it left behind, so a list is refused as soon as the points run
 * out. Prerequisites are looked at only after the whole list is bought. Sale and price both rest
 * on the hint level, which is kept by group and rarity rather than by skill.
 */
#include "practice/career/skill_shop.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/career/trainee.h"

namespace velmor::practice {
namespace {

// Percent off, indexed by hint level; `add_hint` caps the level at `kMaxHintLevel`, which keeps
// the index inside the array.
constexpr std::array<int, kMaxHintLevel + 1> kHintDiscounts{0, 10, 20, 30, 35, 40};
constexpr int kFastLearnerDiscount = 10;

int hint_level(const Career& career, const Skill& skill) {
  return value_or(career.hints, hint_key(skill.group_id(), skill.rarity));
}

bool is_innate_or_hinted(const World& world, const Career& career, const Skill& skill) {
  return hint_level(career, skill) > 0 ||
         std::ranges::any_of(
             world.trainees.at(career.card_id).skills, [&](const InnateSkill& innate) {
               // An innate skill counts only once the career's talent level has reached the level
               // it asks for.
               return innate.skill_id == skill.id && innate.talent_level <= career.talent_level;
             });
}

void buy_skill(Play& play, int skill_id) {
  Career& career = play.career;
  const auto check = [skill_id](bool holds, std::string_view fault) {
    require(holds, fmt::format("skill {} {}", skill_id, fault));
  };
  const Skill* skill = find_in(play.world.skills, skill_id);
  // The null test comes first because an unknown id finds no skill to ask about.
  check(skill && is_on_sale(play.world, career, *skill), "is not on sale");
  check(push_unique(career.skills, skill_id), "is learned already");
  const int price = skill_price(career, *skill);
  check(price <= career.skill_points, "costs more points than are left");
  career.skill_points -= price;
  play.call.record(Deed::SkillBought, skill_id, price);
}

}  // namespace

bool is_on_sale(const World& world, const Career& career, const Skill& skill) {
  if (skill.price == 0 || skill.group_rate < 0) return false;
  if (is_innate_or_hinted(world, career, skill)) return true;
  return skill.is_plain() &&
         is_innate_or_hinted(world, career, world.skills.at(better_skill(skill.id)));
}

int skill_price(const Career& career, const Skill& skill) {
  // The two discounts are added, not multiplied: at hint level 3 with the fast learner condition a
  // price of 180 falls by 30 + 10 percent to 108. A fraction of a point is dropped.
  const int discount = kHintDiscounts[hint_level(career, skill)] +
                       (has_condition(career, kFastLearner) ? kFastLearnerDiscount : 0);
  return skill.price * (100 - discount) / 100;
}

int prerequisite_of(const Skill& skill) {
  return skill.group_rate == 2 ? plain_skill_of(skill.group_id()) : 0;
}

DynValue buy_skills(Call& call) {
  Play play(call);
  play.expect({Screen::Home, Screen::RaceEntered, Screen::CareerOver, Screen::SparksShown,
               Screen::TeamRaceDue, Screen::LiveDue, Screen::GoddessRaceDue});
  const DynArray& orders = list_argument(call.arguments, "gain_skill_info_array");
  require(!orders.empty(), "no skill is named");
  for (const DynValue& order : orders) buy_skill(play, int_argument(order, "skill_id"));
  // A second pass, so that a gold skill may be listed before its plain form in the same call.
  for (const DynValue& order : orders) {
    const int needed = prerequisite_of(play.world.skills.at(int_argument(order, "skill_id")));
    require(needed == 0 || contains(play.career.skills, needed),
            fmt::format("skill {} must be learned first", needed));
  }
  return career_view(play);
}

}  // namespace velmor::practice
