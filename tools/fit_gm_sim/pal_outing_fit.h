// The pal outing table fitted from careers of their own: the account's first deck with a pal card
// in place of its last card, the pals' outings taken now and then. Each card's row for each outing
// is what those outings were seen to pay; a card or an outing the practice game never showed has
// no row, and the table says so.
#pragma once

#include <array>
#include <vector>

#include "core/value/dyn_value.h"
#include "fit_gm_sim/career_watch.h"

namespace velmor::fit {

// The pal cards of the practice world that the careers take along, in turn by career; the last is
// a pal the table holds no record for, whose outings the default record is fitted from.
inline constexpr std::array<i64, 4> kPalCareerCards{30137, 30067, 30081, 30016};

// The careers of the seeds, each with the pal card of its index; on up to `threads` threads.
std::vector<WatchedCareer> pal_careers_watch(u64 world_seed, const std::vector<u64>& seeds,
                                             int threads);

// gm_pal_outings.json; `provenance` is merged in, and the careers are counted as its careers.
DynValue pal_outing_document(const std::vector<WatchedCareer>& careers,
                             const DynObject& provenance);

}  // namespace velmor::fit
