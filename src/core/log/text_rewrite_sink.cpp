/*
 * Wraps a sink and sends the messages of one record name through a function given by the caller;
 * printed texts and other records go on as they came. No lock is taken here and sinks are called
 * from any thread, so the function must bear concurrent calls.
 */
#include "core/log/text_rewrite_sink.h"

#include <utility>

namespace velmor {
namespace {

class TextRewriteSink final : public LogSink {
 public:
  TextRewriteSink(std::shared_ptr<LogSink> sink, std::string record_name,
                  std::function<std::string(std::string_view)> rewrite)
      : sink_(std::move(sink)),
        record_name_(std::move(record_name)),
        rewrite_(std::move(rewrite)) {}

  void print(ConsoleStream stream, std::string_view text) override { sink_->print(stream, text); }

  void record(LogRecord record) override {
    // The whole name must be equal: "velmor.runner" does not cover "velmor.runner.x".
    if (record.name == record_name_) record.message = rewrite_(record.message);
    sink_->record(std::move(record));
  }

 private:
  std::shared_ptr<LogSink> sink_;
  std::string record_name_;
  std::function<std::string(std::string_view)> rewrite_;
};

}  // namespace

std::shared_ptr<LogSink> text_rewrite_log_sink(
    std::shared_ptr<LogSink> sink, std::string record_name,
    std::function<std::string(std::string_view)> rewrite) {
  return std::make_shared<TextRewriteSink>(std::move(sink), std::move(record_name),
                                           std::move(rewrite));
}

}  // namespace velmor
