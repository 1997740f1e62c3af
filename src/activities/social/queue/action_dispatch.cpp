/*
 * Turns a kind and its arguments into a queue record, or into a one-line refusal. The kind selects
 * a table row, the row's main id is read first, then the kind's own rules run, which may rely on
 * that id being stored, and a display name comes last. Values are copied one by one from the sent
 * arguments into the built ones, so a key that no rule reads never enters the record. Profile
 * changes take a separate path. Some conversions throw instead of refusing, so callers must expect
 * both.
 */
#include "activities/social/queue/action_dispatch.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "activities/social/actions/profile_fields.h"
#include "activities/social/cards/voucher_options.h"
#include "activities/social/club/club_data.h"
#include "activities/social/common/action_kinds.h"
#include "activities/social/common/social_values.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::activities {
namespace {

// A Trainer ID has 9 to 12 digits.
constexpr i64 kLowestTrainerId = 100'000'000;
constexpr i64 kHighestTrainerId = 999'999'999'999;
// Display names longer than this are cut, while the club name and intro limits below lead to a
// refusal.
constexpr size_t kNameChars = 40;
constexpr size_t kProfileNameChars = 60;
constexpr i64 kDeckCount = 10;
constexpr size_t kDeckSize = 5;
// Both ends of this range are accepted in a deck.
constexpr i64 kLowestCardId = 10001;
constexpr i64 kHighestCardId = 39999;
constexpr size_t kClubNameMin = 2;
constexpr size_t kClubNameMax = 10;
constexpr size_t kClubIntroMax = 60;
constexpr i64 kJoinStyles = 3;
constexpr double kCleanupDaysMax = 365;
constexpr i64 kCleanupLimitMax = 100;

using Refusal = std::optional<std::string>;

std::string stripped_text(const DynValue& value) {
  // Testing truthiness first keeps a null from turning into the text "None".
  return value.truthy() ? std::string(py_strip(py_str(value))) : std::string();
}

// For values whose bad form should end in a refusal text: the failed conversion becomes nothing
// instead of an error.
std::optional<i64> checked_int(const DynValue& value) {
  try {
    return py_int(value);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Stores the main id as a number and returns nothing, or returns the refusal of the first check
// that fails: readable, then positive, then the limits of the key or kind.
Refusal main_key_read(std::string_view kind, std::string_view key, const DynObject& sent,
                      DynObject& built) {
  const std::string_view display = key == "viewer_id" ? "UID" : key;
  const DynValue* value = sent.find(key);
  // A missing key leaves an empty text, which does not parse and is refused as not numeric.
  std::string text = value ? py_str(*value) : std::string();
  // Spaces go wherever they stand, so "123 456 789" is stored as 123456789.
  std::erase(text, ' ');
  std::optional<i64> number;
  try {
    // Parsed wider than 64 bits so that a larger number is noticed and refused, not narrowed to
    // some other id.
    const i128 wide = py_int_parse(text);
    if (wide >= std::numeric_limits<i64>::min() && wide <= std::numeric_limits<i64>::max()) {
      number = static_cast<i64>(wide);
    }
  } catch (const Error&) {
  }
  if (!number) return fmt::format("{} needs a numeric {}", kind, display);
  if (*number <= 0) return fmt::format("{} needs a {}", kind, display);
  // Only viewer ids have this range; 99999999, with 8 digits, is refused, while other ids need
  // only be positive.
  if (key == "viewer_id" && (*number < kLowestTrainerId || *number > kHighestTrainerId)) {
    return "a Trainer ID is 9 to 12 digits";
  }
  if (kind == "club_request_item" && !club_item_requestable(*number)) {
    return "that item cannot be requested from a club";
  }
  built.set(key, *number);
  return std::nullopt;
}

Refusal item_sell_read(const DynObject& sent, const GameCatalog& catalog, DynObject& built) {
  // The dereference relies on the main id step having stored "item_id" before this runs.
  const DynValue entry = json_get_by_id_key(catalog.item_catalog, *built.find("item_id"));
  // An item missing from the catalogue or without a price of at least 1 counts as unsellable, so
  // an empty catalogue refuses each sale.
  if (!entry.truthy() || !entry.is_object() || !entry["sell_price"].truthy() ||
      value_to_i64(entry["sell_price"]) < 1) {
    return "that item cannot be sold";
  }
  const DynValue* count = sent.find("count");
  // There is no default count: a missing, zero or unreadable one is refused below.
  const auto sold = count && count->truthy() ? checked_int(*count) : std::nullopt;
  if (!sold || *sold < 1) return "sell at least one";
  built.set("count", *sold);
  return std::nullopt;
}

Refusal deck_number_read(std::string_view kind, const DynObject& sent, DynObject& built) {
  const DynValue* sent_id = sent.find("deck_id");
  const std::string text = to_lower(py_strip(py_str(sent_id ? *sent_id : DynValue())));
  // Must come before the check for a falsy value, which would turn a numeric 0 into deck 1. Only
  // saving knows deck 0; for "deck_auto" a numeric 0 becomes deck 1, and the text "0" is refused
  // by the range check.
  if (kind == "deck_save" && (text == "empty" || text == "auto" || text == "0")) {
    built.set("deck_id", 0);
    return std::nullopt;
  }
  if (!sent_id || !sent_id->truthy()) {
    built.set("deck_id", 1);
    return std::nullopt;
  }
  const auto deck = checked_int(*sent_id);
  if (!deck || *deck < 1 || *deck > kDeckCount) return "a deck number is 1 to 10";
  built.set("deck_id", *deck);
  return std::nullopt;
}

// Stores nothing until all fields have passed, so a refusal leaves the built arguments as they
// were.
Refusal club_settings_read(const DynObject& sent, DynObject& built) {
  const auto member = [&](std::string_view key) {
    const DynValue* value = sent.find(key);
    return value ? *value : DynValue();
  };
  const std::string name = stripped_text(member("club_name"));
  // Measured after the blanks at both ends are gone: "  ab  " counts 2 and passes.
  const size_t name_length = char_count(name);
  if (name_length < kClubNameMin || name_length > kClubNameMax) {
    return "a club name is 2 to 10 characters";
  }
  const std::string intro = stripped_text(member("intro"));
  if (char_count(intro) > kClubIntroMax) return "a club intro is at most 60 characters";
  // A missing number reads as 0, which the join style's range then refuses; an unreadable one
  // gives nothing.
  const auto number_or_zero = [&](std::string_view key) -> std::optional<i64> {
    const DynValue value = member(key);
    return value.truthy() ? checked_int(value) : std::optional<i64>(0);
  };
  const auto join_style = number_or_zero("join_style");
  const auto policy = number_or_zero("policy");
  if (!join_style || !policy || *join_style < 1 || *join_style > kJoinStyles) {
    return "pick who may join: open, approval or invite only";
  }
  // The label lookup doubles as the range check: a number without a label is no playstyle.
  if (club_policy_label(*policy).empty()) return "pick the club's playstyle";
  built.set("club_name", name);
  built.set("intro", intro);
  built.set("join_style", *join_style);
  built.set("policy", *policy);
  return std::nullopt;
}

Refusal deck_auto_read(const DynObject& sent, DynObject& built) {
  const auto flag = [&](std::string_view key) {
    const DynValue* value = sent.find(key);
    return value && value->truthy();
  };
  // These two flags are stored even when off, whereas "pick" and "settle" appear in the record
  // only when they are set.
  built.set("upgrade", flag("upgrade"));
  built.set("only_if_empty", flag("only_if_empty"));
  const DynValue* pick = sent.find("pick");
  // Any other pick is left out without a refusal.
  if (pick && pick->is_string() && pick->text() == "fans") built.set("pick", "fans");
  if (flag("settle")) built.set("settle", true);
  return std::nullopt;
}

Refusal kind_rules(std::string_view kind, const DynObject& sent, const GameCatalog& catalog,
                   DynObject& built) {
  if (kind == "club_donate") {
    const DynValue* num = sent.find("num");
    // Without a usable number the donation is 2. Otherwise the value is forced to 1 or 2: 5 gives
    // 2 and -3 gives 1, but a numeric 0 is falsy and so gives 2.
    const i64 given = num && num->truthy() ? value_to_i64(*num) : 2;
    built.set("num", given < 2 ? 1 : 2);
  } else if (kind == "item_sell") {
    return item_sell_read(sent, catalog, built);
  } else if (kind == "deck_save" || kind == "deck_auto") {
    // Both deck kinds need the deck number; after it, "deck_auto" reads its flags and never looks
    // at a card list.
    if (Refusal refusal = deck_number_read(kind, sent, built)) return refusal;
    if (kind == "deck_auto") return deck_auto_read(sent, built);
    const DynValue* cards = sent.find("cards");
    // A missing list is checked as null, which ends in the same refusal as a wrong number of
    // cards.
    auto checked = deck_cards_check(cards ? *cards : DynValue());
    if (auto* refusal = std::get_if<std::string>(&checked)) return *refusal;
    built.set("cards", std::get<std::vector<i64>>(checked));
  } else if (kind == "club_create" || kind == "club_edit") {
    return club_settings_read(sent, built);
  } else if (kind == "voucher_redeem") {
    // The exchange id was stored by the main id step; here it must also belong to an option in the
    // voucher table.
    if (!voucher_option_find(catalog.trainee_vouchers, *built.find("exchange_id"))) {
      return "that is not a trainee on any voucher's list";
    }
  } else if (kind == "friend_cleanup") {
    return follow_cleanup_params(sent, built);
  }
  return std::nullopt;
}

DynValue record_of(std::string_view action_id, std::string_view kind, DynObject args, double now) {
  return DynObject{{"id", action_id}, {"kind", kind}, {"args", std::move(args)}, {"at", now}};
}

// Takes one change per action: "field" decides which single value is read, so "parent" looks only
// at "trained_chara_id". Unlike the general path, it refuses arguments that are no object instead
// of converting them.
DispatchResult profile_set_dispatch(const DynValue& args, std::string_view action_id, double now) {
  if (!args.is_object()) return std::string("profile_set needs its details as an object");
  const std::string field = args["field"].is_string() ? args["field"].text() : std::string();
  DynObject built{{"field", field}};
  // On success the number is stored under the key it was sent with; otherwise the given text
  // becomes the refusal.
  const auto whole = [&](std::string_view key, std::string_view refusal) -> Refusal {
    const auto number = whole_number_of(args[key]);
    if (!number) return std::string(refusal);
    built.set(key, *number);
    return std::nullopt;
  };
  Refusal refusal;
  if (field == "bio") {
    // A comment that is missing or no text is checked as an empty one, and the result of the check
    // is what gets stored.
    built.set("comment",
              profile_bio_check(args["comment"].is_string() ? args["comment"].text() : ""));
  } else if (field == "main") {
    refusal = whole("card_id", "pick a main voz");
  } else if (field == "parent") {
    refusal = whole("trained_chara_id", "pick a parent");
  } else if (field == "support_card") {
    refusal = whole("support_card_id", "pick a support card");
  } else {
    return std::string("profile_set sets the main voz, a parent, a support card or the bio");
  }
  if (refusal) return *refusal;
  // A name goes only with a pick, not with the bio. It is trimmed before the cut, so leading
  // blanks do not use up its length, and an empty one is left out.
  if (field != "bio" && args["name"].is_string()) {
    const std::string name(py_str_prefix(str_trim(args["name"].text()), kProfileNameChars));
    if (!name.empty()) built.set("name", name);
  }
  return record_of(action_id, "profile_set", std::move(built), now);
}

}  // namespace

DispatchResult account_actions_dispatch(const DynValue& kind_value, const DynValue& args,
                                        const GameCatalog& catalog, std::string_view action_id,
                                        double now) {
  const std::string kind = stripped_text(kind_value);
  // Must precede the table lookup, because this kind has no row there and would be refused as
  // unknown.
  if (kind == kProfileSetKind.kind) return profile_set_dispatch(args, action_id, now);
  const ActionKind* row = action_kind_find(kind);
  // The join-request kinds are not in the table either, so they are refused here.
  if (!row) return fmt::format("unknown action {}", py_str_repr(kind));
  // A truthy value that is no object goes through the script language's dict conversion, which can
  // take a list of key and value pairs; a falsy one means no arguments.
  const DynObject sent = args.is_object() ? *args.as_object()
                         : args.truthy()  ? py_dict_from(args)
                                          : DynObject{};
  DynObject built;
  if (!row->main_key.empty()) {
    if (Refusal refusal = main_key_read(kind, row->main_key, sent, built)) return *refusal;
  }
  if (Refusal refusal = kind_rules(kind, sent, catalog, built)) return *refusal;
  const DynValue* name = sent.find("name");
  // The name is optional and never causes a refusal: it is stripped, then cut, and one made of
  // blanks alone is left out.
  if (name && name->truthy()) {
    const std::string cut(py_str_prefix(py_strip(py_str(*name)), kNameChars));
    if (!cut.empty()) built.set("name", cut);
  }
  return record_of(action_id, kind, std::move(built), now);
}

// Returns the ids in the order they were sent, or the refusal text as the other alternative.
std::variant<std::vector<i64>, std::string> deck_cards_check(const DynValue& cards) {
  DynArray listed;
  if (cards.is_array()) {
    listed = cards.items();
  } else if (cards.truthy()) {
    // A value that cannot be listed becomes an empty list, which the size check below refuses.
    listed = attempt([&] { return py_list(cards); }).value_or(DynArray{});
  }
  std::vector<i64> ids;
  for (const DynValue& card : listed) {
    const auto id = checked_int(card);
    if (!id) {
      // One unreadable card discards the whole list, so the size check refuses the deck instead of
      // accepting the ids that did convert.
      ids.clear();
      break;
    }
    ids.push_back(*id);
  }
  // The set exposes repeats: 10001, 10001, 10002, 10003, 10004 are five ids but only four distinct
  // ones.
  const std::set<i64> distinct(ids.begin(), ids.end());
  const bool in_range =
      std::ranges::all_of(ids, [](i64 id) { return id >= kLowestCardId && id <= kHighestCardId; });
  // The size test also covers the empty list, for which the range test is true.
  if (ids.size() != kDeckSize || distinct.size() != kDeckSize || !in_range) {
    return std::string("a deck is 5 different support cards");
  }
  return ids;
}

// Fills in all six clean-up settings, with defaults for those not sent. An unknown mode is refused
// and numbers out of range are pulled to the nearest limit, but a number that cannot be converted
// or a "keep" that cannot be listed throws.
std::optional<std::string> follow_cleanup_params(const DynObject& sent, DynObject& built) {
  const auto member = [&](std::string_view key) -> const DynValue* { return sent.find(key); };
  const auto truthy = [&](std::string_view key) {
    const DynValue* value = member(key);
    return value && value->truthy();
  };
  std::string mode = "followers";
  if (truthy("mode")) {
    mode = py_str(*member("mode"));
    if (mode != "followers" && mode != "following") {
      return "clean-up mode is 'followers' or 'following'";
    }
  }
  built.set("mode", mode);
  double days = 0;
  if (truthy("days")) {
    const double sent_days = value_to_f64(*member("days"));
    // NaN would slip through both comparisons unchanged, so it is caught first and becomes the
    // maximum. Other values are limited: 400 gives 365 and -3 gives 0.
    days = std::isnan(sent_days) ? kCleanupDaysMax
                                 : std::max(std::min(sent_days, kCleanupDaysMax), 0.0);
  }
  built.set("days", days);
  // Presence decides here, not truthiness: a sent false or null turns the setting off, and only a
  // missing key gives the default.
  built.set("skip_mutual", member("skip_mutual") ? member("skip_mutual")->truthy() : true);
  built.set("only_not_following_back", member("only_not_following_back")
                                           ? member("only_not_following_back")->truthy()
                                           : false);
  i64 limit = kCleanupLimitMax;
  // 500 becomes 100 and -5 becomes 1, while a numeric 0 is falsy and leaves the default of 100.
  if (truthy("limit")) limit = std::clamp<i64>(value_to_i64(*member("limit")), 1, kCleanupLimitMax);
  built.set("limit", limit);
  std::vector<i64> keep;
  if (truthy("keep")) {
    for (const DynValue& element : py_list(*member("keep"))) {
      const std::string text = py_str(element);
      // Elements whose text is not purely digits are skipped without a refusal, such as "-5" or
      // "12.0".
      if (text.empty() || !is_ascii_digits(text)) continue;
      const i64 id = value_to_i64(DynValue(text));
      // Compared as numbers, so "007" and 7 are kept once.
      if (std::ranges::find(keep, id) == keep.end()) keep.push_back(id);
    }
    std::ranges::sort(keep);
  }
  built.set("keep", keep);
  return std::nullopt;
}

}  // namespace velmor::activities
