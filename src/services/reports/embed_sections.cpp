/*
 * Builds the fields of a full career report from the report object, the caller's extra input and
 * an optional catalogue of names and ids. The summary comes from the report alone; the race
 * tallies are worked out separately and handed to the session sections, and the roster sections
 * append skills, deck and sparks in that order. Sections with nothing to show add no field. Many
 * unreadable numbers turn into a zero, a "?" or an absent value, but containers of the wrong type,
 * and bonds that are no number, throw and end the build.
 */
#include "services/reports/embed_sections.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

#include "core/text/text.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "services/reports/embed_fields.h"
#include "services/reports/section_texts.h"

namespace velmor::services {
namespace {

// The skills field is held a little under the chat service's limit, for the spacer line below it.
constexpr size_t kSkillsTextLimit = 954;
// The skills text is first tried with 40 entries and then with 5 fewer each time until it fits.
// Refused skills follow the same limit but never exceed 20.
constexpr size_t kSkillsFirstLimit = 40;
constexpr size_t kSkillsLimitStep = 5;
constexpr size_t kMostRefusedShown = 20;
// A bond above this is the highest bond a card has.
constexpr i128 kMaxedBond = 99;

// The grade lookup takes a 64-bit value. A plain cast would wrap a larger score into an unrelated
// number, while clamping keeps it at the top or bottom of the scale.
i64 clamp_to_i64(i128 number) {
  return static_cast<i64>(
      std::clamp<i128>(number, std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max()));
}

// Nothing is converted here: text is shown as "?" even when it holds digits. Booleans are handled
// first and come out as 1 or 0.
std::string skill_point_text(const DynValue& value) {
  if (value.is_bool()) return value.truthy() ? "1" : "0";
  if (value.is_int()) return format_thousands(py_int_wide(value));
  return "?";
}

std::string stat_line(const DynValue& report) {
  const DynValue& stats = report["stats"];
  if (stats.truthy() && !stats.is_object()) throw py_attribute_error(stats, "get");
  // Falsy stats of whatever type are read as null instead of being refused; only truthy stats that
  // are no object throw.
  const DynValue& table = stats.truthy() ? stats : DynValue::null();
  // The value is looked up under "wiz" first and under "wit" only when "wiz" is missing; a "wiz"
  // that is present but null still wins.
  const std::string wit = table.contains("wiz")   ? py_str(table["wiz"])
                          : table.contains("wit") ? py_str(table["wit"])
                                                  : "?";
  return join(
      std::vector<std::string>{"SPD " + text_of_key_or_question(table, "speed"),
                               "STA " + text_of_key_or_question(table, "stamina"),
                               "PWR " + text_of_key_or_question(table, "power"),
                               "GUT " + text_of_key_or_question(table, "guts"), "WIT " + wit},
      " · ");
}

// Keeps "no usable number" apart from a real 0, which the tallies and the deck rely on.
std::optional<i128> int_or_none(const DynValue& value) {
  return attempt([&] { return py_int_wide(value); });
}

// Text goes out as it was given, even when it is made of digits. A number gets the profile name in
// front, so 1234567 reads "**name:** 1,234,567"; other values are shown as their str().
std::string daily_fans_text(const DynValue& report, const DynValue& daily_fans) {
  if (daily_fans.is_string()) return daily_fans.text();
  if (const auto fans = int_or_none(daily_fans)) {
    return fmt::format("**{}:** {}", py_str_or(report["profile"], "?"), format_thousands(*fans));
  }
  return py_str(daily_fans);
}

// Each line needs a win count that is known and not zero. A career with 12 races and no wins
// therefore gives an empty text, and the caller then leaves the whole field out.
std::string racing_text(const RaceTallies& tallies) {
  std::vector<std::string> lines;
  if (tallies.wins && *tallies.wins != 0) {
    lines.push_back(fmt::format(
        "**Entered** {}{}**Wins** {}",
        tallies.races_entered ? wide_int_text(*tallies.races_entered) : std::string("?"), " · ",
        wide_int_text(*tallies.wins)));
  }
  if (tallies.g1_wins && *tallies.g1_wins != 0) {
    lines.push_back(fmt::format("**G1 wins** {}", wide_int_text(*tallies.g1_wins)));
  }
  return join(lines, "\n");
}

// Rebuilds the text with limits 40, 35, 30 and so on down to 0 until it has at most
// kSkillsTextLimit characters. The refused limit stays at 20 until the main limit falls below
// that. The final cut catches a text that is still too long at the last step.
std::string skills_text(const SkillBuyLists& lists) {
  size_t limit = kSkillsFirstLimit;
  std::string text = skill_buys_text(lists, limit, std::min(limit, kMostRefusedShown));
  while (char_count(text) > kSkillsTextLimit && limit >= 4) {
    limit = limit >= kSkillsLimitStep ? limit - kSkillsLimitStep : 0;
    text = skill_buys_text(lists, limit, std::min(limit, kMostRefusedShown));
  }
  return std::string(py_str_prefix(text, kSkillsTextLimit));
}

// Prefers the recorded purchases: names bought, refused or evolved make one field. The ids of
// learned skills are used only when all three lists are empty or their text comes out empty, so a
// report never shows both.
void append_skills(DynArray& fields, const DynValue& report, const ReportCatalog* catalog) {
  SkillBuyLists lists{.bought = nonblank_texts_of_key(report, "skills_bought_names"),
                      .refused = nonblank_texts_of_key(report, "skills_refused")};
  lists.evolved = nonblank_texts_of_key(report, "skills_evolved");
  if (!lists.bought.empty() || !lists.refused.empty() || !lists.evolved.empty()) {
    // Counts the non-blank names of the list, not the report's own "skills_bought" number that the
    // summary shows.
    lists.header = fmt::format("**{}** bought", lists.bought.size());
    if (const auto on_the_voz = int_or_none(report["skill_count"])) {
      lists.header += fmt::format("{}**{}** on the voz", " · ", wide_int_text(*on_the_voz));
    }
    std::string text = skills_text(lists);
    if (!text.empty()) {
      fields.push_back(embed_field("🛒 Skills", std::move(text), false));
      return;
    }
  }
  const std::vector<std::string> names =
      skill_names_sorted(catalog ? &catalog->skill_names : nullptr, report["skill_ids"]);
  if (names.empty()) return;
  // The title counts all the names, including those that do not fit in the chunked fields.
  for (DynValue& field : embed_fields_chunked(
           fmt::format("{} ({})", "📘 Skills learned", names.size()), names, " · ")) {
    fields.push_back(std::move(field));
  }
}

// Without a catalogue, without a loaded name table or for an unknown id, the number stands in for
// the name: id 1234 gives "Card 1234".
std::string card_name(i128 id, const ReportCatalog* catalog) {
  if (catalog) {
    if (const NameTable* names = std::get_if<NameTable>(&catalog->card_names)) {
      if (const auto found = names->find(id); found != names->end()) return found->second;
    }
  }
  return fmt::format("Card {}", wide_int_text(id));
}

void append_deck(DynArray& fields, const DynValue& report, const ReportCatalog* catalog) {
  const DynValue deck = json_get_or(report, "deck", DynArray{});
  const DynValue bonds = json_get_or(report, "bonds", DynObject{});
  // 0 stands for no borrowed card. It can match no row, because ids below 1 are skipped in the
  // loop.
  const i128 friend_card = int_or_none(report["friend_card_id"]).value_or(0);
  std::vector<std::string> rows;
  size_t maxed = 0;
  for (const DynValue& item : deck.truthy() ? py_list(deck) : DynArray{}) {
    const auto id = int_or_none(item);
    if (!id || *id < 1) continue;
    std::string name = card_name(*id, catalog);
    if (*id == friend_card) name += " *(borrowed)*";
    std::optional<i128> bond;
    if (bonds.truthy()) {
      // Checked inside the loop, so bonds of the wrong type throw only when the deck has at least
      // one usable card.
      if (!bonds.is_object()) throw py_attribute_error(bonds, "get");
      // Bonds are keyed by the decimal text of the card id. A missing or null bond leaves the row
      // with the name alone; one that does not convert to a number throws.
      const DynValue& stored = bonds[wide_int_text(*id)];
      if (!stored.is_null()) bond = py_int_wide(stored);
    }
    if (bond) {
      if (*bond > kMaxedBond) ++maxed;
      rows.push_back(fmt::format("{} {} bond **{}**", name, "—", wide_int_text(*bond)));
    } else {
      rows.push_back(std::move(name));
    }
  }
  if (rows.empty()) return;
  // The total counts the rows shown, cards without a bond included: bonds of 100 and 80 and one
  // card without a bond give "**1** of **3** maxed". This line comes first, so cutting the value
  // to the limit loses cards from the end and not the count.
  const std::string value =
      fmt::format("**{}** of **{}** maxed\n{}", maxed, rows.size(), join(rows, "\n"));
  fields.push_back(
      embed_field("🃏 Deck", std::string(py_str_prefix(value, kFieldValueLimit)), false));
}

// Sparks given by the caller win over those in the report, even when they are an empty list; only
// missing or null ones fall back.
void append_sparks(DynArray& fields, const DynValue& report, const CareerEmbedInput& input) {
  const DynValue sparks = input.sparks && !input.sparks->is_null()
                              ? *input.sparks
                              : json_get_or(report, "sparks", DynArray{});
  const std::string text = sparks_by_category_text(sparks);
  if (text.empty()) return;
  std::vector<std::string> pieces;
  // Splitting at line ends lets the chunking break between lines instead of inside one.
  for (const std::string_view piece : split(text, "\n")) pieces.emplace_back(piece);
  for (DynValue& field : embed_fields_chunked("✨ Sparks (inheritance factors)", pieces, "\n")) {
    fields.push_back(std::move(field));
  }
}

}  // namespace

std::string report_grade_text(const std::optional<std::string>& grade_label, i128 rank_score) {
  // A label made only of spaces counts as no label.
  if (grade_label && !py_strip(*grade_label).empty()) return std::string(py_strip(*grade_label));
  const auto grade = data::rank_grade_of_value(DynValue(clamp_to_i64(rank_score)));
  return grade ? std::string(*grade) : "G";
}

DynArray summary_fields(const DynValue& report, i128 rank_score, const std::string& grade_text) {
  // Fans show as 0 when missing or unreadable, unlike the turn and the race count, which are
  // printed as stored.
  const auto count = [&](std::string_view key) {
    return format_thousands(int_of_truthy_or_zero(report[key]));
  };
  std::string stats = stat_line(report);
  return {
      embed_field("Status", py_str_or(report["status"], "finished"), true),
      embed_field("Turn", text_of_key_or_question(report, "turn"), true),
      embed_field("Duration", py_str_or(report["duration"], "00:00:00"), true),
      embed_field("Grade", fmt::format("**{}** ({} pts)", grade_text, format_thousands(rank_score)),
                  true),
      embed_field("Career Fans", count("fans"), true),
      embed_field("Skill Point", skill_point_text(report["skill_point"]), true),
      embed_field("Skills bought", wide_int_text(int_of_truthy_or_zero(report["skills_bought"])),
                  true),
      embed_field("Races", text_of_key_or_question(report, "race_count"), true),
      embed_field("Session Σ Fans", count("session_fans_total"), true),
      embed_field("Stat", std::move(stats), false)};
}

// Stored totals win over counting, and a stored 0 counts as known. The result list fills in only
// what the report does not give: finishing ranks of 1, 1 and 4 then mean 3 races and 2 wins.
// Values that cannot be worked out stay empty.
RaceTallies race_tallies(const DynValue& report, const ReportCatalog* catalog) {
  std::vector<const DynValue*> results;
  // `results` and `won` hold pointers into this list, so it must stay alive and unchanged until
  // the function returns.
  const DynArray listed =
      report["race_results"].truthy() ? py_list(report["race_results"]) : DynArray{};
  for (const DynValue& result : listed) {
    if (result.is_object()) results.push_back(&result);
  }
  std::vector<const DynValue*> won;
  for (const DynValue* result : results) {
    if (int_or_none((*result)["result_rank"]) == i128{1}) won.push_back(result);
  }
  RaceTallies tallies;
  tallies.races_entered = int_or_none(report["race_count"]);
  if (!tallies.races_entered && !results.empty()) tallies.races_entered = results.size();
  tallies.wins = int_or_none(report["wins"]);
  if (!tallies.wins && !results.empty()) tallies.wins = won.size();
  if (!catalog) return tallies;

  // Program ids are used when the catalogue has G1 programs and at least one result carries a
  // non-zero id.
  const bool by_program =
      !catalog->g1_program_ids.empty() && std::ranges::any_of(results, [](const DynValue* r) {
        return int_or_none((*r)["program_id"]).value_or(0) != 0;
      });
  if (by_program) {
    // Only won races are counted, so this can give 0. The saddle ids are not consulted in that
    // case, as they are just the substitute for results without program ids.
    tallies.g1_wins = std::ranges::count_if(won, [&](const DynValue* r) {
      const auto program = int_or_none((*r)["program_id"]);
      return program && catalog->g1_program_ids.contains(*program);
    });
  } else if (report["win_saddle_ids"].truthy() && !catalog->g1_saddle_ids.empty()) {
    tallies.g1_wins = int_set_intersection_count(
        int_set_from_values(py_list(report["win_saddle_ids"])), catalog->g1_saddle_ids);
  }
  return tallies;
}

void append_session_sections(DynArray& fields, const DynValue& report,
                             const CareerEmbedInput& input, const RaceTallies& tallies) {
  if (input.ranking_text && !input.ranking_text->empty()) {
    fields.push_back(embed_field("🏆 Current Session Ranking", *input.ranking_text, false));
  }
  if (input.daily_fans && !input.daily_fans->is_null()) {
    fields.push_back(embed_field("📅 Daily Fans (resets at the daily game reset)",
                                 daily_fans_text(report, *input.daily_fans), false));
  }
  if (std::string racing = racing_text(tallies); !racing.empty()) {
    fields.push_back(embed_field("🏇 Racing", std::move(racing), false));
  }
}

void append_roster_sections(DynArray& fields, const DynValue& report,
                            const CareerEmbedInput& input) {
  // May be null; the sections below accept that.
  const ReportCatalog* catalog = input.catalog.get();
  append_skills(fields, report, catalog);
  append_deck(fields, report, catalog);
  append_sparks(fields, report, input);
}

}  // namespace velmor::services
