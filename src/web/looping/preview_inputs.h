// What the steps of the looping preview share: the copies that it took once, at its start, and
// the small readings of them that several steps make.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "roster/looping/succession_settings.h"
#include "roster/succession/pick_records.h"
#include "web/looping/looping_preview.h"

namespace velmor::web {

struct PreviewInputs {
  const LoopingPreviewSources& sources;
  const DynValue& settings;
  roster::SuccessionSettings looping;
  DynValue roster;     // null before the account is loaded
  DynValue selection;  // the Setup's
  DynArray own_veterans;
  std::vector<roster::VeteranCard> pairs;  // of the own veterans: id and card, each id once
  bool loaded = false;                     // the roster holds "parents"
  i64 trainee = 0;                         // the next career's card; 0 for none
  std::vector<i64> picked;                 // the parents that the pick chose
  i64 now = 0;
};

// int(value or 0), with 0 in place of an error.
i64 int_or_zero(const DynValue& value);

// The card of a veteran's pair; 0 for one without.
i64 veteran_card(const PreviewInputs& inputs, i64 id);
// The rank of the first own veteran of that id; 0 when there is none or it cannot be read.
i64 veteran_rating(const PreviewInputs& inputs, i64 id);

// The card-name table's name, or the roster's when the table has none; empty for neither.
std::string voz_display_name(const PreviewInputs& inputs, i64 card_id);

// The support cards of the trainee's own deck; nothing when she has none, or it is not saved.
std::optional<std::vector<i64>> voz_deck_cards(const PreviewInputs& inputs, i64 chara);
// The first start rule that her career would break with her deck, or the Setup's.
std::optional<std::string> deck_clash_check(const PreviewInputs& inputs, i64 card_id);

// The sections that follow the parent pick, in their order.
void pool_section_add(const PreviewInputs& inputs, DynValue& reply);
void per_voz_section_add(const PreviewInputs& inputs, DynValue& reply);
void box_section_add(const PreviewInputs& inputs, DryRunSlot& last_dry_run, DynValue& reply);

}  // namespace velmor::web
