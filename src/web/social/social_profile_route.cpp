// What the profile card and its editor show of an account: the game profile as last read, the
// edits that wait in its queue, the last edit's outcome, and the choices the editor offers.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/social/queue/profile_pass.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"
#include "data/queries/story_events.h"
#include "roster/decks/card_inventory.h"
#include "roster/listings/profile_choices.h"
#include "web/routing/route_table.h"
#include "web/social/social_queue_routes.h"
#include "web/social/social_replies.h"

namespace velmor::web {
namespace {

// Sent to the editor as bio_max, next to a bio_limit_known of false.
constexpr i64 kBioLongest = 40;
constexpr i64 kStarterDress = 101;

using CharaNames = std::unordered_map<i64, std::string>;

// Refers to the account state without owning it, so the state must outlive this struct. The names
// are owned, and stay empty when there is no master.mdb to read them from.
struct ProfileSources {
  const DynValue& state;
  CharaNames names;
  const activities::GameCatalog& catalog;
};

// Requires the same kind as well as an equal value, so the number 7 does not match the text "7".
bool strictly_equal(const DynValue& a, const DynValue& b) { return a.kind() == b.kind() && a == b; }

// An id without a known name still gets a readable label: 1001 becomes "Character 1001".
std::string chara_name(const ProfileSources& sources, i64 chara_id) {
  const auto name = sources.names.find(chara_id);
  return name != sources.names.end() ? name->second : fmt::format("Character {}", chara_id);
}

std::optional<roster::SupportCardSummary> card_summary(const ProfileSources& sources,
                                                       const DynValue& card_id) {
  auto summary =
      attempt([&] { return roster::card_summary_of_value(sources.catalog.cards, card_id); });
  // There are two layers of optional here: the outer is empty when the lookup threw, the inner
  // when it found no card. A summary with neither name nor type counts as not found too.
  if (!summary || !*summary || ((*summary)->name.empty() && (*summary)->type.empty())) {
    return std::nullopt;
  }
  return **summary;
}

std::string card_name(const ProfileSources& sources, const DynValue& card_id) {
  const auto summary = card_summary(sources, card_id);
  // The id is written as JSON because it may be of any kind: the number 30028 gives "Card 30028",
  // while a text keeps its quotes.
  return summary && !summary->name.empty() ? summary->name
                                           : "Card " + json_dumps(card_id, kJsonCompact);
}

// Matches on either of the two ids, and the first veteran that fits wins. The pointer leads into
// the account state, so it holds only while that state is left unchanged.
const DynValue* veteran_of(const ProfileSources& sources, const DynValue& id) {
  const DynValue& veterans = sources.state["veterans"];
  if (!veterans.is_array()) return nullptr;
  for (const DynValue& veteran : veterans.items()) {
    if (!veteran.is_object()) continue;
    if (strictly_equal(veteran["trained_chara_id"], id) ||
        strictly_equal(veteran["instance_id"], id)) {
      return &veteran;
    }
  }
  return nullptr;
}

std::string veteran_name(const ProfileSources& sources, const DynValue& id) {
  const DynValue* veteran = veteran_of(sources, id);
  if (veteran && (*veteran)["name"].is_string() && !(*veteran)["name"].text().empty()) {
    return (*veteran)["name"].text();
  }
  return "Veteran " + json_dumps(id, kJsonCompact);
}

// With refresh_only set, just a queued refresh counts; otherwise a queued edit does as well.
bool is_profile_kind(const DynValue& entry, bool refresh_only) {
  if (!entry.is_object() || !entry["kind"].is_string()) return false;
  const std::string& kind = entry["kind"].text();
  return kind == "profile_refresh" || (!refresh_only && kind == "profile_set");
}

// Gives the display text for an edit that still waits in the queue. Each field reads its own
// argument, and a missing or unsuitable one gives an empty text instead of failing the whole
// reply.
std::string pending_value(const ProfileSources& sources, std::string_view field,
                          const DynValue& args) {
  if (!args.is_object()) return "";
  if (field == "support_card") {
    return args.contains("support_card_id") ? card_name(sources, args["support_card_id"]) : "";
  }
  if (field == "parent") {
    return args.contains("trained_chara_id") ? veteran_name(sources, args["trained_chara_id"]) : "";
  }
  if (field == "main") {
    const auto card_id = args["card_id"].is_int() ? args["card_id"].as_int() : std::nullopt;
    // The character id is the card id without its last two digits: 100101 / 100 gives 1001.
    return card_id ? chara_name(sources, *card_id / 100) : "";
  }
  // Reached for any field not handled above, whose value is then taken from the comment.
  return args["comment"].is_string() ? args["comment"].text() : "";
}

DynArray parent_choices(const DynValue& state) {
  DynArray parents;
  if (!state["veterans"].is_array()) return parents;
  for (const DynValue& veteran : state["veterans"].items()) {
    if (!veteran.is_object()) continue;
    const DynValue* id_value = veteran.find("instance_id");
    // The trained_chara_id is a fallback for an absent instance_id only. An instance_id that is
    // present but not a whole number drops the veteran from the list.
    if (!id_value) id_value = veteran.find("trained_chara_id");
    if (!id_value) continue;
    const std::optional<i64> id = whole_number_of(*id_value);
    if (!id) continue;
    const i64 card_id = attempt([&] { return py_int(veteran["card_id"]); }).value_or(0);
    const DynValue& name = veteran["name"];
    // Starts from a copy of the whole veteran and then overwrites the members the editor relies
    // on, so id and instance_id are always the same whole number here, whichever id it came from.
    DynValue item = veteran;
    item.set("id", *id);
    item.set("instance_id", *id);
    // Only a text or a whole number is accepted as a card id, even if py_int could convert another
    // kind; anything else is sent as 0.
    item.set("card_id",
             veteran["card_id"].is_string() || veteran["card_id"].is_int() ? card_id : 0);
    item.set("name", name.is_string() && !name.text().empty() ? name.text()
                                                              : fmt::format("Veteran {}", *id));
    // The copy brought along each member of the veteran, so viewer_id has to be taken out before
    // the item goes into the reply.
    item.as_object()->swap_remove("viewer_id");
    parents.push_back(std::move(item));
  }
  return parents;
}

DynArray main_choices(const ProfileSources& sources) {
  DynArray mains;
  for (const roster::MainChoice& choice : roster::main_trainee_choices(sources.state)) {
    mains.push_back(DynObject{{"id", choice.card_id},
                              {"chara_id", choice.chara_id},
                              {"dress_id", choice.dress_id},
                              {"name", chara_name(sources, choice.chara_id)},
                              {"starter", choice.dress_id == kStarterDress}});
  }
  return mains;
}

std::string_view rarity_label(i64 rarity) {
  switch (rarity) {
    case 1: return "R";
    case 2: return "SR";
    case 3: return "SSR";
    default: return "";
  }
}

// Null means either that the card is not held or that its entry has no count, which keeps both
// apart from a real count of 0.
DynValue held_limit_breaks(const DynValue& state, i64 card_id) {
  for (const DynValue& card : state["support_cards"].items()) {
    if (card.is_object() && card["support_card_id"].is_int() &&
        card["support_card_id"].as_int() == card_id) {
      return card.contains("limit_break_count") ? card["limit_break_count"] : DynValue();
    }
  }
  return DynValue();
}

DynArray card_choices(const ProfileSources& sources) {
  // Each card is paired with its numeric rarity, so the sort does not have to read it back out of
  // the object.
  std::vector<std::pair<i64, DynValue>> cards;
  for (const i64 id : roster::owned_support_card_ids(sources.state)) {
    const auto summary = card_summary(sources, DynValue(id));
    std::string type = summary ? summary->type : "";
    if (type == "Friend") type = "Pal";
    const i64 rarity = summary ? summary->rarity : 0;
    cards.emplace_back(rarity,
                       DynObject{{"id", id},
                                 {"name", card_name(sources, DynValue(id))},
                                 {"rarity", rarity_label(rarity)},
                                 {"rarity_n", rarity},
                                 {"type", type},
                                 {"limit_break_count", held_limit_breaks(sources.state, id)}});
  }
  // Puts the highest rarity first, so SSR (3) comes before SR (2), and cards without a summary (0)
  // come last. The sort is stable, so cards of equal rarity keep the order in which the owned ids
  // were listed.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  DynArray sorted;
  for (auto& [rarity, card] : cards) sorted.push_back(std::move(card));
  return sorted;
}

// The later of the profile's last read and the last profile edit that went through.
DynValue read_at_of(const DynValue& state, const DynValue& last) {
  std::optional<double> read;
  if (state["profile"].is_object() && state["updated_at"].is_number()) {
    read = state["updated_at"].as_number();
  }
  if (last.is_object() && last["ok"].is_bool() && last["ok"].truthy() && last["at"].is_number()) {
    const double at = *last["at"].as_number();
    // With a read at 100, an edit at 120 gives 120 and an edit at 90 leaves 100. The comparison is
    // negated so that an edit time of NaN also leaves the read time, while a read time of NaN
    // gives way to the edit. A result that is still not finite is sent as null below.
    read = read && !std::isnan(*read) && !(at > *read) ? *read : at;
  }
  return read && std::isfinite(*read) ? DynValue(*read) : DynValue();
}

DynObject api_social_profile(SocialRoutesContext& context, const RouteCall& call) {
  const std::string slug = slug_of(call.parameters({{"slug", kText, ""}})["slug"]);
  // Refused accounts are turned away before their state is read.
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  DynValue state = context.states.account_state_read(slug);
  if (!state.is_object()) state = DynObject{};
  const DynValue profile = state["profile"];
  // From here on sources refers to this state, so the replacement of a state that is not an object
  // has to happen above.
  ProfileSources sources{state, {}, context.catalog};
  if (const auto master = context.master_mdb_path()) {
    sources.names = data::story_events_read(*master).chara_names;
  }
  const DynValue& leader = profile["leader_chara_id"];
  const DynValue& partner = state["profile_partner"];

  const DynArray queue =
      state["social_queue"].truthy() ? py_list(state["social_queue"]) : DynArray{};
  DynArray pending;
  for (const DynValue& entry : queue) {
    // An empty field name marks a queue entry that sets no profile field, so the pending list can
    // be shorter than the queue.
    const std::string field = activities::profile_file_set_field(entry);
    if (field.empty()) continue;
    pending.push_back(
        DynObject{{"field", field}, {"value", pending_value(sources, field, entry["args"])}});
  }
  DynValue last;
  if (state["social_log"].truthy()) {
    const DynArray log = py_list(state["social_log"]);
    // Searches from the back, so the entry nearest the end of the log is taken, be it a refresh or
    // an edit.
    const auto found = std::find_if(log.rbegin(), log.rend(), [](const DynValue& entry) {
      return is_profile_kind(entry, false);
    });
    if (found != log.rend()) last = *found;
  }
  const std::optional<i64> main_chara = whole_number_of(profile["leader_chara_id"]);
  const std::optional<i64> main_dress = whole_number_of(profile["leader_chara_dress_id"]);
  // The dress id doubles as a card id only when it belongs to the leader: with leader 1001, dress
  // 100130 gives 100130 / 100 = 1001 and is sent as main_card_id, while dress 101 gives 1 and the
  // member is null.
  const bool main_card = main_chara && main_dress && *main_dress / 100 == *main_chara;
  // Stays empty when the partner is not among the stored veterans, though the partner's name still
  // gets its fallback label.
  std::optional<i64> partner_card;
  if (partner.truthy()) {
    if (const DynValue* veteran = veteran_of(sources, partner)) {
      partner_card = whole_number_of((*veteran)["card_id"]);
    }
  }
  const auto optional_int = [](std::optional<i64> value) {
    return value ? DynValue(*value) : DynValue();
  };
  // A leader, partner or support card that is missing or 0 gets a null name, while one that is set
  // but unknown gets a fallback label, so the page can tell the two apart. For the flags, queued
  // is true for a waiting edit or refresh, and randomize_queued for a refresh alone.
  return social_success({
      {"main", leader.is_int() && leader.as_int() ? DynValue(chara_name(sources, *leader.as_int()))
                                                  : DynValue()},
      {"bio", profile.is_object() && profile.contains("comment") ? profile["comment"] : DynValue()},
      {"partner", partner.truthy() ? DynValue(veteran_name(sources, partner)) : DynValue()},
      {"support_card", profile["support_card_id"].truthy()
                           ? DynValue(card_name(sources, profile["support_card_id"]))
                           : DynValue()},
      {"queued",
       std::ranges::any_of(queue, [](const DynValue& e) { return is_profile_kind(e, false); })},
      {"last", last},
      {"read_at", read_at_of(state, last)},
      {"main_chara_id", optional_int(main_chara)},
      {"main_dress_id", optional_int(main_dress)},
      {"main_card_id", main_card ? DynValue(*main_dress) : DynValue()},
      {"support_card_id", optional_int(whole_number_of(profile["support_card_id"]))},
      {"partner_card_id", optional_int(partner_card)},
      {"pending", std::move(pending)},
      {"randomize_queued",
       std::ranges::any_of(queue, [](const DynValue& e) { return is_profile_kind(e, true); })},
      {"choices", DynObject{{"mains", main_choices(sources)},
                            {"parents", parent_choices(state)},
                            {"cards", card_choices(sources)}}},
      {"main_call_captured", false},
      {"bio_max", kBioLongest},
      {"bio_limit_known", false},
  });
}

}  // namespace

void add_social_profile_route(RouteTable& table, SharedSocialContext context) {
  table.add_shared(Dialect::Automation, std::move(context),
                   {ROUTE(GET, "/api/social/profile", api_social_profile)});
}

}  // namespace velmor::web
