// Starting a career: the trainee, her deck and her parents are checked, then the TP is paid.
#include <algorithm>

#include "core/ranges.h"
#include "core/time/date_time.h"
#include "practice/account/lenders.h"
#include "practice/account/veterans.h"
#include "practice/account/wallet.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_setup.h"
#include "practice/career/career_view.h"
#include "practice/career/racing.h"
#include "practice/career/trainee.h"
#include "practice/career/turn.h"

namespace velmor::practice {
namespace {

constexpr size_t kOwnCards = 5;
// An aptitude rises by a grade for this many stars of its sparks, up to A.
constexpr int kStarsPerGrade = 3;

// Builds the deck in the order the cards are named, with positions counted from 1. A repeated card
// is not refused here; `check_deck` refuses repeated characters.
std::vector<Partner> chosen_deck(const Call& call, const DynValue& choice) {
  std::vector<Partner> deck;
  const auto add = [&deck](int card_id, int limit_break) {
    deck.push_back({.position = static_cast<int>(deck.size()) + 1,
                    .card_id = card_id,
                    .limit_break = limit_break});
  };
  for (const int card_id : ids_argument(choice, "support_card_ids")) {
    const int* limit_break = find_in(call.account.supports, card_id);
    require(limit_break != nullptr, "a card of the deck is not owned");
    add(card_id, *limit_break);
  }
  // Counted before the borrowed card is added, so that five means owned cards alone and the
  // borrowed one takes position 6.
  require(deck.size() == kOwnCards, "a deck is five cards and a borrowed one");
  const DynValue& borrowed = choice["friend_support_card_info"];
  const Lender* lender = find_lender(call.lenders, long_argument(borrowed, "viewer_id"));
  require(lender && lender->support_card_id == int_argument(borrowed, "support_card_id"),
          "that trainer does not lend that card");
  add(lender->support_card_id, lender->limit_break);
  return deck;
}

void check_deck(const World& world, const Career& career) {
  // The trainee's own character is in the list from the start, so a card that shows her is refused
  // like a second card of one character. A card with several characters adds each of them.
  std::vector<int> shown{chara_of_card(career.card_id)};
  for (const Partner& partner : career.partners) {
    const SupportCard& card = world.supports.at(partner.card_id);
    require(card.banned_in != career.scenario_id, "a card is not allowed in this scenario");
    for (const int chara_id : card.characters()) {
      require(push_unique(shown, chara_id), "a character is shown twice");
    }
  }
}

// The stored count belongs to `rental_day`; on another game day it is stale and counts as 0, so
// nothing has to reset it at midnight.
int rentals_today(const Call& call) {
  const bool today = call.account.rental_day == game_day_of(static_cast<double>(call.now));
  return today ? call.account.rentals_that_day : 0;
}

// Returns null when no parent is borrowed. It only checks the terms; the fee and the day's count
// are settled in `career_begin`.
const Veteran* borrowed_parent(const Call& call, const DynValue& choice) {
  const DynValue& rental = choice["rental_succession_trained_chara"];
  if (optional_argument(rental, "trained_chara_id") == 0) return nullptr;
  const Lender* owner = find_lender(call.lenders, long_argument(rental, "viewer_id"));
  require(owner && owner->veteran.id == int_argument(rental, "trained_chara_id"),
          "that trainer does not lend that veteran", kWrongState);
  require(contains(call.account.followed, owner->viewer_id), "the parent's owner is not followed",
          kOwnerNotFollowed);
  require(rentals_today(call) < kRentalsPerDay, "no more parents can be borrowed today",
          kWrongState);
  require(items_held(call.account, kMoney) >= kRentalFee, "not enough money to borrow a parent");
  return &owner->veteran;
}

// A borrowed parent takes the place that is left empty, or else the second.
void choose_parents(const Call& call, const DynValue& choice, const Veteran* borrowed,
                    Career& career) {
  // An id of 0 marks a place that is left empty.
  career.parent_ids = {optional_argument(choice, "succession_trained_chara_id_1"),
                       optional_argument(choice, "succession_trained_chara_id_2")};
  std::array parents{find_veteran(call.account, career.parent_ids[0]),
                     find_veteran(call.account, career.parent_ids[1])};
  if (borrowed) {
    // With ids 0 and 7 the borrowed parent goes first and 7 stays; with 5 and 7 it replaces 7.
    const size_t place = career.parent_ids[0] == 0 ? 0 : 1;
    parents[place] = borrowed;
    // The id is one of the lender's, not of this account, so the place is zeroed. `career_prepare`
    // skips zeros and records the borrowed parent by itself.
    career.parent_ids[place] = 0;
  }
  // Compared by character, so two different cards of one character still clash.
  std::vector<int> family{chara_of_card(career.card_id)};
  for (const Veteran* parent : parents) {
    require(parent != nullptr, "a parent is missing");
    require(parent->use_type != 1, "that veteran cannot be a parent");
    require(push_unique(family, chara_of_card(parent->card_id)),
            "the trainee and her parents must be three characters");
  }
  // Both pointers are known to be set here, since the loop above refuses a null parent.
  career.ancestors = ancestors_of(*parents[0], *parents[1]);
  career.affinity = affinity_of(call.world, career.card_id, career.ancestors);
}

// Fills in what depends on the trainee alone; the deck, the parents and the drawn races are added
// later by the callers.
Career chosen_trainee(const Call& call, const DynValue& choice) {
  const int card_id = int_argument(choice, "card_id");
  const OwnedTrainee* owned = find_in(call.account.trainees, card_id);
  require(owned != nullptr, "that trainee is not owned");
  const int scenario_id = int_argument(choice, "scenario_id");
  // A request that carries scenario 0 fits any choice; otherwise the two must agree.
  require(scenario_id >= 1 && scenario_id <= kScenarioCount &&
              is_one_of(call.scenario_id, 0, scenario_id),
          "that is not the scenario of this request");
  // Style 0, or none given, means the character's own style, which is filled in below.
  const int style = optional_argument(choice, "running_style");
  require(style >= 0 && style <= kStyleCount, "there is no such running style");

  const TraineeCard& card = call.world.trainees.at(card_id);
  const Character& character = call.world.character_of(card_id);
  // `careers_started` is raised only in `career_begin`, so a start that is refused before then
  // keeps its number, and with it the same dice. The next career gets a new number and so other
  // dice.
  const int number = call.account.careers_started + 1;
  return {.number = number,
          .scenario_id = scenario_id,
          .card_id = card_id,
          .rarity = owned->rarity,
          .talent_level = owned->talent_level,
          .dice = Dice{call.world.seed}.fork(call.account.viewer_id).fork(number),
          .stats = card.stats_at(owned->rarity),
          .aptitudes = character.aptitudes,
          .style = style != 0 ? style : character.style,
          .skills = {card.unique_skill_id}};
}

void check_terms(const Call& call, const DynValue& choice, const Career& career) {
  const DynValue& difficulty = choice["selected_difficulty_info"];
  require(!difficulty["difficulty_id"].truthy() && !difficulty["is_boost"].truthy(),
          "no event is running");
  require(call.number("use_tp") == kCareerTp, "a career costs 30 TP");
  // A client may leave the point out, but may not claim a wrong one.
  require(is_one_of(optional_argument(call.arguments, "current_succession_rank_point"), 0,
                    career.affinity),
          "that is not the succession point of these parents", kWrongState);
}

// Adds up the stars of all ancestors for each aptitude before dividing, so stars from different
// ancestors count together.
void inherit_aptitudes(Career& career) {
  for (int index = 0; index < kAptitudeCount; ++index) {
    int stars = 0;
    for (const Ancestor& ancestor : career.ancestors) {
      for (const int spark : ancestor.sparks) {
        // The last two digits of a spark are its stars and the rest is its group, so 1203 would be
        // three stars of group 12.
        if (spark / 100 == kAptitudeFactorGroups[index]) stars += spark % 100;
      }
    }
    // Whole grades only: 7 stars give two grades, and the star left over is lost.
    career.aptitudes[index] = std::min(kGradeA, career.aptitudes[index] + stars / kStarsPerGrade);
  }
}

// Sets up the first turn on a career that already lies in the account. The scenario begins after
// the deck and the ancestors have had their effect, and the turn begins last because it places the
// partners.
void prepare(Play& play) {
  Career& career = play.career;
  for (Partner& partner : career.partners) {
    partner.bond = play.effect_of(partner, SupportEffect::InitialBond);
  }
  for (int stat = 0; stat < kStatCount; ++stat) {
    // The effects for the single stats are reached from the first one by `for_stat`; the gain goes
    // through `change_stat` and so keeps to the stat cap.
    change_stat(career, stat, play.deck_effect(for_stat(SupportEffect::FirstInitialStat, stat)));
  }
  // Aptitudes are raised here and not in `inherit`, so the later inheritance turns leave them as
  // they are.
  inherit_aptitudes(career);
  // A chance of 100 percent for each spark, where the later inheritances use 50 plus a quarter of
  // the affinity.
  inherit(play, 100);
  play.scenario->begin_career();
  begin_turn(play);
}

}  // namespace

// Puts together and checks a whole choice without changing the account. `borrowed` is set for the
// caller, who needs it again for the fee and the records. The partners must be in place before
// `check_deck`, and the borrowed parent must be known before `choose_parents`.
Career career_choice(const Call& call, const DynValue& choice, const Veteran*& borrowed) {
  Career career = chosen_trainee(call, choice);
  career.partners = chosen_deck(call, choice);
  check_deck(call.world, career);
  borrowed = borrowed_parent(call, choice);
  choose_parents(call, choice, borrowed, career);
  return career;
}

// Makes the career the account's own and settles the rental. The caller owns the `Play` through
// the optional, so the returned reference stays good after this function ends.
Play& career_begin(Call& call, Career career, const Veteran* borrowed, std::optional<Play>& play) {
  Account& account = call.account;
  account.career = std::move(career);
  if (borrowed) {
    spend_item(call, kMoney, kRentalFee);
    // The count is read before the day is changed. Were `rental_day` set first, the count of an
    // earlier day would pass for today's, and a first rental after three yesterday would be stored
    // as 4 instead of 1.
    account.rentals_that_day = rentals_today(call) + 1;
    account.rental_day = game_day_of(static_cast<double>(call.now));
    call.record(Deed::ParentBorrowed, borrowed->id);
  }
  ++account.careers_started;
  // Comes after the career is moved into the account, because a `Play` works on the career of its
  // call.
  play.emplace(call);
  return *play;
}

void career_prepare(Play& play, const Veteran* borrowed) {
  for (const int id : play.career.parent_ids) {
    // The last value tells an owned parent, 1, from a borrowed one, 0.
    if (id != 0) play.call.record(Deed::ParentUsed, id, 1);
  }
  if (borrowed) play.call.record(Deed::ParentUsed, borrowed->id, 0);
  prepare(play);
}

// Checks everything first, then pays, then starts. Up to `spend_tp` the account is only read, so a
// refused choice costs neither TP nor money.
DynValue start_career(Call& call) {
  Account& account = call.account;
  require(!account.career, "a career is running already", kWrongState);
  require(std::ssize(account.veterans) < account.veteran_capacity, "the veteran box is full",
          kVeteranBoxFull);
  const DynValue& choice = call.arguments["start_chara"];
  const Veteran* borrowed = nullptr;
  Career career = career_choice(call, choice, borrowed);
  check_terms(call, choice, career);
  // Drawn while `career` is still the local one; it is moved from a few lines below, after which
  // only `play.career` may be read.
  career.drawn_races = draw_random_races(call.world, career.dice);

  spend_tp(call, kCareerTp);
  std::optional<Play> started;
  Play& play = career_begin(call, std::move(career), borrowed, started);
  call.record(Deed::CareerStarted, play.career.card_id, play.career.scenario_id);
  career_prepare(play, borrowed);
  DynValue reply = career_view(play);
  DynArray drawn;
  for (const DrawnRace& race : play.career.drawn_races) {
    drawn.push_back(DynObject{{"turn", race.turn}, {"program_id", race.program_id}});
  }
  reply.set("single_mode_start_common", DynObject{{"race_random_program_array", std::move(drawn)}});
  // TP and items are read after the payments, so the reply shows what is left of them.
  reply.set("tp_info", tp_view(account, call.now));
  reply.set("user_item_array", items_view(account));
  return reply;
}

}  // namespace velmor::practice
