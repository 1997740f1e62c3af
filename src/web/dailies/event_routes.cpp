// What the game's event side offers at this moment: the running free pull campaigns, the running
// story-event roulette with what it costs to clear, and whether the dailies take them on their own.
#include <cmath>

#include "activities/dailies/free_pulls_record.h"
#include "activities/dailies/story_event_state.h"
#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "data/queries/story_events.h"
#include "data/sqlite/database.h"
#include "web/dailies/dailies_routes.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

// Bound as `?1` in `banner_names_add`, where the matching `text_data` rows are indexed by the
// gacha id.
constexpr i64 kBannerNamesCategory = 26;
// Draw types below this give one pull.
constexpr i64 kTenPullDrawType = 10;

// The entries leave here without a name. `banner_names_add` looks each one up afterwards by its
// `gacha_id`, so that member must stay in the entry.
DynArray free_pull_entries(const std::vector<data::FreeCampaignRow>& running) {
  DynArray entries;
  for (const data::FreeCampaignRow& campaign : running) {
    entries.push_back(DynObject{
        {"gacha_id", campaign.gacha_id},
        {"draw", campaign.target_draw_type},
        {"label", campaign.target_draw_type < kTenPullDrawType ? "a free single pull a day"
                                                               : "a free 10-pull a day"},
        {"ends_at", campaign.end_date}});
  }
  return entries;
}

// A name that cannot be looked up leaves its entry without one; nothing is said of it.
void banner_names_add(DynArray& entries, const std::filesystem::path& master_mdb) {
  // `attempt` turns a failed open into an empty optional, and the route then still answers, with
  // every entry unnamed.
  const std::optional<data::Database> database =
      attempt([&] { return data::Database(master_mdb, data::Database::Mode::ReadOnly); });
  if (!database) return;
  for (DynValue& entry : entries) {
    const DynValue parameters[] = {DynValue(kBannerNamesCategory), entry["gacha_id"]};
    // Each lookup has its own `attempt`, so a query that fails costs only this entry its name and
    // the loop goes on to the next.
    const std::optional<std::string> name = attempt([&]() -> std::string {
      data::Statement rows = database->prepare(
          R"(select text from text_data where category = ?1 and "index" = ?2)", parameters);
      // No row, or a value that is not text, becomes an empty string, which the check below treats
      // as no name.
      if (!rows.step() || !rows.value(0).is_string()) return {};
      return std::string(py_strip(rows.text(0)));
    });
    if (name && !name->empty()) entry.set("name", *name);
  }
}

// The first sheet supplies the ids, the coin, the price and the end date, while the spins are
// summed over all sheets. Two sheets of 30 and 50 spins at 10 coins each give 80 spins and 800
// coins to clear. No sheets at all gives null.
DynValue roulette_entry(const DailiesEventRoutesContext& context, const data::StoryEventData& data,
                        const std::vector<data::RouletteRow>& sheets) {
  if (sheets.empty()) return DynValue::null();
  const data::RouletteRow& lead = sheets.front();
  i64 spins = 0;
  // Stays null unless a sheet can loop; with several, the first in the given order is kept.
  DynValue loop_sheet;
  for (const data::RouletteRow& sheet : sheets) {
    spins += sheet.roulette_max_num;
    if (sheet.can_loop && loop_sheet.is_null()) loop_sheet = sheet.sheet_num;
  }
  const auto character = data.chara_names.find(lead.character_id);
  const auto coin = data.item_names.find(lead.use_item_id);
  // An unset callback and an unknown count both leave `coins` empty. The reply then holds null for
  // `coins` and `spins_affordable`, which keeps "not known" apart from a count of zero.
  const std::optional<i64> coins =
      context.cached_item_count ? context.cached_item_count(lead.use_item_id) : std::nullopt;
  DynValue affordable;
  // Whole spins only: 95 coins at 10 a spin give 9. A price below 1 answers 0, which also keeps
  // the division away from zero.
  if (coins) affordable = lead.use_item_num < 1 ? 0 : *coins / lead.use_item_num;
  return DynObject{
      {"roulette_id", lead.roulette_id},
      {"story_event_id", lead.story_event_id},
      {"character_id", lead.character_id},
      {"character",
       character == data.chara_names.end() ? DynValue::null() : DynValue(character->second)},
      {"coin_item_id", lead.use_item_id},
      {"coin",
       coin == data.item_names.end() ? "Item " + std::to_string(lead.use_item_id) : coin->second},
      {"coin_per_spin", lead.use_item_num},
      {"sheets", static_cast<i64>(sheets.size())},
      {"spins_to_clear", spins},
      {"coins_to_clear", spins * lead.use_item_num},
      {"loop_sheet", loop_sheet},
      {"coins", coins ? DynValue(*coins) : DynValue::null()},
      {"spins_affordable", affordable},
      {"ends_at", lead.end_date}};
}

// Only `auto` depends on the settings; the other two members are the same for both kinds.
DynObject sends_of(const DynValue& settings) {
  const auto send = [](bool on) {
    return DynObject{{"enabled", true}, {"needs", ""}, {"auto", on}};
  };
  return {{"free_pull", send(activities::free_pulls_setting(settings).on)},
          {"roulette", send(activities::event_chores_enabled(settings))}};
}

DynObject dailies_events(DailiesEventRoutesContext& context) {
  const std::optional<std::filesystem::path> path =
      context.master_mdb_path ? context.master_mdb_path() : std::nullopt;
  // Without a path, default-built data goes through the same steps, so the reply keeps its shape.
  // `source` follows `data.complete`, not the path.
  const data::StoryEventData data = path ? data::story_events_read(*path) : data::StoryEventData{};
  // Read once, so campaigns and roulette are judged at the same moment, and that moment is the one
  // sent back as `now`.
  const i64 now = saturating_int(context.clock.now());
  DynArray free_pull = free_pull_entries(data::running_free_campaigns(data.free_campaigns, now));
  DynValue roulette = roulette_entry(context, data, data::master_rows_group(data.roulettes, now));
  if (path) banner_names_add(free_pull, *path);
  return {{"success", true},
          {"now", now},
          {"source", data.complete ? "master.mdb" : "unavailable"},
          {"free_pull", std::move(free_pull)},
          {"roulette", std::move(roulette)},
          {"sends", sends_of(*context.settings.snapshot())}};
}

}  // namespace

void add_dailies_event_routes(RouteTable& table, DailiesEventRoutesContext context) {
  table.add(Dialect::Career, std::move(context),
            {ROUTE(GET, "/api/dailies/events", dailies_events)});
}

}  // namespace velmor::web
