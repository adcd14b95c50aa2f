/*
 * Keeps the golf client's process on processors apart from the sensor's. ClientProcessName holds
 * the executable name under a mutex, so the user-interface thread can replace it while the
 * keeper's thread copies it. The two mask functions split the processors between client and
 * sensor. ApplyClientAffinity sets the client mask on the first openable process of that name, and
 * AffinityKeeper repeats that on its own thread every period until Stop clears its flag.
 */
#include "console/client_affinity.h"

#include <chrono>

#include "platform/debug_output.h"
#include "platform/process_list.h"
#include "platform/thread_control.h"

namespace console {

namespace {
constexpr auto kKeeperPeriod = std::chrono::milliseconds(3000);
constexpr auto kKeeperPoll = std::chrono::milliseconds(100);
}  // namespace

void ClientProcessName::Set(std::string name) {
  std::lock_guard lock(mutex_);
  name_ = std::move(name);
}

std::string ClientProcessName::Get() const {
  std::lock_guard lock(mutex_);
  return name_;
}

std::string ClientProcessName::FromFileBytes(const std::string& bytes) {
  // Example: 300 bytes without a NUL keep their first 255; "golf.exe", a NUL and more bytes keep
  // "golf.exe".
  std::string name = bytes.substr(0, kBufferSize - 1);
  const size_t nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  return name;
}

uint32_t ClientAffinityMask(int p) {
  switch (p) {
    case 4:
      return 0x3;
    case 5:
      return 0x7;
    case 6:
      return 0xF;
    case 7:
      return 0x1F;
    case 8:
      return 0x3F;
    default:
      // Example: 6 processors give 0xF, processors 0 to 3, leaving 3 to 5 to the sensor; any count
      // above 8 gets 0x3, and 3 or fewer get 0, which ApplyClientAffinity logs as an error.
      return p > 8 ? 0x3 : 0;
  }
}

uint32_t SensorAffinityMask(int p) {
  uint32_t mask = 0;
  for (int back = 3; back >= 1; --back) {
    // Wraps into 0..31 even for small counts: with 6 processors the bits are 3, 4 and 5 (0x38);
    // with 2, back 3 gives -1, taken to bit 31.
    const int bit = ((p - back) % 32 + 32) % 32;
    mask |= uint32_t{1} << bit;
  }
  return mask;
}

bool ApplyClientAffinity(const std::string& name, const ProcessAccess& access) {
  if (name.empty()) return false;
  for (const platform::ProcessEntry& process : access.list()) {
    if (process.exeName != name) continue;
    // A copy of the client that ended meanwhile, or one of another user, must not hide the next.
    if (!access.open(process.pid)) {
      platform::DebugPrintf("=== OpenProcess fail : %s ===\n", process.exeName.c_str());
      continue;
    }
    const uint32_t mask = ClientAffinityMask(access.processorCount());
    if (mask == 0 || !access.setAffinity(process.pid, mask)) {
      platform::OutputDebugStringA("-> SetProcessAffinityMask - error <-\n");
    }
    // The first opened process ends the walk even when its mask could not be set, so true only
    // says one was found and opened.
    return true;
  }
  return false;
}

AffinityKeeper::~AffinityKeeper() {
  // Stop before Join: without the cleared flag the loop never ends and the join would wait
  // forever.
  Stop();
  Join();
}

void AffinityKeeper::Start() {
  running_ = true;
  thread_ = std::thread([this] {
    while (running_.load()) {
      // Sleeps in short steps so the shutdown is not held up for the whole period.
      const auto wake = std::chrono::steady_clock::now() + kKeeperPeriod;
      while (running_.load() && std::chrono::steady_clock::now() < wake) {
        std::this_thread::sleep_for(kKeeperPoll);
      }
      if (!running_.load()) break;
      // A fresh copy of the name each round, so a client chosen meanwhile is the one looked for
      // next.
      ApplyClientAffinity(name_.Get());
    }
  });
}

void AffinityKeeper::Stop() {
  running_ = false;
}

void AffinityKeeper::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace console
