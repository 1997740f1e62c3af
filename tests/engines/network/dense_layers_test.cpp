/*
 * Pins down the numeric results of the network code: loading dense layers from named arrays,
 * running them forward, and the scalar tanh, exp and ln functions. Many expectations are exact
 * comparisons, because the order of additions and the treatment of tiny values are part of what
 * callers get. The loading tests mostly take their arrays from layer_arrays, while the forward
 * tests build DenseLayer values directly from weights, bias, input count and output count.
 */
#include "engines/network/dense_layers.h"

#include <cmath>

#include "support/support.h"

namespace velmor::engines {
namespace {

// The bias takes its shape from its own length, whereas the weight shape is passed in separately,
// so a test can make the two disagree.
PackArrays layer_arrays(std::string_view name, std::vector<u64> shape, std::vector<float> weights,
                        std::vector<float> bias) {
  PackArrays arrays;
  const u64 rows = bias.size();
  pack_array_insert(arrays, fmt::format("t.pi.{}.weight", name),
                    pack_array_from_f32(std::move(shape), weights));
  pack_array_insert(arrays, fmt::format("t.pi.{}.bias", name), pack_array_from_f32({rows}, bias));
  return arrays;
}

TEST(DenseForward, SumsEightPartialSumsBeforeTheTail) {
  // Ten inputs: one block of eight and a tail of two. 1e8 and the small products would lose the
  // small ones if they were added in input order.
  const std::vector<float> input = {1e8F, 1, 1, 1, -1e8F, 1, 1, 1, 0.5F, 0.25F};
  const DenseLayer layer{std::vector<float>(10, 1.0F), {2.0F}, 10, 1};
  // Sums 0 and 4 meet first, so the large values cancel before anything small joins them. The
  // other three pairs give 2 each, the tail 0.75 and the bias 2, in all 8.75. Floats near 1e8 are
  // 8 apart, so in input order the first three ones would vanish and leave 5.75.
  const float s04 = 1e8F + -1e8F;
  const float expected = ((1.0F + 1.0F) + s04) + ((1.0F + 1.0F) + (1.0F + 1.0F)) + (0.5F + 0.25F);
  EXPECT_EQ(dense_layer_forward(layer, input), (std::vector<float>{expected + 2.0F}));

  const DenseLayer short_row{{3.0F, 4.0F, 5.0F}, {1.0F}, 3, 1};  // no whole block
  EXPECT_EQ(dense_layer_forward(short_row, {1, 1, 1}), (std::vector<float>{13.0F}));
}

TEST(DenseLoad, ChecksTheShapesInItsOwnOrder) {
  // The weight shape is outputs by inputs: {3, 4} has 3 rows, one for each bias value.
  const auto loaded =
      dense_layer_load(layer_arrays("pi", {3, 4}, std::vector<float>(12), {0, 0, 0}), "pi");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->n_in, 4U);
  EXPECT_EQ(loaded->n_out, 3U);

  EXPECT_EQ(dense_layer_load(layer_arrays("pi", {3, 4}, std::vector<float>(12), {0, 0, 0, 0}), "pi")
                .error(),
            "t.pi.pi.weight: its sizes do not match its shape");
  EXPECT_EQ(dense_layer_load(layer_arrays("pi", {12}, std::vector<float>(12), {0}), "pi").error(),
            "t.pi.pi.weight: not a 2-d weight");
  // Two faults at once, a one-dimensional weight and no bias. dense_layer_load names the missing
  // bias, while layer_list_load further down names the weight shape for the same arrays.
  PackArrays weight_alone = layer_arrays("pi", {12}, std::vector<float>(12), {0});
  weight_alone.erase("t.pi.pi.bias");
  EXPECT_EQ(dense_layer_load(weight_alone, "pi").error(), "t.pi.pi.bias");  // reported first
  EXPECT_EQ(network_layers_load({}).error(), "t.pi.trunk.0.weight");

  EXPECT_EQ(layer_list_load(weight_alone, "t.pi.", {"pi"}).error(), "t.pi.pi.weight shape");
  // The message ends with the weight count and the bias length: 12 weights fill 3 by 4, but 2 bias
  // values do not fit 3 rows.
  EXPECT_EQ(
      layer_list_load(layer_arrays("pi", {3, 4}, std::vector<float>(12), {0, 0}), "t.pi.", {"pi"})
          .error(),
      "t.pi.pi.weight: shape [3, 4] vs 12 / 2");
  EXPECT_EQ(layer_list_load({}, "t.pi.", {"v"}).error(), "t.pi.v.weight missing");

  PackArrays wide;
  // Other dtypes are converted to float; these four bytes are the i32 value 2, lowest byte first.
  pack_array_insert(wide, "t.pi.v.weight", {"i32", {1, 1}, std::string("\x02\x00\x00\x00", 4)});
  pack_array_insert(wide, "t.pi.v.bias", {"f64", {1}, std::string(8, '\0')});
  EXPECT_EQ(dense_layer_load(wide, "v")->weights, (std::vector<float>{2.0F}));
}

TEST(PolicyForward, MasksForbiddenActionsAndKeepsAsManyScoresAsFlags) {
  NetworkLayers network;
  const DenseLayer identity2{{1, 0, 0, 1}, {0, 0}, 2, 2};
  // Three layers for the policy, then three for the value. The policy head has 3 outputs.
  network.layers = {identity2, identity2, DenseLayer{{1, 0, 0, 1, 1, 1}, {0, 0, 0}, 2, 3},
                    identity2, identity2, DenseLayer{{}, {}, 2, 0}};
  // Zero input gives zero scores, so the mask is what shows: two flags cut three scores to two,
  // and the forbidden one becomes -1e9. Four flags do not stretch the result beyond the three
  // scores.
  EXPECT_EQ(mlp_policy_forward(network, {0, 0}, {1, 0}), (std::vector<float>{0.0F, -1e9F}));
  EXPECT_EQ(mlp_policy_forward(network, {0, 0}, {0, 0, 0, 1}).size(), 3U);
  EXPECT_EQ(mlp_value_forward(network, {1, 1}), 0.0F);  // a value head without outputs
}

TEST(Activation, FollowsTheSinglePrecisionRules) {
  // 1e-40 is subnormal as a float and comes out as zero with its sign kept. Bits and sign are
  // checked because -0 equals +0 in a plain comparison.
  EXPECT_EQ(std::bit_cast<u32>(tanh_activation(1e-40F)), 0U);
  EXPECT_TRUE(std::signbit(tanh_activation(-1e-40F)));
  EXPECT_EQ(tanh_activation(0.0001F), 0.0001F);
  EXPECT_EQ(tanh_activation(20.0F), 1.0F);
  EXPECT_EQ(tanh_activation(-0.5F), static_cast<float>(-0.46211715726000974));
  EXPECT_TRUE(std::isnan(tanh_activation(NAN)));
  EXPECT_EQ(tanh_activation(-INFINITY), -1.0F);
}

TEST(Exponential, MatchesTheCorrectlyRoundedValuesAndTheLimits) {
  // 0.3465 lies just under half of ln 2, near where reducing the argument by multiples of ln 2
  // usually starts.
  for (const double x : {0.5, -0.5, 1.0, 2.5, -3.75, 10.0, 100.0, -300.0, 0.3465, 1e-9}) {
    EXPECT_NEAR(exp_f64(x), std::exp(x), std::exp(x) * 4e-16) << x;  // within an ulp
  }
  EXPECT_EQ(exp_f64(0.0), 1.0);
  EXPECT_EQ(std::bit_cast<u64>(exp_f64(1.0)), 0x4005bf0a8b14576aULL);  // fdlibm's, an ulp high
  // The logarithm of the largest double is about 709.78, so 709.8 overflows. At -746 the result is
  // below half the smallest subnormal and rounds to zero.
  EXPECT_EQ(exp_f64(709.8), INFINITY);
  EXPECT_EQ(exp_f64(-746.0), 0.0);
  EXPECT_TRUE(std::isnan(exp_f64(NAN)));
  EXPECT_EQ(exp_f64(-INFINITY), 0.0);
  EXPECT_GT(exp_f64(-740.0), 0.0);  // a subnormal result
}

TEST(Logarithm, MatchesTheLibraryWithinAnUlpAndTheLimits) {
  // Values next to 1 have logarithms close to 0, where a lost digit weighs most; 5e-324 is the
  // smallest subnormal.
  for (const double x :
       {0.5, 2.0, 1.0 + 1e-7, 1.0 - 1e-7, 3.0, 10.0, 1e-300, 1e300, 0.7, 1.41, 5e-324}) {
    EXPECT_NEAR(ln_f64(x), std::log(x), std::fabs(std::log(x)) * 2.3e-16 + 1e-300) << x;
  }
  EXPECT_EQ(ln_f64(1.0), 0.0);
  EXPECT_EQ(ln_f64(0.0), -INFINITY);
  EXPECT_EQ(ln_f64(-0.0), -INFINITY);
  EXPECT_TRUE(std::isnan(ln_f64(-1.0)));
  EXPECT_TRUE(std::isnan(ln_f64(NAN)));
  EXPECT_EQ(ln_f64(INFINITY), INFINITY);
  for (const double x : {0.25, 1.5, 7.0, 123.456}) {
    // An absolute error in the logarithm becomes a relative error in the exponential, so the bound
    // scales with x.
    EXPECT_NEAR(exp_f64(ln_f64(x)), x, x * 5e-16) << x;
  }
}

}  // namespace
}  // namespace velmor::engines
