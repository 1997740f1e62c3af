/*
 * Reads the gacha index, picks the banners with free 10-pulls or singles that the account hasn't
 * switched off, and draws them, 10-pulls first. free_pulls_check builds the two lists and passes
 * them to draw_banners, which runs free_pull_draw for each banner, logs the outcome and adds it to
 * the totals. Within a banner, rounds of draws alternate with fresh readings of the index, because
 * the current offer, not the first count, decides when to stop. Answered draws are also stored in
 * the chore context through record_pull.
 */
#include "activities/dailies/free_pulls_chore.h"

#include <fmt/core.h>

#include <variant>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/free_pulls_record.h"
#include "core/ranges.h"

namespace velmor::activities {
namespace {

// However the banner reads, one call draws no more than this.
constexpr i64 kDrawCeiling = 100;
constexpr i64 kMultiDrawType = 2;
constexpr i64 kSingleDrawType = 1;
constexpr std::string_view kIndexLabel = "gacha index";
constexpr std::string_view kDrawLabel = "gacha draw";

std::optional<i64> counted_id(const DynValue& entry) {
  if (!entry.is_object()) return std::nullopt;
  return exact_int(entry["id"]);
}

// Missing, unreadable and negative stock all read as 0. On a banner that offers, 0 still means one
// pull, as the stock is counted beyond the first: 2 in stock is reported as 3 offered.
i64 stock_count(const DynValue& count) { return std::max<i64>(0, exact_int(count).value_or(0)); }

// The pointer reaches into `data` and must not outlive it. If an id is repeated the first entry
// wins; null means the banner isn't listed.
const DynValue* banner_entry(const DynValue& data, i64 gacha_id) {
  for (const DynValue& entry : data["gacha_info_list"].items()) {
    if (counted_id(entry) == gacha_id) return &entry;
  }
  return nullptr;
}

using Reread = std::variant<FreePullOffer, std::string>;

// Applies the same offer rule that chose the banner to a fresh index. A failed call gives its code
// as text, so callers can tell an unreadable index from an offer that ended.
Reread free_pull_offer_reread(ChoreContext& chore, i64 gacha_id, bool single) {
  DynValue reply;
  try {
    reply = chore_call_log(chore, kIndexLabel, game::endpoint::kGachaIndex);
  } catch (const game::GameApiError& error) {
    return chore_code_text(error);
  }
  const DynValue& data = reply_data_object(reply);
  // Singles are judged on the whole data, since a campaign can offer them for a banner without an
  // entry. Absent therefore comes up only for 10-pulls.
  if (single) {
    const auto [offers, remaining] = single_pull_offer(data, gacha_id);
    return FreePullOffer{offers ? FreePullOffer::Shown::Yes : FreePullOffer::Shown::No, remaining};
  }
  const DynValue* entry = banner_entry(data, gacha_id);
  if (!entry) return FreePullOffer{FreePullOffer::Shown::Absent, 0};
  const auto [offers, remaining] = multi_pull_offer(*entry);
  return FreePullOffer{offers ? FreePullOffer::Shown::Yes : FreePullOffer::Shown::No, remaining};
}

// Lost answers that a reread confirmed count as drawn here, since those pulls are spent: 2 drawn
// and 1 unread of 3 logs "drew 3 of 3", then mentions the lost one.
void free_pull_report(DailiesRunContext& run, const FreePullOutcome& outcome,
                      std::string_view kind) {
  std::string line = fmt::format("Free pulls: banner #{} - drew {} of {} {}", outcome.gacha_id,
                                 outcome.drawn + outcome.unread, outcome.offered, kind);
  if (outcome.unread > 0) line += fmt::format(" ({} whose answer was lost)", outcome.unread);
  if (outcome.new_cards > 0) line += fmt::format(", {} new card(s)", outcome.new_cards);
  // A requested stop is no problem with the banner, so it stays at info and its reason is left
  // out; other reasons make the line a warning.
  const bool stop_part = !outcome.stopped.empty() && outcome.stopped != "stopped";
  if (stop_part) line += " - stopped: " + outcome.stopped;
  dailies_log(run, stop_part ? "warning" : "info", line + ".");
}

i64 new_cards_of(const DynValue& reply) {
  i64 fresh = 0;
  const DynValue data = reply_data_object(reply);
  for (const DynValue& entry : data["gacha_result_list"].items()) {
    fresh += entry.is_object() && entry["new_flag"].truthy();
  }
  return fresh;
}

struct BannerDraws {
  std::vector<std::pair<i64, i64>> to_draw;
  DynArray outcomes;
  i64 total = 0;
};

void draw_banners(DailiesRunContext& run, ChoreContext& chore, BannerDraws& banners, bool single) {
  for (const auto& [id, count] : banners.to_draw) {
    if (run.stop_requested()) break;
    const FreePullOutcome outcome = free_pull_draw(run, chore, id, count, single);
    free_pull_report(run, outcome, single ? "free single pull(s)" : "free 10-pull(s)");
    banners.outcomes.push_back(free_pull_outcome_json(outcome));
    banners.total += outcome.drawn + outcome.unread;
  }
}

}  // namespace

std::pair<bool, i64> multi_pull_offer(const DynValue& entry) {
  const bool offers =
      entry["is_campaign_draw_enable_multi"].truthy() && !entry["is_daily_draw_end"].truthy();
  return {offers, stock_count(entry["remain_stock_num_multi"])};
}

// Either the banner's entry or a matching campaign can switch the offer on, but the stock comes
// from the entry alone. A campaign without an entry gives (true, 0), which is one pull.
std::pair<bool, i64> single_pull_offer(const DynValue& data, i64 gacha_id) {
  const DynValue* entry = banner_entry(data, gacha_id);
  bool offers = entry && (*entry)["is_campaign_draw_enable_single"].truthy();
  for (const DynValue& campaign : data["gacha_campaign_info_array"].items()) {
    if (campaign.is_object() && exact_int(campaign["gacha_id"]) == gacha_id &&
        campaign["is_campaign_draw_enable_single"].truthy()) {
      offers = true;
    }
  }
  return {offers, entry ? stock_count((*entry)["remain_stock_num_single"]) : 0};
}

std::vector<std::pair<i64, i64>> multi_pull_candidates(const DynValue& data) {
  std::vector<std::pair<i64, i64>> candidates;
  for (const DynValue& entry : data["gacha_info_list"].items()) {
    const auto id = counted_id(entry);
    if (!id) continue;
    if (const auto [offers, count] = multi_pull_offer(entry); offers) {
      candidates.emplace_back(*id, count);
    }
  }
  return candidates;
}

// Ids come from gacha_info_list only, so a campaign for a banner missing there adds no candidate,
// though campaigns do count towards the offer of a listed one.
std::vector<std::pair<i64, i64>> single_pull_candidates(const DynValue& data) {
  std::vector<std::pair<i64, i64>> candidates;
  for (const DynValue& entry : data["gacha_info_list"].items()) {
    const auto id = counted_id(entry);
    if (!id) continue;
    if (const auto [offers, count] = single_pull_offer(data, *id); offers) {
      candidates.emplace_back(*id, count);
    }
  }
  return candidates;
}

DynValue free_pull_outcome_json(const FreePullOutcome& outcome) {
  return DynObject{{"gacha_id", outcome.gacha_id},   {"offered", outcome.offered},
                   {"drawn", outcome.drawn},         {"unread", outcome.unread},
                   {"new_cards", outcome.new_cards}, {"stopped", outcome.stopped}};
}

DynValue free_pulls_check(DailiesRunContext& run, ChoreContext& chore) {
  dailies_set_chore(run.status, "Free pulls");
  DynValue reply;
  try {
    reply = chore_call_log(chore, kIndexLabel, game::endpoint::kGachaIndex);
  } catch (const game::GameApiError& error) {
    const std::string code = chore_code_text(error);
    dailies_log_once(
        run, "free_pulls-index-" + code, "warning",
        fmt::format("Free pulls: could not read the banners ({}) - skipped this visit.", code));
    return DynObject{{"skipped", fmt::format("banners unreadable ({})", code)}};
  }
  // A reply without "data" is read as the data itself.
  const DynValue& data = reply.contains("data") ? reply_data_object(reply) : reply;
  BannerDraws multis;
  DynArray off;
  for (const auto& [id, count] : multi_pull_candidates(data)) {
    if (!contains(run.free_pulls_off, id)) {
      multis.to_draw.emplace_back(id, count);
      continue;
    }
    dailies_log_once(run, fmt::format("free_pulls-off-{}", id), "info",
                     fmt::format("Free pulls: banner #{} offers {} free 10-pull(s), switched off "
                                 "for this account - left alone.",
                                 id, count + 1));
    off.push_back(DynObject{{"gacha_id", id}, {"offered", count + 1}});
  }
  BannerDraws singles;
  for (const auto& [id, count] : single_pull_candidates(data)) {
    // Switched-off singles are dropped without a log line; `off` lists 10-pulls only.
    if (!contains(run.free_pulls_off, id)) singles.to_draw.emplace_back(id, count);
  }
  // Singles must still run when there are no 10-pulls, so only two empty lists return early.
  // Drawing an empty list leaves its total at 0.
  if (multis.to_draw.empty()) {
    dailies_log(run, "debug", "Free pulls: no free 10-pull on offer.");
    if (singles.to_draw.empty()) {
      return DynObject{{"drawn", 0}, {"banners", DynArray{}}, {"off", std::move(off)}};
    }
  }
  draw_banners(run, chore, multis, false);
  DynObject result{
      {"drawn", multis.total}, {"banners", std::move(multis.outcomes)}, {"off", std::move(off)}};
  // `drawn` leaves singles out, and their keys exist only when some were on offer;
  // free_pulls_stamp adds the two totals.
  if (!singles.to_draw.empty()) {
    draw_banners(run, chore, singles, true);
    result.set("singles_drawn", singles.total);
    result.set("singles", std::move(singles.outcomes));
  }
  return result;
}

// Works in rounds: n counts down from the stock last read, then the banner is read again and a new
// round starts if it still offers. With a count of 2, the first round draws at n = 2 and n = 1; if
// the reread shows 0 but still an offer, the next round draws once at n = 0, which makes the 3 in
// `offered`.
FreePullOutcome free_pull_draw(DailiesRunContext& run, ChoreContext& chore, i64 gacha_id, i64 count,
                               bool single) {
  FreePullOutcome outcome{.gacha_id = gacha_id, .offered = count + 1};
  const std::string_view draw = single ? "single" : "multi";
  i64 n = count;
  bool first = true;
  bool lost_before = false;
  std::optional<i64> total_at_last_reread;
  const auto total = [&] { return outcome.drawn + outcome.unread; };
  const auto end = [&](std::string reason) {
    outcome.stopped = std::move(reason);
    return outcome;
  };
  while (true) {
    // `first` lets a round that begins at 0 draw once; n is then -1 and the round ends. The
    // ceiling is tested before each call, so a 100th draw can happen but not a 101st.
    while (!run.stop_requested() && total() <= kDrawCeiling - 1 && (n > 0 || (n == 0 && first))) {
      DynValue reply;
      try {
        reply = chore_call_log(chore, kDrawLabel, game::endpoint::kGachaDraw,
                               DynObject{{"gacha_id", gacha_id},
                                         {"draw_type", single ? kSingleDrawType : kMultiDrawType},
                                         {"current_stock_num", n}});
      } catch (const game::GameApiError& error) {
        // A refusal ends the banner. A lost answer may hide a draw that went through, so the
        // banner is read back before another draw is sent.
        if (!answer_lost(error)) {
          return end(fmt::format("the game refused a free draw ({})", chore_code_text(error)));
        }
        const Reread reread = free_pull_offer_reread(chore, gacha_id, single);
        if (const auto* code = std::get_if<std::string>(&reread)) {
          return end(fmt::format("a draw got no answer and the banner could not be read back ({})",
                                 *code));
        }
        const FreePullOffer& offer = std::get<FreePullOffer>(reread);
        // The offer being gone, or stock below the n just sent, shows that the draw went through:
        // sent 2 and read 1 counts as unread, sent 2 and read 2 does not.
        if (offer.shown != FreePullOffer::Shown::Yes || offer.remaining < n) ++outcome.unread;
        // Good draws in between don't reset this: a second lost answer on the same banner ends it.
        if (lost_before) return end("answers keep getting lost");
        lost_before = true;
        break;
      }
      outcome.new_cards += new_cards_of(reply);
      ++outcome.drawn;
      record_pull(chore, gacha_id, draw, &reply);
      run.clock->human_wait();
      first = false;
      --n;
    }
    if (run.stop_requested()) return end("stopped");
    if (total() > kDrawCeiling - 1) {
      return end(fmt::format("the safety ceiling of {} draws", kDrawCeiling));
    }
    // Without this, a banner that stays on offer while nothing is drawn, as after a lost draw that
    // left its stock unchanged, could keep the rounds going.
    if (total_at_last_reread && *total_at_last_reread == total()) {
      return end("the banner still shows a free pull, but the last round drew none");
    }
    const Reread reread = free_pull_offer_reread(chore, gacha_id, single);
    if (const auto* code = std::get_if<std::string>(&reread)) {
      // With all the offered draws made, a failed reread is not reported as a stop.
      if (total() < outcome.offered) {
        return end(fmt::format("the banner could not be read again ({})", *code));
      }
      return end("");
    }
    const FreePullOffer& offer = std::get<FreePullOffer>(reread);
    if (offer.shown != FreePullOffer::Shown::Yes) return end("");
    n = offer.remaining;
    first = true;
    total_at_last_reread = total();
  }
}

}  // namespace velmor::activities
