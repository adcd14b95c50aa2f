/*
 * Runs the cameras' own session parser on the script, and for free runs also on its rewrite,
 * returning the parser's error for the first refusal; a refusal of the rewrite alone is prefixed
 * "with --free, ".
 */
#include "script_check.h"

#include "free_run_script.h"
#include "session_plan.h"

namespace accuracy {
namespace {

std::optional<std::string> Refusal(const std::string& text) {
  sim::SessionPlan plan;
  std::string error;
  if (sim::ParseSessionScript(text, plan, error)) return std::nullopt;
  return error;
}

}  // namespace

std::optional<std::string> ScriptRefusal(const std::string& text, bool freeRun) {
  if (std::optional<std::string> asWritten = Refusal(text)) return asWritten;
  if (!freeRun) return std::nullopt;
  if (std::optional<std::string> rewritten = Refusal(FreeRunScript(text))) {
    return "with --free, " + *rewritten;
  }
  return std::nullopt;
}

}  // namespace accuracy
