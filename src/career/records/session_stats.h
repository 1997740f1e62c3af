// What the runner keeps across restarts of the program: the statistics of the current play session,
// and the best careers. The store has no lock of its own; it lives inside the RunState. Every
// change is written at once, and a write that fails is made good by the next one.
#pragma once

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::career {

struct PersonalBest {
  bool overall = false;
  bool trainee = false;

  DynValue to_value() const;
};

// The operations throw the conversion errors of a file that was edited by hand.
class SessionStatsStore {
 public:
  // Reads both files of the runtime folder and writes nothing.
  SessionStatsStore(const Path& runtime_folder, double now);

  // Goes on with an open session, or begins the next after a closed one. Answers the session.
  DynValue begin_or_resume(double now);
  // Begins the next session, whatever became of this one.
  void begin_next_session(double now);
  void close_session(double now);
  // Other work than a career keeps an open session active.
  void note_activity(double now);

  void add_career_fans(const DynValue& fans, double now);
  void note_discarded(double now);

  // Files a run (an object with card_id, score and run_id) among the three best overall and the
  // three best of its trainee. A run without a card or a score is left out.
  PersonalBest record_run(const DynValue& run, double now);

  i64 session_runtime_sec(double now) const;
  // The session with its "runtime_sec".
  DynValue session_snapshot(double now) const;
  // The best runs overall and, given a card, those of that trainee.
  DynValue records_snapshot(const DynValue& card_id) const;

 private:
  // A JSON object and the file that keeps it.
  class Document {
   public:
    Document(Path path, DynObject fallback);
    void save(double now);

    DynObject content;

   private:
    Path path_;
    bool file_unread_ = false;  // the file is there, but `content` did not come from it
  };

  bool session_is_open() const;
  void session_counter_add(std::string_view key, i64 amount);
  void session_save(double now);

  Document session_;
  Document records_;
};

}  // namespace velmor::career
