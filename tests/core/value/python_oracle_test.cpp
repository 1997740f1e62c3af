// The script-language rules against the machine's own Python, on generated inputs.

#include <map>

#include "core/json/json.h"
#include "core/random/py_random.h"
#include "core/value/detail_value.h"
#include "platform/process.h"
#include "support/support.h"

namespace velmor {
namespace {

// The results go into one list and are compared as a single repr text, so a difference in type
// shows up as well as one in value.
std::string text_operations(const DynValue& input) {
  const std::string& text = input.text();
  return py_repr(DynArray{py_strip(text), py_str_split(text), py_splitlines(text),
                          py_str_title(text), py_str_capitalize(text), to_lower(text),
                          py_str_isdigit(text), py_str_isdecimal(text), char_count(text)});
}

std::string random_draws(const DynValue& seed) {
  PyRandom random = seed.is_string() ? PyRandom::from_text(seed.text()) : PyRandom(py_int(seed));
  // Each draw moves the generator on, so the order is part of the result; the braces guarantee
  // evaluation from left to right. The bound 2^40 needs more than one 32-bit output. Python's
  // gauss makes two numbers at a time and keeps the second, so the second call tests the kept one.
  DynArray draws{random.random(),       random.below(10),     random.below(u64{1} << 40),
                 random.randint(-3, 3), random.uniform(1, 3), random.gauss(0, 1),
                 random.gauss(5, 2)};
  std::vector cards{0, 1, 2, 3, 4, 5, 6, 7, 8};
  random.shuffle(cards);
  draws.emplace_back(cards);
  // The generator holds 624 words of state, so skipping 699 outputs forces a refill before the
  // last draw.
  for (int skipped = 0; skipped < 699; ++skipped) random.next_u32();
  draws.emplace_back(random.next_u32());
  return py_repr(draws);
}

const std::map<std::string, std::function<std::string(const DynValue&)>> kOperations{
    {"repr", py_repr},
    {"compact", [](const DynValue& v) { return json_dumps(v); }},
    {"indented", [](const DynValue& v) { return json_dumps(v, kJsonIndented); }},
    {"canonical", [](const DynValue& v) { return json_dumps(v, kJsonCanonical); }},
    {"read", [](const DynValue& v) { return detail_dumps(py_json_loads(v.text())); }},
    {"general", [](const DynValue& v) { return py_float_str(py_float(v)); }},
    {"round3", [](const DynValue& v) { return py_float_repr(py_round(py_float(v), 3)); }},
    {"int", [](const DynValue& v) { return std::to_string(py_int(v)); }},
    {"float", [](const DynValue& v) { return py_float_repr(py_float(v)); }},
    {"texts", text_operations},
    {"random", random_draws},
};

TEST(PythonOracle, AgreesOnEveryGeneratedCase) {
  const Path script = source_folder() / "tests/core/value/oracle.py";
  const auto python = platform::run_captured({.args = {"python3", script.string()}}, "", 120);
  ASSERT_EQ(python.exit_code, 0) << python.err;

  std::map<std::string, int> seen;
  int disagreements = 0;
  for (const std::string_view line : split(py_strip(python.out), "\n")) {
    const DynValue row = json_loads_value(line);
    std::string answer;
    try {
      // A row holds the operation's name, its input and the expected text. An unknown name makes
      // at throw something other than Error, which fails the test instead of passing as an answer.
      answer = kOperations.at(row[0].text())(row[1]);
    } catch (const Error& error) {
      // Failing is an answer too: the error's text must equal the one in the row.
      answer = error.display();
    }
    ++seen[row[0].text()];
    EXPECT_EQ(answer, row[2].text()) << row[0].text() << " of " << json_dumps(row[1]);
    disagreements += answer != row[2].text();
    // The tenth disagreement ends the run, so one broken rule does not flood the output.
    ASSERT_LT(disagreements, 10);
  }
  // Names outside the table cannot get this far, so equal sizes mean that each operation had at
  // least one case.
  EXPECT_EQ(seen.size(), kOperations.size());
}

}  // namespace
}  // namespace velmor
