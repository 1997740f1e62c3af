/*
 * Holds the help page's list of features as constant text: one array of items for each theme, and
 * `kCatalogue`, which gives the arrays their headings. `feature_catalogue` hands out a view of
 * that table, and `error_help_build` turns it into nested rows, keeping the order written here. No
 * setting is read on the way, so a default, limit or menu path stated in a text has to be edited
 * by hand when the feature it describes changes.
 */
#include "services/help/help_texts.h"

namespace velmor::services {
namespace {

// Each item fills its five fields by position: name, where, what, when, on. All are string views,
// so two swapped texts still compile and merely land under the wrong keys, and an omitted last
// text compiles too and leaves `on` empty. Neighbouring literals join with nothing between them,
// so a text that runs on needs its space before the closing quote, as in "skill purchases "
// followed by "and the end-of-career buy."
constexpr FeatureCatalogueItem kRunning[] = {
    {"Run a career", "Accounts > Training, then Start",
     "Plays one career from start to finish - training turns, races, story events, skill purchases "
     "and the end-of-career buy.",
     "Whenever you start a run.",
     "Always on. Which trainee, deck, parents and scenario it uses come from the account's "
     "Training tab and the preset selected there."},
    {"Auto Restart", "The run controls on the dashboard",
     "Starts the next career as soon as one ends, until the run limit or the fan target is reached "
     "or you stop it.",
     "After each finished career.", "Off until you ask for more than one career."},
    {"Stop at a turn", "Accounts > Training > Scenario > Every scenario",
     "Stops at the turn you name and leaves the career open, so that you can finish it by hand.",
     "When the career reaches that turn.", "Off until you set a turn."},
    {"Abandon a wedged career", "Accounts > Training",
     "If a career cannot advance - a race the client will not move past, or three identical "
     "failures in a row - deletes it and starts a fresh one rather than stopping the loop.",
     "Auto Restart only. A single run always stops and tells you.",
     "OFF by default, deliberately: it destroys the career. The safe default is to stop and "
     "report."},
    {"Independent Training", "Accounts > Training",
     "Starts the game's idle training sessions, waits for each to end and collects it.",
     "When it is the account's training type and you start a run.",
     "Off until you choose it as the training type."},
    {"Dailies", "Accounts > Dailies",
     "Plays Team Trials, Daily Races and Legend Races, and buys from the Daily Shop.",
     "When you run them, or between careers if you allow it.", "Each chore has its own switch."},
    {"Team Trials parfaits", "Accounts > Dailies",
     "Uses a parfait before a Team Trials race, and races without one when none is in stock.",
     "Before each Team Trials race.",
     "Off by default. It finds the parfait in the game's item data (master.mdb), with the known "
     "item id as a fallback."},
};

// The length comes from the initializer and travels in the group's span, so items can be added or
// removed without a count to adjust. `where` is free text: a feature without a switch says "No
// control" there instead of giving a path. The account's daily reset is also explained in the help
// topic about schedules, so the two texts have to change together.
constexpr FeatureCatalogueItem kScheduling[] = {
    {"Scheduler", "Accounts > Training > Schedule",
     "Starts and stops Velmor inside windows you choose, with a cap on how long a session lasts "
     "and how many runs it may start.",
     "Only while it is enabled.",
     "Off until you switch it on and give it at least one window. It follows your account's own "
     "daily reset, not the wall clock."},
    {"Human breaks", "No control (a setting saved by an older version)",
     "Rests for a random number of minutes before the next career.",
     "Between careers, under Auto Restart.",
     "It has no control, and nothing in this version sets it."},
};

// Paths repeat from item to item: three of these name Goals and two name Turn rules. Renaming such
// a place in the dashboard means editing each item that mentions it, since the paths are plain
// strings that nothing checks.
constexpr FeatureCatalogueItem kTraining[] = {
    {"Training engine", "Accounts > Training > Training > Engine",
     "Decides each turn: which facility to train at, or whether to rest, go out or race.",
     "Every turn.", "Always on. The preset chooses which engine plays."},
    {"Stat priority and targets", "Accounts > Training > Training > Goals",
     "Steers training toward the stats you rank highest, until each reaches its target.",
     "Whenever trainings are compared.", "Always on, with the preset's order and targets."},
    {"Where extra stat stops paying", "Accounts > Training > Training > Goals",
     "Stops rewarding a stat once it passes the value you give.",
     "Whenever trainings are compared.", "Set for each stat. 9999 or 0 means no limit."},
    {"Failure and risk limits", "Accounts > Training > Training > Turn rules",
     "Passes over a training whose chance of failure is higher than you accept.",
     "Before a training is chosen.", "Always on, with the preset's limits."},
    {"Energy, rest, mood and summer", "Accounts > Training > Training > Turn rules",
     "Rests when energy is low, goes out when the mood is poor, and saves energy for summer camp.",
     "Every turn, before the trainings are weighed.", "Always on, with the preset's thresholds."},
    {"Per-character profiles", "Accounts > Training > Training > Goals",
     "Adjusts the training choice to suit a particular trainee.",
     "Every turn of a trainee who has a profile.",
     "Off by default. Its report-only mode changes no decision."},
};

// Fan-goal protection is described a second time in the help topic about races the user did not
// pick, with the same default, the same trigger and the same end once the goal is met. Filler race
// is likewise defined in the glossary. A change to either rule has to reach both texts.
constexpr FeatureCatalogueItem kRaces[] = {
    {"Race schedule", "Accounts > Training > Racing > Schedule",
     "Enters the races you picked on the calendar, besides those the career demands.",
     "On the turn of each picked race.", "On for every race that the preset lists."},
    {"Filler race planning", "Accounts > Training > Racing > Options",
     "Adds races that suit the trainee where the compulsory ones do not cover a win-count or fan "
     "goal.",
     "When you ask for a plan, or at each career start.",
     "Planning again at each career start is off by default."},
    {"Fan-goal protection", "Accounts > Training > Racing > Options",
     "Enters extra races when the schedule cannot reach a fan goal in time, and stops once it is "
     "met.",
     "In the turns before a fan deadline.", "On by default."},
    {"Past results re-order races", "Accounts > Training > Racing > Options",
     "Prefers the races that went well in your earlier careers.",
     "When a turn offers a choice, for races with at least two recorded starts.",
     "Off by default."},
    {"Running style", "Accounts > Training > Racing > Tactics",
     "Sets the trainee's running style, for every race or by distance.", "Before each race.",
     "Follows the preset's tactics."},
    {"Alarm clocks", "Accounts > Training > Racing > Clocks",
     "Spends an alarm clock to run a lost race again.", "After a lost race that can be retried.",
     "Off until you allow it."},
};

// A group of one item is still an array, because a group takes its items as a span. The page then
// gets an "items" list with a single row, and no special case is needed.
constexpr FeatureCatalogueItem kScenarios[] = {
    {"Unity Cup team race", "Accounts > Training > Scenario > Unity Cup",
     "Picks the opposing team and runs the team race.", "At each team race of a Unity Cup career.",
     "Always on. It runs against the first team offered until you choose another."},
};

// The event items describe one order of precedence and have to agree with each other: a pick made
// for an event wins, the preferred outcomes cover the events without a pick, and the knowledge
// base only supplies results that the game does not tell.
constexpr FeatureCatalogueItem kSkillsAndEvents[] = {
    {"Skill buying", "Accounts > Training > Skills",
     "Spends skill points by your buy list and policy, and never on a banned skill.",
     "During the career, and once more at its end.", "Follows the preset's skill settings."},
    {"Event choices", "Accounts > Training > Events > Event by event",
     "Answers each story event with its best option, or with the one you picked for it.",
     "Whenever an event offers a choice.", "Always on. Your own pick for an event always wins."},
    {"Preferred outcomes", "Accounts > Training > Events > Preferred outcomes",
     "Chooses event options by your ordered lists of outcomes to seek and to avoid.",
     "For every event without a pick of its own.", "Off until you set a policy."},
    {"Outcome knowledge base", "No control (data/event_outcomes.json)",
     "Supplies the known results of event options when the game does not tell them.",
     "When an event's options are scored.",
     "It ships empty, and its file is read only when it is already in place."},
};

// `on` is prose rather than a flag because one item can mix several states: learning refused
// pairings is always on, while swapping to a backup pair is a default that can change. The text
// passes through to the page unchanged, so no code may test it for on or off.
constexpr FeatureCatalogueItem kVeterans[] = {
    {"Veteran roster", "Veterans",
     "Lists your trained characters with their sparks and family, and lets you lock or delete "
     "them.",
     "When you open the page.", "Always on."},
    {"Keep-or-cull scoring", "Veterans",
     "Scores each veteran as a parent and flags those below your threshold. A protected one is "
     "never offered.",
     "When the roster is shown, and when the box is full.",
     "Scoring is always on. Nothing is deleted unless you ask for it."},
    {"Parent selection", "Accounts > Training",
     "Uses the two parents you chose, or picks the pair that suits the trainee best.",
     "At each career start.", "Your own choice holds until you switch to automatic parents."},
    {"Learn refused pairings", "Accounts > Training",
     "Remembers a pair of parents that the game refused, and does not try it again.",
     "When the game refuses a career start.",
     "It always learns. Swapping to a backup pair is on by default."},
    {"Borrow limit guard", "Accounts > Training (Borrowed parents)",
     "Counts the day's borrowed parents, and asks you before going past your cap.",
     "Before a career that borrows a parent.", "It ships disarmed."},
};

// The borrowed card is called the sixth support here, and the help topic on decks speaks of five
// owned cards plus a borrowed one. Both texts also promise that a suggested deck is not written
// before Apply or Save as new deck, so a change to that step touches both.
constexpr FeatureCatalogueItem kDecks[] = {
    {"Choose a deck", "Accounts > Training > Select deck",
     "Plays with one of your in-game deck slots.", "At each career start.", "Always on."},
    {"Suggest a deck", "Accounts > Training > Select deck",
     "Proposes a deck from your run history, or from card effects alone.", "When you ask for one.",
     "Nothing is written until you press Apply or Save as new deck."},
    {"Borrowed support", "Accounts > Training > Select friend support",
     "Borrows the sixth support card from a friend.", "At each career start.",
     "Always on, with the card you selected."},
    {"Find lenders", "Accounts > Training > Select deck",
     "Looks for players who lend a card right now.", "When you ask for it.",
     "It needs your own Plovana API key."},
};

// The first item needs "Logs" twice, once as its name and once as its place. With one of them
// dropped the code would still compile, but each later text would move up a field: the description
// would become `where`, "All the time." would become `what`, "Always on." would become `when`, and
// `on` would be empty.
constexpr FeatureCatalogueItem kWatching[] = {
    {"Logs", "Logs", "Shows what Velmor does and why, line by line, with secrets masked.",
     "All the time.", "Always on."},
    {"Run history and trends", "Insights > Statistics",
     "Keeps the result of every career, with your personal bests and the trend over time.",
     "At the end of each career.", "Always on."},
    {"Friendship", "Accounts > Trainees > Friendship",
     "Shows how far your bond with each trainee has come.", "When you open the page.",
     "Always on."},
    {"Diagnostics", "Settings",
     "Shows what each background worker is doing, and packs the logs into a bundle for a bug "
     "report.",
     "When you ask for it.", "Always there. Nothing is sent anywhere."},
    {"Discord notifications", "Settings > Webhooks",
     "Posts finished careers, and the other events you choose, to Discord.", "As they happen.",
     "Off until you add a webhook."},
    {"Multiple instances", "Several copies of Velmor",
     "Runs several accounts at once, each copy with its own settings and dashboard port.",
     "Whenever more than one copy runs.", "Start each copy with its own profile."},
};

// Each row pairs a heading with a span, which stores only the address and length of an array;
// `kRunning`, for instance, becomes a view of seven items. The arrays therefore have to be
// declared above and live at namespace scope, as a constexpr table cannot point at temporary
// storage. The order of these rows sets the order of the groups. An array without a row here would
// compile and yet not reach the page.
constexpr FeatureCatalogueGroup kCatalogue[] = {
    {"Running careers", kRunning},
    {"Scheduling and pacing", kScheduling},
    {"Training", kTraining},
    {"Races", kRaces},
    {"Scenario-specific", kScenarios},
    {"Skills and events", kSkillsAndEvents},
    {"Veterans and breeding", kVeterans},
    {"Deck and supports", kDecks},
    {"Watching what it does", kWatching},
};

}  // namespace

// The returned span covers all nine groups. It points into constant data that lasts as long as the
// program, so a caller may keep the span and the texts inside it without copying, and concurrent
// calls need no lock.
std::span<const FeatureCatalogueGroup> feature_catalogue() { return kCatalogue; }

}  // namespace velmor::services
