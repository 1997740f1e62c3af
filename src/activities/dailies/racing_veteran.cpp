#include "activities/dailies/racing_veteran.h"

#include <fmt/format.h>

#include "activities/dailies/race_helpers.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/game_error.h"

namespace velmor::activities {
namespace {

// A reply without a list and a GameApiError end the same way: a warning, the flag raised and
// nothing returned. The flag is only ever raised here, so a caller that relies on it must lower it
// first.
std::optional<DynObject> veteran_list_data(DailiesRunContext& run, const VeteranLoader& load,
                                           std::string_view label) {
  try {
    DynObject data = reply_data_object(load()).members();
    if (data["trained_chara_array"].is_array()) return data;
    dailies_log(
        run, "warning",
        fmt::format("{}: couldn't read this account's veterans right now (the game's answer "
                    "carried no veteran list) - skipping it this visit; it is tried again "
                    "next visit.",
                    label));
  } catch (const game::GameApiError& error) {
    dailies_log(
        run, "warning",
        fmt::format("{}: couldn't read this account's veterans right now ({}) - skipping it "
                    "this visit; it is tried again next visit.",
                    label, error.message()));
  }
  run.racing.veterans_unreadable = true;
  return std::nullopt;
}

}  // namespace

std::optional<DynValue> strongest_veteran(DailiesRunContext& run, const VeteranLoader& load,
                                          std::string_view label, bool quiet) {
  // A cached null records that the list was read and gave nobody, so the answer comes without
  // another request. A failed read leaves the cache unset, and the next call loads again.
  if (const auto& cached = run.racing.veteran_cache) {
    return cached->is_null() ? std::nullopt : std::optional<DynValue>(*cached);
  }
  const auto data = veteran_list_data(run, load, label);
  if (!data) return std::nullopt;

  const DynValue* best = nullptr;
  // Starting below zero lets a veteran with score 0 be chosen. The strict comparison keeps the
  // first of equals: scores 500, 900, 900 give the second veteran.
  i64 best_score = -1;
  // Held in a local because best points into it until the copy is returned.
  const DynArray veterans = racing_veterans(*data);
  for (const DynValue& veteran : veterans) {
    const i64 score = int_or_zero(veteran["rank_score"]);
    if (score > best_score) {
      best = &veteran;
      best_score = score;
    }
  }
  if (best == nullptr || !best->truthy()) {
    run.racing.veteran_cache = DynValue();
    return std::nullopt;
  }
  run.racing.veteran_cache = *best;
  if (!quiet) {
    dailies_log(
        run, "info",
        fmt::format("{}: no Racing Voz selected for this account - using its strongest "
                    "veteran automatically (#{}, rank score {}). Pick one on the account "
                    "page to override.",
                    label, py_str((*best)["trained_chara_id"]), with_thousands(best_score)));
  }
  return *best;
}

// Calls the loader each time and neither reads nor fills the run's cache.
std::optional<DynValue> veteran_find(const VeteranLoader& load, i64 trained_chara_id) {
  for (const DynValue& veteran : racing_veterans(reply_data_object(load()).members())) {
    if (int_or_zero(veteran["trained_chara_id"]) == trained_chara_id) return veteran;
  }
  return std::nullopt;
}

std::optional<DynValue> racing_veteran_fallback(DailiesRunContext& run, const VeteranLoader& load,
                                                std::string_view label, const std::string& day_key,
                                                i64 saved_id) {
  // Lowered first, since a flag left from an earlier read would make a cached answer of none look
  // like a failed read and hide the notice below.
  run.racing.veterans_unreadable = false;
  const auto veteran = strongest_veteran(run, load, label, true);
  // The failed read has already been logged, so the day's notice key is left unused.
  if (!veteran && run.racing.veterans_unreadable) return std::nullopt;
  if (!veteran) {
    dailies_log_once(run, day_key, "warning",
                     fmt::format("{}: the saved Racing Voz (#{}) is no longer on this account and "
                                 "there is no other veteran to race - skipping.",
                                 label, saved_id));
    return std::nullopt;
  }
  dailies_log_once(run, day_key, "warning",
                   fmt::format("{}: the saved Racing Voz (#{}) is no longer on this account - "
                               "deleted in game? Racing the strongest veteran (#{}) instead; pick "
                               "a new one on the account page.",
                               label, saved_id, py_str((*veteran)["trained_chara_id"])));
  return veteran;
}

i64 veteran_running_style(const DynValue& veteran) {
  const bool readable = veteran.is_object();
  i64 style = 1;
  i64 best = readable ? int_or_zero(veteran["proper_running_style_nige"]) : 0;
  const char* const later[] = {"proper_running_style_senko", "proper_running_style_sashi",
                               "proper_running_style_oikomi"};
  // Index 0 stands for style 2, hence the offset. Aptitudes 5, 7, 7, 3 give style 2, as a later
  // style must be strictly better; a value that is not an object counts as all zeros and gives
  // style 1.
  for (i64 index = 0; index < 3; ++index) {
    const i64 aptitude = readable ? int_or_zero(veteran[later[index]]) : 0;
    if (aptitude > best) {
      style = index + 2;
      best = aptitude;
    }
  }
  return style;
}

}  // namespace velmor::activities
