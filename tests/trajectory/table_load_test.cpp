// Loading "data.bi": the layout, and broken files that must load what they hold whole and never
// more.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "flight_file_bytes.h"
#include "trajectory/trajectory.h"

namespace {

// Size in bytes of the biggest file the loader accepts: a 4-byte header, then 620 entries of a
// 24-byte head, 1500 eight-byte points and an 8-byte tail, which TheLargestTableLoadsWhole checks
// against GridFile.
constexpr int64_t kLargestTable = 4 + 620 * (24 + 1500 * 8 + 8);

// Bytes this process has read from files so far, from the kernel's count, when it keeps one.
std::optional<int64_t> BytesReadSoFar() {
  // Each token pair in this kernel file is a key such as "rchar:" and a number; where the file
  // cannot be opened the loop never runs and none is returned, so the byte-count checks are
  // skipped.
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    int64_t value = 0;
    if (!(io >> value)) break;
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// Three flights with 2, 1 and 3 points and carries 10, 11 and 12, in that order; other tests show
// that the header's value does not limit how many entries are read.
FlightFileBytes ThreeFlights() {
  FlightFileBytes file;
  file.Int32(3);
  file.Entry(2, 10.0f, 0.0f, 10.0f, {{0.0f, 0.0f}, {1.5f, 2.5f}});
  file.Entry(1, 11.0f, 2.0f, 10.0f, {{0.25f, 0.75f}});
  file.Entry(3, 12.0f, 4.0f, 10.0f, FlightFileBytes::Path(3, 2.0f));
  return file;
}

TEST(TableLoadTest, ReadsEntriesInFileOrder) {
  cTrajectory table;
  ASSERT_TRUE(ThreeFlights().LoadInto(table));
  ASSERT_EQ(table.Count(), 3);
  const CFlightEntry* second = table.Slot(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m_pointCount, 1);
  EXPECT_EQ(second->m_carry, 11.0f);
  EXPECT_EQ(second->m_third, -1.0f);
  EXPECT_EQ(second->m_ElevationDeg, 2.0f);
  EXPECT_EQ(second->m_speed, 10.0f);
  EXPECT_EQ(second->m_points[0].m_height, 0.25f);
  EXPECT_EQ(second->m_points[0].m_distance, 0.75f);
  EXPECT_EQ(table.Slot(0)->m_points[1].m_distance, 2.5f);
  // Path(3, 2.0f) puts point i at distance i times 2, so the third point's distance is 4.
  EXPECT_EQ(table.Slot(2)->m_points[2].m_distance, 4.0f);
  EXPECT_EQ(table.Slot(3), nullptr);
}

// Heads whose count is zero or negative, INT_MIN included, are consumed without reading any
// points, so the one real flight after them is still found at its offset.
TEST(TableLoadTest, EntriesWithoutPointsTakeTheirHeadOnlyAndAreNotStored) {
  FlightFileBytes file;
  // A header of 0 does not stop the entries after it from being read.
  file.Int32(0);
  file.Entry(0, 1.0f, 0.0f, 10.0f, {});
  file.Entry(-5, 2.0f, 0.0f, 10.0f, {});
  file.Entry(INT_MIN, 3.0f, 0.0f, 10.0f, {});
  file.Entry(1, 4.0f, 2.0f, 10.0f, {{1.0f, 2.0f}});
  cTrajectory table;
  ASSERT_TRUE(file.LoadInto(table));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Slot(0)->m_carry, 4.0f);
}

TEST(TableLoadTest, BrokenFilesKeepTheEntriesReadWholeBeforeTheBreak) {
  struct BrokenCase {
    const char* what;
    void (*breakIt)(FlightFileBytes&);
    bool loaded;
    int kept;
  };
  const BrokenCase cases[] = {
      {"whole file", [](FlightFileBytes&) {}, true, 3},
      {"cut inside the last entry's points",
       [](FlightFileBytes& f) { f.Bytes().resize(f.Bytes().size() - 12); }, false, 2},
      {"cut inside the last entry's trailing int32",
       [](FlightFileBytes& f) { f.Bytes().resize(f.Bytes().size() - 4); }, false, 2},
      {"a partial entry head after the last entry",
       [](FlightFileBytes& f) { f.Bytes().resize(f.Bytes().size() + 10); }, false, 3},
      {"an entry claiming more points than the file holds",
       [](FlightFileBytes& f) { f.Entry(100, 0, 0, 0, FlightFileBytes::Path(10, 1.0f)); }, false,
       3},
      {"an entry claiming INT_MAX points",
       [](FlightFileBytes& f) { f.Entry(INT_MAX, 0, 0, 0, FlightFileBytes::Path(1, 1.0f)); }, false,
       3},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    FlightFileBytes file = ThreeFlights();
    // Cutting 12 bytes from ThreeFlights removes the third entry's 8-byte tail and half of its
    // last point, so only the first two entries are whole.
    c.breakIt(file);
    cTrajectory table;
    // A false result still keeps every entry read whole before the break: the +10 bytes case fails
    // on its partial head yet keeps all three.
    EXPECT_EQ(file.LoadInto(table), c.loaded);
    EXPECT_EQ(table.Count(), c.kept);
    // Carries 10, 11, 12 show that the kept entries are the first ones, in file order.
    for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.Slot(i)->m_carry, 10.0f + i);
  }
}

TEST(TableLoadTest, MissingUnreadableOrHeaderlessFileLeavesTheTableEmpty) {
  cTrajectory table;
  ASSERT_TRUE(ThreeFlights().LoadInto(table));
  // A failed Load empties a table that already held three entries, as the counts after each call
  // check.
  EXPECT_FALSE(table.Load((testing::TempDir() + "does_not_exist.bi").c_str()));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(table.Load(testing::TempDir().c_str()));  // a folder, not a file
  EXPECT_EQ(table.Count(), 0);
  FlightFileBytes twoBytes;
  twoBytes.Bytes() = {1, 2};
  // Two bytes cannot hold the 4-byte header, which counts as a failure.
  EXPECT_FALSE(twoBytes.LoadInto(table));
  EXPECT_EQ(table.Count(), 0);
  FlightFileBytes headerOnly;
  // A header alone loads as success with no entries, whatever count it claims.
  headerOnly.Int32(620);
  EXPECT_TRUE(headerOnly.LoadInto(table));
  EXPECT_EQ(table.Count(), 0);
}

TEST(TableLoadTest, LongFlightIsCutAndTheNextEntryStillReads) {
  FlightFileBytes file;
  file.Int32(2);
  // 1600 points exceed the 1500 kept per entry; the other 100 must still be skipped so that the
  // second entry is read where the file has it.
  file.Entry(1600, 1.0f, 0.0f, 10.0f, FlightFileBytes::Path(1600, 1.0f));
  file.Entry(2, 2.0f, 2.0f, 10.0f, FlightFileBytes::Path(2, 1.0f));
  cTrajectory table;
  ASSERT_TRUE(file.LoadInto(table));
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Slot(0)->m_pointCount, 1500);
  EXPECT_EQ(table.Slot(0)->m_points.size(), 1500u);
  // Path's step of 1 makes the last kept point's distance equal its index, 1499.
  EXPECT_EQ(table.Slot(0)->m_points[1499].m_distance, 1499.0f);
  EXPECT_EQ(table.Slot(1)->m_carry, 2.0f);
}

TEST(TableLoadTest, StopsAt620Entries) {
  FlightFileBytes file = GridFile(2.0f, 1);
  // An entry after the 620th is ignored without making the load fail.
  file.Entry(1, 999.0f, 0.0f, 10.0f, {{0.0f, 0.0f}});
  cTrajectory table;
  ASSERT_TRUE(file.LoadInto(table));
  EXPECT_EQ(table.Count(), 620);
  EXPECT_EQ(table.Slot(619)->m_carry, 619.0f);
}

TEST(TableLoadTest, RandomBytesLoadSafely) {
  std::mt19937 random(20261210);
  for (const size_t size : {3u, 24u, 28u, 100u, 4096u, 65536u}) {
    for (int round = 0; round < 20; ++round) {
      FlightFileBytes file;
      file.Bytes().resize(size);
      for (uint8_t& byte : file.Bytes()) byte = static_cast<uint8_t>(random());
      if (round % 2) {
        // Small counts in every head slot make whole entries likely.
        for (size_t at = 8; at + 4 <= size; at += 32)
          file.Bytes()[at + 1] = file.Bytes()[at + 2] = file.Bytes()[at + 3] = 0;
      }
      cTrajectory table;
      // The result is not checked, since random bytes may or may not form a valid file; only the
      // stored entries must hold together.
      file.LoadInto(table);
      // Every stored entry holds at least a 24-byte head, one pair and the tail.
      EXPECT_LE(table.Count(), static_cast<int>(size / 40));
      for (int i = 0; i < table.Count(); ++i) {
        const CFlightEntry* entry = table.Slot(i);
        EXPECT_GE(entry->m_pointCount, 1);
        EXPECT_EQ(entry->m_points.size(), static_cast<size_t>(entry->m_pointCount));
        // Looks up with each stored entry's own speed and elevation to exercise the lookup on
        // whatever loaded; the result is not checked.
        table.GetOne(entry->m_speed, entry->m_ElevationDeg);
      }
    }
  }
}

// A file of zeros is all heads without points: it must not be read to its end 24 bytes at a
// time, and one bigger than any table is not read at all. Sparse, so the big ones cost no disk.
TEST(TableLoadTest, FilesOfZerosAreReadNoFurtherThanTheTableReaches) {
  struct ZerosCase {
    const char* what;
    int64_t size;
    bool loaded;
  };
  const ZerosCase cases[] = {
      {"620 empty entries and nothing after", 4 + 620 * 24, true},
      {"the size of the largest table", kLargestTable, true},
      {"one byte more than the largest table", kLargestTable + 1, false},
      {"4 GiB", int64_t{4} << 30, false},
  };
  for (const ZerosCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = UniqueTempPath();
    { std::ofstream create(path, std::ios::binary); }
    std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
    cTrajectory table;
    // Preloading three entries shows that Load clears the table in every case, including the two
    // that succeed on all-empty heads.
    ASSERT_TRUE(ThreeFlights().LoadInto(table));
    const std::optional<int64_t> before = BytesReadSoFar();
    EXPECT_EQ(table.Load(path.c_str()), c.loaded);
    const std::optional<int64_t> after = BytesReadSoFar();
    std::filesystem::remove(path);
    EXPECT_EQ(table.Count(), 0);
    // 620 heads and the read-ahead of the stream's buffer, whatever the file's size.
    if (before && after) {
      // 620 heads are 14880 bytes; the 64 KiB bound leaves room for buffering but not for a scan
      // of a 4 GiB file.
      EXPECT_LT(*after - *before, 64 * 1024);
    }
  }
}

TEST(TableLoadTest, EntriesWithoutPointsCountTowardTheTableSize) {
  struct BoundCase {
    const char* what;
    int emptyEntries;
    int kept;
  };
  const BoundCase cases[] = {
      {"one empty entry before a flight", 1, 1},
      {"619 empty entries before a flight", 619, 1},
      {"620 empty entries before a flight", 620, 0},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    FlightFileBytes file;
    file.Int32(620);
    // Each empty head takes one of the 620 places: with 620 before it, the flight is never
    // reached, yet the load still succeeds.
    for (int i = 0; i < c.emptyEntries; ++i) file.Entry(0, 1.0f, 0.0f, 10.0f, {});
    file.Entry(1, 42.0f, 2.0f, 10.0f, {{1.0f, 2.0f}});
    cTrajectory table;
    EXPECT_TRUE(file.LoadInto(table));
    ASSERT_EQ(table.Count(), c.kept);
    if (c.kept == 1) {
      EXPECT_EQ(table.Slot(0)->m_carry, 42.0f);
    }
  }
}

TEST(TableLoadTest, TheLargestTableLoadsWhole) {
  FlightFileBytes file = GridFile(2.0f, 1500);
  // GridFile with 1500 points per entry builds exactly the largest size the loader accepts.
  ASSERT_EQ(static_cast<int64_t>(file.Bytes().size()), kLargestTable);
  cTrajectory table;
  ASSERT_TRUE(file.LoadInto(table));
  ASSERT_EQ(table.Count(), 620);
  EXPECT_EQ(table.Slot(619)->m_pointCount, 1500);
  EXPECT_EQ(table.Slot(619)->m_carry, 619.0f);
  // One byte beyond that size makes Load fail and keep nothing, unlike the broken files above that
  // keep what they read whole.
  file.Bytes().push_back(0);
  EXPECT_FALSE(file.LoadInto(table));
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
