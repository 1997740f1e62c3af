// Masking of secret-looking values in texts that are logged, shown or handed out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

inline constexpr std::string_view kRedacted = "<redacted>";

// Replaces passwords, tokens, tickets, cookies and sealed values by the marker and leaves the rest
// byte for byte. Nothing when the text cannot be searched to its end.
std::optional<std::string> log_text_redact(std::string_view text);
// Likewise, with the marker alone in place of nothing. A very long text is done line by line.
std::string redact_or_mark(std::string_view text);
// redact_or_mark; with `full`, long hexadecimal runs become "<hex>" and long numbers "<id>" first.
std::string redact_long_hex(std::string_view text, bool full = true);
// Numbers of 9 to 12 digits become "***(id)", unless they read as a Unix time.
std::string numeric_id_mask(std::string_view text);

// Applies `map` to the text: whole, or line by line when it is longer than 256 KiB.
std::string text_map_lines(std::string_view text,
                           const std::function<std::string(std::string_view)>& map);

}  // namespace velmor
