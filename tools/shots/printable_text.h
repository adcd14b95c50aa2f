// Text from outside (directory names, log lines) made safe to print on a terminal and short
// enough to read: a name with a line feed or an escape sequence in it must not break a table or
// drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shots {

// Control characters as \n, \t, \r or \xNN, a backslash as \\, bytes that are not UTF-8 (and
// the C1 controls U+0080..U+009F) as \xNN per byte; every other character as it is.
std::string Escaped(std::string_view text);

// The text escaped and in double quotes; when it is longer than limit bytes, its first limit
// bytes (never half a character) and "…", followed by its whole length:
// "-> result - m_spe…" (5242880 bytes).
std::string QuotedExcerpt(std::string_view text, size_t limit = 200);

}  // namespace shots
