/*
 * Turns arbitrary bytes into text that prints on one line without driving a terminal. Escaped
 * walks the input and hands each byte at or above 0x80 to Utf8Length. It copies well-formed
 * characters from U+00A0 up unchanged and writes every other such byte as \xNN, while ASCII
 * controls and the backslash get short escapes. QuotedExcerpt puts Escaped output in quotes. When
 * the input is over the limit, it first moves the cut back to a character boundary, so a character
 * split by the cut does not show as byte escapes.
 */
#include "printable_text.h"

#include <cstdint>
#include <cstdio>

namespace shots {
namespace {

// Writes the byte as four characters in lowercase hex, e.g. 0x1B becomes \x1b; eight chars hold
// those four and the terminator.
void AppendByteEscape(unsigned char byte, std::string& out) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out += text;
}

bool Continuation(unsigned char byte) {
  // Continuation bytes have the pattern 10xxxxxx, i.e. 0x80..0xBF.
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at text[at], or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view text, size_t at, uint32_t* code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t value = 0, least = 0;
  // Leads 0xC0 and 0xC1 could only encode values below 0x80, 0x80..0xBF are continuations, and
  // 0xF5 and up lie beyond U+10FFFF; all of them give 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before any continuation byte is read, so a character cut short at the end of text
  // reads nothing past it.
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if (!Continuation(byte(k))) return 0;
    value = value << 6 | (byte(k) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong; ED A0 80 decodes to 0xD800,
  // a surrogate.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      uint32_t code = 0;
      const size_t length = Utf8Length(text, i, &code);
      // A C1 control such as C2 85 (U+0085) is well formed but still becomes \xc2\x85. A bad lead
      // consumes one byte only, so the next byte is tried again as a lead.
      if (length == 0 || code < 0xA0) {
        for (size_t k = 0; k < (length ? length : 1); ++k) {
          AppendByteEscape(static_cast<unsigned char>(text[i + k]), out);
        }
        i += length ? length : 1;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // DEL and the controls without a short escape, e.g. ESC as \x1b.
        if (c < 0x20 || c == 0x7F) {
          AppendByteEscape(c, out);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out;
}

std::string QuotedExcerpt(std::string_view text, size_t limit) {
  if (text.size() <= limit) return "\"" + Escaped(text) + "\"";
  size_t cut = limit;
  // Back to the start of the character the cut falls in.
  for (size_t k = 0; k < 3 && cut > 0 && Continuation(static_cast<unsigned char>(text[cut])); ++k) {
    --cut;
  }
  // The byte count is that of the whole input, not of the escaped excerpt.
  return "\"" + Escaped(text.substr(0, cut)) + "…\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace shots
