// The one table of data file names. Writers and readers both take a name from here.
//
// The base folder holds "data" (generated and shipped tables, and what the user edits) and
// "public". The runtime folder holds what the program learns while it plays.
#pragma once

#include <array>
#include <string_view>

#include "platform/files.h"

namespace velmor::data {

namespace file {

using Name = std::string_view;

// ---- In the base folder

// {"master_data": {"master_mdb_path": ...}}: the master.mdb that the user chose.
inline constexpr Name kSettings = "settings.json";

// ---- In <base>/data, generated from master.mdb

// Plain exports of master tables: one object per row.
inline constexpr Name kSuccessionInitialFactor = "succession_initial_factor.json";
inline constexpr Name kSuccessionRelation = "succession_relation.json";
inline constexpr Name kSuccessionRelationMember = "succession_relation_member.json";
inline constexpr Name kSuccessionRelationRank = "succession_relation_rank.json";
inline constexpr Name kSuccessionRental = "succession_rental.json";
inline constexpr Name kRoutes = "single_mode_route.json";
inline constexpr Name kRouteRaces = "single_mode_route_race.json";
inline constexpr Name kRaceGroups = "single_mode_race_group.json";

// Character id -> name.
inline constexpr Name kCharaNames = "chara_names.json";
// Text index -> text, over all categories; read as story id -> event name.
inline constexpr Name kEventNames = "event_names.json";
// {"stories", "skills", "conditions", "cards", "supports"}: whose event a story is, and names.
inline constexpr Name kEventTables = "event_tables.json";
// Game result code -> {"title", "body"}.
inline constexpr Name kResultCodes = "result_codes.json";

// Support card id -> {"chara", "name", "group", "banned_in"}.
inline constexpr Name kSupportCardChara = "support_card_chara.json";
// Item id -> name, category, price and limit.
inline constexpr Name kItemCatalog = "item_catalog.json";
// {"level_exp", "caps", "type"} of support cards.
inline constexpr Name kSupportCardGrowth = "support_card_growth.json";
// Support card id -> {"effects": effect id -> its values at levels 1, 5, 10, 15, ...}.
inline constexpr Name kSupportCardEffects = "support_card_effects.json";
// Voucher item id -> the trainees that it buys.
inline constexpr Name kTraineeVouchers = "trainee_vouchers.json";
// Trainee card id -> outfit title.
inline constexpr Name kCardTitles = "card_titles.json";
// {"groups", "cards"}: what a potential level costs.
inline constexpr Name kCardTalentUpgrade = "card_talent_upgrade.json";

// Skill id -> name, cost, effects and conditions.
inline constexpr Name kSkillData = "skill_data.json";
// Trainee card id -> unique display name.
inline constexpr Name kCharaList = "chara_list.json";
// Support card id -> {"name", "rarity", "type"}.
inline constexpr Name kSupportList = "support_list.json";
// {"meta", "program", "instance", "saddle"}: every id of a race, tied to its program.
inline constexpr Name kRaceMap = "race_map.json";
// Factor id -> {"name", "stars", "category"}.
inline constexpr Name kFactorMap = "factor_map.json";
// Trainee card id -> its ten aptitude grades.
inline constexpr Name kCardAptitudes = "card_aptitudes.json";
// Support card id -> names of the skills that it hints.
inline constexpr Name kSupportHintSkills = "support_hint_skills.json";
// The bond points at which each bond rank begins, ascending.
inline constexpr Name kBondRanks = "bond_rank.json";
// Trainee card id -> program id of its debut race.
inline constexpr Name kDebutRaces = "debut_races.json";
// {"chara_groups", "programs"}: the character-specific variants of race programs.
inline constexpr Name kCharaProgram = "chara_program.json";

// List of {"id", "min_value", "max_value"}: the evaluation points of each career rank.
inline constexpr Name kRankThresholds = "rank_thresholds.json";
// List of every race of the calendar, once per turn it is held on, with its fan yield.
inline constexpr Name kRacePlanner = "race_planner.json";
// List of trainee cards, one per card and star rarity, with stats, growth and aptitudes.
inline constexpr Name kTraineeProfiles = "trainee_profiles.json";
// Trainee name -> default skill profile.
inline constexpr Name kGeneratedSkillProfiles = "trainee_skill_profiles.generated.json";
// List of support cards with their raw effect rows.
inline constexpr Name kSupportCards = "support_cards.json";
// {"support_cards", "level_exp"}: effect values by level, and the experience table.
inline constexpr Name kSupportEffects = "support_effects.json";
// {"meta", "characters"}: each trainee's objectives, by scenario.
inline constexpr Name kCareerObjectives = "career_objectives.json";
// Trainee card id -> [skill id, potential level] pairs of its skill shop.
inline constexpr Name kSkillShopSets = "skill_shop_sets.json";

// ---- In <base>/public/assets/data, generated from master.mdb

// {"races": [...]}: the dashboard's list of graded and open races.
inline constexpr Name kPublicRaceList = "voz_race_data.json";

// ---- In <base>/data, shipped with the program and refreshed by an update

// List of event records with "name", "sources", "story_ids" and "options". May be sealed.
inline constexpr Name kEventOptions = "event_options.json";
// {"events": story key -> the outcome text of each option}.
inline constexpr Name kEventOptionTexts = "event_option_texts.json";
// The known outcomes of each event's choices.
inline constexpr Name kEventOutcomes = "event_outcomes.json";
// Reference notes on events.
inline constexpr Name kEventReference = "event_reference.json";
// Settings of the Grand Live turn logic, such as "great_success_song_threshold".
inline constexpr Name kGrandLiveReference = "grand_live_reference.json";
// {"tier_order", "ostrel_order", "songs", "lessons"}: the ranking of Grand Live songs.
inline constexpr Name kGrandLiveSongTiers = "grand_live_song_tiers.json";
// Scenario id -> list of {"name", "pct"}: the skills worth buying by default.
inline constexpr Name kSkillPriorityDefaults = "skill_priority_defaults.json";
// The training scorer's stat targets, with their column order under "_meta".
inline constexpr Name kStatTargets = "stat_targets.json";
// Hand-written skill profiles, laid over the generated ones.
inline constexpr Name kTraineeSkillProfiles = "trainee_skill_profiles.json";
// {"ids": [...]}: the win saddles that count as G1 wins.
inline constexpr Name kG1SaddleIds = "succession_g1_saddle_ids.json";
// {"evolutions", "conditions", "skill_kinds"}: which skills evolve, and on what conditions.
inline constexpr Name kEvolutionConditions = "evolution_conditions.json";
// Folder of character profiles, one JSON file each.
inline constexpr Name kCharacterProfilesFolder = "character_profiles";

inline constexpr std::array kShipped{
    kEventOptions,         kEventOptionTexts,   kEventOutcomes,         kEventReference,
    kGrandLiveReference,   kGrandLiveSongTiers, kSkillPriorityDefaults, kStatTargets,
    kTraineeSkillProfiles, kG1SaddleIds,        kEvolutionConditions};

// ---- In <base>/data, optional

// {"fans": program id -> fans for a win}.
inline constexpr Name kRaceFans = "race_fans.json";
// {"header", "cells"}: how often each type of evolution condition was met in earlier careers.
inline constexpr Name kEvolutionOdds = "evolution_odds.json";
// {"res_ver", "mdb_modified", "built_at"} of the generated tables.
inline constexpr Name kGenerationStatus = "build_status.json";

// ---- In <base>/data, written from the dashboard

// The options that the user picked on the Events page.
inline constexpr Name kEventPicks = "event_overrides.json";
// Event key -> the story ids learned for it.
inline constexpr Name kLearnedStoryMap = "learned_story_map.json";

// ---- In <base>/data, kept by the dailies

// {"viewers": {viewer id: {"played", "spent", "viewer", "day"}}}: the Daily Races of the game day.
inline constexpr Name kDailyRaceDay = "daily_race_day.json";
// Viewer id -> {"day", "keys"}: the once-a-day notices already said.
inline constexpr Name kNoticesSaid = "notices_said.json";
// The Legend Race plays and refusals of the game day.
inline constexpr Name kLegendRaceDay = "legend_race_day.json";
// The limited Legend Race roster last seen, with its tickets.
inline constexpr Name kLegendLimitedRoster = "legend_limited_roster.json";

// ---- Folders in <base>/data

// One file per preset, and the presets shipped with the program, copied in on a first run.
inline constexpr Name kPresetsFolder = "presets";
inline constexpr Name kShippedPresetsFolder = "shipped_presets";
// The card pictures fetched from the image site, "<name>.png".
inline constexpr Name kImagesFolder = "images";
// The lender search's answers, kept a day, in the subfolder kLenderSearchFolder.
inline constexpr Name kCacheFolder = "cache";
inline constexpr Name kLenderSearchFolder = "plovana";

// ---- In the runtime folder

// Story id -> how often the event was met and what was picked.
inline constexpr Name kEventsSeen = "events_seen.json";
// Wins and losses per race program and trainee.
inline constexpr Name kRaceOutcomeStats = "race_outcomes.json";
// The learned race policy, in the subfolder kAiFolder.
inline constexpr Name kAiRacePolicy = "race_policy.json";
inline constexpr Name kAiFolder = "ai";
// Character profile id -> "disabled", "hint" or "authoritative".
inline constexpr Name kCharacterProfileModes = "character_profile_modes.json";
// Fans, careers and spending of the current session.
inline constexpr Name kSessionStats = "session_stats.json";
// The best careers, overall and by trainee.
inline constexpr Name kCareerRecords = "career_records.json";
// Every finished run, oldest first.
inline constexpr Name kRunHistory = "career_runs.json";
// The fans of the current game day, by profile.
inline constexpr Name kDailyFans = "daily_fans.json";
// {"last_sent": <seconds>}: when the weekly digest of careers last went out.
inline constexpr Name kReportState = "report_state.json";
// One block for each career that ended on an unexpected error.
inline constexpr Name kCrashTrace = "crash_trace.txt";
// Folders of "<run id>.jsonl" files: one line per decision, and per look at the trainee.
inline constexpr Name kDecisionTracesFolder = "decision_traces";
inline constexpr Name kStateSnapshotsFolder = "state_snapshots";
// Folder of evidence, such as that of a stuck race.
inline constexpr Name kDiagnosticsFolder = "diagnostics";
// Folder of the career logs, the copy of the latest one, and one results row per career.
inline constexpr Name kBotLogsFolder = "bot_logs";
inline constexpr Name kLatestCareerLog = "latest_career_log.json";
inline constexpr Name kCareerResults = "career_results.jsonl";

}  // namespace file

// <base>/data
inline Path data_folder(const Path& base) { return base / "data"; }

// <base>/data/<name>
inline Path data_file_path(const Path& base, file::Name name) { return data_folder(base) / name; }

// <base>/public/assets/data
inline Path public_data_folder(const Path& base) { return base / "public" / "assets" / "data"; }

}  // namespace velmor::data
