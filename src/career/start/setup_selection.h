// The dashboard's Setup: the user's choice for the next career, which the settings keep as
// "selection".
#pragma once

#include <optional>
#include <vector>

#include "career/start/run_request.h"

namespace velmor::career {

struct SetupDeck {
  i64 deck_id = 1;
  std::vector<i64> cards = {};

  bool operator==(const SetupDeck&) const = default;
};

struct SetupParents {
  i64 parent_1 = 0;
  i64 parent_2 = 0;
  i64 backup = 0;
  i64 guest_viewer_id = 0;
  i64 guest_instance_id = 0;

  bool operator==(const SetupParents&) const = default;
};

// A part is there only when it is usable.
struct SetupSelection {
  std::optional<i64> trainee = {};
  std::optional<SetupDeck> deck = {};
  std::optional<FriendCard> friend_card = {};
  std::optional<SetupParents> parents = {};

  // Takes every part that `other` has.
  void overlay(const SetupSelection& other);
  void apply_to(RunCareerRequest& request) const;
};

// Never fails; anything but an object has no part.
SetupSelection setup_selection_read(const DynValue& selection);
// The same parts of a request, with the user's own friend card in place of a substitute.
SetupSelection setup_of_request(const RunCareerRequest& request);

// The ids among a selection's "veterans" that are not borrowed.
std::vector<i64> own_veteran_instance_ids(const DynValue& veterans);

}  // namespace velmor::career
