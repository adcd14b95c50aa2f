/*
 * Exercises the platform process helpers against real processes: listing processes by pid and
 * executable name, pinning every thread of a process to processors named by a 32-bit mask, opening
 * a process by pid, and keeping processors awake. Tests that need a second process spawn
 * /bin/sleep through SleepingChild, whose destructor kills and reaps it, so no child outlives a
 * failed assertion. Affinity tests use the lowest processor the current cpuset allows rather than
 * processor 0. The thread test restores this process's own affinity before asserting, so later
 * tests do not run pinned.
 */
#include "platform/process_list.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/power_settings.h"
#include "platform/thread_control.h"

// posix_spawn takes the environment explicitly; each child gets this process's.
extern char** environ;

namespace {

using platform::ListProcesses;
using platform::SetProcessAffinityMask;

// Takes a fresh list on every call and gives nullopt when no entry has the pid, which compares
// unequal to any expected name.
std::optional<std::string> NameOf(int pid) {
  for (const platform::ProcessEntry& entry : ListProcesses()) {
    if (entry.pid == pid) return entry.exeName;
  }
  return std::nullopt;
}

// /bin/sleep 5, killed and reaped when the test ends however it ends.
class SleepingChild {
 public:
  SleepingChild() {
    char program[] = "/bin/sleep";
    char seconds[] = "5";
    char* argv[] = {program, seconds, nullptr};
    // pid_ is set back to -1 on failure, so each test sees a failed spawn through pid() and
    // asserts on it before use.
    if (::posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~SleepingChild() {
    // Without this guard a failed spawn would call kill with -1 or 0, which signals every process
    // the caller may signal or its whole process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  SleepingChild(const SleepingChild&) = delete;
  SleepingChild& operator=(const SleepingChild&) = delete;
  int pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The lowest processor this test may run on; bit 0 alone fails where a cpuset leaves it out.
int FirstAllowedProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  // Only the first 32 processors are searched because masks are uint32_t and 1u << n must fit; -1
  // means none of them is allowed.
  for (int n = 0; n < 32; ++n) {
    if (CPU_ISSET(n, &set)) return n;
  }
  return -1;
}

TEST(ProcessList, ContainsThisProcessAndAChildByName) {
  SleepingChild child;
  ASSERT_GT(child.pid(), 0);
  EXPECT_EQ(NameOf(platform::CurrentProcessId()), std::string(program_invocation_short_name));
  EXPECT_EQ(NameOf(child.pid()), "sleep");
}

TEST(ProcessAffinity, PlacesAChildOnTheProcessorsNamed) {
  const int processor = FirstAllowedProcessor();
  ASSERT_GE(processor, 0);
  SleepingChild child;
  ASSERT_GT(child.pid(), 0);
  // For processor 2 the mask is 1u << 2, that is 4.
  ASSERT_TRUE(SetProcessAffinityMask(child.pid(), 1u << processor));
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(::sched_getaffinity(child.pid(), sizeof set, &set), 0);
  EXPECT_EQ(CPU_COUNT(&set), 1);
  EXPECT_TRUE(CPU_ISSET(processor, &set));
}

// Every thread moves, not just the one the pid names.
TEST(ProcessAffinity, PlacesEveryThreadOfTheProcess) {
  const int processor = FirstAllowedProcessor();
  ASSERT_GE(processor, 0);
  cpu_set_t original;
  ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
  std::atomic<bool> stop{false};
  std::thread worker([&stop] {
    while (!stop) std::this_thread::yield();
  });
  // Everything is read before any ASSERT: the worker's affinity while it still runs, then the
  // worker is joined and the original affinity restored, so a failing assertion neither destroys a
  // joinable std::thread nor leaves the suite pinned.
  const bool placed = SetProcessAffinityMask(platform::CurrentProcessId(), 1u << processor);
  cpu_set_t workerSet;
  CPU_ZERO(&workerSet);
  const int error = pthread_getaffinity_np(worker.native_handle(), sizeof workerSet, &workerSet);
  stop = true;
  worker.join();
  ::sched_setaffinity(0, sizeof original, &original);
  ASSERT_TRUE(placed);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(CPU_COUNT(&workerSet), 1);
  EXPECT_TRUE(CPU_ISSET(processor, &workerSet));
}

TEST(ProcessAffinity, RefusesMasksWithoutAProcessorOfThisMachine) {
  const int32_t processors = platform::ProcessorCount();
  // With 32 or more processors no bit of the mask names a missing one, and 1u << processors would
  // shift past the width.
  if (processors >= 32) GTEST_SKIP() << "every bit of the mask names a processor here";
  SleepingChild child;
  ASSERT_GT(child.pid(), 0);
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(child.pid(), sizeof before, &before), 0);
  const struct {
    const char* what;
    uint32_t mask;
  } cases[] = {
      {"empty", 0},
      {"first missing processor", 1u << processors},
      {"top bit", 1u << 31},
      {"a real one and a missing one", 1u | (1u << 31)},
  };
  // With 4 processors the masks are 0, 16, bit 31, and 1 with bit 31; the comparison below shows
  // that even the mixed mask is refused without moving the child.
  for (const auto& c : cases) {
    EXPECT_FALSE(SetProcessAffinityMask(child.pid(), c.mask)) << c.what;
  }
  cpu_set_t after;
  ASSERT_EQ(::sched_getaffinity(child.pid(), sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

TEST(ProcessAffinity, RefusesAProcessThatDoesNotExist) {
  int pidMax = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  ASSERT_GT(pidMax, 0);
  for (const int pid : {pidMax, 0, -1}) {  // pids stay below pid_max; 0 would mean the caller
    EXPECT_FALSE(SetProcessAffinityMask(pid, 1u)) << pid;
  }
}

TEST(OpenProcess, ReachesLivingProcessesOnly) {
  SleepingChild child;
  ASSERT_GT(child.pid(), 0);
  EXPECT_TRUE(platform::OpenProcess(platform::CurrentProcessId()));
  EXPECT_TRUE(platform::OpenProcess(child.pid()));
  pid_t reaped = 0;
  // A spawned and reaped /bin/true gives a pid that existed but now names no living process.
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  ASSERT_EQ(::posix_spawn(&reaped, program, nullptr, nullptr, argv, environ), 0);
  ASSERT_EQ(::waitpid(reaped, nullptr, 0), reaped);
  int pidMax = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  for (const int pid : {static_cast<int>(reaped), pidMax, 0, -1}) {
    EXPECT_FALSE(platform::OpenProcess(pid)) << pid;
  }
}

// Another user's process cannot be opened. Checked from a child that runs as nobody, so that
// the test means the same whoever runs it.
TEST(OpenProcess, RefusesAnotherUsersProcess) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    // The parent is now another user's process (or pid 1 is, where the test is not root).
    const pid_t other = ::getuid() == 65534 ? ::getppid() : 1;
    ::_exit(!platform::OpenProcess(other) && platform::OpenProcess(::getpid()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 2 is the child's sign that it could not drop to uid 65534.
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become another user here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Nothing to observe without the privilege, but it must stay quiet and callable again.
TEST(PowerSettings, KeepProcessorsAwakeIsSilentAndRepeatable) {
  testing::internal::CaptureStderr();
  platform::KeepProcessorsAwake();
  platform::KeepProcessorsAwake();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
