/*
 * Checks how single settings are read and shown, then the features built around them: the
 * per-account overlay, the sealed data file, the checks on shipped files and the choice of the
 * runtime folder. Hand-edited input is the common theme, so readers are given wrong kinds, odd
 * spellings and values out of range. The checks that can find several faults return a list of
 * texts, and an empty list means none was found.
 */
#include "core/settings/setting_values.h"

#include "core/files/runtime_root.h"
#include "core/settings/account_overlay.h"
#include "core/settings/sealed_data_file.h"
#include "core/settings/shipped_checks.h"
#include "support/support.h"

namespace velmor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(SettingValues, APortIsAWholeNumberWrittenPlainly) {
  for (const DynValue& port : DynArray{8080, 8080.0, " 8080 "}) {
    EXPECT_EQ(dashboard_port_parse(port), 8080) << py_repr(port);
  }
  // 1023 and 65536 fail by their range, the others by kind or spelling; the empty braces are null.
  for (const DynValue& port : DynArray{1023, 65536, 8080.5, "+8080", "08080", "8_080", true, {}}) {
    EXPECT_EQ(dashboard_port_parse(port), std::nullopt) << py_repr(port);
  }
}

TEST(SettingValues, HandEditedValuesAreHeldToTheirRanges) {
  // Zero and unreadable text give the default of 5, while other numbers are held between 1 and
  // 200.
  const std::pair<DynValue, i64> caps[] = {{0, 5}, {-3, 1}, {1e20, 200}, {" 12 ", 12}, {"x", 5}};
  for (const auto& [stored, cap] : caps) EXPECT_EQ(auto_delete_max_read(stored), cap);

  // Here a negative number gives the caller's default of 7 instead of the lower bound, and so does
  // true, though it could pass for 1.
  const std::pair<DynValue, double> breaks[] = {{5000, 1440}, {-3, 7}, {"30", 30}, {true, 7}};
  for (const auto& [stored, minutes] : breaks) {
    const DynObject settings{{"human_break_min_min", stored}};
    EXPECT_EQ(human_break_minutes(settings, "human_break_min_min", 7), minutes);
  }

  EXPECT_THAT(number_range_problem("5", 0, 10, "Gap"), IsEmpty());
  EXPECT_THAT(number_range_problem(true, 0, 10, "Gap", " s"),
              ElementsAre("Gap must be a number from 0.0 to 10.0 s."));
}

TEST(SettingValues, StrictEqualityTellsKindsApartButNotKeyOrder) {
  EXPECT_TRUE(value_equals(R"({"a": [1], "b": 2})"_json, R"({"b": 2, "a": [1]})"_json));
  EXPECT_FALSE(value_equals(R"({"a": [1]})"_json, R"({"a": [1.0]})"_json));
}

TEST(SettingValues, TimesAreShownOrDashed) {
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the fraction is dropped. Hours may grow past
  // two digits.
  EXPECT_EQ(seconds_hms_text(3725.9), "01:02:05");
  EXPECT_EQ(seconds_hms_text(360000), "100:00:00");
  EXPECT_EQ(seconds_hms_text(-5), "00:00:00");
  EXPECT_EQ(timestamp_local_text(0), "—");
  EXPECT_EQ(timestamp_local_text(1e15), "—");
  EXPECT_THROW(timestamp_local_text("inf"), Error);
}

TEST(AccountOverlay, SwitchingAwayAndBackRestoresTheAccountsSettings) {
  const DynValue first = R"({"port": 1, "selection": 2, "ui2": 3, "it_fan_fill": null})"_json;
  const DynObject overlay = account_settings_capture(first);

  DynObject settings = first.members();
  // Without an overlay the account's own keys are cleared: selection goes, while port and ui2
  // belong to all accounts and stay.
  account_overlay_apply(settings, nullptr);
  EXPECT_EQ(settings, R"({"port": 1, "ui2": 3, "it_fan_fill": null})"_json);

  // Stands for what another account leaves behind. Applying the overlay must also remove
  // team_trials_rp, which the first account never had.
  settings.update({{"team_trials_rp", "any"}, {"it_fan_fill", true}});
  account_overlay_apply(settings, overlay);
  EXPECT_EQ(settings, first);
}

TEST(SealedDataFile, OpensOnlyWhatIsIntact) {
  std::string sealed = sealed_data_seal("{}");
  EXPECT_EQ(sealed_data_open(sealed), "{}");
  // One flipped bit in the last byte is enough to fail the check.
  sealed.back() ^= 1;
  EXPECT_EQ(error_of([&] { sealed_data_open(sealed); }), "ValueError: sealed file is damaged");
  // The opening mark alone counts as a damaged sealed file; text without the mark is not a sealed
  // file at all.
  EXPECT_EQ(error_of([] { sealed_data_open("VMSEAL01"); }), "ValueError: sealed file is damaged");
  EXPECT_EQ(error_of([] { sealed_data_open("{}"); }), "ValueError: not a sealed file");
}

TEST(ShippedChecks, NameEveryCodeFileThatDiffers) {
  const TempFolder program;
  for (const auto* name : {"app.js", "ui2/a.css", "kept.html"})
    program.write(Path("public") / name, "");
  // Taken before the edits below, as the state to compare with.
  const AssetDigests shipped = dashboard_digests(program / "public");
  EXPECT_THAT(dashboard_files_check(program.path(), shipped), IsEmpty());

  platform::remove_file(program / "public/app.js");
  // The picture, the bare ".js" and the file under __pycache__ must not be reported, but New.MJS
  // must, despite its capital letters.
  for (const auto* name : {"ui2/a.css", "New.MJS", "logo.png", ".js", "__pycache__/x.js"}) {
    program.write(Path("public") / name, "x");
  }
  EXPECT_THAT(dashboard_files_check(program.path(), shipped),
              ElementsAre("public/New.MJS was added", "public/app.js is missing",
                          "public/ui2/a.css was changed"));
  EXPECT_THAT(dashboard_files_check(program.path(), {}),
              ElementsAre("it carries no seal over its dashboard"));
}

TEST(ShippedChecks, TheDelaySealIgnoresKeyOrderButNoValue) {
  const std::string seal = delay_seal_of(R"({"a": 1, "b": 2})"_json);
  EXPECT_THAT(delay_seal_check(R"({"b": 2, "a": 1})"_json, seal), IsEmpty());
  // The message ends with the first 12 characters of the expected seal.
  EXPECT_THAT(delay_seal_check(R"({"a": 1, "b": 3})"_json, seal),
              ElementsAre(testing::EndsWith(" != " + seal.substr(0, 12) + ")")));
}

TEST(RuntimeRoot, IsTheOverrideOrLiesInTheNearestCheckout) {
  const TempFolder folder;
  folder.write("outer/.git", "");
  // Both folders are checkouts, and the inner one wins because the search goes upward from the
  // start folder.
  folder.write("outer/inner/.git", "");
  EXPECT_EQ(runtime_root_find(folder / "outer/inner/build/bin", {}, {}),
            folder / "outer/inner/rir_eziriri");
  // The override expands ~ and resolves "x/..". Appending an empty part makes the comparison
  // indifferent to a closing slash.
  EXPECT_EQ(runtime_root_find(folder.path(), "~//rt/x/..", "/home/me") / "", "/home/me/rt/");
  EXPECT_EQ(runtime_root_find("", {}, {}), "rir_eziriri");
}

}  // namespace
}  // namespace velmor
