// How one idle-career start attempt fails: a GameApiError of the game, the borrowed-card refusal,
// or a succession-point search that was cut short. Each has the short answer text that the start
// tallies and the verdict reads.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "core/error.h"

namespace velmor::activities {

// The support card the start must borrow is not offered; nothing else was borrowed in its place.
class PinNotOffered : public Error {
 public:
  PinNotOffered(std::string message, bool nobody_offers);
  // No friend offers an acceptable card at all.
  bool nobody_offers() const { return nobody_offers_; }

 private:
  bool nobody_offers_;
};

// A stop, or the end of the search budget's time, ended the succession-point search early.
class StartSearchInterrupted : public Error {
 public:
  StartSearchInterrupted();
};

// A copy of the start error in flight that keeps its own type (a GameApiError keeps its code).
std::shared_ptr<const Error> start_error_capture(std::exception_ptr error);

// "_PinNotOffered", "403", a result code or status in decimal, or the error's kind.
std::string it_start_answer_text(const Error& error);

}  // namespace velmor::activities
