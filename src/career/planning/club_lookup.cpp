/*
 * Two lookups turn the game's replies into one flat object. One starts from a trainer, takes the
 * club id from the profile and then asks for that club's roster; the other asks for the roster
 * directly by club id. Both run inside with_one_refresh, so an expired session repeats the whole
 * lookup from its first request, and an Error comes back as a refusal instead of leaving the
 * function. Replies are read by the script language's rules, where a missing key takes a default
 * and zero, empty and null count as absent. The two lookups read members and fans from different
 * keys.
 */
#include "career/planning/club_lookup.h"

#include <cmath>
#include <limits>

#include "core/log/log.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "game/api/account_api.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"
#include "game/client/sign_in_once.h"

namespace velmor::career {
namespace {

// The game gives the roster a moment after the profile.
constexpr double kPauseBeforeRoster = 1.0;
constexpr size_t kLoggedErrorChars = 20;

// `value.get(key, fallback)` of the script language.
DynValue member_or(const DynValue& value, std::string_view key, DynValue fallback) {
  return py_dict_get(value, key, std::move(fallback));
}

// The result refers to one of the arguments, so a caller that passes temporaries must copy it
// within the same expression, as club_members does.
const DynValue& first_truthy(const DynValue& first, const DynValue& second) {
  return first.truthy() ? first : second;
}

// A reply without "data" reads as an empty object, so later reads reach their own defaults or
// refusals.
DynValue reply_data(const DynValue& reply) { return member_or(reply, "data", DynObject{}); }

std::string error_text(const Error& error) {
  if (game::game_error_has_code(error, {game::result_code::kGameUpdated})) {
    return std::string(game::kGameUpdatedText);
  }
  return error.message();
}

// Runs the lookup once more after signing in again, when the game says the session expired; every
// failure is answered as a refusal.
DynObject with_one_refresh(const std::function<DynObject()>& lookup,
                           const std::function<void(const Error&)>& announce,
                           const game::SignInAgain& refresh) {
  try {
    return game::with_one_sign_in(lookup, announce, refresh);
  } catch (const game::SignInAgainFailed& failure) {
    // This message is passed on as it stands, without the check for a game update that error_text
    // makes.
    return refusal_reply(failure.message());
  } catch (const Error& error) {
    return refusal_reply(error_text(error));
  }
}

// The profile comes either as one object or as the first entry of an array. When both are empty
// the falsy value is returned, and the caller refuses.
DynValue profile_of(const DynValue& data) {
  DynValue profile = member_or(data, "summary_user_info", DynValue());
  if (profile.truthy() || !data.contains("summary_user_info_array")) return profile;
  const DynValue& listed = data["summary_user_info_array"];
  if (py_len(listed) == 0) return profile;
  // Index 0 on an object is a search for the key 0 in the script language, so it fails rather than
  // giving the first member.
  if (listed.is_object()) throw key_error("0");
  return py_list(listed).front();
}

// Zero counts as absent for fans: "fans" 0 with "circle_fans" 1200 gives 1200, and 0 remains only
// when both are falsy. The member arrays follow the same rule, so an empty first array gives way
// to the second.
DynArray club_members(const DynValue& data) {
  const DynValue source = first_truthy(member_or(data, "circle_user_array", DynValue()),
                                       member_or(data, "circle_member_array", DynValue()));
  DynArray members;
  for (const DynValue& member : py_list(py_or(source, DynArray{}))) {
    members.push_back(
        DynObject{{"viewer_id", member_or(member, "viewer_id", DynValue())},
                  {"name", member_or(member, "name", "Unknown Trainer")},
                  {"fans", py_or(first_truthy(member_or(member, "fans", DynValue()),
                                              member_or(member, "circle_fans", DynValue())),
                                 DynValue(0))}});
  }
  return members;
}

DynObject lookup_by_member(game::AccountApi& api, i64 trainer_id, Clock& clock) {
  log_print("[*] Look up Trainer ID: {}...", trainer_id);
  const DynValue profile = profile_of(reply_data(api.load_user_profile(trainer_id)));
  if (!profile.truthy()) {
    return refusal_reply(fmt::format("Trainer ID {} returned no profile data.", trainer_id));
  }
  const DynValue club_id = member_or(profile, "circle_id", DynValue());
  if (!club_id.truthy()) {
    // A profile without a name is shown by the trainer's id.
    return refusal_reply(fmt::format("Trainer {} is not currently in a club.",
                                     py_str(member_or(profile, "name", trainer_id))));
  }
  log_print("[+] Found Club ID {}! Fetching roster...", py_str(club_id));
  clock.sleep(kPauseBeforeRoster);

  const DynValue data = reply_data(api.club_detail_load(club_id, true));
  const DynValue club = member_or(data, "circle_info", DynObject{});
  DynArray members = club_members(data);
  // A total of zero gives way to the club's "fans", and then to 0.
  const DynValue total = member_or(club, "total_fans", DynValue());
  const size_t count = members.size();
  return {
      {"success", true},       {"club_name", member_or(club, "name", "Unknown")},
      {"club_id", club_id},    {"total_fans", total.truthy() ? total : member_or(club, "fans", 0)},
      {"member_count", count}, {"members", std::move(members)}};
}

// `total += fan` by the script language's rules.
DynValue fans_added(const DynValue& total, const DynValue& fan) {
  const bool numbers = (total.is_number() || total.is_bool() || total.is_null()) &&
                       (fan.is_number() || fan.is_bool());
  // The total becomes null below when a sum is not finite; adding another member to it then raises
  // this error, as does a fan count that is null or text.
  if (!numbers || total.is_null()) {
    throw type_error(fmt::format("unsupported operand type(s) for +=: '{}' and '{}'",
                                 total.type_name(), fan.type_name()));
  }
  const auto whole = [](const DynValue& value) -> std::optional<i64> {
    if (value.is_bool()) return value.as_bool().value() ? 1 : 0;
    return value.as_int();
  };
  const auto a = whole(total);
  const auto b = whole(fan);
  i64 sum = 0;
  // The sum stays whole while it fits 64 bits. 9223372036854775807 plus 1 overflows and is added
  // as floating point instead, giving about 9.22e18.
  if (a && b && !__builtin_add_overflow(*a, *b, &sum)) return sum;
  const double added = py_float(total) + py_float(fan);
  return std::isfinite(added) ? DynValue(added) : DynValue();
}

// Needs no pause or clock, since it sends a single request. Unlike the lookup by trainer, it
// refuses when the club's own data is empty.
DynObject circle_read(game::AccountApi& api, i64 circle_id) {
  const DynValue data = reply_data(api.club_detail_load(circle_id, true));
  const DynValue club = member_or(data, "circle_info", DynObject{});
  if (!club.truthy())
    return refusal_reply(fmt::format("No data returned for Circle ID {}.", circle_id));

  const DynValue ranking = member_or(data, "circle_ranking_this_month", DynObject{});
  // A ranking that is not an object, such as null, gives 0 for both points and rank.
  const bool ranked = ranking.is_object();
  DynValue total = 0;
  DynArray members;
  for (const DynValue& member : py_list(member_or(data, "summary_user_info_array", DynArray{}))) {
    const DynValue fan = member_or(member, "fan", 0);
    total = fans_added(total, fan);
    members.push_back(DynObject{{"viewer_id", member_or(member, "viewer_id", DynValue())},
                                {"name", member_or(member, "name", "Unknown Trainer")},
                                {"fans", fan}});
  }
  const size_t count = members.size();
  return {{"success", true},
          {"club_name", member_or(club, "name", "Unknown")},
          {"club_monthly_fans", ranked ? member_or(ranking, "point", 0) : DynValue(0)},
          {"club_rank", ranked ? member_or(ranking, "rank", 0) : DynValue(0)},
          {"total_all_time_fans", std::move(total)},
          {"member_count", count},
          {"members", std::move(members)}};
}

}  // namespace

DynObject club_by_member_lookup(game::AccountApi& api, i64 trainer_id, Clock& clock,
                                const game::SignInAgain& refresh) {
  // The closure covers both requests, so a second run reads the profile again and pauses again
  // before the roster.
  return with_one_refresh([&] { return lookup_by_member(api, trainer_id, clock); },
                          [](const Error& error) {
                            log_print("[*] Session expired ({}). Re-authenticating...",
                                      py_str_prefix(error.message(), kLoggedErrorChars));
                          },
                          refresh);
}

DynObject circle_lookup(game::AccountApi& api, i64 circle_id, const game::SignInAgain& refresh) {
  return with_one_refresh([&] { return circle_read(api, circle_id); }, game::token_expired_announce,
                          refresh);
}

}  // namespace velmor::career
