// How Looping reads and stores its settings between careers. Each step reads them afresh, and a
// save writes the whole record that the step read: of two writers the later wins.
#pragma once

#include <optional>
#include <utility>

#include "roster/looping/loop_cast.h"
#include "roster/looping/succession_settings.h"

namespace velmor::career {

struct StartContext;

// A trainee's character is her card id without its last two digits.
constexpr i64 chara_of_card(i64 card_id) { return card_id / 100; }

roster::SuccessionSettings looping_settings_get(const StartContext& context);
// The name under which Looping's lines show a trainee card.
std::string loop_trainee_name(const StartContext& context, i64 card_id);

// The settings when they are stored and in that mode.
std::optional<roster::SuccessionSettings> looping_every_settings(const StartContext& context);
std::optional<std::pair<roster::SuccessionSettings, roster::LoopCast>> looping_cast_settings(
    const StartContext& context);
// In cast mode, with as many members as the cast has places.
bool looping_cast_ready(const StartContext& context);
// Nothing when the cast has all its members, else what the user should do.
std::optional<std::string> loop_members_check(const roster::LoopCast& cast);

// Writes "account_looping" from `settings` with `state` in place of its own. A failure to save is
// logged and goes no further.
void loop_record_save(StartContext& context, const roster::SuccessionSettings& settings,
                      const roster::LoopingState& state);
// Likewise, with the cast's definition and state in place of the stored cast.
void loop_record_save(StartContext& context, const roster::SuccessionSettings& settings,
                      const roster::LoopingState& state, const roster::LoopCast& cast);

// While it is up, the picks leave out the lines that announce a trainee. It belongs to the thread.
class PickLogQuiet {
 public:
  explicit PickLogQuiet(bool quiet);
  ~PickLogQuiet();
  PickLogQuiet(const PickLogQuiet&) = delete;
  PickLogQuiet& operator=(const PickLogQuiet&) = delete;

  static bool raised();

 private:
  bool before_;
};

}  // namespace velmor::career
