/*
 * Builds the Error values that the rest of the code throws, each pairing a kind named like a
 * Python exception with the caller's message. The functions return the error and leave the throw
 * to the caller.
 */
#include "core/error.h"

namespace velmor {

Error type_error(std::string message) { return {"TypeError", std::move(message)}; }
Error value_error(std::string message) { return {"ValueError", std::move(message)}; }
Error overflow_error(std::string message) { return {"OverflowError", std::move(message)}; }
Error attribute_error(std::string message) { return {"AttributeError", std::move(message)}; }
Error key_error(std::string message) { return {"KeyError", std::move(message)}; }
Error index_error(std::string message) { return {"IndexError", std::move(message)}; }
Error runtime_error(std::string message) { return {"RuntimeError", std::move(message)}; }

// Keeps kind and wording in one place for all date code.
Error date_range_error() { return overflow_error("date value out of range"); }

std::string py_error_display(const PyErr& error) { return error.display(); }

}  // namespace velmor
