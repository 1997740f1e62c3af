/*
 * Holds the help page's questions with their answers, and its glossary, as two constant tables.
 * `help_topics` and `help_glossary` return views of them, and the builders in error_help.cpp copy
 * each entry into a row with the same order and wording. The texts are fixed when the program is
 * built: they describe settings, limits and page names without reading them. Several statements
 * also occur in the feature catalogue, so a change in behaviour may call for edits in both places.
 */
#include "services/help/help_texts.h"

namespace velmor::services {
namespace {

// Each entry is a title followed by its body, both string views, so a swapped pair would compile
// and show the answer as the heading. A body consists of neighbouring literals that join with
// nothing between them, and each piece that runs on must end in its own space. Quotation marks
// inside a text are written \" and a backslash is written twice: C:\\Windows reaches the page with
// a single one. The first title includes its quotation marks, since it cites a message. Topics
// appear in the order given here, so a new one goes where the reader should meet it.
constexpr HelpTopic kTopics[] = {
    {"\"Account login denied throttle/in\"",
     "Steam is rate-limiting this Steam account after a burst of sign-ins: several restarts in a "
     "row, a loop of account switches, or the Steam client signing in at the same time. Your "
     "password is not wrong, and the game account is fine. Velmor backs off by itself (1, 2, 4, 8 "
     "and 16 minutes, then at most 30) and keeps using the saved game session, so a running career "
     "goes on. Pressing log in again only lengthens the block. Do not delete the steam_auth_data "
     "folder: its refresh token lets Velmor recover without a password sign-in."},
    {"Steam sign-in fails with \"ECONNREFUSED 127.0.0.1:443\"",
     "A Steam accelerator tool has rewritten the Windows hosts file so that Steam's web hosts "
     "point at this PC. The Steam client still works through it, but Velmor's sign-in does not, "
     "and a VPN changes nothing. Turn the tool off or, as administrator, remove from "
     "C:\\Windows\\System32\\drivers\\etc\\hosts the lines that send the Steam hosts to 127.0.0.1 "
     "or 0.0.0.0. Velmor's error names those lines."},
    {"Velmor won't let me sign in",
     "Sign-in goes through the Steam account that owns the game; the game itself need not be open. "
     "Sign in once on the Dashboard. Every other account needs its Data Link password saved on the "
     "Accounts page, where Verify asks the game without moving anything."},
    {"Windows says \"unknown publisher\" / won't open the app",
     "Velmor is code-signed under its maker's name, but not through a paid certificate authority, "
     "so SmartScreen does not know it yet. Choose More info, then Run anyway. This is expected and "
     "safe."},
    {"My careers end early with a low grade",
     "That used to happen when a fan goal was missed. Velmor now races in the final turns to reach "
     "fan goals. If a career still ends early, the Logs page gives the reason in plain words."},
    {"A career won't start (error 102 / \"account state changed\")",
     "Usually a career is already active, a selected parent is gone, or a borrowed parent has "
     "reached its daily limit. Refresh, select the parents again, and resume or delete the active "
     "career. With a borrowed parent, set one of your own as the backup, and Velmor swaps her in "
     "by itself."},
    {"My TP or RP is empty",
     "Turn on Restore TP when empty on a preset's Spending tab: it can use drinks, carats or both, "
     "drinks first. The Accounts page refills TP by hand. RP refills by itself."},
    {"The bot looks stuck or isn't doing anything",
     "The Logs page says when Velmor is waiting: for a busy server, for TP, or between careers. "
     "Every action is paced to look human, so a career takes several minutes by design. If a run "
     "is truly frozen, stop it and start it again."},
    {"An update won't apply",
     "Use Settings > Updates > Check for updates, or the updater script in the program folder. "
     "Both keep your login, presets, config and data. If a file is locked, close Velmor fully "
     "first."},
    {"I changed a setting and nothing changed",
     "Check that the preset you changed is the one chosen in Setup. The pace applies at once, even "
     "mid-career; most of a preset applies from the next career start."},
    {"Can Velmor run on a schedule, or take breaks?",
     "Yes, under Accounts > Training > Schedule: run windows, a daily session cap and a run limit. "
     "It is off until you switch it on, and it follows your account's own daily reset, not the "
     "clock."},
    {"What is Independent Training and where did it go?",
     "It is the game's idle training mode, which uses TP but is not a career. Choose it as the "
     "training type on an account's Training tab. A switch on that tab resumes a session that a "
     "restart interrupted."},
    {"How do I stop Velmor deleting a trained voz I care about?",
     "Lock her on the Veterans page, or favourite her in the game: the server itself then refuses "
     "the delete. Five more rules protect a veteran by themselves: she is in a Team Trials or "
     "Champions Meeting roster, is a parent of the running career, has another veteran bred from "
     "her, is the last copy of her card, or is the best-scoring owner of a 3-star spark."},
    {"Velmor keeps entering races I did not pick",
     "Besides the races that the career demands, Protect fan goals on a preset's Races tab adds "
     "some. It is on by default: it enters a race only when your schedule cannot reach a fan "
     "checkpoint before its deadline, and stops once the goal is met."},
    {"Can Velmor pick my deck, or find someone to borrow from?",
     "It can suggest a deck from your run history, or from card effect data alone. Nothing is "
     "written until you press Apply or Save as new deck, which puts the five cards you own, never "
     "the borrowed one, into an in-game deck slot. Otherwise it picks among your existing slots "
     "and borrows the sixth support from a friend. Finding who lends a card right now needs your "
     "own Plovana API key (plovana_api_key in the config)."},
    {"Can I tell Velmor what I want out of story events?",
     "Yes. A preset's Events tab holds an ordered list of outcomes you want and of outcomes to "
     "avoid. It applies to every event without a pick of its own, even one never seen before, "
     "since most of it is read from the reward data that the game sends. A pick for one event "
     "always wins."},
    {"Is this safe? Can I get banned?",
     "Automating the game is against its Terms of Service and carries real risk to your account. "
     "Pacing does not make automation undetectable. Use Velmor in moderation and at your own "
     "risk."},
};

// Terms are listed in the order written, not alphabetically, and nothing sorts them or looks for
// duplicates afterwards. Some definitions depend on other texts. The seven reasons under
// "Protected / shielded" match the topic on keeping a trained character: a lock and a favourite
// make two, and the five further rules listed there bring the total to seven. Adding a rule means
// changing both the count here and the list there. "Filler race" and "Independent Training" are
// also described in the feature catalogue and should keep the same meaning in both.
constexpr GlossaryEntry kGlossary[] = {
    {"TP", "Training Points: spent to start a career, and refilled with drinks or carats."},
    {"RP", "Race Points: spent on daily races and Team Trials."},
    {"Carats", "The premium currency. It can buy TP recovery."},
    {"Monies", "The soft currency, earned from races and events."},
    {"Alarm Clocks", "Items that retry a lost race. Velmor uses them only when you allow it."},
    {"URA", "URA Finale, the standard scenario."},
    {"MANT", "Make a New Track, the race-heavy scenario."},
    {"Unity Cup", "The team-based scenario."},
    {"Grand Live", "The Grand Concert scenario, with songs, tokens and a lesson board."},
    {"Veterans", "Your stored trained characters, which can serve as parents."},
    {"Fan goals", "Objectives to reach a number of fans by a certain turn."},
    {"Borrowed parent", "A parent rented from another player, a limited number of times a day."},
    {"Sparks",
     "Inheritance factors: blue for a stat, pink for an aptitude, green for a unique skill, white "
     "for other skills. Their stars give their strength."},
    {"Keep score",
     "What a veteran is worth as a parent, from 0 to 100: half her career evaluation, half her "
     "breeding material. Below the keep threshold she is offered for culling."},
    {"Protected / shielded",
     "A protected veteran can never be selected for deletion, for one of seven reasons. A shielded "
     "one is in the top quarter by evaluation: automatic flagging skips her, but you can still "
     "select her by hand."},
    {"Filler race",
     "A race that the planner adds because the compulsory races do not cover a win-count or fan "
     "goal."},
    {"Training engine",
     "What picks each turn's action. Logic Based (Rules) ranks the five facilities by what each "
     "adds to the final rank in URA Finale and MANT, while Grand Live and Unity Cup score their "
     "own tiles; there is nothing to weight. The learned engine can play instead."},
    {"Rainbow",
     "A support card with a maxed bond on its own facility: the largest single term of the "
     "training score."},
    {"Independent Training", "The game's idle training mode. It uses TP, but is not a career."},
    {"Preset",
     "The configuration of one career: training, scenario mechanics, skills to buy, race schedule "
     "and event choices. The trainee, deck and parents stay with the account."},
    {"Session", "One scheduled stretch of running, which the Schedule caps in length and in runs."},
};

}  // namespace

// The array converts to a span that carries its length, so adding a topic changes nothing here or
// in the caller. The view points at constant data with static lifetime: it stays valid after the
// call, and its texts can be kept without a copy. The caller unpacks each entry by position as
// title and body, so reordering the fields of `HelpTopic` would swap the two without a compile
// error.
std::span<const HelpTopic> help_topics() { return kTopics; }

// Works as `help_topics` does, with the same lifetime, over the glossary table. Here too the
// caller unpacks by position, as term and definition, and both have the same type, so the field
// order of `GlossaryEntry` has to stay as it is. The entries are read-only through the span; a
// text can be changed only in the table above.
std::span<const GlossaryEntry> help_glossary() { return kGlossary; }

}  // namespace velmor::services
