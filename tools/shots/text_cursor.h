// A cursor over one line of text, for the fixed shapes of the sensor's log lines and shot names.
// A step moves on only when what it looks for is there and never steps back, so reading a line
// takes time in proportion to its length, whatever it holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shots {

// '0' to '9' only, whatever the locale.
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : text_(text) {}

  // Steps over word when the text goes on with it.
  bool Skip(std::string_view word);
  // Steps over a run of between fewest and most digits that no further digit follows; the run,
  // or nothing (and no step).
  std::optional<std::string_view> Digits(size_t fewest = 1, size_t most = std::string_view::npos);
  // Steps over digits with an optional leading '-': the text, or nothing (and no step).
  std::optional<std::string_view> SignedDigits();

  bool AtEnd() const { return at_ == text_.size(); }
  std::string_view Rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// A number read by the cursor as an int; nothing when it does not fit.
std::optional<int> ToInt(std::string_view digits);

}  // namespace shots
