// Unity Cup: the trainee builds a team, trains its members until their spirit bursts, and leads it
// through five team races.
#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_view.h"
#include "practice/career/racing.h"
#include "practice/career/trainee.h"
#include "practice/career/turn.h"
#include "practice/scenarios/scenarios.h"

namespace velmor::practice {
namespace {

// The opening recruits are at least this many, however many members the support cards bring.
constexpr int kFirstRecruits = 2;
constexpr size_t kSmallestTeam = 6;
constexpr int kRunnersPerDivision = 3;
constexpr int kEagerChance = 45;
constexpr int kFullGauge = 3;
// Also the number of burst lists in facility_view, so raising it needs another key in that reply.
constexpr int kMostBursts = 2;
constexpr int kOpponents = 3;
constexpr int kDivisionsToWin = 3;
constexpr int kPowerPerRank = 100;

// Everything lasting is in the career's team state, and the object only refers to it. Each turn,
// begin_turn places the members, training_bonus says what they add to a facility, and
// after_training charges or bursts them. On a race turn the screen goes from TeamRaceDue to
// TeamRaceRun to TeamRaceResult, and team_race_out then ends the turn.
class UnityCup final : public Scenario {
 public:
  using Scenario::Scenario;

  void begin_career() override {
    for (const Partner& partner : career_.partners) {
      const SupportCard& card = play_.card_of(partner);
      if (card.kind == SupportKind::Training) join(partner.position, card.chara_id);
    }
    // Both conditions must be met before it stops. Three training cards give three members, two
    // recruits make five, and a third brings the team to six; with five cards it ends at seven.
    for (int count = 0; count < kFirstRecruits || team_.members.size() < kSmallestTeam; ++count)
      recruit();
  }

  void begin_turn() override {
    for (Teammate& member : team_.members) {
      // A member from a support card stands where her card's partner stands, so the partners must
      // have been placed before this runs. A recruit's target_id is her character id, which
      // normally matches no partner's position, and she gets a random place, possibly kNowhere.
      const auto partner =
          std::ranges::find(career_.partners, member.target_id, &Partner::position);
      member.facility = partner != career_.partners.end() ? partner->facility
                                                          : career_.dice.between(kNowhere, kWit);
      member.eager = career_.dice.percent(kEagerChance);
      member.power += 5;
    }
  }

  // The facility's number doubles as the index of the stat that gains. A ready member adds 10 at
  // her first burst and 15 at her second, eager or not. One member ready for her first burst and
  // one merely eager give 11 to the stat and 5 skill points.
  Yield training_bonus(int facility, const Yield&) const override {
    Yield bonus;
    for (const Teammate& member : team_.members) {
      if (member.facility != facility) continue;
      if (is_ready(member)) {
        bonus.stats[facility] += 10 + 5 * member.bursts;
        bonus.skill_points += 5;
      } else if (member.eager) {
        bonus.stats[facility] += 1;
      }
    }
    return bonus;
  }

  // Uses the same tests as training_bonus, so that what was offered is what gets spent. The bonus
  // has to be read first: an eager member at gauge 2 goes to 3 here and would otherwise count as
  // bursting a training too early.
  void after_training(int facility) override {
    for (Teammate& member : team_.members) {
      if (member.facility != facility) continue;
      if (is_ready(member)) {
        ++member.bursts;
        // The second burst needs a full gauge again. After it she is never ready, though eager
        // trainings still raise her gauge and power.
        member.gauge = 0;
        member.power += 100;
      } else if (member.eager) {
        ++member.gauge;
        member.power += 25;
      }
    }
  }

  std::optional<Screen> interlude() const override {
    return ends_half_year(career_.turn) ? std::optional(Screen::TeamRaceDue) : std::nullopt;
  }

  bool handle(std::string_view endpoint) override {
    if (endpoint == "team_edit") {
      edit_team();
    } else if (endpoint == "opponent_list") {
      // Only checks the screen, as describe already puts the opponents into the reply while the
      // race is due.
      play_.expect({Screen::TeamRaceDue});
    } else if (endpoint == "team_race_analyze") {
      // The choice is checked and then dropped; team_race_start names the opponent again, under
      // another key.
      chosen_opponent("race_set_id");
    } else if (endpoint == "team_race_start") {
      start_race();
    } else if (endpoint == "team_race_end") {
      end_race();
    } else if (endpoint == "team_race_out") {
      play_.expect({Screen::TeamRaceResult});
      // Opponent ids are built from this count, so it must not rise before the result screen is
      // left. Otherwise end_race would record an id other than the one chosen.
      ++team_.races_run;
      recruit();
      end_turn(play_);
    } else {
      return false;
    }
    return true;
  }

  void describe(DynValue& reply) const override {
    DynArray members;
    for (const Teammate& member : team_.members) {
      members.push_back(DynObject{{"target_id", member.target_id},
                                  {"chara_id", member.chara_id},
                                  {"member_state", 1},
                                  {"soul_threshold_id", member.gauge + 1},
                                  {"soul_event_state", member.bursts}});
    }
    DynArray commands;
    for (int facility = 0; facility < kStatCount; ++facility)
      commands.push_back(facility_view(facility));
    DynObject data{{"team_info", team_view()},
                   {"evaluation_info_array", std::move(members)},
                   {"command_info_array", std::move(commands)},
                   {"opponent_info_array", opponents_view()}};
    // On other screens divisions_won still holds the previous race's count, or none, and says
    // nothing of a result.
    if (is_one_of(career_.screen, Screen::TeamRaceRun, Screen::TeamRaceResult)) {
      data.set("final_win_type", has_won() ? 1 : 3);
    }
    reply.set("team_data_set", std::move(data));
  }

 private:
  static bool is_ready(const Teammate& member) {
    return member.gauge >= kFullGauge && member.bursts < kMostBursts;
  }

  bool has_won() const { return team_.divisions_won >= kDivisionsToWin; }
  int trainee_id() const { return chara_of_card(career_.card_id); }

  // The pointer leads into the members vector, so it must not be kept across join, which may move
  // them.
  const Teammate* find_member(int chara_id) const {
    const auto found = std::ranges::find(team_.members, chara_id, &Teammate::chara_id);
    return found == team_.members.end() ? nullptr : &*found;
  }

  // Later arrivals start stronger: 120 plus 4 a turn makes 264 at turn 36.
  void join(int target_id, int chara_id) {
    team_.members.push_back(
        {.target_id = target_id, .chara_id = chara_id, .power = 120 + 4 * career_.turn});
  }

  void recruit() {
    std::vector<int> free;
    for (const auto& [card_id, card] : world_.trainees) {
      const int chara_id = chara_of_card(card_id);
      // A character is listed once for each of her trainee cards, so one with two cards is twice
      // as likely to be picked. The trainee herself and present members are left out.
      if (chara_id != trainee_id() && !find_member(chara_id)) free.push_back(chara_id);
    }
    // With nobody left to ask, the team simply stays as it is.
    if (free.empty()) return;
    const int chara_id = career_.dice.pick(free);
    join(chara_id, chara_id);
  }

  int team_power() const {
    int sum = 0;
    for (const Teammate& member : team_.members) sum += member.power;
    // A rounded-down average, which needs at least one member; begin_career sees to that.
    return sum / static_cast<int>(team_.members.size());
  }

  int opponent_power(int opponent) const {
    // The three opponents have 60, 75 and 90 percent of the top rival's strength: at 400 that is
    // 240, 300 and 360.
    return top_rival_strength(career_.turn) * (60 + 15 * opponent) / 100;
  }
  int opponent_id(int opponent) const { return 100 * (team_.races_run + 1) + opponent; }
  int rank_after_beating(int opponent) const {
    // Rank 1 is the best. Beating opponents 0, 1 and 2 gains 2, 4 and 6 places, so from rank 5 a
    // win over the last would give -1 and is held at 1.
    return std::max(1, team_.rank - 2 * (opponent + 1));
  }

  int chosen_opponent(std::string_view key) const {
    play_.expect({Screen::TeamRaceDue});
    const int id = play_.call.number(key);
    // The ids on offer are 100 to 102 for the first race and 200 to 202 for the second, so an id
    // kept from an earlier race is refused.
    require(id >= opponent_id(0) && id < opponent_id(kOpponents), "that team is not on offer");
    return id - opponent_id(0);
  }

  void edit_team() {
    play_.expect({Screen::Home, Screen::TeamRaceDue});
    team_.lineup.clear();
    std::array<int, kDivisionCount> runners{};
    for (const DynValue& row : list_argument(play_.call.arguments, "team_data_array")) {
      const int chara_id = int_argument(row, "chara_id");
      const int distance_type = int_argument(row, "distance_type");
      require(chara_id == trainee_id() || find_member(chara_id),
              "that character is not on the team");
      // The request counts divisions from 1, while the line-up and the runner counts use 0.
      require(distance_type >= 1 && distance_type <= kDivisionCount, "there is no such division");
      require(++runners[distance_type - 1] <= kRunnersPerDivision, "a division has three runners");
      // emplace does not overwrite, so a second row for the same character fails here instead of
      // moving her.
      require(team_.lineup.emplace(chara_id, distance_type - 1).second, "a member runs twice");
    }
    require(!contains(runners, 0), "every division needs a runner");
  }

  // That of its best runner. A member whom the line-up leaves out runs where she likes best.
  int division_strength(int division) const {
    const auto runs_here = [&](int chara_id) {
      return value_or(team_.lineup, chara_id, world_.characters.at(chara_id).division) == division;
    };
    int best = runs_here(trainee_id()) ? race_strength(play_, division) : 0;
    for (const Teammate& member : team_.members) {
      if (!runs_here(member.chara_id)) continue;
      const Aptitudes& grades = world_.characters.at(member.chara_id).aptitudes;
      // The worse of her two aptitudes decides. At power 300 and grade 5 she is worth 300 * 92 /
      // 100 = 276, and grade 7 gives her full power.
      const int grade =
          std::min(grades[ground_aptitude(division)], grades[distance_aptitude(division)]);
      best = std::max(best, member.power * (72 + 4 * grade) / 100);
    }
    return best;
  }

  void start_race() {
    // Comes first because it throws on a wrong screen or id, before the last race's figures are
    // touched.
    team_.opponent = chosen_opponent("team_race_set_id");
    team_.divisions_won = 0;
    for (int division = 0; division < kDivisionCount; ++division) {
      // The opponent's form is rolled anew for each division: power 300 and a roll of 90 make 270.
      // A tie goes to the trainee's team.
      const int rival = opponent_power(team_.opponent) * career_.dice.between(80, 115) / 100;
      if (division_strength(division) >= rival) ++team_.divisions_won;
    }
    career_.screen = Screen::TeamRaceRun;
  }

  void end_race() {
    play_.expect({Screen::TeamRaceRun});
    // A loss costs one place. The win is judged from divisions_won, which stays put until the next
    // race starts.
    team_.rank = has_won() ? rank_after_beating(team_.opponent) : team_.rank + 1;
    // A win gives 3, 4 or 5 to the stats depending on the opponent, and a loss gives 1.
    change_all_stats(career_, has_won() ? 3 + team_.opponent : 1);
    career_.skill_points += has_won() ? 25 : 10;
    play_.call.record(Deed::TeamRaceRun, opponent_id(team_.opponent), team_.divisions_won);
    career_.screen = Screen::TeamRaceResult;
  }

  DynValue facility_view(int facility) const {
    DynArray eager;
    std::array<DynArray, kMostBursts> bursting;
    for (const Teammate& member : team_.members) {
      if (member.facility != facility) continue;
      if (is_ready(member)) {
        // is_ready keeps bursts below kMostBursts, so the index stays within the array: 0 is a
        // first burst, 1 a second.
        bursting[member.bursts].push_back(member.target_id);
      } else if (member.eager) {
        eager.push_back(member.target_id);
      }
    }
    DynObject view = bonus_view(play_, facility);
    view.update({{"guide_event_partner_array", eager},
                 {"soul_event_partner_array", bursting[0]},
                 {"sp_soul_event_partner_array", bursting[1]}});
    return view;
  }

  DynValue team_view() const {
    DynObject view{{"team_power", team_power()}, {"team_rank", team_.rank}};
    for (const std::string_view key : kStatKeys) {
      // Every stat shows the same rank, taken from the team's average power: 250 gives 1 + 2 = 3.
      view.set(std::string(key) + "_rank", 1 + team_power() / kPowerPerRank);
    }
    return view;
  }

  DynValue opponents_view() const {
    DynArray teams;
    // The screen is part of the loop's condition, so the list is empty whenever no race is due.
    for (int opponent = 0; career_.screen == Screen::TeamRaceDue && opponent < kOpponents;
         ++opponent) {
      teams.push_back(
          DynObject{{"team_race_set_id", opponent_id(opponent)},
                    {"team_power", opponent_power(opponent)},
                    {"win_up_rank", rank_after_beating(opponent)},
                    {"favorability", team_power() >= opponent_power(opponent) ? 1 : 0}});
    }
    return teams;
  }

  TeamState& team_ = career_.team;
};

}  // namespace

std::unique_ptr<Scenario> make_unity_cup(Play& play) { return std::make_unique<UnityCup>(play); }

}  // namespace velmor::practice
