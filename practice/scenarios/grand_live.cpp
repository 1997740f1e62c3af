// Grand Live: trainings pay tokens, tokens buy lessons and songs, and the songs learned since the
// last live decide how well the next one goes.
#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_view.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"
#include "practice/career/turn.h"
#include "practice/scenarios/scenarios.h"

namespace velmor::practice {
namespace {

constexpr size_t kSquaresOffered = 3;
constexpr size_t kSongsOffered = 2;
constexpr int kLessonsBetweenSongs = 2;
constexpr int kOwnTokenChance = 40;
constexpr int kPlainLive = 1;
constexpr int kGreatLive = 2;
// The half-year lives have the types 1 to 4 in turn; every later one is a final live.
constexpr int kFinalLiveType = 10;

int live_type(size_t index) { return index < 4 ? static_cast<int>(index) + 1 : kFinalLiveType; }

// All progress sits in live_, which is part of the career. There, songs holds each song learned
// and queued_songs those that no live has performed yet. take_lesson adds to both and perform
// empties only the queue, so the queue is always a subset of the songs and the difference of their
// sizes counts the performed ones.
class GrandLive final : public Scenario {
 public:
  using Scenario::Scenario;

  void begin_career() override {
    live_.tokens.fill(10);
    // Squares are dealt here, after a lesson and after a live, but not in begin_turn, so an offer
    // outlasts the turn until one of these replaces it.
    deal_squares();
  }

  void begin_turn() override {
    for (int facility = 0; facility < kStatCount; ++facility) {
      // The draw is stored, so describe shows the same token that after_training pays. When the
      // first roll misses, the second draws among all the tokens.
      live_.facility_tokens[facility] =
          career_.dice.percent(kOwnTokenChance) ? facility : career_.dice.below(kTokenCount);
    }
  }

  // Every song that has been performed adds a percent.
  Yield training_bonus(int, const Yield& common) const override {
    // With five songs learned and two still queued this is 3 percent. The unsigned subtraction
    // cannot wrap, because a queued song is also in songs.
    return common.percent(static_cast<int>(live_.songs.size() - live_.queued_songs.size()));
  }

  void after_training(int facility) override {
    int& held = live_.tokens[live_.facility_tokens[facility]];
    // What goes over the cap is lost: with 190 held, a cap of 200 and 20 paid, 200 are held.
    held = std::min(token_cap(), held + tokens_paid(facility));
  }

  bool allows_continue() const override { return play_.race_goal().has_value(); }

  std::optional<Screen> interlude() const override {
    return ends_half_year(career_.turn) ? std::optional(Screen::LiveDue) : std::nullopt;
  }

  bool handle(std::string_view endpoint) override {
    if (endpoint == "reserve_square") {
      // Reserving only marks the square and takes no tokens; the next deal clears the mark.
      live_.reserved = offered_lesson().id;
    } else if (endpoint == "master_square") {
      take_lesson(offered_lesson());
    } else if (endpoint == "live_start") {
      perform();
    } else {
      return false;
    }
    return true;
  }

  void describe(DynValue& reply) const override {
    DynObject tokens;
    for (int token = 0; token < kTokenCount; ++token) {
      tokens.set(kTokenKeys[token], live_.tokens[token]);
      tokens.set("max_" + std::string(kTokenKeys[token]), token_cap());
    }
    DynArray squares;
    for (const int id : live_.offered) {
      squares.push_back(DynObject{{"square_id", id}, {"square_num", squares.size() + 1}});
    }
    DynArray partners;
    for (const Partner& partner : career_.partners) {
      partners.push_back(DynObject{{"target_id", partner.position},
                                   {"chara_id", play_.card_of(partner).chara_id}});
    }
    DynArray commands;
    for (int facility = 0; facility < kStatCount; ++facility)
      commands.push_back(facility_view(facility));
    DynArray performed;
    for (const int song : live_.songs) {
      if (!contains(live_.queued_songs, song)) performed.push_back(song);
    }
    DynArray bonuses;
    // The size of performed is read here, before the list is moved into the reply below. It equals
    // the percent that training_bonus applies.
    for (int stat = 0; stat < kStatCount; ++stat) {
      bonuses.push_back(DynObject{{"target_type", stat + 1}, {"effect_value", performed.size()}});
    }
    DynArray results;
    for (size_t live = 0; live < live_.lives.size(); ++live) {
      // lives keeps the number of new songs at each live, so the result is worked out again here,
      // by the same threshold as in perform.
      results.push_back(DynObject{
          {"live_type", live_type(live)},
          {"result_state", live_.lives[live] >= kSongsForGreatLive ? kGreatLive : kPlainLive}});
    }
    reply.set("live_data_set", DynObject{{"live_performance_info", std::move(tokens)},
                                         {"next_square_info_array", std::move(squares)},
                                         {"reserve_square_id", live_.reserved},
                                         {"master_live_id_array", live_.songs},
                                         {"next_live_id_array", live_.queued_songs},
                                         {"effected_live_id_array", std::move(performed)},
                                         {"live_result_array", std::move(results)},
                                         {"training_bonus_array", std::move(bonuses)},
                                         {"evaluation_info_array", std::move(partners)},
                                         {"command_info_array", std::move(commands)}});
  }

 private:
  // The cap is 200 before the first live and 300 after two.
  int token_cap() const { return 200 + 50 * static_cast<int>(live_.lives.size()); }

  int tokens_paid(int facility) const {
    // At facility level 1, one friendship partner and one other give 15 + 10 + 3 = 28. The cap is
    // not applied here, so facility_view can show more than after_training adds.
    int tokens = 14 + facility_level(career_, facility);
    for (const Partner& partner : career_.partners) {
      if (partner.facility == facility) tokens += is_friendship(play_, partner) ? 10 : 3;
    }
    return tokens;
  }

  // Songs come up only after a few lessons, and only from their turn on.
  void deal_squares() {
    std::vector<int> songs;
    std::vector<int> lessons;
    for (const auto& [id, lesson] : world_.lessons) {
      // A lesson without a song is a candidate at every deal, even if it was taken before.
      if (lesson.song_id == 0) {
        lessons.push_back(id);
      } else if (live_.lessons_since_song >= kLessonsBetweenSongs &&
                 lesson.from_turn <= career_.turn && !contains(live_.songs, lesson.song_id)) {
        songs.push_back(id);
      }
    }
    // Both lists are shuffled before they are cut, so the cut picks at random.
    career_.dice.shuffle(songs);
    career_.dice.shuffle(lessons);
    songs.resize(std::min(songs.size(), kSongsOffered));
    live_.offered = songs;
    live_.offered.insert(live_.offered.end(), lessons.begin(), lessons.end());
    // Songs stand first, so two of them leave room for one lesson, and none leaves all three
    // squares to lessons.
    live_.offered.resize(kSquaresOffered);
    live_.reserved = 0;
  }

  const Lesson& offered_lesson() const {
    play_.expect({Screen::Home, Screen::LiveDue});
    const int id = play_.call.number("square_id");
    require(contains(live_.offered, id), "that square is not on offer");
    // The reference points into the world's lessons, not into the offer, so it stays valid when
    // take_lesson deals new squares.
    return world_.lessons.at(id);
  }

  void take_lesson(const Lesson& lesson) {
    for (int token = 0; token < kTokenCount; ++token) {
      live_.tokens[token] -= lesson.cost[token];
      require(live_.tokens[token] >= 0, "not enough tokens");
    }
    apply_gain(play_, lesson.gain);
    play_.call.record(Deed::LessonTaken, lesson.id);
    ++live_.lessons_since_song;
    if (lesson.song_id != 0) {
      live_.songs.push_back(lesson.song_id);
      live_.queued_songs.push_back(lesson.song_id);
      live_.lessons_since_song = 0;
      play_.call.record(Deed::SongLearned, lesson.song_id);
    }
    // This comes last because the deal reads the counter and the songs changed above: after a
    // song, no other is offered until two more lessons are taken.
    deal_squares();
  }

  void perform() {
    play_.expect({Screen::LiveDue});
    // The count is taken before the queue is emptied below; three new songs, for example, pay 10 +
    // 30 = 40 skill points.
    const int new_songs = static_cast<int>(live_.queued_songs.size());
    const bool great = new_songs >= kSongsForGreatLive;
    change_all_stats(career_, great ? 6 : 2);
    career_.skill_points += 10 + 10 * new_songs;
    career_.fans += great ? 2000 : 500;
    // This entry also raises the token cap by 50, and emptying the queue turns its songs into
    // training bonus.
    live_.lives.push_back(new_songs);
    live_.queued_songs.clear();
    play_.call.record(Deed::LivePerformed, 0, new_songs);
    // The deal comes before the turn ends, so songs are still judged by the turn of the live.
    deal_squares();
    end_turn(play_);
  }

  DynValue facility_view(int facility) const {
    // Tokens are counted from 0 in the state and from 1 in the reply.
    const DynObject paid{{"performance_type", live_.facility_tokens[facility] + 1},
                         {"value", tokens_paid(facility)}};
    DynObject view = bonus_view(play_, facility);
    view.set("performance_inc_dec_info_array", DynArray{paid});
    return view;
  }

  LiveState& live_ = career_.live;
};

}  // namespace

std::unique_ptr<Scenario> make_grand_live(Play& play) { return std::make_unique<GrandLive>(play); }

}  // namespace velmor::practice
