// A running career while one request works on it, and the scenario whose rules it follows.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>

#include "practice/game/call.h"

namespace velmor::practice {

class Scenario;

struct Play {
  // Refuses the request when no career of its scenario is running.
  explicit Play(Call& request);
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;
  ~Play();

  // Refuses the request unless it names this turn, comes on one of these screens and finds no event
  // waiting.
  void expect(std::initializer_list<Screen> screens) const;

  const SupportCard& card_of(const Partner& partner) const {
    return world.supports.at(partner.card_id);
  }
  int effect_of(const Partner& partner, SupportEffect effect) const;
  // The sum over the whole deck.
  int deck_effect(SupportEffect effect) const;
  int division() const { return world.character_of(career.card_id).division; }
  // This turn's goal race, if it has one.
  std::optional<Goal> race_goal() const;

  Call& call;
  const World& world;
  Career& career;
  const std::vector<Goal> goals;
  const std::unique_ptr<Scenario> scenario;
};

// What a training gives.
struct Yield {
  Stats stats{};
  int skill_points = 0;
  int energy = 0;

  // That share of the stats alone.
  Yield percent(int share) const;
};

// What a scenario adds to the common rules. It keeps its state in the career.
class Scenario {
 public:
  explicit Scenario(Play& play) : play_(play), world_(play.world), career_(play.career) {}
  virtual ~Scenario() = default;

  virtual void begin_career() {}
  // After the partners have taken their places.
  virtual void begin_turn() {}

  // On top of the common yield of a facility, as the trainee takes it once the common yield is
  // paid: the scenario's own limits are already in it.
  virtual Yield training_bonus(int /*facility*/, const Yield& /*common*/) const { return {}; }
  virtual bool prevents_failure() const { return false; }
  // The story that follows a failed training, after its common losses; `rate` in percent.
  virtual int failure_story(int /*facility*/, int /*rate*/) { return kFailedTrainingStory; }
  // Only after a training that succeeded.
  virtual void after_training(int /*facility*/) {}
  // After any command that uses up the turn, a race included.
  virtual void after_command(int /*command_id*/) {}

  // In percent, on top of the deck's.
  virtual int race_bonus() const { return 0; }
  virtual int fan_bonus() const { return 0; }
  // The fans of the race just run: by default the race's fans for the place, raised by the deck's
  // fan bonus and the scenario's.
  virtual int race_fans() const;
  // Pays the stats and skill points of the race just run; `goal` when it was the turn's goal.
  virtual void pay_race(bool goal);
  // What running a race that is no goal costs her beside its energy, once it is recorded.
  virtual void race_streak_cost();
  virtual void after_race(int /*place*/) {}
  // Whether the race just lost may be run again.
  virtual bool allows_continue() const { return true; }
  virtual bool allows_style_change() const { return true; }

  // The number by which a story's option is shown and chosen.
  virtual int option_number(const Story& story, size_t index) const {
    return story.first_option + static_cast<int>(index);
  }
  // After the gains of the option chosen, 0 for an event without options.
  virtual void after_event(int /*story_id*/, int /*choice*/) {}

  // The screen on which this turn's command is followed by something of the scenario's own.
  virtual std::optional<Screen> interlude() const { return std::nullopt; }
  // Answers false for an endpoint that is not the scenario's.
  virtual bool handle(std::string_view /*endpoint*/) { return false; }
  // Adds the scenario's data set to a reply.
  virtual void describe(DynValue& /*reply*/) const {}

 protected:
  Play& play_;
  const World& world_;
  Career& career_;
};

}  // namespace velmor::practice
