/*
 * Implements TextCursor's steps as an index at_ that moves forward only on a match, and ToInt for
 * the runs it returns.
 */
#include "text_cursor.h"

#include <charconv>
#include <system_error>

namespace shots {

bool TextCursor::Skip(std::string_view word) {
  if (text_.substr(at_, word.size()) != word) return false;
  at_ += word.size();
  return true;
}

std::optional<std::string_view> TextCursor::Digits(size_t fewest, size_t most) {
  size_t end = at_;
  while (end < text_.size() && IsDigit(text_[end])) ++end;
  const size_t count = end - at_;
  // The run always takes every digit, so with most 2 the text "123" fails instead of giving "12".
  if (count < fewest || count > most) return std::nullopt;
  const std::string_view run = text_.substr(at_, count);
  at_ = end;
  return run;
}

std::optional<std::string_view> TextCursor::SignedDigits() {
  const size_t start = at_;
  Skip("-");
  if (!Digits()) {
    // A lone "-" is stepped back over.
    at_ = start;
    return std::nullopt;
  }
  return text_.substr(start, at_ - start);
}

std::optional<int> ToInt(std::string_view digits) {
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto r = std::from_chars(digits.data(), end, value);
  // Beyond int, such as "3000000000", from_chars reports out of range.
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

}  // namespace shots
