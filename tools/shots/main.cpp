// kestrix-shots: the shot records of the data folder for people. Lists them (or exports them as
// CSV and JSON), draws a shot's frames with what the analysis saw in them, and re-analyses
// recorded shots with other settings through the sensor's own analysis.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "direct_analysis.h"
#include "gif_animation.h"
#include "reanalysis.h"
#include "replay_run.h"
#include "shot_frames.h"
#include "shot_list.h"
#include "shot_record.h"

namespace {

namespace fs = std::filesystem;
using namespace shots;

// The exit statuses that kUsage lists: 1 for a record that failed and 2 for a bad command line.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
// The slow-motion factor for --gif when --slow is not given.
constexpr double kDefaultSlowMotion = 50;

const char kUsage[] =
    "usage: kestrix-shots list [DATA_DIR] [--csv | --json]\n"
    "       kestrix-shots show SHOT_DIR [SHOT_DIR] [--out FILE.png] [--gif FILE.gif] [--slow N]\n"
    "       kestrix-shots reanalyse MAIN_DIR SIDE_DIR [--settings DIR] [--keep DIR] [--replay]\n"
    "       kestrix-shots reanalyse --all DATA_DIR [--settings DIR] [--baseline DIR] [--replay]\n"
    "  list       one row per shot directory, oldest first (DATA_DIR defaults to ./data)\n"
    "  show       a contact sheet of the shot's frames (two directories: side by side), the kept\n"
    "             ball outlined red, the club's start green and end yellow; --gif an animation\n"
    "             slowed down N times (default 50)\n"
    "  reanalyse  the sensor's analysis again on the recorded frames with the settings of DIR\n"
    "             (default: the current directory), beside the recorded result; --keep keeps\n"
    "             the run's installation; --baseline DIR compares with a re-analysis on DIR's\n"
    "             settings instead; --replay runs the whole sensor (--headless PROGRAM) on\n"
    "             simulated cameras that replay the shot, so its ball watch finds the ball again\n"
    "exit status: 0; 1 when a record could not be read or re-analysed; 2 for a bad command line\n";

// Prints the problem followed by the full usage, both to standard error.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "kestrix-shots: %s\n%s", problem.c_str(), kUsage);
  return kUsageError;
}

int Fail(const std::string& problem) {
  std::fprintf(stderr, "kestrix-shots: %s\n", problem.c_str());
  return kFailed;
}

// Positional words and "--name value" options; "--csv", "--json" and "--all" stand alone.
struct CommandLine {
  // The arguments after the command that do not start with "--", in order.
  std::vector<std::string> words;
  // Options in the order given, with an empty value for a flag; a repeated option keeps every
  // entry.
  std::vector<std::pair<std::string, std::string>> options;
  // Empty unless parsing stopped at a bad option.
  std::string error;

  // Returns the first value given for name, so a later repeat of the same option is ignored.
  std::optional<std::string> Option(const std::string& name) const {
    for (const auto& [key, value] : options) {
      if (key == name) return value;
    }
    return std::nullopt;
  }
  // A flag is stored with an empty value, so here it is enough that it is present.
  bool Flag(const std::string& name) const { return Option(name).has_value(); }
};

CommandLine Parse(int argc, char** argv, const std::vector<std::string>& flags,
                  const std::vector<std::string>& valued) {
  CommandLine line;
  // Starts at 2, because argv[1] holds the command word.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      line.words.push_back(arg);
    } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
      line.options.emplace_back(arg, "");
    } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
      if (i + 1 >= argc) {
        line.error = arg + " needs a value";
        return line;
      }
      // The next argument is taken as the value whatever it looks like, so in "--out --gif" the
      // value of --out is "--gif".
      line.options.emplace_back(arg, argv[++i]);
    } else {
      line.error = "unknown option " + arg;
      return line;
    }
  }
  return line;
}

int List(int argc, char** argv) {
  const CommandLine line = Parse(argc, argv, {"--csv", "--json"}, {});
  if (!line.error.empty()) return Usage(line.error);
  if (line.words.size() > 1) return Usage("list takes one data folder");
  if (line.Flag("--csv") && line.Flag("--json")) return Usage("--csv or --json, not both");
  // With no folder given, reads ./data relative to the current directory.
  const fs::path folder = line.words.empty() ? fs::path("data") : fs::path(line.words[0]);
  std::string problem;
  const auto records = ReadDataFolder(folder, &problem);
  if (!records) return Fail(problem);
  // Only one format can be set here, since both together were refused above; the table is the
  // default.
  if (line.Flag("--csv")) {
    std::fputs(ListCsv(*records).c_str(), stdout);
  } else if (line.Flag("--json")) {
    std::fputs(ListJson(*records).c_str(), stdout);
  } else {
    std::fputs(ListTable(*records).c_str(), stdout);
  }
  return 0;
}

int Show(int argc, char** argv) {
  const CommandLine line = Parse(argc, argv, {}, {"--out", "--gif", "--slow"});
  if (!line.error.empty()) return Usage(line.error);
  if (line.words.empty() || line.words.size() > 2)
    return Usage("show takes one or two shot directories");
  const auto png = line.Option("--out");
  const auto gif = line.Option("--gif");
  if (!png && !gif) return Usage("show needs --out FILE.png or --gif FILE.gif");
  double slow = kDefaultSlowMotion;
  if (const auto text = line.Option("--slow")) {
    char* end = nullptr;
    slow = std::strtod(text->c_str(), &end);
    // Rejects text with nothing numeric ("x"), trailing bytes ("5x"), zero or less, NaN (through
    // !(slow > 0)) and anything over 10000.
    if (end == text->c_str() || *end != '\0' || !(slow > 0) || slow > 10000) {
      return Usage("--slow takes a factor above 0, at most 10000");
    }
  }
  std::vector<ShotFrames> shots;
  for (const std::string& dir : line.words) {
    std::string problem;
    auto frames = LoadShotFrames(dir, &problem);
    if (!frames) return Fail(problem);
    shots.push_back(std::move(*frames));
  }
  // Two directories are drawn side by side, so their frames must be the same size.
  if (shots.size() == 2 && shots[0].side != shots[1].side) {
    return Fail("the two directories hold frames of different sizes");
  }
  // Text needs fonts, which need a platform; a server has no display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt is given only the program's name, so it never sees the tool's own options.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  if (png) {
    const QImage sheet = DrawContactSheet(shots);
    if (!sheet.save(QString::fromStdString(*png), "PNG")) return Fail("cannot write " + *png);
    std::printf("%s: %d x %d, %zu frames\n", png->c_str(), sheet.width(), sheet.height(),
                shots.front().frames.size());
  }
  if (gif) {
    // A record without a frame rate is animated as though it ran at 500 frames per second.
    const double fps = shots.front().fps > 0 ? shots.front().fps : 500;
    const int delay = GifDelayCentiseconds(fps, slow);
    std::string problem;
    if (!WriteGifAnimation(DrawAnimationFrames(shots), delay, *gif, &problem)) return Fail(problem);
    std::printf("%s: %zu frames, %d/100 s each (%.0f frames/s slowed %g times)\n", gif->c_str(),
                shots.front().frames.size(), delay, fps, slow);
  }
  return 0;
}

RunOptions RunOptionsOf(const CommandLine& line) {
  RunOptions options;
  // A relative --settings path, or the default ".", is made absolute against the directory the
  // tool was started in.
  options.settings = fs::absolute(line.Option("--settings").value_or("."));
  options.headless = line.Option("--headless").value_or(KESTRIX_HEADLESS);
  // An empty path means the run's installation is not kept.
  options.keep = line.Option("--keep").value_or("");
  return options;
}

// In this process on the recorded frames, or the whole sensor on a replay of them.
RunResult RunOnce(const ShotRecord& main, const ShotRecord& side, const RunOptions& options,
                  const CommandLine& line) {
  return line.Flag("--replay") ? ReplayShot(main, side, options)
                               : AnalyseRecordedShot(main, side, options);
}

int ReanalyseAll(const CommandLine& line) {
  if (line.words.size() != 1) return Usage("--all takes one data folder");
  // --keep is refused with --all: it names the installation of a single shot.
  if (line.Flag("--keep")) return Usage("--keep keeps the run of one shot, not of --all");
  std::string problem;
  const auto records = ReadDataFolder(line.words[0], &problem);
  if (!records) return Fail(problem);
  // A record that cannot be read is said once and passed by; the others are still re-analysed.
  const std::vector<std::string> passedBy = RecordsPassedBy(*records);
  for (const std::string& reason : passedBy) {
    std::fprintf(stderr, "kestrix-shots: %s; not reanalysed\n", reason.c_str());
  }
  const RunOptions options = RunOptionsOf(line);
  std::optional<RunOptions> baseline;
  if (const auto base = line.Option("--baseline")) {
    // The baseline run uses the same options, with only the settings folder swapped.
    baseline = options;
    baseline->settings = fs::absolute(*base);
  }
  std::vector<Reanalysis> results;
  for (const auto& [main, side] : PairDeliveredShots(*records)) {
    std::fprintf(stderr, "kestrix-shots: reanalysing %s\n", main.name.c_str());
    // The progress line goes to standard error, so the table on standard output stays clean.
    results.push_back(Compare(main, side, RunOnce(main, side, options, line)));
    if (!baseline) continue;
    // Both runs share whatever the way of running them cannot give back (the speed jitter, what
    // a replay's watch finds again), so their difference is the settings' own.
    const Reanalysis base = Compare(main, side, RunOnce(main, side, *baseline, line));
    // The baseline run's result takes the place of the recording in this row's comparison, while
    // the verdicts, as the line below says, still compare with the recording.
    results.back().recorded = base.reanalysed;
  }
  std::string settings = options.settings.string();
  if (baseline) {
    settings += " (changes against a re-analysis with the settings of " +
                baseline->settings.string() + "; the verdicts compare with the recording)";
  }
  std::fputs(FormatReanalysisTable(results, settings).c_str(), stdout);
  for (const Reanalysis& r : results) {
    // Only logs that differ by more than the jitter get a line, naming the shot, the camera and
    // the first differing line.
    for (const LogComparison& c : r.logs) {
      if (!c.agreeToJitter)
        std::printf("%s, %s log: %s\n", r.mainName.c_str(), c.camera.c_str(),
                    c.firstDifference.c_str());
    }
  }
  // Status 0 only when every pair was re-analysed and no record was passed by; otherwise 1.
  const bool allRan = std::all_of(results.begin(), results.end(), [](const Reanalysis& r) {
    return r.agreement != Agreement::kNotReanalysed;
  });
  return allRan && passedBy.empty() ? 0 : kFailed;
}

int Reanalyse(int argc, char** argv) {
  const CommandLine line = Parse(argc, argv, {"--all", "--replay"},
                                 {"--settings", "--keep", "--headless", "--baseline"});
  if (!line.error.empty()) return Usage(line.error);
  // --all takes its folder and options down its own path, before the check for two directories
  // below.
  if (line.Flag("--all")) return ReanalyseAll(line);
  if (line.words.size() != 2) return Usage("reanalyse takes a main and a side shot directory");
  const ShotRecord main = ReadShotRecord(line.words[0]);
  const ShotRecord side = ReadShotRecord(line.words[1]);
  // Each record's reason not to re-analyse is checked before the camera names are read below.
  for (const ShotRecord* r : {&main, &side}) {
    if (const auto reason = ReasonNotToReanalyse(*r)) return Fail(*reason);
  }
  // The order is fixed: the TopMain directory first, then TopSide.
  if (main.parts->camera != "TopMain" || side.parts->camera != "TopSide") {
    return Fail("give the main camera's directory (TopMain) first, then the side camera's");
  }
  const RunOptions options = RunOptionsOf(line);
  const Reanalysis result = Compare(main, side, RunOnce(main, side, options, line));
  std::fputs(FormatReanalysis(result, options.settings.string()).c_str(), stdout);
  // Only a failed re-analysis gives status 1; a result that disagrees with the recording still
  // gives 0.
  return result.agreement == Agreement::kNotReanalysed ? kFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[1] is the command; each command then parses its own arguments from argv[2] onwards.
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  if (command == "--help" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "list") return List(argc, argv);
  if (command == "show") return Show(argc, argv);
  // Both spellings of reanalyse are accepted.
  if (command == "reanalyse" || command == "reanalyze") return Reanalyse(argc, argv);
  return Usage("unknown command " + command);
}
