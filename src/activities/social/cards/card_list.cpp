/*
 * Keeps the visit's card records in `context.cards`, filled from the home reply on first use and
 * patched by later card replies. Both sources pass through `card_list_normalise`, so the other
 * functions can rely on integer members, and `card_list_put` keeps one entry for each id.
 */
#include "activities/social/cards/card_list.h"

#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"

#include "core/value/value.h"

namespace velmor::activities {
namespace {

// The members copied into a record; anything else in the game's card object is dropped.
constexpr std::string_view kCardFields[] = {"support_card_id", "exp", "limit_break_count", "stock"};

// A known id is replaced in place, so the list keeps its order; a new one goes to the end. If the
// home reply names a card twice, the later record wins.
void card_list_put(CardList& cards, DynValue record) {
  const i64 id = py_int(record["support_card_id"]);
  for (auto& [held_id, held] : cards) {
    if (held_id == id) {
      held = std::move(record);
      return;
    }
  }
  cards.emplace_back(id, std::move(record));
}

}  // namespace

std::vector<DynValue> card_list_normalise(const DynValue& cards) {
  std::vector<DynValue> records;
  if (!cards.is_array()) return records;
  for (const DynValue& card : cards.items()) {
    // An id of 0 counts as no id.
    if (!card.is_object() || !card["support_card_id"].truthy()) continue;
    DynValue record = DynObject{};
    for (const std::string_view field : kCardFields) {
      const DynValue& value = card[field];
      // A missing, null or zero member becomes 0 instead of a failure.
      record.set(field, value.truthy() ? py_int(value) : 0);
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The cards are taken from the reply's "data" object, or from the reply itself when it has none.
// The list is stored only once it is complete, so a failed read leaves nothing half filled and the
// next call starts over.
const CardList& card_list_get(SocialActionContext& context) {
  if (context.cards) return *context.cards;
  const DynValue& inner = context.home["data"];
  const DynValue& source = context.home.is_object() && inner.is_object() ? inner : context.home;
  CardList cards;
  for (DynValue& record : card_list_normalise(reply_member(source, "support_card_list"))) {
    card_list_put(cards, std::move(record));
  }
  return context.cards.emplace(std::move(cards));
}

// The copy does not follow later patches; look the card up again after a reply.
std::optional<DynValue> card_find(SocialActionContext& context, i64 card_id) {
  for (const auto& [id, card] : card_list_get(context)) {
    if (id == card_id) return card;
  }
  return std::nullopt;
}

// The single card is wrapped in an array to pass through the same normalising. A reply without a
// usable card changes nothing.
void card_list_apply_reply(SocialActionContext& context, const DynValue& reply) {
  const DynValue& data = reply["data"];
  const DynValue card = reply_member(data, "support_card_data");
  std::vector<DynValue> records = card_list_normalise(DynArray{card});
  if (records.empty()) return;
  py_int(records.front()["support_card_id"]);
  // Fills the list first if nothing has read it yet; `context.cards` is dereferenced next and must
  // hold a value.
  card_list_get(context);
  card_list_put(*context.cards, std::move(records.front()));
}

std::string card_display_name(const roster::CardCatalogue& catalogue, const DynValue& card_id) {
  const auto summary = roster::card_summary_of_value(catalogue, card_id);
  if (summary && !summary->name.empty()) return summary->name;
  return fmt::format("card {}", py_str(card_id));
}

}  // namespace velmor::activities
