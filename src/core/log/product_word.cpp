/*
 * Wraps a sink and rewrites the text of print and the message of record before passing them on.
 * The stream, and a record's name, level and exc_text, go through unchanged.
 */
#include "core/log/product_word.h"

#include <utility>

#include "core/text/text.h"

namespace velmor {
namespace {

class ProductWordSink final : public LogSink {
 public:
  explicit ProductWordSink(std::shared_ptr<LogSink> sink) : sink_(std::move(sink)) {}

  void print(ConsoleStream stream, std::string_view text) override {
    sink_->print(stream, rewritten(text));
  }

  void record(LogRecord record) override {
    record.message = rewritten(record.message);
    sink_->record(std::move(record));
  }

 private:
  static std::string rewritten(std::string_view text) {
    return replace_all(text, "Dovrel", "Velmor");
  }

  // Shared, so the wrapped sink lives at least as long as this one.
  std::shared_ptr<LogSink> sink_;
};

}  // namespace

std::shared_ptr<LogSink> product_word_log_sink(std::shared_ptr<LogSink> sink) {
  return std::make_shared<ProductWordSink>(std::move(sink));
}

}  // namespace velmor
