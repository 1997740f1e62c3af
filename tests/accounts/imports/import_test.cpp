#include "accounts/imports/account_import.h"
#include "accounts/imports/pulled_cards.h"
#include "accounts/imports/reroller_database.h"
#include "accounts/imports/solvane_import.h"
#include "core/text/encoding.h"
#include "data/sqlite/database.h"
#include "data/support/practice_data.h"

namespace velmor::accounts {
namespace {

using testing::HasSubstr;

struct Import : testing::Test {
  std::vector<RerollerAccount> read(const Path& file) {
    return reroller_db_open(file, sealer, folder / "tmp", clock);
  }
  // As an SQL literal.
  std::string sealed(std::string_view password) const {
    const std::string stored = sealer.with_device_entropy().seal(password);
    return "x'" + hex_encode(base64_decode_text(stored.substr(stored.find(':') + 1))) + "'";
  }

  TempFolder folder;
  ManualClock clock;
  game::SecretSealer sealer{UserSeal(folder / "seal.key")};
};

TEST_F(Import, EveryLineGetsItsResultAndAFreeLabel) {
  GameAccountStore store(folder.path(), sealer, clock);
  store.account_upsert({.label = "alt", .viewer_id = 1});
  const ImportEntry entries[] = {
      {1, 2, "right", "Alt"}, {3, 2, "right"}, {4, 3, "wrong"}, {5, 4, "right"}};
  const ImportRejection rejections[] = {{2, "no Trainer ID"}};
  const ImportOutcome outcome =
      accounts_import_apply(store, entries, rejections, [](i64, std::string_view password) {
        if (password != "right") throw runtime_error("");
        return "Robin";
      });

  EXPECT_EQ(DynValue(outcome.results), R"([
    {"line": 1, "ok": true, "viewer_id": 2, "slug": "Alt_2", "label": "Alt 2", "verified": true},
    {"line": 2, "ok": false, "error": "no Trainer ID"},
    {"line": 3, "ok": false, "viewer_id": 2, "error": "already saved as 'Alt 2'"},
    {"line": 4, "ok": false, "viewer_id": 3, "error": "the game refused it"},
    {"line": 5, "ok": true, "viewer_id": 4, "slug": "Robin", "label": "Robin", "verified": true}
  ])"_json);
  EXPECT_EQ(store.transfer_password_plain("Alt_2"), "right");
}

TEST_F(Import, ReadsTheRerollersAccountsWhileItsLogStillHoldsThem) {
  const data::Database reroller(folder / "accounts.db", data::Database::Mode::Create);
  reroller.execute(
      "PRAGMA journal_mode = WAL;"
      "CREATE TABLE accounts (viewer_id, name, transfer_password, transfer_password_enc);"
      "CREATE TABLE secured_accounts (region, viewer_id, status, transfer_password);"
      "CREATE TABLE cards (account_id, card_id, copies);"
      "INSERT INTO accounts VALUES (7, 'old', 'stale', NULL), (' 7 ', ' new ', ' ', NULL),"
      "  ('12a', 'no id', '', NULL), (8, NULL, 'ignored', x'0102'), (9, '', ''," +
      sealed("opened") +
      ");"
      "INSERT INTO secured_accounts VALUES ('global', 7, 'kept', 'secured');"
      "INSERT INTO cards VALUES (2, 30001, 0), (2, 30002, 3), (1, 30003, 1);");

  const auto accounts = read(folder / "accounts.db");
  ASSERT_EQ(accounts.size(), 3);
  EXPECT_EQ(accounts[0].transfer_password.plain, "opened");
  EXPECT_THAT(accounts[1].transfer_password.problem.value_or(""), HasSubstr("sealed to another"));
  EXPECT_EQ(accounts[2].name, "new");
  EXPECT_EQ(accounts[2].transfer_password.plain, "secured");
  ASSERT_EQ(accounts[2].cards.size(), 2);
  EXPECT_EQ(accounts[2].cards[1].card_id, 30001);
  EXPECT_EQ(accounts[2].cards[1].copies, 1);
  EXPECT_TRUE(platform::list_folder(folder / "tmp").empty());
}

TEST_F(Import, SaysWhyAFileCannotBeRead) {
  const auto database = [&](const char* name, const char* sql) {
    data::Database(folder / name, data::Database::Mode::Create).execute(sql);
    return folder / name;
  };
  const std::pair<Path, const char*> files[] = {
      {folder / "missing.db", "couldn't copy"},
      {folder.write("text.db", std::string(200, 'x')), "couldn't be read"},
      {database("other.db", "CREATE TABLE t (a)"), "it has no accounts table"},
      {database("new.db", "CREATE TABLE accounts (viewer_id); PRAGMA user_version = 3"),
       "(version 3)"}};
  for (const auto& [file, why] : files) EXPECT_THAT(error_of([&] { read(file); }), HasSubstr(why));
}

TEST_F(Import, FindsTheDatabaseFromWhatTheUserTypes) {
  const SolvaneDiscovery discovery =
      solvane_dir_find([](std::string_view name) -> std::optional<std::string> {
        if (name == "SOLVANE_DATA_DIR") return " ";
        if (name == "REROLLER_DATA_DIR") return "~/reroller";
        if (name == "HOME" || name == "WINDIR") return "/h";
        return std::nullopt;
      });
  EXPECT_EQ(discovery.data_folder, "/h/reroller");
  const std::pair<const char*, const char*> typed[] = {{" \" %home%/x \" ", "/h/x"},
                                                       {"${HOME}/$HOME", "/h//h"},
                                                       {"%NOPE%HOME%", "%NOPE/h"},
                                                       {"%WINDIR%/x", "%WINDIR%/x"},
                                                       {"~user/${}$-%", "~user/${}$-%"}};
  for (const auto& [text, path] : typed) EXPECT_EQ(folder_path_from_text(discovery, text), path);

  folder.write("reroller.sqlite", "");
  EXPECT_EQ(reroller_db_locate(folder.path()), folder / "reroller.sqlite");
  const Path in_output = folder.write("output/reroller.sqlite", "");
  EXPECT_EQ(reroller_db_locate(folder.path()), in_output);
  EXPECT_FALSE(reroller_db_locate(folder.write("old.bak", "")));
}

TEST(PulledCards, AreNamedWithTheirRarity) {
  const data::PracticeData practice;
  const PulledCardNames names(practice.service.current());
  EXPECT_EQ(names.card_name_rarity("support", 30001).value().rarity, "SSR");
  EXPECT_TRUE(names.card_name_rarity("voz", 100101).value().rarity);
  EXPECT_FALSE(names.card_name_rarity("voz", 30001));
}

}  // namespace
}  // namespace velmor::accounts
