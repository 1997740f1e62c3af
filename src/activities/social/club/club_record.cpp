/*
 * Builds the club record from the club answer, the own-club answer and the account's membership.
 * club_members_manage makes the member entries first, since the item requests take their askers'
 * names from them, and then fills the caller's record key by key. Small helpers turn falsy
 * numbers, texts and lists into 0, "" and an empty list, so gaps in an answer become plain values.
 * The same club answer also gives the sent invitations and waiting join requests through
 * club_scouts.
 */
#include "activities/social/club/club_record.h"

#include <algorithm>
#include <array>
#include <map>

#include "activities/social/club/club_data.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Just a falsy value becomes 0; a truthy one goes through py_int and is not quietly replaced.
i64 int_or_zero(const DynValue& value) { return value.truthy() ? py_int(value) : 0; }

std::string text_or_empty(const DynValue& value) {
  return value.truthy() ? py_str(value) : std::string();
}

DynArray list_of(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

// What the members' summaries say, by viewer id.
std::map<i64, DynValue> member_summaries(const DynValue& club) {
  std::map<i64, DynValue> summaries;
  for (const DynValue& entry : list_of(club.get("summary_user_info_array"))) {
    // A later summary for the same viewer replaces the earlier one, and summaries without an id
    // share the key 0.
    if (entry.is_object()) summaries[int_or_zero(entry["viewer_id"])] = entry;
  }
  return summaries;
}

// The membership entries decide who is listed, and the summaries just add to them. A member
// without a summary stays in the list with an empty name and 0 fans.
DynArray member_entries(const ClubRecordInputs& inputs) {
  const std::map<i64, DynValue> summaries = member_summaries(inputs.club);
  DynArray members;
  for (const DynValue& entry : list_of(inputs.member_entries)) {
    if (!entry.is_object()) continue;
    const i64 viewer_id = int_or_zero(entry["viewer_id"]);
    const auto found = summaries.find(viewer_id);
    const DynValue summary =
        found != summaries.end() && found->second.truthy() ? found->second : DynValue(DynObject{});
    members.push_back(DynObject{{"viewer_id", viewer_id},
                                {"name", text_or_empty(summary.get("name"))},
                                {"role", club_role_text(int_or_zero(entry["membership"]))},
                                {"last_login", game_time_seconds(summary.get("last_login_time"))},
                                {"fans", int_or_zero(summary.get("fan"))},
                                {"me", viewer_id == inputs.viewer_id}});
  }
  // Members that the order holds equal, with the same rank and the same name apart from case, keep
  // the order of the answer.
  std::stable_sort(members.begin(), members.end(), club_member_order);
  return members;
}

struct DonationTotals {
  std::map<i64, i64> given;
  std::map<i64, i64> mine;
};

// Adds up the donated items for each request, once over all donors and once for this account. If
// it gave 2 items to request 9 and another viewer gave 3, given[9] is 5 and mine[9] is 2.
DonationTotals donation_totals(const DynValue& own_club, i64 viewer_id) {
  DonationTotals totals;
  for (const DynValue& donation : list_of(own_club.get("circle_item_donate_array"))) {
    if (!donation.is_object()) continue;
    const i64 request_id = int_or_zero(donation["request_id"]);
    const i64 items = int_or_zero(donation["item_num"]);
    totals.given[request_id] += items;
    if (int_or_zero(donation["viewer_id"]) == viewer_id) totals.mine[request_id] += items;
  }
  return totals;
}

// Uses find because the map is const and a request without donations has no key; it counts as 0.
i64 total_of(const std::map<i64, i64>& totals, i64 request_id) {
  const auto found = totals.find(request_id);
  return found == totals.end() ? 0 : found->second;
}

// The members must be the finished entries of member_entries, whose "viewer_id" and "name" are
// read here. An asker who is not among them gets an empty name, and the request is still listed.
DynArray request_entries(const ClubRecordInputs& inputs, const DynArray& members) {
  std::map<i64, DynValue> names;
  for (const DynValue& member : members)
    names[member["viewer_id"].as_int().value_or(0)] = member["name"];
  const DonationTotals totals = donation_totals(inputs.own_club, inputs.viewer_id);
  DynArray requests;
  for (const DynValue& request : list_of(inputs.own_club.get("circle_item_request_array"))) {
    if (!request.is_object()) continue;
    const i64 request_id = int_or_zero(request["request_id"]);
    const i64 asker = int_or_zero(request["viewer_id"]);
    const auto name = names.find(asker);
    requests.push_back(DynObject{{"request_id", request_id},
                                 {"viewer_id", asker},
                                 {"name", name == names.end() ? DynValue("") : name->second},
                                 {"item_id", int_or_zero(request["item_id"])},
                                 {"given", total_of(totals.given, request_id)},
                                 {"mine_given", total_of(totals.mine, request_id)},
                                 {"ends", game_time_seconds(request["end_time"])},
                                 {"mine", asker == inputs.viewer_id}});
  }
  return requests;
}

// The own-club answer says whether the account may invite; without it the role does.
bool can_invite(const ClubRecordInputs& inputs) {
  // The key counts as soon as it is present, even with a falsy value: a leader whose answer says 0
  // may not invite. The role is asked just when the key is absent.
  if (const DynValue* able =
          inputs.own_club.is_object() ? inputs.own_club.find("is_scout_able") : nullptr) {
    return able->truthy();
  }
  return inputs.membership == 2 || inputs.membership == 3;
}

}  // namespace

// Covers two numbers more than club_membership_in accepts: 4 reads "left" and 5 "free". Any other
// number gives the empty text.
std::string_view club_role_text(i64 membership) {
  constexpr std::array<std::string_view, 5> kRoles = {"member", "officer", "leader", "left",
                                                      "free"};
  return membership >= 1 && membership <= static_cast<i64>(kRoles.size()) ? kRoles[membership - 1]
                                                                          : "";
}

// Puts the leader first, then officers, then everyone else, whatever their role text. Within a
// rank the names are compared in lower case, so "bob" comes before "Carl". Two equal members give
// false both ways, as the sort requires.
bool club_member_order(const DynValue& a, const DynValue& b) {
  const auto rank = [](const DynValue& member) {
    const std::string& role = member["role"].text();
    return role == "leader" ? 0 : role == "officer" ? 1 : 2;
  };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  return to_lower(a["name"].text()) < to_lower(b["name"].text());
}

// Keys of the record that are not set here keep their values. The entries and the scouts are built
// before the first key is set, so an error in building them leaves the record untouched.
void club_members_manage(const ClubRecordInputs& inputs, DynObject& record) {
  const DynArray members = member_entries(inputs);
  const DynArray requests = request_entries(inputs, members);
  const DynValue& info = inputs.circle_info;
  const DynValue& member_num = info["member_num"];
  // A missing or zero member_num falls back to the number of entries built above.
  const i64 members_counted =
      member_num.truthy() ? int_or_zero(member_num) : static_cast<i64>(members.size());
  const i64 join_style = int_or_zero(info["join_style"]);
  const i64 policy = int_or_zero(info["policy"]);
  const bool invite = can_invite(inputs);
  // Not const, because its two lists are moved into the record at the end.
  ClubScouts scouts = club_scouts(inputs.club);

  const DynValue& own = inputs.own_club;
  record.set("circle_id", int_or_zero(info["circle_id"]));
  record.set("name", text_or_empty(info["name"]));
  record.set("comment", text_or_empty(info["comment"]));
  record.set("member_num", members_counted);
  // The style and policy go in twice, as a text and as a number. A number outside the tables has
  // an empty text, but its id is still kept.
  record.set("join_style", club_join_style_label(join_style));
  record.set("policy", club_policy_label(policy));
  record.set("join_style_id", join_style);
  record.set("policy_id", policy);
  record.set("role", club_role_text(inputs.membership));
  record.set("can_invite", invite);
  record.set("members", members);
  record.set("requests", requests);
  record.set("donated_today", int_or_zero(own.get("daily_donated_count")));
  // For the ranking figures the own-club answer goes first, and the club answer serves when the
  // former has no such block.
  record.set("month_point",
             club_ranking_figure(own, inputs.club, "circle_ranking_this_month", "point"));
  record.set("month_rank",
             club_ranking_figure(own, inputs.club, "circle_ranking_this_month", "rank"));
  record.set("last_month_point",
             club_ranking_figure(own, inputs.club, "circle_ranking_last_month", "point"));
  record.set("last_month_rank",
             club_ranking_figure(own, inputs.club, "circle_ranking_last_month", "rank"));
  // This time comes from the account's own membership record, not from the list of item requests.
  record.set("request_open_until",
             game_time_seconds(inputs.circle_user.get("item_request_end_time")));
  record.set("invites_sent", std::move(scouts.offers));
  record.set("join_requests", std::move(scouts.join_requests));
}

// Splits the club's two waiting lists: the invitations it sent, with the time they expire, and the
// players who asked to join, by viewer id alone. Entries that are no objects are skipped, and a
// missing list gives an empty one.
ClubScouts club_scouts(const DynValue& club_answer) {
  ClubScouts scouts;
  for (const DynValue& offer : list_of(club_answer.get("circle_scout_array"))) {
    if (!offer.is_object()) continue;
    scouts.offers.push_back(DynObject{{"viewer_id", int_or_zero(offer["viewer_id"])},
                                      {"expires", game_time_seconds(offer["expiration_date"])}});
  }
  for (const DynValue& request : list_of(club_answer.get("circle_request_array"))) {
    if (request.is_object()) {
      scouts.join_requests.push_back(DynObject{{"viewer_id", int_or_zero(request["viewer_id"])}});
    }
  }
  return scouts;
}

// Gives the text for an outcome code from 1 to 4. Any other code gives an empty text, and the name
// appears just for 2 and 3.
std::string join_request_outcome_text(int code, std::string_view name) {
  constexpr int kMemberLimit = 30;
  switch (code) {
    case 1: return "only the club's leader or an officer can see and answer join requests";
    case 2:
      return fmt::format("{} no longer asks to join (withdrawn, or already answered in the game)",
                         name);
    case 3:
      // The limit is a fixed number, not read from the club, and {0} is used twice, so the text
      // shows "(30/30)".
      return fmt::format("not sent - the club is full ({0}/{0}); {1}'s request stays waiting",
                         kMemberLimit, name);
    case 4:
      return "not sent - answering join requests from here needs one real-client capture first. "
             "Accept or decline in the game for now (Club > Members > Join requests), then press "
             "Check requests here.";
    default: return "";
  }
}

}  // namespace velmor::activities
