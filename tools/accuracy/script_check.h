// Whether the simulated cameras will play a session script. A script they refuse leaves the
// sensor without cameras, and a run on it would fail far from the line to blame.
#pragma once

#include <optional>
#include <string>

namespace accuracy {

// "line N: reason" for the first line the cameras refuse, or none when they take the script.
// Judged as written first, so that the line is the file's; with freeRun then also as the --free
// rewrite plays it, which may refuse what only paced cameras play.
std::optional<std::string> ScriptRefusal(const std::string& text, bool freeRun);

}  // namespace accuracy
