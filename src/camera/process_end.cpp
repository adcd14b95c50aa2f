#include "camera/process_end.h"

#include <atomic>
#include <cstdio>

#include "platform/debug_output.h"
#include "platform/monotonic_time.h"
#include "platform/sleep.h"

namespace process_end {
namespace {

enum WorkState : int32_t {
  kNone,     // the slot is free
  kRunning,  // only the owning thread touches the work
  kBlocked,  // handed over while its thread waits on a camera
  kClaimed,  // taken by the ending thread; its owner never touches it again
  kDone,     // finished by the ending thread
};

struct Slot {
  std::atomic<int32_t> state{kNone};
  // Written by the owner before it first hands the work over (release), read by the ending
  // thread only after it claimed the work (acquire).
  Finisher finish = nullptr;
  void* work = nullptr;
};

// One run per capture thread; room to spare.
constexpr int kSlots = 4;
Slot slots[kSlots];

// Sequentially consistent where work registers and where the end is asked for: work that
// registers at that moment either sees the request or is seen by the ending thread.
std::atomic<bool> endRequested{false};

thread_local Slot* own = nullptr;

[[noreturn]] void WaitForTheEnd() {
  for (;;) platform::SleepMs(1000);
}

void FinishOwnWork() {
  Slot* const slot = own;
  if (slot == nullptr) return;
  own = nullptr;  // taken off first: the finisher passes check points of its own
  slot->finish(slot->work);
  slot->state.store(kNone);
}

// Finishes what is handed over; true when every work has finished.
bool FinishHandedOverWork() {
  bool allFinished = true;
  for (Slot& slot : slots) {
    int32_t state = slot.state.load();
    if (state == kBlocked && slot.state.compare_exchange_strong(state, kClaimed)) {
      slot.finish(slot.work);
      slot.state.store(kDone);
      continue;
    }
    if (state == kRunning || state == kBlocked) allFinished = false;
  }
  return allFinished;
}

int CountUnfinished() {
  int count = 0;
  for (const Slot& slot : slots) {
    const int32_t state = slot.state.load();
    count += state == kRunning || state == kBlocked;
  }
  return count;
}

}  // namespace

WorkInProgress::WorkInProgress(Finisher finish, void* work) {
  for (Slot& slot : slots) {
    int32_t free = kNone;
    if (!slot.state.compare_exchange_strong(free, kRunning)) continue;
    slot.finish = finish;
    slot.work = work;
    own = &slot;
    break;
  }
  if (endRequested.load()) {
    if (own != nullptr) own->state.store(kNone);
    own = nullptr;
    WaitForTheEnd();
  }
}

WorkInProgress::~WorkInProgress() {
  if (own == nullptr) return;  // finished for the end already
  own->state.store(kNone);
  own = nullptr;
}

bool Requested() {
  return endRequested.load(std::memory_order_relaxed);
}

void ServeIfRequested() {
  if (!Requested() || own == nullptr) return;
  FinishOwnWork();
  WaitForTheEnd();
}

void BeginBlockingCall() {
  if (own != nullptr) own->state.store(kBlocked, std::memory_order_release);
}

void EndBlockingCall() {
  if (own == nullptr) return;
  int32_t blocked = kBlocked;
  if (own->state.compare_exchange_strong(blocked, kRunning, std::memory_order_acq_rel)) return;
  // The end finished the work while the camera held this thread.
  own = nullptr;
  WaitForTheEnd();
}

void FinishAllWork(int32_t boundMs) {
  endRequested.store(true);
  const int64_t deadline = platform::MonotonicMicros() + int64_t{boundMs} * 1000;
  FinishOwnWork();
  while (!FinishHandedOverWork()) {
    if (platform::MonotonicMicros() >= deadline) {
      char line[96];
      std::snprintf(line, sizeof line, "-> %d analysis run(s) unfinished at the restart <-\n",
                    CountUnfinished());
      platform::OutputDebugStringA(line);
      return;
    }
    platform::SleepMs(1);
  }
}

}  // namespace process_end
