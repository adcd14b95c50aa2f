/*
 * Tests the helpers that divide processors between the golf client and the sensor: the mask
 * arithmetic, reading the client's name from a file's bytes, and the walk over a process table
 * that places the first copy of the named client that can be opened. The walk runs both against
 * real spawned sleep processes and against a ProcessAccess whose list, open, setAffinity and
 * processorCount are lambdas. stderr is captured to compare the debug lines it writes.
 */
#include "console/client_affinity.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/thread_control.h"

namespace {

TEST(ClientAffinity, MasksLeaveTheLastThreeProcessorsToTheSensor) {
  // From 4 to 8 processors the client gets the lowest n − 2 bits (6 gives 0xF). Three or fewer
  // give 0, and 9 or more fall back to 0x3.
  const std::pair<int, uint32_t> client[] = {{1, 0},    {3, 0},    {4, 0x3}, {5, 0x7}, {6, 0xF},
                                             {7, 0x1F}, {8, 0x3F}, {9, 0x3}, {64, 0x3}};
  for (const auto& [processors, mask] : client) {
    EXPECT_EQ(console::ClientAffinityMask(processors), mask) << processors;
  }
  EXPECT_EQ(console::SensorAffinityMask(8), 0xE0u);
  // Bit numbers go round at 32: two processors ask for bit 31, which the system refuses.
  EXPECT_EQ(console::SensorAffinityMask(2), (1u << 31) | 0x3u);
}

// The name keeps its line break as read, ends at the first NUL byte and is capped at 255 bytes.
TEST(ClientAffinity, TheFileIsTakenAsReadCutToItsBuffer) {
  using console::ClientProcessName;
  EXPECT_EQ(ClientProcessName::FromFileBytes("Golf.exe\r\n"), "Golf.exe\r\n");
  EXPECT_EQ(ClientProcessName::FromFileBytes(std::string("Golf\0rest", 9)), "Golf");
  EXPECT_EQ(ClientProcessName::FromFileBytes(std::string(300, 'x')).size(), 255u);
}

// The client is found by its executable name exactly: a name with the file's line break still
// in it matches nothing.
TEST(ClientAffinity, OnlyTheExactNameReachesTheClientsProcess) {
  pid_t child = 0;
  char sleepPath[] = "/bin/sleep", seconds[] = "20";
  char* argv[] = {sleepPath, seconds, nullptr};
  // A real process with a known executable name for the walk to find.
  ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
  // An empty name, a name with a trailing line break and a prefix all fail; only the exact name
  // succeeds.
  EXPECT_FALSE(console::ApplyClientAffinity(""));
  EXPECT_FALSE(console::ApplyClientAffinity("sleep\n"));
  EXPECT_FALSE(console::ApplyClientAffinity("slee"));
  EXPECT_TRUE(console::ApplyClientAffinity("sleep"));
  // The placement is checked only with 4 or more processors, since fewer give the client an empty
  // mask.
  if (platform::ProcessorCount() >= 4) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(child, sizeof set, &set), 0);
    EXPECT_TRUE(CPU_ISSET(0, &set));
    EXPECT_FALSE(CPU_ISSET(platform::ProcessorCount() - 1, &set));
  }
  // The child is killed and reaped, so none is left running after the test.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A process table with a few copies of the client, some of which cannot be opened.
struct WalkCase {
  const char* what;
  std::set<int> refused;  // pids that cannot be opened
  int32_t processors;
  bool setRefused;  // the system refuses the mask
  bool result;
  int placedPid;  // 0: no process placed
  const char* debugLines;
};

TEST(ClientAffinity, TriesEveryCopyOfTheClientUntilOneOpens) {
  // Pids 10, 12 and 13 match "golf.exe". Pid 14 differs in case and is never tried, which is why
  // "none opens" writes three failure lines, not four.
  const std::vector<platform::ProcessEntry> table = {
      {10, "golf.exe"}, {11, "other.exe"}, {12, "golf.exe"}, {13, "golf.exe"}, {14, "Golf.exe"}};
  // With 3 processors the mask is 0: nothing is placed, yet the walk writes the mask error and
  // returns true.
  const WalkCase cases[] = {
      {"first copy opens", {}, 8, false, true, 10, ""},
      {"first copy refused", {10}, 8, false, true, 12, "=== OpenProcess fail : golf.exe ===\n"},
      {"all but the last refused",
       {10, 12},
       6,
       false,
       true,
       13,
       "=== OpenProcess fail : golf.exe ===\n=== OpenProcess fail : golf.exe ===\n"},
      {"none opens",
       {10, 12, 13},
       8,
       false,
       false,
       0,
       "=== OpenProcess fail : golf.exe ===\n=== OpenProcess fail : golf.exe ===\n"
       "=== OpenProcess fail : golf.exe ===\n"},
      {"too few processors to split",
       {10},
       3,
       false,
       true,
       0,
       "=== OpenProcess fail : golf.exe ===\n-> SetProcessAffinityMask - error <-\n"},
      {"mask refused", {}, 8, true, true, 0, "-> SetProcessAffinityMask - error <-\n"},
  };
  for (const WalkCase& c : cases) {
    std::map<int, uint32_t> placed;
    console::ProcessAccess access;
    access.list = [&table] { return table; };
    access.open = [&c](int pid) { return !c.refused.contains(pid); };
    // Records each placement, or refuses every one when the case says the system refuses the mask.
    access.setAffinity = [&c, &placed](int pid, uint32_t mask) {
      if (c.setRefused) return false;
      placed[pid] = mask;
      return true;
    };
    access.processorCount = [&c] { return c.processors; };
    // Captured separately for each case, so the expected debug lines must match exactly.
    testing::internal::CaptureStderr();
    const bool result = console::ApplyClientAffinity("golf.exe", access);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.debugLines) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    if (c.placedPid == 0) {
      EXPECT_TRUE(placed.empty()) << c.what;
    } else {
      // Exactly one process is placed, with the client mask for the case's processor count.
      EXPECT_EQ(placed,
                (std::map<int, uint32_t>{{c.placedPid, console::ClientAffinityMask(c.processors)}}))
          << c.what;
    }
  }
}

// A copy of the client that has ended and been reaped stays in the listing the walk took; it
// is passed over and the living copy is placed.
TEST(ClientAffinity, AnEndedCopyIsPassedOverForALivingOne) {
  char sleepPath[] = "/bin/sleep", seconds[] = "20";
  char* argv[] = {sleepPath, seconds, nullptr};
  pid_t ended = 0, living = 0;
  ASSERT_EQ(posix_spawn(&ended, sleepPath, nullptr, nullptr, argv, environ), 0);
  ASSERT_EQ(posix_spawn(&living, sleepPath, nullptr, nullptr, argv, environ), 0);
  // The killed and reaped process leaves a pid that no longer exists. open is not replaced here,
  // and the captured line shows that this copy fails to open.
  kill(ended, SIGKILL);
  waitpid(ended, nullptr, 0);
  std::vector<int> placed;
  console::ProcessAccess access;
  access.list = [&] {
    return std::vector<platform::ProcessEntry>{{ended, "sleep"}, {living, "sleep"}};
  };
  access.setAffinity = [&placed](int pid, uint32_t) {
    placed.push_back(pid);
    return true;
  };
  access.processorCount = [] { return 8; };
  testing::internal::CaptureStderr();
  EXPECT_TRUE(console::ApplyClientAffinity("sleep", access));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "=== OpenProcess fail : sleep ===\n");
  // Only the living copy receives a mask.
  EXPECT_EQ(placed, std::vector<int>{living});
  kill(living, SIGKILL);
  waitpid(living, nullptr, 0);
}

}  // namespace
