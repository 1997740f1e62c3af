/*
 * Answers the career's three questions, the turn's move, the lesson purchase and the event option,
 * by asking the GlBrain and wording its reply. For a turn, the excluded command ids become action
 * numbers on the way in, and the picked kind becomes a command id on the way out. When the
 * evaluation fails or picks something that does not fit the question, the player logs or stays
 * silent and returns an empty or default answer, leaving the decision to others.
 */
#include "engines/grand_live/gl_player.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <cmath>
#include <limits>

#include "core/log/log.h"
#include "engines/common/id_list.h"

namespace velmor::engines {
namespace {

constexpr Logger kPlayLog("play");

// Races are the race planner's, never the player's.
constexpr std::array<u64, 2> kRaceActions = {8, 9};
constexpr i64 kInfirmaryCommand = 801;
constexpr i64 kPalOutingCommand = 390;

// The names are string literals, so a view of one stays valid after the struct is gone; name_of
// relies on that.
struct ActionName {
  u64 action;
  std::string_view name;
};

// The action and name of a game command id, as the evaluation numbers them.
std::optional<ActionName> action_of(i64 command_id) {
  // Trainings and rest each have two command ids, and both lead to one action: 101 and 601 are
  // action 0. The ids do not follow the action order, as 105 is action 1 and 102 is action 2.
  switch (command_id) {
    case 101:
    case 601: return ActionName{0, "Speed"};
    case 105:
    case 602: return ActionName{1, "Stamina"};
    case 102:
    case 603: return ActionName{2, "Power"};
    case 103:
    case 604: return ActionName{3, "Guts"};
    case 106:
    case 605: return ActionName{4, "Wit"};
    case 304:
    case 701: return ActionName{5, "Rest"};
    case 301: return ActionName{6, "Outing"};
    case 801: return ActionName{7, "Infirmary"};
    case 390: return ActionName{15, "Pal outing"};
    default: return std::nullopt;
  }
}

std::string_view name_of(i64 command_id) {
  const auto action = action_of(command_id);
  return action ? action->name : "this move";
}

std::string sure_and_forecast(const BrainChoice& choice) {
  return fmt::format("{}% sure, forecast {}", probability_percent(choice.probability),
                     forecast_text(choice.forecast));
}

}  // namespace

std::string forecast_text(double value) {
  const double scaled = std::round(value * 10000.0);
  i64 whole = 0;
  // Converting NaN or a double outside the i64 range is undefined, so NaN stays 0 and large values
  // stop at the limits. 2^63 is itself one too large, hence >=, while -2^63 still fits and goes
  // through the cast.
  if (!std::isnan(scaled)) {
    if (scaled >= 0x1p63) {
      whole = std::numeric_limits<i64>::max();
    } else if (scaled < -0x1p63) {
      whole = std::numeric_limits<i64>::min();
    } else {
      whole = static_cast<i64>(scaled);
    }
  }
  // Negating in unsigned arithmetic also works for the smallest i64, whose positive counterpart
  // does not fit in i64.
  const u64 magnitude = whole < 0 ? 0 - static_cast<u64>(whole) : static_cast<u64>(whole);
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: in 1235, at i = 1 three
    // remain, giving 1,235. The test i > 0 prevents a leading comma in numbers such as 123.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return whole < 0 ? "-" + grouped : grouped;
}

std::string join_texts(const std::vector<std::string>& texts) {
  return fmt::format("{}", fmt::join(texts, ", "));
}

i64 probability_percent(float probability) {
  // std::clamp would let NaN through to the integer cast, so it is caught first.
  if (std::isnan(probability)) return 0;
  const float clamped = std::clamp(probability, 0.0F, 1.0F);
  return static_cast<i64>(std::round(clamped * 100.0F));
}

GrandLivePlayer::GrandLivePlayer(std::string name, std::unique_ptr<GlBrain> brain)
    : label_(name.empty() ? "Learned engine" : fmt::format("Learned engine [{}]", name)),
      brain_(std::move(brain)) {}

std::optional<career::EnginePick> GrandLivePlayer::decide_turn(const DynValue& state,
                                                               std::span<const i64> excluded_ids) {
  // lesson_mode stays false, so the squares remain closed and the choice is among the turn's
  // commands.
  BrainRequest request{.excluded_actions = {kRaceActions.begin(), kRaceActions.end()},
                       .training_masking = true};
  for (const i64 id : excluded_ids) {
    // Excluding either id of an action bars the whole action: 601 bars Speed under 101 too. Ids
    // that action_of does not know are ignored.
    if (const auto action = action_of(id)) request.excluded_actions.push_back(action->action);
  }
  const auto choice = brain_->evaluate(state, request);
  if (!choice) {
    kPlayLog.warn("{}: {} (the rule engine decides this turn)", label_, choice.error());
    return std::nullopt;
  }
  i64 command = choice->command_id;
  // For training, rest and outing the command the state offers is used as it is, which keeps the
  // right one of the two possible ids. Infirmary and pal outing are given their fixed ids instead.
  switch (choice->kind) {
    case BrainKind::Training:
    case BrainKind::Rest:
    case BrainKind::Outing: break;
    case BrainKind::Infirmary: command = kInfirmaryCommand; break;
    case BrainKind::PalOuting: command = kPalOutingCommand; break;
    // Races can still arrive here, because exclusions give way when no other action is legal. They
    // are turned down along with lessons, declines and other kinds, and no pick is returned.
    default: return std::nullopt;
  }
  return career::EnginePick{
      command, fmt::format("{}: {} ({})", label_, name_of(command), sure_and_forecast(*choice))};
}

void GrandLivePlayer::reset_caches() { brain_->reset_caches(); }

career::PurchasePick GrandLivePlayer::pick_purchase(const DynValue& state) {
  using Verdict = career::PurchasePick::Verdict;
  // No actions are excluded here; lesson mode opens the squares and leaves the command list
  // unread.
  const auto choice = brain_->evaluate(state, {.lesson_mode = true});
  if (!choice) {
    kPlayLog.warn("{} (lessons): {}", label_, choice.error());
    return {};
  }
  if (choice->kind == BrainKind::Lesson) {
    // In lesson mode the command id names what to buy, and the pick carries it as text.
    return {Verdict::Buy, std::to_string(choice->command_id),
            fmt::format("{}: buy ({})", label_, sure_and_forecast(*choice))};
  }
  if (choice->kind == BrainKind::Decline) return {Verdict::Decline};
  // A kind that is neither a lesson nor a decline gives the same default pick as a failed
  // evaluation.
  return {};
}

std::optional<career::EnginePick> GrandLivePlayer::choose_event_option(
    const DynValue& state, const DynValue& event, std::optional<i64> trained_command) {
  const auto choice = brain_->event_choice(state, event, trained_command);
  if (!choice) {
    kPlayLog.warn("{} (event): {}", label_, choice.error());
    return std::nullopt;
  }
  // The forecasts are worded before the preview check because both the log line and the pick quote
  // them.
  std::vector<std::string> forecasts;
  for (const OptionForecast& option : choice->forecasts) {
    forecasts.push_back(fmt::format("{}: {}", option.option, forecast_text(option.value)));
  }
  const std::string forecasts_text = join_texts(forecasts);
  // One unread preview line is enough to drop the pick, even though the brain has chosen an
  // option: its forecasts may not cover what that line does.
  if (!choice->unread_preview_lines.empty()) {
    kPlayLog.info("{}: event left to Velmor (unread preview lines {}; forecasts {})", label_,
                  id_list_text(choice->unread_preview_lines), forecasts_text);
    return std::nullopt;
  }
  return career::EnginePick{choice->chosen, fmt::format("{}: option {} (forecasts {})", label_,
                                                        choice->chosen, forecasts_text)};
}

}  // namespace velmor::engines
