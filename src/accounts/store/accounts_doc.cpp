#include "accounts/store/accounts_doc.h"

#include <algorithm>
#include <utility>

namespace velmor::accounts {

DynValue GameAccountsDoc::to_value() const {
  return DynObject{{"version", version},
                   {"active", active},
                   {"seat_viewer_id", seat_viewer_id},
                   {"seat_by_steam", seat_by_steam},
                   {"empty_seats", empty_seats},
                   {"accounts", accounts}};
}

GameAccountsDoc accounts_doc_normalize(const DynValue& stored, std::optional<size_t> limit) {
  GameAccountsDoc doc;
  if (const DynValue* version = stored.find("version")) doc.version = *version;
  if (const DynValue* active = stored.find("active")) doc.active = *active;
  if (const DynValue* seat = stored.find("seat_viewer_id")) doc.seat_viewer_id = *seat;
  doc.seat_by_steam = stored["seat_by_steam"].members();
  doc.empty_seats = stored["empty_seats"].members();
  for (const DynValue& account : stored["accounts"].items()) {
    if (doc.accounts.size() == limit) break;
    if (account.is_object()) doc.accounts.push_back(account);
  }
  return doc;
}

const GameAccount* account_find_by_slug(const GameAccountsDoc& doc, std::string_view slug) {
  const auto found = std::ranges::find_if(
      doc.accounts, [&](const GameAccount& account) { return account["slug"] == slug; });
  return found == doc.accounts.end() ? nullptr : &*found;
}

GameAccount* account_find_by_slug(GameAccountsDoc& doc, std::string_view slug) {
  return const_cast<GameAccount*>(account_find_by_slug(std::as_const(doc), slug));
}

const GameAccount* account_find_by_viewer(const GameAccountsDoc& doc, i64 viewer_id) {
  if (viewer_id <= 0) return nullptr;
  const auto found = std::ranges::find(doc.accounts, viewer_id, viewer_id_get);
  return found == doc.accounts.end() ? nullptr : &*found;
}

std::string active_account_slug(const GameAccountsDoc& doc) {
  const std::string& slug = doc.active.text();
  return account_find_by_slug(doc, slug) ? slug : "";
}

const GameAccount* active_account_of(const GameAccountsDoc& doc) {
  const std::string slug = active_account_slug(doc);
  return slug.empty() ? nullptr : account_find_by_slug(doc, slug);
}

}  // namespace velmor::accounts
