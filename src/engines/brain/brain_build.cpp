// The brain of one career: the tables built from master.mdb, the engine's models.refpack laid
// over them and a tuned model over that, the index lists, the decoded tables, the six network
// layers and the skill meta. All or nothing: the first failure ends the build with its text.
#include <fmt/core.h>
#include <fmt/ranges.h>

#include "engines/brain/brain.h"
#include "engines/brain/turn_moves.h"
#include "engines/brain/turn_observation.h"

namespace velmor::engines {
namespace {

std::string shape_text(const std::vector<u64>& shape) {
  return fmt::format("[{}]", fmt::join(shape, ", "));
}

// Checks a tuned model before it is laid over the engine's arrays. It must bring at least one
// policy array, and each array that the engine also has must agree in shape. Names unknown to the
// engine are let through.
Outcome<Done> model_fits(const PackArrays& model, const PackArrays& engine) {
  const bool has_policy = std::any_of(model.begin(), model.end(), [](const auto& entry) {
    return entry.first.size() >= 5 && entry.first.starts_with("t.pi.");
  });
  if (!has_policy) return Failure{"the model holds no policy (t.pi.*)"};
  for (const auto& [name, array] : model) {
    const auto found = engine.find(name);
    if (found != engine.end() && found->second.shape != array.shape) {
      return Failure{fmt::format("the model's {} has shape {}, the engine's is {}", name,
                                 shape_text(array.shape), shape_text(found->second.shape))};
    }
  }
  return Done{};
}

// Turns an absent list into a failure that names it, so the callers need only pass the failure on.
Outcome<Ints> index_list(const PackArrays& arrays, std::string_view name) {
  auto list = pack_array_ints_by_name(arrays, name);
  if (!list) return Failure{fmt::format("{} missing", name)};
  return std::move(*list);
}

// Reads the id lists and turns three of them into maps from id to position. The lists are read in
// a fixed order, which decides which failure is reported when several are absent.
Outcome<PackIndex> pack_index_read(const PackArrays& arrays) {
  PackIndex ids;
  auto square_ids = index_list(arrays, "t.gl.sq_id");
  if (!square_ids) return square_ids.failure();
  // Plain assignment lets the last position win for a repeated id: 7, 9, 7 puts 7 at position 2.
  for (size_t i = 0; i < square_ids->size(); ++i)
    ids.square_pos[(*square_ids)[i]] = static_cast<i64>(i);
  auto song_ids = index_list(arrays, "t.gl.song_live");
  if (!song_ids) return song_ids.failure();
  // Here try_emplace keeps the first position instead, so 7, 9, 7 puts 7 at position 0.
  for (size_t i = 0; i < song_ids->size(); ++i)
    ids.song_pos.try_emplace((*song_ids)[i], static_cast<i64>(i));
  // The pointers lead into `ids`, so each list read in the loop lands directly in its member.
  const std::pair<std::string_view, Ints*> before_sup[] = {{"t.gl.song_bonus", &ids.song_bonus},
                                                           {"t.tr.card_index", &ids.tr_card_index},
                                                           {"t.tr.chara", &ids.tr_chara}};
  for (const auto& [name, list] : before_sup) {
    auto read = index_list(arrays, name);
    if (!read) return read.failure();
    *list = std::move(*read);
  }
  auto support_ids = index_list(arrays, "t.ev.sup_sids");
  if (!support_ids) return support_ids.failure();
  for (size_t i = 0; i < support_ids->size(); ++i)
    ids.sup_pos[(*support_ids)[i]] = static_cast<i64>(i);
  const std::pair<std::string_view, Ints*> rest[] = {{"t.ev.tr_index", &ids.ev_tr_index},
                                                     {"t.ev.tr_sids", &ids.ev_tr_sids}};
  for (const auto& [name, list] : rest) {
    auto read = index_list(arrays, name);
    if (!read) return read.failure();
    *list = std::move(*read);
  }
  // The ids were read as one flat list, which no longer shows where a row ends. The second
  // dimension is kept as the row width: a shape of [40, 6] gives 6.
  const auto shape = pack_array_shape_by_name(arrays, "t.ev.tr_sids");
  if (!shape || shape->size() < 2) return Failure{"t.ev.tr_sids shape"};
  ids.ev_tr_sids_width = (*shape)[1];
  const std::pair<std::string_view, Ints*> last[] = {{"t.ev.card_index", &ids.ev_card_index},
                                                     {"t.ev.cards", &ids.ev_cards},
                                                     {"t.pal.part", &ids.pal_part}};
  for (const auto& [name, list] : last) {
    auto read = index_list(arrays, name);
    if (!read) return read.failure();
    *list = std::move(*read);
  }
  return ids;
}

// Collects the requirement and card arrays for the observation. On failure the text is just the
// name of the array that could not be read.
Outcome<ReqObsArrays> req_obs_read(const PackArrays& arrays) {
  ReqObsArrays req;
  const std::pair<std::string_view, Ints*> ints[] = {
      {"t.req.idx", &req.req_idx}, {"t.req.need", &req.req_need}, {"t.req.dflt", &req.req_dflt}};
  for (const auto& [name, list] : ints) {
    auto read = pack_array_ints_by_name(arrays, name);
    if (!read) return Failure{std::string(name)};
    *list = std::move(*read);
  }
  auto table = pack_array_f64_by_name(arrays, "t.obs.card_table");
  if (!table) return Failure{"t.obs.card_table"};
  req.obs_card_table = std::move(*table);
  auto style = pack_array_ints_by_name(arrays, "t.obs.card_style");
  if (!style) return Failure{"t.obs.card_style"};
  req.obs_card_style = std::move(*style);
  return req;
}

}  // namespace

// The networks must read the whole observation and score every move slot; a head that scores
// fewer slots would leave legal moves without a probability.
Outcome<Done> network_chain_check(const NetworkLayers& n) {
  const auto mismatch = [](std::string_view layer, u64 takes, u64 given) {
    return Failure{
        fmt::format("brain: the network does not chain {} -> ... -> {}: {} takes {} "
                    "values, and is given {}",
                    kObservationWidth, kMoveSlots, layer, takes, given)};
  };
  // There are two chains, the policy ending in "pi" and the value ending in "v", and both start
  // from the observation. `given` is the width that reaches a layer: the observation's for the
  // first of a chain, otherwise the output of the layer before.
  const struct {
    std::string_view name;
    const DenseLayer& layer;
    u64 given;
  } links[] = {{"trunk.0", n.trunk0(), kObservationWidth},
               {"trunk.2", n.trunk2(), n.trunk0().n_out},
               {"pi", n.pi(), n.trunk2().n_out},
               {"vtrunk.0", n.vtrunk0(), kObservationWidth},
               {"vtrunk.2", n.vtrunk2(), n.vtrunk0().n_out},
               {"v", n.v(), n.vtrunk2().n_out}};
  for (const auto& link : links) {
    // The first break is the one reported. If trunk.0 gives 256 values and trunk.2 takes 128, the
    // text names trunk.2 with 128 taken and 256 given.
    if (link.layer.n_in != link.given) return mismatch(link.name, link.layer.n_in, link.given);
  }
  // The links compare inputs only, so the policy's output needs this check of its own.
  if (n.pi().n_out != kMoveSlots) {
    return Failure{
        fmt::format("brain: the network does not chain {} -> ... -> {}: pi gives {} "
                    "scores",
                    kObservationWidth, kMoveSlots, n.pi().n_out)};
  }
  return Done{};
}

void Brain::reset_caches() {
  // The lock is held to the end, so the flag is tested and both caches are replaced as one step. A
  // poisoned brain is left as it is.
  const std::lock_guard hold(lock_);
  if (poisoned_) return;
  core.reply_memo = DynValue(DynObject{});
  core.deck_cache = DeckCache{};
}

Outcome<std::unique_ptr<Brain>> brain_assemble(MasterDb master, PackArrays engine,
                                               const std::optional<PackArrays>& model,
                                               const TableSteps& steps,
                                               const PackReadHook& read_hook) {
  // `master` is still whole here. It is moved into the core near the end, so each step that reads
  // from it has to come before that.
  const Path pack_path = master.engine_dir / "models.refpack";
  auto pack = refpack_file_read(pack_path, read_hook);
  if (!pack) return Failure{fmt::format("{}: {}", pack_path.string(), pack.error())};
  // The merges run from general to specific: built arrays, then the pack, then the model. Swapping
  // them would let the pack overwrite tuned weights.
  pack_arrays_merge(engine, std::move(*pack));
  if (model) {
    // The model is compared after the pack is merged, so that shapes which the pack brings or
    // changes are the ones it must match.
    const auto fits = model_fits(*model, engine);
    if (!fits) return fits.failure();
    // The merge takes its second argument by move, and the caller's model is const, so a copy is
    // handed over.
    pack_arrays_merge(engine, PackArrays(*model));
  }
  auto skills = steps.skills(master);
  if (!skills) return skills.failure();
  // From here on the arrays are final. The indexes, tables and layers are all derived from the
  // same merged set, so a merge placed later would leave them out of step with one another.
  auto ids = pack_index_read(engine);
  if (!ids) return ids.failure();
  auto tables = refpack_encode(engine);
  if (!tables) return tables.failure();
  auto req_obs = req_obs_read(engine);
  if (!req_obs) return req_obs.failure();
  auto layers = network_layers_load(engine);
  if (!layers) return layers.failure();
  // The layers are checked before a brain exists, so a network of the wrong widths is turned down
  // here and not in the middle of a turn.
  if (const auto chained = network_chain_check(*layers); !chained) return chained.failure();
  auto meta_rows = mdb_query_int_rows(master, "SELECT id, group_id, rarity FROM skill_data");
  if (!meta_rows) return meta_rows.failure();

  // The brain is created only after the last step that returns a failure. What follows just moves
  // finished parts into place, so the caller gets a full brain or none.
  auto brain = std::make_unique<Brain>();
  for (const IntRow& row : *meta_rows) {
    // The key is the skill id, and the value holds its group id and rarity in the order of the
    // query's columns. Changing the column order there would mix them up here.
    if (row.size() >= 3) brain->skill_meta[row[0]] = {row[1], row[2]};
  }
  BrainCore& core = brain->core;
  core.master = std::move(master);
  core.skills = std::move(*skills);
  core.ids = std::move(*ids);
  core.req_obs = std::move(*req_obs);
  core.layers = std::move(*layers);
  // The tables become const once shared, so the holders of the pointer can read them but not alter
  // them for one another.
  core.tables = std::make_shared<const PolicyTables>(std::move(*tables));
  core.encode = steps.encode;
  core.deck_effects = steps.deck_effects;
  return brain;
}

Outcome<std::unique_ptr<Brain>> brain_build(const BrainPaths& paths,
                                            const std::optional<PackArrays>& model,
                                            const TableSteps& steps) {
  auto master = master_mdb_open(paths.master_mdb, paths.server_folder, paths.engine_folder);
  if (!master) return master.failure();
  // The steps are passed to their own member so that it can call the others. The database is only
  // lent here, since brain_assemble takes it over afterwards.
  auto arrays = steps.arrays(*master, steps);
  if (!arrays) return arrays.failure();
  return brain_assemble(std::move(*master), std::move(*arrays), model, steps, paths.pack_reader);
}

}  // namespace velmor::engines
