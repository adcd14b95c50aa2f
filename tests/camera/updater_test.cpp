// UpdateKestrix waits for the program that started it to exit and starts it again, from the same
// working directory with the same arguments, whether that program is gone before it looks or not.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "support/temp_dir.h"

namespace {

// One line of runs.txt, split on whitespace into these six words in this order; they stay text, so
// every check below compares strings.
struct RunRecord {
  std::string kind, pid, cwd, environment, argc, delay;
};

// Reads the whole file and makes one record per line, blank lines included. A line with fewer than
// six words leaves the later fields empty, because each extraction after a failed one does
// nothing.
std::vector<RunRecord> Runs(const std::string& path) {
  std::vector<RunRecord> runs;
  std::istringstream in(test_support::ReadBytes(path));
  for (std::string line; std::getline(in, line);) {
    RunRecord r;
    std::istringstream(line) >> r.kind >> r.pid >> r.cwd >> r.environment >> r.argc >> r.delay;
    runs.push_back(r);
  }
  return runs;
}

struct UpdaterCase {
  const char* name;
  const char* exitDelayMs;  // how long the first run lingers after starting the updater
};

// A delay of 0 has the program gone before the updater looks for it; 400 keeps it running for a
// while after it has started the updater.
const UpdaterCase kCases[] = {{"exits_at_once", "0"}, {"exits_after_a_while", "400"}};

TEST(UpdaterTest, RestartsTheProgramAfterItExited) {
  for (const UpdaterCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    // Codes 90 and 91 mark a failed chdir or exec in the child. PATH holds only the updater's
    // directory, so any program looked up by name is found there.
    const camera_test::ChildResult first = camera_test::RunInChild([&] {
      if (::chdir(dir.path().c_str()) != 0) return 90;
      ::setenv("PATH", UPDATER_DIRECTORY, 1);
      ::execl(STAND_IN_PROGRAM, STAND_IN_PROGRAM, c.exitDelayMs, static_cast<char*>(nullptr));
      return 91;
    });
    ASSERT_TRUE(first.exited);
    ASSERT_EQ(first.code, 0);

    // The updater logs the restart after it has started the program, which may run first.
    const auto restartLogged = [&] {
      return test_support::ReadBytes(dir.File("camera.txt")).find("restarted") != std::string::npos;
    };
    // Both conditions are needed: two records alone can appear before the updater has written its
    // log line.
    ASSERT_TRUE(camera_test::WaitFor(
        [&] { return Runs(dir.File("runs.txt")).size() >= 2 && restartLogged(); }, 120000))
        << test_support::ReadBytes(dir.File("camera.txt"));
    const std::vector<RunRecord> runs = Runs(dir.File("runs.txt"));
    // Exactly two records, so the restarted program did not set off another restart.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].kind, "first");
    EXPECT_EQ(runs[1].kind, "restarted");
    EXPECT_NE(runs[0].pid, runs[1].pid);
    // The recorded directories are compared with the resolved form of the temporary path, without
    // symbolic links.
    const std::string here = std::filesystem::canonical(dir.path()).string();
    EXPECT_EQ(runs[0].cwd, here);
    EXPECT_EQ(runs[1].cwd, here);
    EXPECT_EQ(runs[1].environment, "clean");
    // "2" is the program name plus the delay, so the arguments are passed on unchanged.
    EXPECT_EQ(runs[1].argc, "2");
    EXPECT_EQ(runs[1].delay, c.exitDelayMs);

    const std::string log = test_support::ReadBytes(dir.File("camera.txt"));
    EXPECT_NE(log.find("|APP_RESET_FOR_CAMERA_ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("restarted"), std::string::npos) << log;
  }
}

// KESTRIX_RESTART_PID is unset before the updater is run directly: it must exit with 1 and log
// that it has nothing to restart.
TEST(UpdaterTest, WithoutARequestItRestartsNothing) {
  test_support::TempDir dir;
  const camera_test::ChildResult result = camera_test::RunInChild([&] {
    if (::chdir(dir.path().c_str()) != 0) return 90;
    ::unsetenv("KESTRIX_RESTART_PID");
    const std::string updater = std::string(UPDATER_DIRECTORY) + "/UpdateKestrix";
    ::execl(updater.c_str(), "UpdateKestrix", "|APP_RESET_FOR_CAMERA_ERROR",
            static_cast<char*>(nullptr));
    return 91;
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(test_support::ReadBytes(dir.File("camera.txt")).find("no program to restart"),
            std::string::npos);
}

}  // namespace
