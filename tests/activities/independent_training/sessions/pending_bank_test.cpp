/*
 * Plays the settling of a bank whose outcome was still open when its record was saved. The record
 * holds the viewer, the finished report and the ids of the veterans known beforehand. Settling
 * compares these with the list the game gives now, and files the report only when a new veteran of
 * the right card has appeared. List, history check and filing are callbacks, so each row can
 * script them and count the filings.
 */
#include "activities/independent_training/sessions/pending_bank.h"

#include "core/value/value.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The account's veterans: ids 5 and 6 of card 100 were there before the bank.
DynValue veterans(std::initializer_list<std::pair<i64, i64>> id_and_card) {
  DynArray list;
  for (const auto& [id, card] : id_and_card) {
    // A use_type of 0 stands for a veteran of the account's own; the guest in the table below has
    // 1 and must not count.
    list.push_back(DynObject{{"trained_chara_id", id}, {"card_id", card}, {"use_type", 0}});
  }
  return DynObject{{"data", DynObject{{"trained_chara_array", std::move(list)}}}};
}

TEST(ItPendingBank, SettlesOnceAgainstTheVeteransTheGameShows) {
  struct Row {
    const char* name;
    DynValue list_now;  // null: the list could not be read
    bool filed_already;
    std::optional<std::string> file_failure;
    ItPendingBankOutcome outcome;
    // Whether the record is still on disk after settling.
    bool kept;
    // How often the file callback runs, counting an attempt that fails.
    int files;
  };
  const DynValue guest_of_card = R"({"data": {"trained_chara_array": [
      {"trained_chara_id": 5, "card_id": 100}, {"trained_chara_id": 6, "card_id": 100},
      {"trained_chara_id": 9, "card_id": 100, "use_type": 1}]}})"_json;
  // The bank is proven by an id outside 5 and 6 with card 100. In the first row that is id 7, so
  // the report is filed. Id 7 with card 200 proves nothing. In the last row id 7 is found again,
  // but filing fails, so there is one attempt and the record is kept.
  const std::vector<Row> rows = {
      {"banked",
       veterans({{5, 100}, {6, 100}, {7, 100}}),
       false,
       {},
       ItPendingBankOutcome::Filed,
       false,
       1},
      {"filed before the kill",
       veterans({{5, 100}, {6, 100}, {7, 100}}),
       true,
       {},
       ItPendingBankOutcome::AlreadyFiled,
       false,
       0},
      {"not banked: only older veterans of the card",
       veterans({{5, 100}, {6, 100}}),
       false,
       {},
       ItPendingBankOutcome::NotBanked,
       false,
       0},
      {"not banked: a new veteran of another card",
       veterans({{5, 100}, {6, 100}, {7, 200}}),
       false,
       {},
       ItPendingBankOutcome::NotBanked,
       false,
       0},
      {"not banked: a guest parent is no veteran of the account",
       guest_of_card,
       false,
       {},
       ItPendingBankOutcome::NotBanked,
       false,
       0},
      {"the list doesn't read", DynValue(), false, {}, ItPendingBankOutcome::Kept, true, 0},
      {"the history refuses it", veterans({{5, 100}, {7, 100}}), false, "disk full",
       ItPendingBankOutcome::Kept, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so that a record kept by one cannot be settled by the next.
    TempFolder folder;
    const ItPendingBankStore store(folder.path());
    const DynValue report = R"({"run_id": "idle-77-5000", "card_id": 100, "fans": 1200})"_json;
    store.save(it_pending_bank(77, report, {5, 6}));
    int files = 0;
    const ItPendingBankOutcome outcome = it_pending_bank_settle(
        store, {.viewer_id = 77,
                .trained_chara_list =
                    [&] {
                      // A list that cannot be read says nothing about the bank. The error must end
                      // inside the settling and come out as Kept, not as NotBanked.
                      if (row.list_now.is_null())
                        throw game::GameApiError(game::GameApiError::Type::TransportRejected,
                                                 "no answer");
                      return row.list_now;
                    },
                .already_filed =
                    [&](const DynValue& run_id) {
                      // The run id of the saved report is the key that tells an already filed bank
                      // from a new one, and so prevents a second entry in the history.
                      EXPECT_EQ(run_id, DynValue("idle-77-5000"));
                      return row.filed_already;
                    },
                .file = [&](const DynValue& filed) -> std::optional<std::string> {
                  EXPECT_EQ(filed, report);
                  ++files;
                  return row.file_failure;
                }});
    EXPECT_EQ(outcome, row.outcome);
    // The record goes after a final answer, filed or not banked, and stays only with Kept, so that
    // a later settling can try again.
    EXPECT_EQ(store.load().has_value(), row.kept);
    EXPECT_EQ(files, row.files);
  }
}

TEST(ItPendingBank, ABankOfAnotherAccountOrAnUnreadableRecordIsLeftAlone) {
  TempFolder folder;
  const ItPendingBankStore store(folder.path());
  store.save(it_pending_bank(77, R"({"card_id": 100})"_json, {}));
  // Neither already_filed nor file is set, because settling must compare the viewer ids, 78
  // against 77, before it asks for anything.
  const ItPendingBankSettle other{.viewer_id = 78, .trained_chara_list = [] {
                                    ADD_FAILURE() << "another account's bank is not settled";
                                    return DynValue();
                                  }};
  EXPECT_EQ(it_pending_bank_settle(store, other), ItPendingBankOutcome::None);
  EXPECT_TRUE(store.load());

  // A record that does not parse is not overwritten, even by a newer bank.
  folder.write("it_pending_bank.json", "{\"report\": ");
  store.save(it_pending_bank(77, R"({"card_id": 100})"_json, {}));
  EXPECT_EQ(folder.read("it_pending_bank.json"), "{\"report\": ");
}

}  // namespace
}  // namespace velmor::activities
