/*
 * Reads and changes the dashboard's preferences and dailies choices in the settings store. Reading
 * lays the stored values over built-in defaults, so the page gets a full set of keys even before
 * anything is saved. Writing starts from that same view, replaces the known keys that the body
 * names, and stores the result as one object; a bad value is refused by an exception inside the
 * edit. The reply to a write is read back from the store.
 */
#include "web/pages/page_settings_routes.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/looping/loop_cast.h"
#include "roster/looping/succession_settings.h"
#include "web/routing/route_table.h"
#include "web/settings/settings_commit.h"

namespace velmor::web {
namespace {

// Holds a reference, so the store must outlive the routes.
struct Context {
  SettingsStore& settings;
};

constexpr std::string_view kDailiesChoices = "last_dailies_request";
constexpr std::string_view kDailiesSwitch = "dailies_between_careers";
// A lower number means a stronger opponent.
constexpr i64 kStrongestOpponent = 1;
constexpr i64 kWeakestOpponent = 3;

[[noreturn]] void refuse(std::string_view detail) { throw Refusal(failure_detail(detail)); }

std::optional<i64> body_int(const DynValue& value) {
  return value.is_number() ? json_number_as_int(value) : try_int(value);
}

// Preferences.

bool is_training_mode(const DynValue& value) {
  return is_one_of(value.text(), "algorithmic", "independent");
}

// Numbers out of range are pulled to the nearest bound, not refused: it_focus 7 becomes 3, and
// it_max_sessions -5 becomes 0. Keys without a case of their own end as plain true or false, so a
// new preference of another kind needs its case before that line.
DynValue accepted_preference(std::string_view key, const DynValue& value) {
  const auto number_within = [&](i64 low, i64 high) {
    const auto number = body_int(value);
    if (!number) refuse(fmt::format("{} must be a number", key));
    return std::clamp(*number, low, high);
  };
  if (key == "it_focus") return number_within(1, 3);
  if (key == "it_max_sessions") return number_within(0, 999);
  if (key != "training_mode") return value.truthy();
  if (!is_training_mode(value)) refuse("training_mode must be algorithmic or independent");
  return value;
}

// The rule by which saved looping settings choose the next careers' parents; nothing when the
// Setup's parents stand, as they do for a Pool loop that still lacks members.
std::optional<std::string_view> ui2_parents_rule(const roster::SuccessionSettings& looping) {
  using roster::LoopingMode;
  if (!looping.stored) return std::nullopt;
  switch (looping.mode) {
    case LoopingMode::Off:
    case LoopingMode::Farm: return std::nullopt;
    case LoopingMode::Cast: {
      const auto cast = roster::cast_settings_parse(looping.cast);
      // A result here means that the number of members does not fit the loop's size.
      if (roster::loop_members_check(cast.settings.members.size(),
                                     static_cast<u64>(cast.settings.size))) {
        return std::nullopt;
      }
      return "cast";
    }
    // The rule is "ace" only when the veteran is both switched on and named by an id; otherwise it
    // stays "latest".
    case LoopingMode::Latest: return looping.ace.on && looping.ace.own_id ? "ace" : "latest";
    case LoopingMode::Best:
    case LoopingMode::Every: break;
  }
  return roster::looping_mode_word(looping.mode);
}

// parents_rule and parents_ace are left out when they do not apply, so a reader must test for
// them. With a fixed veteran, Latest gives "ace" and parents_ace true, while a Cast loop with
// enough members gives "cast" and parents_ace true.
DynObject ui2_prefs_reply(const Context& context, DynObject prefs) {
  DynObject reply{{"success", true}, {"prefs", std::move(prefs)}};
  const auto looping = roster::looping_settings_read(*context.settings.snapshot());
  const auto rule = ui2_parents_rule(looping);
  if (!rule) return reply;
  reply.set("parents_rule", *rule);
  // The fixed veteran stands beside whichever rule picks the other parent.
  if (looping.ace.on && looping.ace.own_id) reply.set("parents_ace", true);
  return reply;
}

DynObject ui2_get_prefs(const Context& context) {
  return ui2_prefs_reply(context, ui2_prefs_read(context.settings.snapshot()->members()));
}

DynObject ui2_set_prefs(const Context& context, const RouteCall& call) {
  const DynValue body = call.body_object_or_empty();
  edit_or_refuse(context.settings, [&](DynObject& settings) {
    // A body that names one key leaves the other preferences as they were, and unknown keys are
    // passed over. The set comes last, so a refusal in the loop leaves "ui2" untouched.
    DynObject prefs = ui2_prefs_read(settings);
    for (const auto& [key, value] : body.members()) {
      if (prefs.contains(key)) prefs.set(key, accepted_preference(key, value));
    }
    settings.set("ui2", std::move(prefs));
  });
  return ui2_get_prefs(context);
}

// Dailies.

// The value as a choice of the same kind as `current`; nothing when it can be none.
std::optional<DynValue> dailies_choice(const DynValue& current, const DynValue& value) {
  if (current.is_bool()) return DynValue(value.truthy());
  if (const auto number = body_int(value)) return DynValue(*number);
  return std::nullopt;
}

DynObject ui2_dailies_view(const DynObject& settings) {
  DynObject view{{"team_trials", false},  {"daily_races", false},
                 {"legend_races", false}, {"daily_shop", false},
                 {"trained_chara_id", 0}, {"opponent_strength", kStrongestOpponent},
                 {"legend_race_id", 0}};
  for (auto& [key, value] : view) {
    // A stored value that cannot be read as a number leaves the default in place.
    value = dailies_choice(value, settings[kDailiesChoices][key]).value_or(value);
  }
  const i64 strength = py_int(view["opponent_strength"]);
  if (strength < kStrongestOpponent || strength > kWeakestOpponent) {
    view.set("opponent_strength", kStrongestOpponent);
  }
  return view;
}

DynValue accepted_dailies_choice(std::string_view key, const DynValue& current,
                                 const DynValue& value) {
  const auto choice = dailies_choice(current, value);
  if (!choice) refuse(fmt::format("{} has the wrong type", key));
  if (key != "opponent_strength") return *choice;
  const i64 strength = py_int(*choice);
  // Writing is stricter than reading: a posted 7 is refused, while a stored 7 is shown as 1. A
  // posted 0 passes and is raised to 1, and -1 is refused.
  if (strength < 0 || strength > kWeakestOpponent) {
    refuse("opponent_strength must be 1 (strongest), 2 or 3");
  }
  return std::max(strength, kStrongestOpponent);
}

DynObject ui2_get_dailies(const Context& context) {
  const SettingsSnapshot settings = context.settings.snapshot();
  return {{"success", true},
          {"request", ui2_dailies_view(settings->members())},
          {"saved", (*settings)[kDailiesChoices].is_object()},
          {"between_careers", (*settings)[kDailiesSwitch].truthy()}};
}

DynObject ui2_set_dailies(const Context& context, const RouteCall& call) {
  const DynValue body = call.body_object_or_empty();
  edit_or_refuse(context.settings, [&](DynObject& settings) {
    if (const DynValue* between_careers = body.find("between_careers")) {
      if (!between_careers->is_bool()) refuse("between_careers has the wrong type");
      settings.set(kDailiesSwitch, *between_careers);
      // With the switch alone the choices are not written; otherwise the defaults would be stored
      // and ui2_get_dailies would report them as saved.
      if (body.size() == 1) return;
    }
    DynObject view = ui2_dailies_view(settings);
    for (const auto& [key, value] : body.members()) {
      if (view.contains(key)) view.set(key, accepted_dailies_choice(key, view[key], value));
    }
    settings.set(kDailiesChoices, std::move(view));
  });
  DynObject reply = ui2_get_dailies(context);
  reply.remove("saved");
  return reply;
}

}  // namespace

// Of the stored values only training_mode is checked here, and an unknown mode falls back to
// algorithmic. Numbers come back as stored; their ranges are applied in accepted_preference.
DynObject ui2_prefs_read(const DynObject& settings) {
  DynObject prefs{{"training_mode", "algorithmic"},
                  {"it_max_sessions", 4},
                  {"it_focus", 1},
                  {"it_fill_g1", false},
                  {"it_fan_farm", false}};
  for (auto& [key, value] : prefs) {
    const DynValue* stored = settings["ui2"].find(key);
    if (stored && (key != "training_mode" || is_training_mode(*stored))) value = *stored;
  }
  return prefs;
}

void add_page_settings_routes(RouteTable& table, SettingsStore& settings) {
  table.add(
      Dialect::Automation, Context{settings},
      {ROUTE(GET, "/api/ui2/prefs", ui2_get_prefs), ROUTE(POST, "/api/ui2/prefs", ui2_set_prefs),
       ROUTE(GET, "/api/ui2/dailies", ui2_get_dailies),
       ROUTE(POST, "/api/ui2/dailies", ui2_set_dailies)});
}

}  // namespace velmor::web
