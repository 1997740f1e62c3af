/*
 * Chooses the two parents of one career and gives the reason in a sentence. The modes and failures
 * that leave the choice to the Setup are answered first; then the excluded veterans are dropped,
 * and the shortened list feeds both ways of picking. With a fixed veteran, a partner is sought for
 * her, and if she cannot stand, the fallback either pauses or lets the mode pick both parents.
 * Nothing is kept between calls: reasons and test counts travel in the returned records.
 */
#include "roster/succession/succession_pick.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ranges.h"
#include "data/routes/career_route.h"
#include "roster/succession/best_pair_search.h"
#include "roster/succession/latest_pair_search.h"

namespace velmor::roster {
namespace {

constexpr std::string_view kPoolLoopPicksItself =
    "the pool loop picks its parents in its own step - the Setup's parents here";

// Dereferences input.veterans without a test, so succession_pick must turn a null list away before
// it calls this. The order of the list is kept.
std::vector<VeteranCard> allowed_veterans(const SuccessionPickInput& input) {
  std::vector<VeteranCard> allowed;
  for (const VeteranCard& veteran : input.veterans->cards) {
    if (!contains(input.excluded, veteran.id)) allowed.push_back(veteran);
  }
  return allowed;
}

// The fixed veteran's newest partner that the start rules allow.
FixedPick fixed_latest_partner(const VeteranCard& fixed, const std::vector<VeteranCard>& allowed,
                               const SuccessionPickInput& input, const PickChecks& checks) {
  const LoopingMode mode = input.settings.mode;
  std::vector<std::string> notes;
  u64 checked = 0;
  // The partners come newest first, so the first one that passes is the answer and the later ones
  // are not tested.
  for (const VeteranCard& partner :
       fixed_partner_list(allowed, input.card_id, veteran_chara(fixed), fixed.id)) {
    // The limit is compared before the count goes up: the 400th partner is still tested, the 401st
    // is not.
    if (checked == kMaxStartRuleTests) break;
    ++checked;
    if (!checks.start_rules_test(fixed.id, partner.id)) {
      notes.push_back(fmt::format("#{}: the start rules", partner.id));
      continue;
    }
    // The affinity is looked up only for the pair that passed, so it is shown but does not sway
    // the choice.
    return SuccessionPick{
        .affinity = checks.affinity_lookup(input.card_id, fixed.id, partner.id),
        .parents = OwnPair{fixed.id, partner.id},
        .reason = fmt::format("the fixed veteran #{} with the latest allowed veteran #{}", fixed.id,
                              partner.id),
        .skipped = std::move(notes),
        .checked = checked,
        .mode = mode,
        .used = mode};
  }
  // The notes on refused partners end here; only the number of tests goes on to the pick that
  // follows.
  return SetAside{
      fmt::format("no own veteran passes the start rules beside the fixed veteran #{}", fixed.id),
      checked};
}

// The mode's own pick, without the fixed veteran.
SuccessionPick mode_pick(const std::vector<VeteranCard>& allowed, const SuccessionPickInput& input,
                         const PickChecks& checks) {
  // Best also gets the full records, which may be absent. The other modes that come this far take
  // the latest pair.
  if (input.settings.mode == LoopingMode::Best) {
    return own_pair_search(allowed, input.veterans->records, input, checks);
  }
  return latest_pair_pick(input.settings.mode, allowed, input.card_id, checks);
}

// Why the fixed veteran cannot stand, or nothing when she can.
std::optional<std::string> fixed_veteran_unusable(const std::optional<VeteranCard>& fixed,
                                                  const SuccessionPickInput& input) {
  // The order of these tests matters: the last one dereferences fixed, so an empty one must have
  // been answered before it.
  const auto& own_id = input.settings.ace.own_id;
  if (!own_id) return "no fixed veteran is chosen";
  if (!fixed) return fmt::format("the fixed veteran #{} is not on the account", *own_id);
  if (veteran_chara(*fixed) == data::chara_id_of_card(input.card_id)) {
    return fmt::format("the fixed veteran #{} is her character", *own_id);
  }
  return std::nullopt;
}

std::optional<VeteranCard> fixed_veteran_entry(const std::vector<VeteranCard>& allowed,
                                               const std::optional<i64>& own_id) {
  if (!own_id) return std::nullopt;
  for (const VeteranCard& veteran : allowed) {
    if (veteran.id == *own_id && veteran.card_id > 0) return veteran;
  }
  return std::nullopt;
}

SuccessionPick set_aside(const SetAside& aside, const std::vector<VeteranCard>& allowed,
                         const SuccessionPickInput& input, const PickChecks& checks) {
  const LoopingMode mode = input.settings.mode;
  if (input.settings.ace.fallback == AceFallback::Pause) {
    return {.parents = LoopingPaused{},
            .reason = fmt::format("Looping paused: {}", aside.reason),
            .checked = aside.checked,
            .mode = mode,
            .used = mode};
  }
  // The allowed list is handed over unchanged, so it can still hold the fixed veteran as an
  // ordinary candidate.
  SuccessionPick pick = mode_pick(allowed, input, checks);
  // Adds the tests already spent on the fixed veteran: 12 refused partners and 5 tests of the
  // mode's own pick make 17.
  pick.checked += aside.checked;
  pick.reason =
      fmt::format("the fixed veteran is set aside this career ({}); {} picks both parents: {}",
                  aside.reason, looping_mode_label(mode), pick.reason);
  return pick;
}

SuccessionPick with_fixed_veteran(const std::vector<VeteranCard>& allowed,
                                  const SuccessionPickInput& input, const PickChecks& checks) {
  const auto fixed = fixed_veteran_entry(allowed, input.settings.ace.own_id);
  // When no reason comes back, fixed surely holds a veteran, which is why the code below may
  // dereference it. No start rule has been tested yet, hence the 0.
  if (const auto unusable = fixed_veteran_unusable(fixed, input)) {
    return set_aside({*unusable, 0}, allowed, input, checks);
  }
  FixedPick pick = input.settings.mode == LoopingMode::Best
                       ? fixed_best_partner(fixed->id, fixed->card_id, allowed,
                                            input.veterans->records, input, checks)
                       : fixed_latest_partner(*fixed, allowed, input, checks);
  // Moves the finished pick out of the variant, so its texts and notes are not copied.
  if (auto* done = std::get_if<SuccessionPick>(&pick)) return std::move(*done);
  return set_aside(std::get<SetAside>(pick), allowed, input, checks);
}

}  // namespace

SuccessionPick succession_pick(const SuccessionPickInput& input, const PickChecks& checks) {
  const LoopingMode mode = input.settings.mode;
  if (mode == LoopingMode::Farm) {
    return setup_parents_pick(mode, fmt::format("{} is not available yet - the Setup's parents",
                                                looping_mode_label(mode)));
  }
  if (mode == LoopingMode::Off)
    return setup_parents_pick(mode, "Looping is off - the Setup's parents");
  // Comes before the test for Cast, so an unreadable list is the reason given in that mode too,
  // and before allowed_veterans, which reads the list.
  if (!input.veterans) {
    return setup_parents_pick(
        mode, "the account's veteran list could not be read - the Setup's parents this start");
  }
  if (mode == LoopingMode::Cast) return setup_parents_pick(mode, std::string(kPoolLoopPicksItself));

  const std::vector<VeteranCard> allowed = allowed_veterans(input);
  if (input.settings.ace.on) return with_fixed_veteran(allowed, input, checks);
  return mode_pick(allowed, input, checks);
}

}  // namespace velmor::roster
