/*
 * Serves the event catalogue together with the options the user fixed, and reads or changes a
 * preset's wishes for outcomes. The routes share one Context, which holds the override store, the
 * catalogue and a cache of option texts. A catalogue request first runs the catalogue's merge,
 * then joins its records with the shipped outcomes and the recorded observations. Wishes pass
 * through the same reader when they are stored and when they are shown, so the page and the preset
 * work with one shape. Unreadable outcomes or picks leave the catalogue reply thinner, while a
 * change that cannot be saved is refused with its reason.
 */
#include "web/events/event_routes.h"

#include <set>

#include "career/events/event_book.h"
#include "career/events/event_priority.h"
#include "career/events/outcome_table.h"
#include "career/planning/event_catalogue.h"
#include "career/planning/event_overrides.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/sync/guarded.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/preset_store.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("events");

// What the event routes keep between requests. Its sources member holds references to the preset
// store and the game data, so both must outlive the routes.
struct Context {
  // Inside the initialiser list, sources means the parameter and not the member of the same name.
  // The catalogue starts from the event options of the snapshot that is current at this moment.
  explicit Context(const EventRouteSources& sources)
      : sources(sources),
        overrides(career::event_overrides_path(sources.base_folder)),
        catalogue(sources.game_data.current()->event_options,
                  {sources.base_folder, sources.runtime_folder}) {}

  EventRouteSources sources;
  career::EventOverrideStore overrides;
  career::EventCatalogue catalogue;
  // The effect texts of the shipped events, read once.
  Guarded<std::shared_ptr<const career::EventOptionTexts>> event_texts;
};

// For the replies that carry the saved picks: the store hands these out as a DetailValue, which is
// dumped here without a detour through DynValue.
Reply detail_json(const DetailValue& detail) { return Reply(200, kJsonType, detail_dumps(detail)); }

// The catalogue.

std::string unreadable_text(const career::EventOverrideStore& store, const Error& error) {
  // Names just the file, not its folder. The same text serves the log when the picks are listed
  // and the refusal when they are changed.
  return fmt::format(
      "The saved event picks in {} could not be read ({}). Fix or clear them before changing "
      "them.",
      store.file().filename().string(), error.message());
}

// A missing or malformed outcomes file counts as an empty table, so event_rows goes on without
// outcomes instead of failing.
DynObject outcome_table_read(const Path& base_folder) {
  try {
    const DynValue table = career::outcome_table_parse(
        read_text_file(data::data_file_path(base_folder, data::file::kEventOutcomes)));
    return table.members();
  } catch (const Error&) {
    return {};
  }
}

// A record or an observation of the wrong kind shows the records as they are.
DynArray event_rows(Context& context) {
  const DynObject outcomes = outcome_table_read(context.sources.base_folder);
  const DynValue seen = career::event_observations_read(context.sources.runtime_folder);
  try {
    return career::event_config_rows(context.catalogue.records(), outcomes, seen);
  } catch (const Error& error) {
    log_print("[events] catalogue merge skipped: {}", error.message());
    return context.catalogue.records();
  }
}

// Only a change refuses a picks file that cannot be read; the page shows it as holding none.
DetailValue listed_overrides(const Context& context) {
  try {
    return context.overrides.read();
  } catch (const career::EventOverridesUnreadable& error) {
    kLog.warn("{}", unreadable_text(context.overrides, error));
    return {.kind = DetailValue::Kind::Object};
  }
}

Reply get_event_config(Context& context) {
  try {
    // The merge has to run before event_rows takes the records, so that this reply already shows
    // its result. A call that gives no summary logs nothing.
    if (const auto summary = context.catalogue.merge_once()) {
      log_print("[events] unmapped ingest: {}", py_repr(*summary));
    }
  } catch (const Error&) {
    // A record that is no object leaves the catalogue as the merge left it, without a summary.
  }
  DetailValue reply{.kind = DetailValue::Kind::Object};
  reply.insert("success", {.kind = DetailValue::Kind::Bool, .flag = true});
  reply.insert("events", value_to_detail(event_rows(context)));
  reply.insert("overrides", listed_overrides(context));
  return detail_json(reply);
}

// Priorities.

const RequestModel kPriorityRequest{{"preset", kText, ""},
                                    {"enabled", kBool, false},
                                    {"good", kList, DynArray{}},
                                    {"bad", kList, DynArray{}},
                                    {"override_table", kBool, false}};

// Stores the wishes as event_priority_read understood them, not as they were sent, and returns
// that same form so the page can show what was kept.
DynObject set_event_priority(Context& context, const RouteCall& call) {
  const Fields body = call.body(kPriorityRequest);
  const std::string name(py_strip(body.text("preset")));
  if (name.empty()) return {{"success", false}, {"detail", "Choose a preset first."}};

  const career::EventPriorityTable table = career::event_priority_read(body.values());
  DynValue policy = career::event_priority_json(table);
  // update gives no value when the preset does not exist. The lambda must not move policy away,
  // because the reply below still needs it.
  const bool stored =
      context.sources.presets
          .update(name, [&](DynValue& preset) { preset.set("event_priority", policy); })
          .has_value();
  if (!stored) {
    return {{"success", false}, {"detail", fmt::format("No preset called {}.", py_str_repr(name))}};
  }
  // Tells the page how many wishes the reader left out: 3 good and 2 bad sent, with 4 kept in the
  // table, give a dropped of 1.
  const size_t given = body["good"].size() + body["bad"].size();
  const size_t kept = table.good.size() + table.bad.size();
  return {{"success", true}, {"policy", std::move(policy)}, {"dropped", given - kept}};
}

// The lock is held while the map is built, so two first requests at the same time do not both
// build it. The caller gets its own shared pointer and can read the texts after the lock is gone.
// The map then stays for the life of the Context, even if the game data moves on to another
// snapshot.
std::shared_ptr<const career::EventOptionTexts> event_texts_of(Context& context) {
  auto slot = context.event_texts.lock();
  if (!*slot) {
    *slot = std::make_shared<const career::EventOptionTexts>(
        career::event_option_texts_map(context.sources.game_data.current()->event_options));
  }
  return *slot;
}

// How many stories show each outcome kind in the text of one of their options.
std::map<std::string, i64, std::less<>> stories_per_outcome(const career::EventOptionTexts& texts) {
  std::map<std::string, i64, std::less<>> counts;
  for (const auto& [story, options] : texts) {
    // The set makes an outcome count once per story, however many options show it: a story with
    // the same tag in two options adds 1, and a second story with that tag brings the count to 2.
    // Tags with a weight of zero or less are left out.
    std::set<std::string> shown;
    for (const std::string& text : options) {
      for (const auto& [tag, weight] : career::outcome_tags_read(text)) {
        if (weight > 0) shown.insert(tag);
      }
    }
    for (const std::string& tag : shown) ++counts[tag];
  }
  return counts;
}

// An empty or unknown preset name is no failure. The policy then starts as an empty object, which
// event_priority_read and event_priority_json bring into the shape of a stored one.
DynObject get_event_priority(Context& context, const RouteCall& call) {
  const std::string name(py_strip(call.query_text("preset").value_or("")));
  DynValue stored = DynObject{};
  if (!name.empty()) {
    if (const auto preset = context.sources.presets.get_cached(name)) {
      if (const DynValue& policy = (*preset)["event_priority"]; policy.truthy()) stored = policy;
    }
  }
  const auto counts = stories_per_outcome(*event_texts_of(context));
  DynArray vocabulary;
  // Goes through the known kinds and not through the counts, so a kind that no story shows is
  // still offered to the page.
  for (const career::OutcomeKind& kind : career::outcome_kinds()) {
    vocabulary.push_back(DynObject{{"id", kind.key},
                                   {"label", kind.label},
                                   {"tier", kind.match},
                                   {"group", kind.group},
                                   {"note", kind.note},
                                   {"text_events", value_or(counts, kind.key)}});
  }
  return {{"success", true},
          {"preset", name},
          {"policy", career::event_priority_json(career::event_priority_read(stored))},
          {"vocabulary", std::move(vocabulary)}};
}

// Overrides.

const RequestModel kOverrideRequest{{"story_ids", kList, DynArray{}}, {"position", kInt, 0}};

std::vector<std::string> chosen_stories(const DetailValue& listed) {
  std::vector<std::string> stories;
  for (const DetailValue& item : listed.items) {
    std::string story = detail_value_str(item);
    // The strip is just a test: a blank entry is dropped, while a kept one goes on with its own
    // spaces. Of "501", " " and "502", two stories remain.
    if (!py_strip(story).empty()) stories.push_back(std::move(story));
  }
  return stories;
}

Reply set_event_override(Context& context, const RouteCall& call) {
  const Fields body = call.body(kOverrideRequest);
  const std::vector<std::string> stories = chosen_stories(body.exact("story_ids"));
  if (stories.empty()) return failure_detail("No event selected");

  // A request that leaves the position out gets 0, and zero or less is reported as cleared, so
  // position 2 answers with cleared false.
  const i64 position = body.integer("position");
  try {
    DetailValue reply{.kind = DetailValue::Kind::Object};
    // The picks are saved before the reply is filled in. If set throws, a handler below answers
    // with the reason and the half-made reply is dropped.
    const DetailValue overrides = context.overrides.set(stories, position);
    reply.insert("success", {.kind = DetailValue::Kind::Bool, .flag = true});
    reply.insert("overrides", overrides);
    reply.insert("cleared", {.kind = DetailValue::Kind::Bool, .flag = position <= 0});
    return detail_json(reply);
  } catch (const career::EventOverridesUnreadable& error) {
    return failure_detail(unreadable_text(context.overrides, error));
  } catch (const career::EventOverridesWriteFailed& error) {
    return failure_detail("Could not save: " + error.message());
  }
}

// A failed write becomes a refusal that carries its reason; an error of another kind is not caught
// here.
DynObject clear_event_overrides(Context& context) {
  try {
    return {{"success", true}, {"cleared", context.overrides.clear()}};
  } catch (const career::EventOverridesWriteFailed& error) {
    return {{"success", false}, {"detail", "Could not clear them: " + error.message()}};
  }
}

}  // namespace

void add_event_routes(RouteTable& table, const EventRouteSources& sources) {
  // The Context is made once, at registration, so the merge state and the cached texts are common
  // to all these routes.
  table.add_shared(Dialect::Career, std::make_shared<Context>(sources),
                   {ROUTE(GET, "/api/events/config", get_event_config),
                    ROUTE(GET, "/api/events/priority", get_event_priority),
                    ROUTE(POST, "/api/events/priority", set_event_priority),
                    ROUTE(POST, "/api/events/override", set_event_override),
                    ROUTE(POST, "/api/events/overrides/clear", clear_event_overrides)});
}

}  // namespace velmor::web
