// The event rows of "t.ev" and "t.pal.ev", the event families of "t.ev" and the pal section.
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_reads.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Reads the arrays that both kinds of event rows share. The prefix must end in its dot, as in
// "t.ev." or "t.pal.ev.", because the names below are given without one. Fields not set here, such
// as fam, chain and the fam_rows lists, stay empty and their widths 0 until event_families fills
// them.
EventTable event_rows(const PackArrays& arrays, std::string_view prefix) {
  const SectionReader ev(arrays, std::string(prefix));
  EventTable t;
  t.n_choice = ev.ints("n_choice");
  t.owner_card = ev.ints("owner_card");
  t.owner_tr = ev.flags("owner_tr");
  t.serve_ci = ev.flags("serve_ci");
  t.n_seg = ev.ints("n_seg");
  t.seg_prior = ev.ints("seg_prior");
  t.seg_n = ev.ints("seg_n");
  t.seg_when = ev.flags("seg_when");
  t.seg_guard = ev.ints("seg_guard");
  t.seg_static = ev.ints("seg_static");
  t.prob = ev.floats("prob");
  t.kind = ev.ints("kind");
  t.tgt = ev.ints("tgt");
  t.amt = ev.ints("amt");
  t.hint_or = ev.ints("hint_or");
  t.card_index = ev.ints("card_index");
  t.card_chara = ev.ints("card_chara");
  t.tr_index = ev.ints("tr_index");
  t.tr_unique = ev.ints("tr_unique");
  t.month = ev.ints("month");
  // The probabilities are one flat list, and the length of its third dimension is needed to step
  // through it.
  t.prob_width = ev.dim("prob", 2);
  // The kinds have one dimension more than the probabilities, so their innermost length is
  // dimension 3.
  t.kind_width = ev.dim("kind", 3);
  return t;
}

// Adds to a table already filled by event_rows what only "t.ev" carries. It sets no field that
// event_rows sets, so the two can work on the same record.
void event_families(const PackArrays& arrays, EventTable& t) {
  const SectionReader ev(arrays, "t.ev.");
  t.fam = ev.ints("fam");
  t.sup_slot = ev.ints("sup_slot");
  t.best = ev.ints("best");
  t.card_kind = ev.ints("card_kind");
  t.servable = ev.flags("servable");
  t.chain = ev.ints("chain");
  t.rand = ev.ints("rand");
  t.pal_meet = ev.ints("pal_meet");
  t.pal_rep = ev.ints("pal_rep");
  t.pal_unlock = ev.ints("pal_unlock");
  t.pal_odds = ev.floats("pal_odds");
  t.tr_personal = ev.ints("tr_personal");
  t.tr_outing = ev.ints("tr_outing");
  t.tr_secret = ev.ints("tr_secret");
  t.tr_lock = ev.ints("tr_lock");
  t.tr_new_year = ev.ints("tr_new_year");
  t.tr_acu_slot = ev.ints("tr_acu_slot");
  t.tr_story = ev.flags("tr_story");
  t.director_ok = ev.flags("director_ok");
  // The part after "fam_rows." is the group name that event_effect_table uses, so a group renamed
  // there has to be renamed here as well.
  t.fam_rows_extra = ev.ints("fam_rows.extra");
  t.fam_rows_acupuncture = ev.ints("fam_rows.acupuncture");
  t.fam_rows_new_year_2 = ev.ints("fam_rows.new_year_2");
  t.fam_rows_summer_camp = ev.ints("fam_rows.summer_camp");
  t.fam_rows_raffle = ev.ints("fam_rows.raffle");
  t.fam_rows_director = ev.ints("fam_rows.director");
  t.fam_rows_unique = ev.ints("fam_rows.unique");
  t.fam_rows_proc = ev.ints("fam_rows.proc");
  t.fam_rows_appraisal = ev.ints("fam_rows.appraisal");
  t.fam_rows_camp_end = ev.ints("fam_rows.camp_end");
  t.fam_rows_gl_story = ev.ints("fam_rows.gl_story");
  t.fam_rows_slip = ev.ints("fam_rows.slip");
  t.fam_rows_crane = ev.ints("fam_rows.crane");
  // Only the size of "cards" is kept, not its values; the same goes for "sup_sids" and "tr_sids"
  // below. The other widths belong to lists read above, which are flat and need a row length.
  t.n_cards = ev.dim("cards", 0);
  t.chain_width = ev.dim("chain", 1);
  t.rand_width = ev.dim("rand", 1);
  t.tr_personal_width = ev.dim("tr_personal", 1);
  t.tr_secret_width = ev.dim("tr_secret", 1);
  t.n_sup_sids = ev.dim("sup_sids", 0);
  t.tr_sids_width = ev.dim("tr_sids", 1);
  t.tr_story_width = ev.dim("tr_story", 1);
}

}  // namespace

// Decodes the shared row arrays alone, under whichever prefix the caller gives; the family fields
// of the result stay empty.
Outcome<EventTable> refpack_decode_event_rows(const PackArrays& arrays, std::string_view prefix) {
  return table_outcome([&] { return event_rows(arrays, prefix); });
}

// The rows are read before the families, so a fault in a row array is reported ahead of one in a
// family array.
Outcome<EventTable> refpack_decode_events(const PackArrays& arrays) {
  return table_outcome([&] {
    EventTable table = event_rows(arrays, "t.ev.");
    event_families(arrays, table);
    return table;
  });
}

// Reads the pal arrays first and their event rows last. Both go through the same table_outcome, so
// a fault in either gives one failure and no partly filled table.
Outcome<PalTable> refpack_decode_pal(const PackArrays& arrays) {
  return table_outcome([&] {
    const SectionReader pal(arrays, "t.pal.");
    PalTable t;
    t.kind = pal.ints("kind");
    t.npart = pal.ints("npart");
    t.part = pal.ints("part");
    t.clen = pal.ints("clen");
    t.crow = pal.ints("crow");
    // The third dimension of "crow" is its innermost row length.
    t.crow_width = pal.dim("crow", 2);
    t.ny_row = pal.ints("ny_row");
    t.fin_row = pal.ints("fin_row");
    t.end_row = pal.ints("end_row");
    t.passion = pal.ints("passion");
    t.pend_row = pal.ints("pend_row");
    t.chance = pal.floats("chance");
    t.level = pal.ints("level");
    t.gkind = pal.ints("gkind");
    t.ghint = pal.ints("ghint");
    t.gskill = pal.ints("gskill");
    t.ggain = pal.ints("ggain");
    // This width is taken from "gkind" alone; no width is stored for "ghint", "gskill" or "ggain".
    t.gkind_width = pal.dim("gkind", 1);
    t.fallback = pal.ints("fallback");
    t.tip_index = pal.ints("tip_index");
    t.tip_u = pal.floats("tip_u");
    t.has_ny = pal.flags("has_ny");
    t.fam = pal.ints("fam");
    t.ev_owner = pal.ints("ev_owner");
    t.pal_meet = pal.ints("pal_meet");
    // The pal rows go into a table of their own, apart from the "t.ev" rows. Since event_families
    // is not run on it, the pal's families and meetings are found in t.fam and t.pal_meet, not in
    // t.ev.
    t.ev = event_rows(arrays, "t.pal.ev.");
    return t;
  });
}

}  // namespace velmor::engines
