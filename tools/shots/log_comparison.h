// Where the log of a re-analysed shot parts from the recorded one. The analysis is deterministic
// but for the speed jitter (an offset from a table whose place moves on with every shot, and the
// clock), which reaches the speed and every later line that carries it: the comparison says when
// that is all that moved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shot_log.h"

namespace shots {

struct LogComparison {
  std::string camera;
  bool agreeToJitter = false;  // identical up to the first line the jitter reaches
  bool identical = false;
  std::string firstDifference;  // "line 3: recorded "..." , reanalysed "..."", long lines cut
  std::optional<double> recordedJitter, reanalysedJitter;
};

LogComparison CompareLogs(const std::string& camera, const ShotLog& recorded,
                          const ShotLog& reanalysed);

// Past the jitter step the numbers the speed reaches may differ, but not which steps ran nor the
// installation's values the lines name (the fields called "...Adj..."): those are the settings.
bool SameButForTheSpeed(std::string_view a, std::string_view b);

}  // namespace shots
