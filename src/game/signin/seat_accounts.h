// What a sign-in needs of the saved game accounts. A seat is the game account that a Steam account
// holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace velmor::game {

struct SeatAccount {
  std::string slug;
  std::string label;  // The slug when it has none.
  i64 viewer_id = 0;
};

// None of these fails: the store logs its own trouble, and what it cannot read is absent.
class SeatAccounts {
 public:
  virtual ~SeatAccounts() = default;

  virtual std::optional<SeatAccount> active_account() = 0;
  virtual std::vector<SeatAccount> saved_accounts() = 0;
  // Empty when none is saved.
  virtual std::string transfer_password_plain(std::string_view slug) = 0;
  virtual void note_error(std::string_view slug, std::string_view text) = 0;

  // `moved`: by a Data Link, so no other Steam account holds it any more.
  virtual void record_seat(i64 viewer_id, std::string_view steam_id, bool moved) = 0;
  // The seconds for which a seat that was found blank is left alone.
  virtual double empty_seat_wait(std::string_view steam_id) = 0;
  virtual void note_empty_seat(std::string_view steam_id) = 0;
  virtual void clear_empty_seat(std::string_view steam_id) = 0;

  // Why the account's Data Link password is not tried for now.
  virtual std::optional<std::string> datalink_refusal_text(std::string_view slug) = 0;
  virtual void note_datalink_refused(std::string_view slug) = 0;
  virtual void clear_datalink_refused(std::string_view slug) = 0;
};

}  // namespace velmor::game
