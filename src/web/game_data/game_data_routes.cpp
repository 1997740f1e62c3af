/*
 * Answers the dashboard's requests for bonds, clubs, character profiles and card pictures, and
 * opens the file picker for master.mdb. Bonds and profiles are put together from the game data,
 * the account data in the dashboard state and files on disk. Club lookups go to the game itself
 * through ask_game, which tests for a session and for running work before it takes the client's
 * lock. A picture is looked for on disk, then on the image site, then among the fallbacks. A
 * fetched picture is written to the data folder, so later requests find it there.
 */
#include "web/game_data/game_data_routes.h"

#include <algorithm>
#include <array>

#include "accounts/home/dashboard_state.h"
#include "accounts/signin/resign.h"
#include "accounts/state/account_state_file.h"
#include "career/planning/club_lookup.h"
#include "control/bot_control.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/net/http_client.h"
#include "core/settings/settings_store.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/client/live_api.h"
#include "platform/desktop.h"
#include "roster/listings/bond_summary.h"
#include "roster/profiles/character_profile.h"
#include "web/routing/route_table.h"
#include "web/static_files/file_reply.h"

namespace velmor::web {
namespace {

// Copies the sources, yet the reference members still point at the caller's objects, which must
// outlive the routes.
struct Context : GameDataRouteSources {};

// Bonds.

DynValue get_bond(const Context& context, const RouteCall& call) {
  const std::string slug(str_trim(call.query_text("slug").value_or("")));
  // Held until the summary is built, because the thresholds and the card names come from this
  // snapshot.
  const data::SharedGameData game = context.game_data.current();
  const DynValue active = context.settings.get("active_instance_slug");
  // The live state and the stored account state are handed over as functions, so the dashboard is
  // locked and the file read when the summary asks for them. An unset signed_in function counts as
  // signed out; calling it untested would throw.
  return roster::bond_summary_build(
      {.thresholds = game->bond_thresholds,
       .card_names = game->chara_list,
       .active_slug = active.truthy() ? py_str(active) : std::string(),
       .live_state = [&] { return context.dashboard.lock()->snapshot.account_data; },
       .account_state =
           [&](const std::string& name) {
             // A state file that cannot be read counts as an empty state, so the bond page still
             // gets an answer.
             return attempt([&] { return context.account_states.account_state_read(name); })
                 .value_or(DynValue());
           },
       .career_records = context.career_records,
       .signed_in = context.signed_in && context.signed_in()},
      slug);
}

// Clubs, asked of the game while the account is idle.

constexpr std::string_view kBusyText = "The bot is running - look this up when it is idle.";

// Runs the lookup while the client is locked. The order of the tests matters: bot may be null and
// is tested before it is used, and the work check comes before the lock so that a lookup does not
// take the client from a running bot. The lookup also gets a refresh function bound to the same
// client.
template <class Lookup>
DynObject ask_game(const Context& context, std::string_view not_signed_in, Lookup lookup) {
  control::BotControl* bot = context.bot;
  if (!bot || !bot->context.accounts.game.client.session_present_or_busy()) {
    return refusal_reply(not_signed_in);
  }
  if (bot->work.work_busy_check({.count_it_and_collects = true})) return refusal_reply(kBusyText);

  game::GameClient& client = bot->context.accounts.game.client;
  // The session test above does not hold the client, so the session can be gone by now; an empty
  // lock gets the same refusal. The lock then lasts until the lookup has made its reply.
  const auto held = client.lock();
  if (!held) return refusal_reply(not_signed_in);
  game::LiveAccountApi api(client);
  return lookup(api, [&client] { return accounts::empty_account_guard(client); });
}

DynObject get_club_by_member(const Context& context, const RouteCall& call) {
  const i64 trainer_id = call.parameters({{"trainer_id", kInt}}).integer("trainer_id");
  return ask_game(context, "API bridge is not logged in.", [&](auto& api, const auto& refresh) {
    // context.bot needs no test here, since ask_game has already refused when it is null.
    return career::club_by_member_lookup(api, trainer_id, context.bot->context.clock, refresh);
  });
}

DynObject get_circle(const Context& context, const RouteCall& call) {
  const i64 circle_id = call.parameters({{"circle_id", kInt}}).integer("circle_id");
  return ask_game(context, "Bot is not logged in.", [&](auto& api, const auto& refresh) {
    return career::circle_lookup(api, circle_id, refresh);
  });
}

// Character profiles.

// `value.get(key)` of the script language, for a value that may be empty.
DynValue member_of(const DynValue& value, std::string_view key) {
  return value.truthy() ? py_dict_get(value, key) : DynValue();
}

// A missing, empty or zero id gives 0, which the caller takes as no card. An id that does not
// convert to a number is treated alike, while an error of another kind goes on to the caller.
i64 card_of_trainee(const DynValue& trainee) {
  try {
    return py_int(py_or(member_of(trainee, "id"), DynValue(0)));
  } catch (const Error& error) {
    if (error.kind() == "TypeError" || error.kind() == "ValueError") return 0;
    throw;
  }
}

DynValue get_active_character_profile(const Context& context, const RouteCall& call) {
  const Fields query =
      call.parameters({{"card_id", kInt, 0}, {"scenario_id", kInt, 0}, {"preset", kText, ""}});
  const DynValue trainee = member_of(context.dashboard.selection_snapshot(), "trainee");
  // The card is settled in steps: the request's card_id, then the trainee of the selection, then
  // the account's chara_info. With 0 in the request and 100101 in the selection, 100101 is used
  // and the account's card is not consulted.
  i64 card_id = query.integer("card_id");
  if (card_id == 0) card_id = card_of_trainee(trainee);

  // The lock ends with this statement, so the file work of the match below does not hold up other
  // users of the dashboard state.
  const DynValue state = context.dashboard.lock()->snapshot.account_data;
  const DynValue chara_info = py_or(member_of(state, "chara_info"), DynObject{});
  const DynValue chara_id = py_or(py_dict_get(chara_info, "chara_id"), DynValue(0));
  // The last step of the choice. It feeds the match alone: resolved_for_card_id in the reply
  // carries card_id, which stays 0 when the card comes from here.
  const DynValue card_fact =
      card_id == 0 ? py_or(py_dict_get(chara_info, "card_id"), DynValue(0)) : DynValue(card_id);
  const std::string& preset = query.text("preset");

  const roster::CharacterProfileStore store{
      .folder = data::data_file_path(context.base_folder, data::file::kCharacterProfilesFolder),
      .modes_file = context.runtime_folder / data::file::kCharacterProfileModes};
  const roster::CharacterProfile profile = roster::match_character_profile(
      store, {.card_id = card_fact,
              .chara_id = chara_id,
              .scenario_id = query.integer("scenario_id"),
              .preset = preset.empty() ? DynValue() : DynValue(preset),
              .aptitudes = chara_info.truthy() ? chara_info : DynValue(),
              .trainee_name = member_of(trainee, "name")});
  return DynObject{{"success", true},
                   {"profile", roster::character_profile_view(profile)},
                   {"resolved_for_card_id", card_id}};
}

// Card pictures, kept in the data folder; one that is missing is fetched once from the image site.

constexpr std::string_view kImageNotFound = "Image not found";
constexpr size_t kLongestImageKey = 8;
// The pictures shown when a card has none of its own, the first that exists.
constexpr std::array<std::string_view, 4> kFallbackImages{"100101", "10010", "10000", "10001"};
// 604800 seconds are seven days, 7 times 86400. This goes with a card's own picture; a fallback is
// sent with no-cache, so the browser asks again and can get the real picture once it is there.
constexpr std::string_view kKeptImage = "max-age=604800";

// The key becomes part of a path, so pass one from image_key_of or from the fallback list, not the
// raw name of a request.
Path image_file(const Context& context, std::string_view key) {
  return data::data_folder(context.base_folder) / data::file::kImagesFolder /
         (std::string(key) + ".png");
}

// The key of a picture, when the name is one: 1 to 8 digits, with or without ".png".
std::optional<std::string> image_key_of(std::string_view name) {
  // "100101.PNG?v=2" is cut to "100101.PNG" and then to "100101", as the ending is compared in
  // lower case. A bare ".png" leaves an empty key, which all_of would accept, hence the separate
  // test for empty.
  std::string key(name.substr(0, name.find('?')));
  if (to_lower(key).ends_with(".png")) key.resize(key.size() - 4);
  const bool digits = std::ranges::all_of(key, [](char c) { return c >= '0' && c <= '9'; });
  if (key.empty() || key.size() > kLongestImageKey || !digits) return std::nullopt;
  return key;
}

// Gives the addresses in the order they are to be tried. An empty list means there is nothing to
// fetch: no site is set, or the key is neither a support card nor a listed character.
std::vector<std::string> image_addresses(const Context& context, const std::string& key) {
  const std::string& site = context.image_site;
  if (site.empty()) return {};
  const data::SharedGameData game = context.game_data.current();
  // Five digits starting with 1, 2 or 3 count as a support card even when the snapshot does not
  // list them, so 30028 gives one address. A listed character such as 100101 gives three, with
  // 1001 as the chara part of the first two.
  const bool support =
      game->support_list.contains(key) || (key.size() == 5 && key[0] >= '1' && key[0] <= '3');
  if (support) return {fmt::format("{}images/umamusume/supports/support_card_s_{}.png", site, key)};
  if (!game->chara_list.contains(key)) return {};
  const std::string chara = key.substr(0, 4);
  return {
      fmt::format("{}images/umamusume/characters/thumb/chara_stand_{}_{}.png", site, chara, key),
      fmt::format("{}images/umamusume/characters/chara_stand_{}_{}.png", site, chara, key),
      fmt::format("{}images/umamusume/characters/chara_icon_{}.png", site, key)};
}

// Whether the picture could be fetched and kept.
bool image_fetch(const Context& context, const std::string& name, const std::string& key) {
  // A status other than 200 moves on to the next address, but a thrown error, whether from the
  // request or from the write, ends the search.
  for (const std::string& address : image_addresses(context, key)) {
    try {
      const HttpAnswer answer = http_fetch({.url = address});
      if (answer.status != 200) continue;
      write_file_atomic(image_file(context, key), answer.body);
    } catch (const OsError& error) {
      log_print("[-] Error lazy-loading {} from the image site: {}", name, error.errno_text());
      return false;
    } catch (const Error& error) {
      log_print("[-] Error lazy-loading {} from the image site: {}", name, error.message());
      return false;
    }
    log_print("[+] Lazy-loaded missing image: {} from the image site", name);
    return true;
  }
  return false;
}

// The whole file, whatever range was asked for.
Reply image_file_reply(const Path& file, std::string_view cache_control) {
  Headers headers;
  headers.set("cache-control", cache_control);
  return serve_file_ranged(file, Request{},
                           {.content_type = "image/png", .headers = std::move(headers)});
}

Reply get_image(const Context& context, const RouteCall& call) {
  const std::string& name = call.path_text("image_name");
  const std::optional<std::string> key = image_key_of(name);
  // A name that is no picture key gets 404 at once, without a fetch or a fallback.
  if (!key) return detail_reply(404, kImageNotFound);

  // The fetch runs when the file is missing, and its true means that the picture has been written,
  // so both cases serve the same path.
  if (platform::file_info(image_file(context, *key)) || image_fetch(context, name, *key)) {
    return image_file_reply(image_file(context, *key), kKeptImage);
  }
  for (const std::string_view fallback : kFallbackImages) {
    if (platform::file_info(image_file(context, fallback))) {
      return image_file_reply(image_file(context, fallback), "no-cache");
    }
  }
  return detail_reply(404, kImageNotFound);
}

// master.mdb by hand.

// A header's bytes read one character each, as ISO 8859-1 does.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string text;
  // The cast keeps bytes above 127 from turning negative where char is signed: byte 0xE9 must
  // become the character U+00E9.
  for (const char byte : bytes) utf8_append(static_cast<unsigned char>(byte), text);
  return text;
}

// Only the dashboard's own page, or the user typing the address, may open a window on this desktop.
bool from_the_dashboard(const Request& request) {
  // A request without the header passes, and so does an empty value. A value such as cross-site
  // does not; case and outer spaces make no difference.
  const auto site = request.headers.find("sec-fetch-site");
  if (!site) return true;
  const std::string value = to_lower(str_trim(latin1_to_utf8(*site)));
  return value.empty() || value == "none" || value == "same-origin";
}

// The origin is tested before the picker is called, so a refused request opens no window. The
// chosen path goes back with forward slashes, C:\game\master.mdb as C:/game/master.mdb, and an
// error from the picker becomes the detail text.
DynObject browse_master_data(const RouteCall& call) {
  if (!from_the_dashboard(call.request())) {
    return {{"success", false},
            {"detail", "The file picker opens only from the Velmor dashboard."}};
  }
  try {
    return {{"success", true}, {"path", replace_all(platform::mdb_file_pick(), "\\", "/")}};
  } catch (const Error& error) {
    return {{"success", false}, {"detail", error.message()}};
  }
}

}  // namespace

void add_game_data_routes(RouteTable& table, const GameDataRouteSources& sources) {
  table.add(Dialect::Data, Context{sources},
            {ROUTE(GET, "/api/bond", get_bond),
             ROUTE(GET, "/api/club_by_member/{trainer_id}", get_club_by_member),
             ROUTE(GET, "/api/circle/{circle_id}", get_circle),
             ROUTE(GET, "/api/character-profile/active", get_active_character_profile),
             ROUTE(GET, "/api/browse_master_data", browse_master_data),
             ROUTE(GET, "/api/images/{image_name}", get_image)});
}

}  // namespace velmor::web
