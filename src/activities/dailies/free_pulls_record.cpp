/*
 * Turns free pulls into the records that outlast them. During a run, record_pull appends each
 * answered pull with its parsed cards to the context's list. After it, free_pulls_stamp condenses
 * the chore's result and free_pull_summary the list of pulls, and free_pulls_state writes both
 * into the account's state, adding the stamp to the totals already stored for the same day. Values
 * that can't be read become null, 0 or a skipped entry rather than an error.
 */
#include "activities/dailies/free_pulls_record.h"

#include <cmath>
#include <limits>

#include "activities/dailies/chores_run_reply.h"
#include "core/ranges.h"

namespace velmor::activities {
namespace {

constexpr i64 kSupportLow = 10'000;
constexpr i64 kSupportHigh = 99'999;
constexpr i64 kVozLow = 100'000;
constexpr i64 kVozHigh = 999'999;
constexpr i64 kRarityStep = 10'000;

// Takes a bool or a number other than 0 as new; another type, such as the text "1", counts as not
// new.
bool new_flag(const DynValue& flag) {
  if (flag.is_bool()) return *flag.as_bool();
  if (const auto number = flag.as_number()) return *number != 0;
  return false;
}

// The leading digit of a five-digit support id gives the rarity: 30012 / 10000 is 3, so SSR. Ids
// from 40000 up get null.
DynValue rarity_of(i64 card_id) {
  switch (card_id / kRarityStep) {
    case 1: return "R";
    case 2: return "SR";
    case 3: return "SSR";
    default: return nullptr;
  }
}

// A time that is infinite or not a number is stored as null.
DynValue time_or_null(double at) { return std::isfinite(at) ? DynValue(at) : DynValue(); }

std::optional<i64> banner_key(const DynValue& banner) { return exact_int(banner["gacha_id"]); }

// Today's banners so far, merged with this run's: counters summed, the latest stop kept.
DynArray banners_merged(DynArray today, const DynValue& banners) {
  for (const DynValue& banner : banners.items()) {
    DynValue* same = nullptr;
    for (DynValue& earlier : today) {
      // Two banners without a readable id compare equal as well, so their counters are summed in
      // one entry.
      if (banner_key(earlier) == banner_key(banner)) {
        same = &earlier;
        break;
      }
    }
    if (!same || !same->is_object()) {
      today.push_back(banner);
      continue;
    }
    for (const std::string_view counter : {"offered", "drawn", "unread", "new_cards"}) {
      // Offers add up like draws: 3 offered earlier and 1 in this run become 4.
      same->set(counter, int_or_zero((*same)[counter]) + int_or_zero(banner[counter]));
    }
    // A run that names no stop clears the earlier reason instead of leaving it standing.
    same->set("stopped", banner.contains("stopped") ? banner["stopped"] : DynValue(""));
  }
  return today;
}

}  // namespace

std::optional<DynValue> pull_card_read(const DynValue& entry) {
  const auto card_id = exact_int(entry["card_id"]);
  if (!entry.is_object() || !card_id || *card_id <= 0) return std::nullopt;
  // The two ranges meet without overlapping: 99999 is still a support card and 100000 is a voz.
  // Only support cards get a rarity.
  const bool support = *card_id >= kSupportLow && *card_id <= kSupportHigh;
  const bool voz = *card_id >= kVozLow && *card_id <= kVozHigh;
  return DynObject{{"card_id", *card_id},
                   {"kind", support ? "support"
                            : voz   ? "voz"
                                    : "other"},
                   {"rarity", support ? rarity_of(*card_id) : DynValue()},
                   {"new", new_flag(entry["new_flag"])}};
}

void record_pull(ChoreContext& context, i64 gacha_id, std::string_view draw,
                 const DynValue* reply) {
  if (!reply) return;
  DynArray cards;
  // Entries without a usable card are left out, but the pull itself is recorded even if no card
  // remains.
  for (const DynValue& entry : reply_data_or_self(*reply)["gacha_result_list"].items()) {
    if (auto card = pull_card_read(entry)) cards.push_back(std::move(*card));
  }
  context.pulls.push_back(
      DynObject{{"gacha_id", gacha_id}, {"draw", std::string(draw)}, {"cards", std::move(cards)}});
}

DynArray pull_cards_all(const std::vector<DynValue>& records) {
  DynArray cards;
  for (const DynValue& record : records) {
    for (const DynValue& card : record["cards"].items()) cards.push_back(card);
  }
  return cards;
}

DynArray int_list_to_json(const std::vector<i64>& ids) {
  DynArray list;
  for (const i64 id : ids) list.push_back(id);
  return list;
}

FreePullsSetting free_pulls_setting(const DynValue& settings) {
  FreePullsSetting setting;
  // A stored null or 0 switches the pulls off; only a missing key leaves them on.
  setting.on = !settings.contains("free_pulls") || settings["free_pulls"].truthy();
  for (const DynValue& id : settings["free_pulls_off"].items()) {
    // Ids that aren't positive integers are dropped one by one, so a bad entry doesn't discard the
    // list. Duplicates stay.
    if (const auto banner = exact_int(id); banner && *banner > 0) setting.off.push_back(*banner);
  }
  return setting;
}

std::optional<DynValue> free_pulls_stamp(const DynValue& result, double at) {
  // A skipped visit has no "banners" and so leaves no stamp, which keeps it from being stored as a
  // day with 0 draws.
  if (!result.is_object() || !result.contains("banners")) return std::nullopt;
  return DynObject{{"at", time_or_null(at)},
                   {"drawn", int_or_zero(result["drawn"]) + int_or_zero(result["singles_drawn"])},
                   {"banners", result["banners"]},
                   {"off", result.contains("off") ? result["off"] : DynValue(DynArray{})}};
}

std::optional<DynValue> free_pull_summary(const std::vector<DynValue>& pulls, double at,
                                          const std::string& today) {
  if (pulls.empty()) return std::nullopt;
  std::vector<i64> banners;
  i64 multi = 0;
  i64 single = 0;
  for (const DynValue& pull : pulls) {
    // A banner pulled several times is listed once, while `multi` and `single` count every pull.
    if (const auto id = exact_int(pull["gacha_id"])) push_unique(banners, *id);
    const DynValue& draw = pull["draw"];
    if (draw.is_string() && draw.text() == "multi") ++multi;
    if (draw.is_string() && draw.text() == "single") ++single;
  }
  DynArray cards = pull_cards_all(pulls);
  i64 fresh = 0;
  for (const DynValue& card : cards) fresh += card["new"].is_bool() && *card["new"].as_bool();
  return DynObject{
      {"at", time_or_null(at)},   {"day", today},     {"banners", int_list_to_json(banners)},
      {"multi", multi},           {"single", single}, {"new", fresh},
      {"cards", std::move(cards)}};
}

// `drawn` and `banners` stay those of the latest run, while the today_ keys hold the day's sums.
// With 4 drawn earlier today and 2 in this run, `drawn` is 2 and today_drawn 6; if the earlier
// record is from another day, both are 2.
void free_pulls_state(DynValue& state, const DynValue& stamp, const std::string& today,
                      const std::optional<DynValue>& summary) {
  const DynValue earlier = state["free_pulls_seen"];
  DynValue record = stamp;
  const bool same_day = earlier["day"].is_string() && earlier["day"].text() == today;
  DynArray banners_today;
  if (same_day) {
    const DynValue& kept =
        earlier.contains("today_banners") ? earlier["today_banners"] : earlier["banners"];
    if (kept.is_array()) banners_today = kept.items();
  }
  const i64 drawn_before =
      same_day
          ? int_or_zero(earlier.contains("today_drawn") ? earlier["today_drawn"] : earlier["drawn"])
          : 0;
  record.set("day", today);
  record.set("today_drawn", drawn_before + int_or_zero(record["drawn"]));
  record.set("today_banners", banners_merged(std::move(banners_today), stamp["banners"]));
  state.set("free_pulls_seen", std::move(record));
  // Without a summary the last recorded pulls stay in place.
  if (summary) state.set("free_pull_last", *summary);
}

}  // namespace velmor::activities
