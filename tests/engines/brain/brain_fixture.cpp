/*
 * Fills the state, tables and networks that the brain tests start from, with lists already sized
 * so that a test can set single entries by position.
 */
#include "brain_fixture.h"

namespace velmor::engines {

EngineState plain_state() {
  EngineState s;
  s.stats = {300, 300, 300, 300, 300};
  s.stat_caps = {1200, 1200, 1200, 1200, 1200};
  s.style_aptitudes = {7, 7, 5, 2};
  s.distance_aptitudes = {5, 7, 7, 3};
  s.ground_aptitudes = {7, 2};
  s.turn = 30;
  s.card_id = 100101;
  s.fans = 2000;
  s.card_ids.assign(6, 0);
  s.card_exp.assign(6, 0);
  s.card_limit_breaks.assign(6, 0);
  s.card_command.assign(6, 5);
  s.failure_rates.assign(5, 0);
  s.command_hint_partners.assign(5, 0);
  s.partner_commands.assign(3, 5);
  s.other_partners.assign(5, 0);
  s.command_gains.assign(35, 0);
  s.preview_gains.assign(30, 0);
  s.training_levels.assign(5, 1);
  s.training_bonus.assign(6, 0);
  s.performance.assign(5, 0);
  return s;
}

PolicyTables plain_tables() {
  PolicyTables t;
  t.act.before_song.assign(5, 0);
  t.training.growth_rows = 1;
  return t;
}

NetworkLayers constant_layers(const std::vector<float>& scores, float value) {
  NetworkLayers n;
  // The weights are 0, so a layer gives its bias whatever it is fed; with hidden biases of 0 too,
  // only the two heads, layers 2 and 5, carry the wanted numbers.
  const auto layer = [](u64 n_in, std::vector<float> bias) {
    // Taken before the bias is moved into the layer, which leaves the vector empty.
    const u64 n_out = bias.size();
    return DenseLayer{std::vector<float>(n_in * n_out, 0.0F), std::move(bias), n_in, n_out};
  };
  n.layers[0] = layer(649, {0});
  n.layers[1] = layer(1, {0});
  n.layers[2] = layer(1, scores);
  n.layers[3] = layer(649, {0});
  n.layers[4] = layer(1, {0});
  n.layers[5] = layer(1, {value});
  return n;
}

}  // namespace velmor::engines
