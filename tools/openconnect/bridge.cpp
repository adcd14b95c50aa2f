/*
 * Turns the sensor's messages into simulator messages, and the simulator's answers into history
 * lines and player output. A shot result is held in held_ until its flight path arrives, its carry
 * deadline passes in Tick, the next shot comes, or Finish runs; readiness changes seen meanwhile
 * queue in heldStates_ and are sent after it. Each sent shot waits in unanswered_ in send order,
 * and any 2xx answer or refusal closes the oldest one, while Tick closes those past their
 * deadline. lastSent_ records the last successful send, so that Tick and SecondsUntilDue can
 * schedule heartbeats.
 */
#include "bridge.h"

#include <algorithm>
#include <cstdio>

#include "clientlink/client_link.h"

namespace openconnect {

namespace {

// What SecondsUntilDue reports when no shot, answer or heartbeat is waiting: one hour.
constexpr double kNothingDue = 3600.0;

// The first five ball fields are read unconditionally, and carry is appended only when the ball
// holds it; snprintf truncates anything beyond 199 characters.
std::string ShotLine(int shotNumber, const nlohmann::ordered_json& ball) {
  char text[200];
  std::snprintf(text, sizeof text,
                "shot %d sent: %.1f mph, HLA %.1f, VLA %.1f, back spin %.0f, side spin %.0f rpm",
                shotNumber, ball["Speed"].get<double>(), ball["HLA"].get<double>(),
                ball["VLA"].get<double>(), ball["BackSpin"].get<double>(),
                ball["SideSpin"].get<double>());
  std::string line = text;
  if (ball.contains("CarryDistance")) {
    std::snprintf(text, sizeof text, ", carry %.1f yd", ball["CarryDistance"].get<double>());
    line += text;
  }
  return line;
}

}  // namespace

Bridge::Bridge(BridgeOutputs& outputs, double heartbeatSeconds)
    : outputs_(outputs), heartbeatSeconds_(heartbeatSeconds) {}

// Every message gets 1 back, known code or not; unknown codes are ignored.
int64_t Bridge::OnSensorMessage(const clienttool::ReceivedMessage& message, double now) {
  switch (message.code) {
    case clientlink::CODE_SHOT_RESULT:
      TakeShot(message, now);
      break;
    case clientlink::CODE_FLIGHT_PATH:
      TakeFlightPath(message, now);
      break;
    case clientlink::CODE_BALL_READY:
      ChangeReadiness({true, true}, now);
      break;
    case clientlink::CODE_BALL_NOT_READY:
      ChangeReadiness({false, false}, now);
      break;
    default:
      break;
  }
  return 1;
}

// Fields left null or empty here are filled in by whichever path later records the shot.
nlohmann::ordered_json Bridge::HistoryLine(const HeldShot& shot) const {
  nlohmann::ordered_json line;
  line["received"] = shot.receivedAt;
  line["shotNumber"] = nullptr;
  line["outcome"] = "";
  line["sensor"] = SensorShot(shot.record);
  line["sent"] = nullptr;
  line["answer"] = nullptr;
  return line;
}

void Bridge::TakeShot(const clienttool::ReceivedMessage& message, double now) {
  // One shot at a time: a shot still waiting for its flight path goes as it is.
  if (held_) SendHeld(std::nullopt, now);
  HeldShot shot;
  shot.receivedAt = outputs_.WallTime();
  // Without a payload there is no record, so the line records null instead of the sensor's shot.
  if (!message.hasPayload) {
    outputs_.Warn("a shot result came before the shared block could be opened; not sent");
    nlohmann::ordered_json line = HistoryLine(shot);
    line["sensor"] = nullptr;
    line["outcome"] = "not sent: no shared block";
    outputs_.RecordShot(line);
    return;
  }
  shot.record = clienttool::PayloadAs<ShotResultRecord>(message);
  const std::string refusal = ShotRefusal(shot.record);
  if (!refusal.empty()) {
    outputs_.Warn("the sensor's record cannot be a shot (" + refusal + "); not sent");
    nlohmann::ordered_json line = HistoryLine(shot);
    line["outcome"] = "not sent: " + refusal;
    outputs_.RecordShot(line);
    return;
  }
  // The readiness at the shot's arrival goes with the shot; later changes wait in heldStates_.
  shot.state = state_;
  shot.carryDeadline = now + kCarryWaitSeconds;
  held_ = shot;
  // A putt has no flight path to wait for.
  if (shot.record.m_clubType == kPutterClubType) SendHeld(std::nullopt, now);
}

void Bridge::TakeFlightPath(const clienttool::ReceivedMessage& message, double now) {
  if (!held_) {
    // The warning fires only for a path that follows a shot Tick sent on its deadline;
    // carryMissed_ is then cleared, so a second stray path is silent.
    if (carryMissed_) {
      outputs_.Warn("a flight path came more than 200 ms after its shot, which went without it");
    }
    carryMissed_ = false;
    return;
  }
  std::optional<double> carry;
  // A path without a payload still releases the held shot, only without a carry.
  if (message.hasPayload) {
    carry =
        CarryYards(clienttool::PayloadAs<clientlink::FlightPathRecord>(message), message.lParam);
  }
  SendHeld(carry, now);
}

void Bridge::ChangeReadiness(LaunchMonitorState state, double now) {
  // An unchanged state is dropped, so a status is sent or queued only on a real change.
  if (state.ready == state_.ready && state.ballDetected == state_.ballDetected) return;
  state_ = state;
  if (!held_) {
    SendStatus(state, false, now);
    return;
  }
  // With 8 states queued, a ninth pushes out the oldest, keeping the latest 8 in order.
  if (heldStates_.size() == kMostHeldStates) heldStates_.pop_front();
  heldStates_.push_back(state);
}

void Bridge::SendHeld(std::optional<double> carryYards, double now) {
  // The shot is copied out and held_ cleared before sending, so the shot is released whatever the
  // outcome.
  const HeldShot shot = *held_;
  held_.reset();
  // The number is taken even when the shot cannot be sent, so numbers in the history stay unique
  // and ShotsNumbered counts every released shot.
  const int shotNumber = ++lastShotNumber_;
  const nlohmann::ordered_json ball = BallData(shot.record, carryYards);
  const nlohmann::ordered_json message = ShotMessage(shotNumber, ball, shot.state);
  nlohmann::ordered_json line = HistoryLine(shot);
  line["shotNumber"] = shotNumber;
  line["sent"] = message;
  if (!outputs_.Connected()) {
    // Never sent later: a stale shot must not be played.
    line["sent"] = nullptr;
    line["outcome"] = "not sent: no simulator connected";
    outputs_.Warn("shot " + std::to_string(shotNumber) +
                  " not sent: no simulator connected (kept in the history)");
    outputs_.RecordShot(line);
  } else if (!Send(message, now)) {
    line["outcome"] = "not sent: the connection failed";
    outputs_.Warn("shot " + std::to_string(shotNumber) +
                  " not sent: the connection failed (kept in the history)");
    outputs_.RecordShot(line);
  } else {
    outputs_.Tell(ShotLine(shotNumber, ball));
    // Only a shot that went out waits for an answer, until now plus 2 seconds.
    unanswered_.push_back({shotNumber, line, now + kAnswerWaitSeconds});
  }
  // Queued states follow the shot even when it failed to send; SendStatus drops them when no
  // simulator is connected.
  for (const LaunchMonitorState& state : heldStates_) SendStatus(state, false, now);
  heldStates_.clear();
}

void Bridge::SendStatus(LaunchMonitorState state, bool heartbeat, double now) {
  if (outputs_.Connected()) Send(StatusMessage(lastShotNumber_, state, heartbeat), now);
}

bool Bridge::Send(const nlohmann::ordered_json& message, double now) {
  if (!outputs_.SendToSimulator(message.dump())) return false;
  // lastSent_ moves only on a successful send, so a failing connection keeps the heartbeat due.
  lastSent_ = now;
  return true;
}

void Bridge::OnConnected(double now) {
  // A new connection counts as a send, so the first heartbeat comes a full period after
  // connecting.
  lastSent_ = now;
  SendStatus(state_, false, now);
}

// Every waiting shot is recorded as unanswered, in send order.
void Bridge::OnDisconnected() {
  while (!unanswered_.empty()) CloseOldest("no answer: the connection was lost", nullptr);
}

void Bridge::OnAnswer(const SimulatorAnswer& answer, double) {
  if (IsSuccess(answer)) {
    TakeSuccess(answer);
    return;
  }
  switch (answer.kind) {
    case SimulatorAnswer::Kind::kRefused:
      // A refusal with no shot waiting is reported but closes nothing.
      if (unanswered_.empty()) {
        outputs_.Warn("the simulator says " + std::to_string(answer.code) + ": " + answer.message);
      } else {
        outputs_.Warn("the simulator refused shot " +
                      std::to_string(unanswered_.front().shotNumber) + ": " +
                      std::to_string(answer.code) + " " + answer.message);
        CloseOldest("refused", &answer);
      }
      break;
    case SimulatorAnswer::Kind::kOther:
      outputs_.Warn("an answer with code " + std::to_string(answer.code) +
                    " is not understood; ignored: " + answer.message);
      break;
    case SimulatorAnswer::Kind::kUnreadable:
      OnGarbage("an answer that cannot be read (" + answer.problem + ")");
      break;
    default:
      break;
  }
}

void Bridge::TakeSuccess(const SimulatorAnswer& answer) {
  // Simulators differ in the 2xx they answer a shot with, and some answer status messages and
  // heartbeats too: any 2xx is the answer of the oldest shot waiting, and with none waiting it is
  // no news.
  if (!unanswered_.empty()) CloseOldest("received", &answer);
  // The simulator's words, if any, are shown in parentheses after the ready and round-ended lines.
  const std::string words = answer.message.empty() ? "" : " (" + answer.message + ")";
  switch (answer.kind) {
    case SimulatorAnswer::Kind::kPlayer:
      TakePlayer(answer);
      break;
    case SimulatorAnswer::Kind::kReady:
      outputs_.Tell("the simulator is ready" + words);
      break;
    case SimulatorAnswer::Kind::kRoundEnded:
      outputs_.Tell("the simulator's round has ended" + words);
      break;
    default:
      break;
  }
}

void Bridge::OnGarbage(const std::string& what) {
  outputs_.Warn("from the simulator: " + what + "; ignored");
}

void Bridge::TakePlayer(const SimulatorAnswer& answer) {
  std::string line = "player";
  if (!answer.handed.empty()) line += " " + HandedInWords(answer.handed);
  if (!answer.club.empty()) line += ", club " + answer.club;
  if (answer.club.empty()) {
    outputs_.Tell(line);
    return;
  }
  // An unknown club is shown and warned about, but lastClub_ keeps its value, so a later known
  // club still selects.
  const std::optional<int> code = ClubCodeFor(answer.club);
  if (!code) {
    outputs_.Tell(line);
    outputs_.Warn("the club \"" + answer.club +
                  "\" is not one the sensor knows; its club selection stays");
    return;
  }
  // The simulator repeats the player's information after shots; selecting the same club again
  // would restart the sensor's ball watch under a ball being put down.
  if (answer.club != lastClub_) {
    outputs_.SelectClub(*code);
    lastClub_ = answer.club;
    line += " -> the sensor's club " + std::to_string(*code);
  }
  outputs_.Tell(line);
}

// Callers check that unanswered_ is not empty; the history line is moved out before the entry is
// popped.
void Bridge::CloseOldest(const char* outcome, const SimulatorAnswer* answer) {
  nlohmann::ordered_json line = std::move(unanswered_.front().history);
  unanswered_.pop_front();
  line["outcome"] = outcome;
  if (answer != nullptr) line["answer"] = answer->json;
  outputs_.RecordShot(line);
}

void Bridge::Tick(double now) {
  // The late shot is sent first, so its answer deadline starts from this tick.
  if (held_ && now >= held_->carryDeadline) {
    carryMissed_ = true;
    SendHeld(std::nullopt, now);
  }
  while (!unanswered_.empty() && unanswered_.front().answerDeadline <= now) {
    CloseOldest("no answer", nullptr);
  }
  // A heartbeatSeconds of zero or less turns heartbeats off.
  if (heartbeatSeconds_ > 0.0 && outputs_.Connected() && now - lastSent_ >= heartbeatSeconds_) {
    SendStatus(state_, true, now);
  }
}

double Bridge::SecondsUntilDue(double now) const {
  double due = kNothingDue;
  if (held_) due = std::min(due, held_->carryDeadline - now);
  if (!unanswered_.empty()) due = std::min(due, unanswered_.front().answerDeadline - now);
  if (heartbeatSeconds_ > 0.0 && outputs_.Connected()) {
    due = std::min(due, lastSent_ + heartbeatSeconds_ - now);
  }
  // Overdue work gives 0, never a negative wait.
  return due < 0.0 ? 0.0 : due;
}

void Bridge::Finish(double now) {
  // A held shot is sent before the drain, so if it went out it is then recorded as unanswered.
  if (held_) SendHeld(std::nullopt, now);
  while (!unanswered_.empty()) CloseOldest("no answer: the bridge ended", nullptr);
}

}  // namespace openconnect
