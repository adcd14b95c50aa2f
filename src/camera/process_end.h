// Work that must be on disk before a camera error ends the process: the shot records of the
// analysis runs in progress. A run registers here for its length; the thread that ends the
// process asks every run to finish and waits a bounded time. A run finishes on its own thread,
// the only one that touches its data: at its next check point it writes what it holds, gives its
// record its final name and then waits for the end, so it never goes on to deliver the shot or to
// start another. While a run's thread waits on a camera it hands its work over, and the ending
// thread may finish it in its place; the run's thread then never touches it again. Nothing here
// takes a lock; a check point is one atomic load.
#pragma once

#include <cstdint>

namespace process_end {

// How long the end waits for the runs: a run stuck on the golf client must not hold the restart
// for long.
inline constexpr int32_t kFinishWaitMs = 500;

using Finisher = void (*)(void* work);

// Registers the calling thread's work for the guard's life, one at a time per thread; finish
// brings it to its final state. When the end has already been asked for, the work must not
// start: the thread waits here for the process to end.
class WorkInProgress {
 public:
  WorkInProgress(Finisher finish, void* work);
  ~WorkInProgress();
  WorkInProgress(const WorkInProgress&) = delete;
  WorkInProgress& operator=(const WorkInProgress&) = delete;
};

// Whether the end has been asked for.
bool Requested();

// A check point of the calling thread's work: when the end has been asked for, finishes the work
// and waits for the end; otherwise returns.
void ServeIfRequested();

// Around a call that may block (a camera read): the work is handed over before it, so that the
// end need not wait for the camera, and taken back after it. When the end finished the work
// meanwhile, the thread waits there for the process to end. No-ops without registered work.
void BeginBlockingCall();
void EndBlockingCall();

// Asks for the end: finishes the calling thread's own work at once, then waits until every other
// registered work has finished or boundMs have passed since the request. The caller ends the
// process next.
void FinishAllWork(int32_t boundMs = kFinishWaitMs);

}  // namespace process_end
