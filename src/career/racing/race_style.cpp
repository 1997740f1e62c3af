/*
 * Settles which running style a race is run in, asks the game for it when the game holds another,
 * and logs the entered race with the outcome. style_request_for works out the wanted style, and
 * running_style_set compares it with the one in the entry reply and sends at most one request for
 * a change. What earlier requests came to is kept in runner.career.racing.style: the last accepted
 * change, a count of failures and a refused flag that stops further requests. A refusal doesn't
 * end the race, which goes on in the style the game holds, while a user stop passes through as an
 * exception.
 */
#include "career/racing/race_style.h"

#include "career/events/pending_events.h"
#include "career/races/race_lookups.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/derived/career_programs.h"
#include "data/routes/route_tables.h"
#include "game/api/career_api.h"
#include "roster/presets/running_style.h"

namespace velmor::career {
namespace {

using result_code::kStyleIsFixed;

// The key of the preset's style by distance; null for a race of unknown length.
DynValue distance_key_of(const data::RaceMap& race_map, i64 program_id) {
  const i64 metres = quiet_int(data::program_row_get(race_map, program_id)["distance"]);
  // Zero and negative lengths count as unknown, so no distance class is looked up for them.
  if (metres < 1) return {};
  return ascii_lower(data::race_distance_class(metres));
}

// The style that tactic_actions sets for exactly this turn, or nullopt without one. The loop
// doesn't stop at the first match, so the last entry for a turn wins: tactic 2 and then tactic 4
// on turn 30 give 4. An entry without a tactic member is passed over and doesn't undo an earlier
// one.
std::optional<i64> scheduled_style(const DynValue& settings, i64 turn) {
  std::optional<i64> style;
  for (const DynValue& action : settings["tactic_actions"].items()) {
    if (action["turn"] == DynValue(turn) && action.contains("tactic")) {
      style = py_int(action["tactic"]);
    }
  }
  return style;
}

// A style without an item in the roster still gets a readable name made from its number, in the
// form "style 9".
std::string running_style_label(i64 style) {
  const roster::AptitudeItem* item = roster::running_style_item(style);
  return item ? std::string(item->label) : fmt::format("style {}", style);
}

// The grade is an index into kLetters: 1 gives G, 7 gives A and 8 gives S. Grade 0, a negative one
// or one past the end, such as 9, gives '?'.
char grade_letter(const roster::StyleAptitudes& grades, i64 style) {
  constexpr std::string_view kLetters = "?GFEDCBAS";
  // Styles count from 1 and the grades from 0, hence the minus one. The item is looked up first so
  // that an unknown style takes grade 0 instead of indexing the grades.
  const i64 grade = roster::running_style_item(style) ? grades[style - 1] : 0;
  return grade > 0 && grade < std::ssize(kLetters) ? kLetters[grade] : '?';
}

// The choice itself is made by adapt_running_style_get. A note is attached just when the style
// moved, and style_accepted logs it once the game has taken the change.
StyleRequest running_style_adapt(const DynValue& settings, const DynValue& state, i64 wanted) {
  const roster::StyleAptitudes grades = roster::running_style_aptitudes(reply_chara_info(state));
  const i64 style = roster::adapt_running_style_get(settings, wanted, grades);
  if (style == wanted) return {.style = wanted};
  return {.style = style,
          .note = fmt::format(
              "Running style: this trainee is {} at {} - racing {} ({}) instead. (Adapt the "
              "running style to the trainee is on; Race tactics turns it off.)",
              grade_letter(grades, wanted), running_style_label(wanted), running_style_label(style),
              grade_letter(grades, style))};
}

// The style that the game has for the trainee, beside the wanted one.
struct StyleGap {
  i64 held = 0;  // 0 when the game doesn't say
  i64 wanted = 0;
  bool fixed = false;  // the scenario settles the style when the career starts

  // An unknown held style counts as no difference, so it leads to no request: held 0 and wanted 3
  // give false, held 2 and wanted 3 give true.
  bool differs() const { return held != 0 && held != wanted; }
};

void style_warning(CareerRunner& runner, i64 turn, std::string_view text) {
  kRunnerLog.warn("{}", text);
  turn_detail_log(runner, "race_style", turn, text);
}

// Picks the reason by what is known, the most specific first. A fixed scenario comes before an
// earlier change, because both can be true at once, and the change is then mentioned in brackets.
std::string permanent_refusal_text(const StyleGap& gap, const std::optional<StyleChange>& last) {
  if (gap.fixed) {
    const std::string earlier = last ? fmt::format(" (it already took a change to {} on turn {})",
                                                   running_style_label(last->style), last->turn)
                                     : "";
    return fmt::format(
        "Running style: the game refused to change it to {}{}, so this career races {}. Velmor "
        "will not ask again this career.",
        running_style_label(gap.wanted), earlier, running_style_label(gap.held));
  }
  if (last) {
    return fmt::format(
        "The running style was already changed this career (turn {}, to style {}) and the game "
        "will not change it again — every remaining race runs as style {}. A scheduled tactic "
        "change is permanent; to race as {} for the whole career, remove that entry from the "
        "preset's tactic schedule and start a NEW career.",
        last->turn, last->style, gap.held, gap.wanted);
  }
  return fmt::format(
      "This scenario fixes the running style when the career starts, so it cannot be changed per "
      "race — every race runs as style {}. To race as {}, set the Year-1 tactic on the preset and "
      "start a NEW career.",
      gap.held, gap.wanted);
}

// The next three answer the tactic text of the line that announces the race.

std::string style_kept(const StyleGap& gap) {
  // No request was sent on this path: the styles agree, the held one is unknown, the race is under
  // way, an event is still pending or a refusal was final. Outside a fixed scenario with a real
  // difference, both numbers are put side by side, as in "sent 3 / server 3".
  if (gap.fixed && gap.differs()) {
    return fmt::format("racing {} - the game keeps it (wanted {})", running_style_label(gap.held),
                       running_style_label(gap.wanted));
  }
  return fmt::format("sent {} / server {}", gap.wanted, py_str_or(gap.held, "?"));
}

std::string style_accepted(CareerRunner& runner, i64 turn, const StyleGap& gap,
                           const StyleRequest& request) {
  StyleMemory& memory = runner.career.racing.style;
  // Clearing the count makes the next refusal a first one again. The change is remembered because
  // permanent_refusal_text names it if a later request is turned down.
  memory.failures = 0;
  memory.last_change = StyleChange{.style = gap.wanted, .turn = turn};
  turn_detail_log(runner, "race_style", turn, fmt::format("style {} -> {}", gap.held, gap.wanted));
  // The gap isn't updated by the change, so held still names the style from before it.
  if (request.scheduled) {
    style_warning(
        runner, turn,
        fmt::format("Turn {0}: your scheduled tactic change set the running style to {1}. This is "
                    "PERMANENT for this career - the game does not allow changing it back, so "
                    "every remaining race runs as style {1}, not your usual {2}.",
                    turn, gap.wanted, gap.held));
  }
  if (!request.note.empty()) {
    kRunnerLog.info("{}", request.note);
    turn_detail_log(runner, "race_style", turn, request.note);
  }
  return fmt::format("changed {} -> {}", gap.held, gap.wanted);
}

std::string style_refused(CareerRunner& runner, i64 turn, const StyleGap& gap, const Error& error) {
  StyleMemory& memory = runner.career.racing.style;
  // The count covers failures of every kind since the last accepted change. Outside a fixed
  // scenario, an unrelated error that takes it from 0 to 1 is enough for a following
  // kStyleIsFixed, which makes it 2, to be final. In a fixed scenario the first kStyleIsFixed is
  // final.
  const bool repeated = ++memory.failures > 1;
  if (career_error_has_code(error, {kStyleIsFixed}) && (repeated || gap.fixed)) {
    // While this is set, running_style_set sends no more requests. Other errors leave it alone, so
    // the next race may try again.
    memory.refused = true;
    style_warning(runner, turn, permanent_refusal_text(gap, memory.last_change));
  } else {
    kRunnerLog.warn("{} failed at turn {}: {} - racing with style {}",
                    game::endpoint::kRunningStyle.key, turn, error.what(), gap.held);
  }
  if (!gap.fixed) {
    return fmt::format("WANTED {}, server kept {} ({})", gap.wanted, gap.held, error.what());
  }
  return fmt::format("racing {} - the game refused the change (wanted {}; {})",
                     running_style_label(gap.held), running_style_label(gap.wanted), error.what());
}

std::string change_style(CareerRunner& runner, const RaceTarget& race, const StyleGap& gap,
                         const StyleRequest& request) {
  try {
    runner.api.running_style(race.program_id, gap.wanted, race.turn);
  } catch (const Error& error) {
    // A stop has to unwind the whole race, so it must not be taken for a refusal and answered with
    // text.
    if (is_user_stop(error)) throw;
    return style_refused(runner, race.turn, gap, error);
  }
  return style_accepted(runner, race.turn, gap, request);
}

void announce_race(CareerRunner& runner, const RaceTarget& race, std::string_view tactic) {
  // Program id 0 names no race, so the lookup is skipped.
  const std::string name =
      race.program_id != 0 ? race_label(race_map_of(runner), race.program_id) : "ID:0";
  kRunnerLog.info("--> BOT DECISION: Entered Race [{}] (Tactic: {})", name, tactic);
  // The lock is taken after the log line and held to the end, as it guards the status that the
  // list belongs to.
  auto shared = runner.run_state.lock();
  detail_list_slot(turn_detail_slot(shared->status, race.turn), "races").emplace_back(name);
}

}  // namespace

// A scheduled style wins outright and isn't adapted to the trainee's aptitudes; the preset's style
// for the distance is. The started flag stays false here, so a caller that resumes a race has to
// set it.
StyleRequest style_request_for(const CareerRunner& runner, const RaceTarget& race,
                               const DynValue& state) {
  const DynValue& settings = runner.career.settings;
  if (const auto style = scheduled_style(settings, race.turn)) {
    return {.style = *style, .scheduled = true};
  }
  const DynValue distance = distance_key_of(race_map_of(runner), race.program_id);
  const i64 style = roster::race_strategy_for_distance(settings, distance, race.turn, true);
  return running_style_adapt(settings, state, style);
}

DynValue running_style_set(CareerRunner& runner, const RaceTarget& race, DynValue entry_reply,
                           const StyleRequest& request) {
  // A function and not a value, because entry_reply may be replaced below and the style must then
  // be read from the new reply.
  const auto style_shown = [&] { return reply_chara_info(entry_reply)["race_running_style"]; };
  StyleGap gap{.held = py_int_or_zero(style_shown()),
               .wanted = request.style,
               .fixed = scenario_kind_of(runner.api.scenario_id()) == ScenarioKind::GrandMasters};

  bool may_change = !request.started && !runner.career.racing.style.refused;
  // Grand Masters takes no change while an event is pending.
  if (gap.fixed && !request.started) {
    entry_reply = settle_race_events(runner, race, std::move(entry_reply));
    // The settled reply may show another style than the entry did. When it shows none, the earlier
    // value stands.
    gap.held = py_int_or(style_shown(), gap.held);
    // Events can still be there, since settle_race_events hands the reply back untouched under
    // PendingEvents::Leave.
    may_change = may_change && !unchecked_events_get(entry_reply);
  }
  // The argument is evaluated before the call, so a change is asked for and logged ahead of the
  // line that announces the race.
  announce_race(
      runner, race,
      may_change && gap.differs() ? change_style(runner, race, gap, request) : style_kept(gap));
  return entry_reply;
}

}  // namespace velmor::career
