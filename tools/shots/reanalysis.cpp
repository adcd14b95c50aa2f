/*
 * Sets a shot's recorded result beside the result a rerun of the analysis gave, and prints the
 * two. PairDeliveredShots matches each main-camera record with a side-camera record of the same
 * shot, and RecordsPassedBy with ReasonNotToReanalyse says which records were left out. Compare
 * takes one pair and its RunResult and fills a Reanalysis: values of the reporting camera through
 * ShotResultOf, one log comparison per rerun camera, notes on moved ball boxes and an Agreement
 * verdict. FormatReanalysis prints one shot and FormatReanalysisTable prints many. Both formatters
 * walk kQuantities, so their rows and columns come in the same order.
 */
#include "reanalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "path_class.h"
#include "text_table.h"

namespace shots {
namespace {

// The shot.ini club type this code treats as a putt: such shots get no club path class and may be
// reported by the side camera.
constexpr int kClubPutter = 2;

std::string Fixed(double value, int decimals, bool sign = false) {
  char text[32];
  // With sign set, non-negative values get a leading +, so changes read as +0.12 or -0.12;
  // decimals is passed as the * precision.
  std::snprintf(text, sizeof text, sign ? "%+.*f" : "%.*f", decimals, value);
  return text;
}

std::string Jitter(const std::optional<double>& jitter) {
  // An unknown jitter prints as "?".
  return jitter ? Fixed(*jitter, 2, true) : std::string("?");
}

// Nothing unless the record delivered; once it did, log.result is dereferenced without a further
// check.
std::optional<ShotValues> ValuesOf(const ShotRecord& r) {
  if (!r.Delivered()) return std::nullopt;
  ShotValues v;
  v.values = *r.log.result;
  // A putt's path class is dropped, so its club path cell shows "-".
  v.pathClass = r.ini && r.ini->clubType == kClubPutter ? std::nullopt : r.log.pathClass;
  v.clubType = r.ini ? r.ini->clubType : -1;
  v.outcome = r.outcome();
  return v;
}

std::string Describe(const std::string& camera, const LogComparison& c) {
  const std::string jitter = "speed jitter " + Jitter(c.recordedJitter) + " recorded, " +
                             Jitter(c.reanalysedJitter) + " reanalysed";
  // Identity is tested before jitter agreement, so an identical log is never reported as agreeing
  // only up to the jitter.
  if (c.identical) return camera + " log: identical (" + jitter + ")";
  if (c.agreeToJitter) return camera + " log: identical up to the speed jitter (" + jitter + ")";
  return camera + " log: the runs part at " + c.firstDifference + " (" + jitter + ")";
}

// field is a pointer to a ResultLine member, read as values.*field; decimals sets the precision of
// both the value and its change.
struct Quantity {
  const char* name;
  double ResultLine::*field;
  int decimals;
};

const Quantity kQuantities[] = {{"speed m/s", &ResultLine::speed, 2},
                                {"horizontal °", &ResultLine::hAngle, 2},
                                {"vertical °", &ResultLine::vAngle, 2},
                                {"side spin rpm", &ResultLine::sideSpin, 0},
                                {"back spin rpm", &ResultLine::backSpin, 0}};

// kNotReanalysed leaves the switch and shares the fallback text with any value outside the enum.
const char* AgreementText(Agreement a) {
  switch (a) {
    case Agreement::kExact:
      return "same as recorded";
    case Agreement::kJitterOnly:
      return "same as recorded but for the speed jitter";
    case Agreement::kDiffers:
      return "differs from the recording";
    case Agreement::kNotReanalysed:
      break;
  }
  return "not reanalysed";
}

std::string PathText(const std::optional<int>& pathClass) {
  return pathClass ? accuracy::PathClassText(*pathClass) : std::string("-");
}

}  // namespace

std::optional<ShotValues> ShotResultOf(const std::optional<ShotRecord>& main,
                                       const std::optional<ShotRecord>& side) {
  // The main camera's result wins whenever it delivered; the side camera's counts only for a
  // delivered putt, as the comment below says.
  if (main && main->Delivered()) return ValuesOf(*main);
  // A right-handed putt is the side camera's to report.
  if (side && side->Delivered() && side->ini && side->ini->clubType == kClubPutter) {
    return ValuesOf(*side);
  }
  return std::nullopt;
}

Reanalysis Compare(const ShotRecord& main, const ShotRecord& side, const RunResult& run) {
  Reanalysis r;
  r.mainName = main.name;
  r.sideName = side.name;
  r.notes = run.notes;
  r.error = run.error;
  r.recorded = ShotResultOf(main, side);
  r.reanalysed = ShotResultOf(run.main, run.side);
  // A replay's watch re-finds the resting ball every frame from where it found it the frame
  // before, starting in the home window, while the replay shows the centred picture from the
  // start: the box it ends with may lie a pixel off the recorded one, and every angle with it.
  const auto box = [](const Box& b) {
    // Formats a box as "x,y widthxheight", e.g. "412,300 24x24".
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
  };
  const std::pair<const ShotRecord*, const std::optional<ShotRecord>*> cameras[] = {
      {&main, &run.main}, {&side, &run.side}};
  for (const auto& [recorded, reanalysed] : cameras) {
    // A camera is skipped when its recording has no ini, it was not rerun, or its rerun has no
    // ini.
    if (!recorded->ini || !*reanalysed || !(*reanalysed)->ini) continue;
    const Box& a = recorded->ini->foundBallArea;
    const Box& b = (*reanalysed)->ini->foundBallArea;
    if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height) {
      r.notes.push_back(recorded->parts->camera + " resting ball box " + box(b) + ", recorded " +
                        box(a) +
                        " (found again on the reanalysed frames, not taken from shot.ini)");
    }
  }
  if (run.main) r.logs.push_back(CompareLogs("main", main.log, run.main->log));
  if (run.side) r.logs.push_back(CompareLogs("side", side.log, run.side->log));
  // With neither camera rerun, no logs are compared and agreement stays kNotReanalysed.
  if (!run.main && !run.side) return r;
  // Exact or jitter-only agreement needs both cameras' logs; with only one camera rerun the
  // verdict is kDiffers, even if that one log matched.
  const bool identical =
      r.logs.size() == 2 &&
      std::all_of(r.logs.begin(), r.logs.end(), [](const LogComparison& c) { return c.identical; });
  const bool toJitter =
      r.logs.size() == 2 && std::all_of(r.logs.begin(), r.logs.end(),
                                        [](const LogComparison& c) { return c.agreeToJitter; });
  // Exact is tested first, because an identical log also counts as agreeing up to the jitter.
  r.agreement = identical  ? Agreement::kExact
                : toJitter ? Agreement::kJitterOnly
                           : Agreement::kDiffers;
  return r;
}

std::string FormatReanalysis(const Reanalysis& r, const std::string& settings) {
  // The side name is indented twelve spaces to sit under the main name.
  std::string out = "recorded:   " + r.mainName + "\n            " + r.sideName + "\n";
  out += "settings:   " + settings + "\n";
  for (const std::string& note : r.notes) out += "run:        " + note + "\n";
  if (!r.error.empty()) out += "problem:    " + r.error + "\n";
  using Align = accuracy::TextTable::Align;
  accuracy::TextTable table({Align::kLeft, Align::kRight, Align::kRight, Align::kRight});
  table.AddRow({"", "recorded", "reanalysed", "change"});
  for (const Quantity& q : kQuantities) {
    std::vector<std::string> row = {q.name};
    // A side with no result shows "-". When either side is missing, the row is built without a
    // change cell.
    row.push_back(r.recorded ? Fixed(r.recorded->values.*q.field, q.decimals) : "-");
    row.push_back(r.reanalysed ? Fixed(r.reanalysed->values.*q.field, q.decimals) : "-");
    if (r.recorded && r.reanalysed) {
      const double a = r.recorded->values.*q.field, b = r.reanalysed->values.*q.field;
      std::string change = Fixed(b - a, q.decimals, true);
      // Speed also gets its change as a percentage of the recorded value, skipped at 0 to avoid
      // dividing by it: 40.00 to 40.50 gives +0.50 (+1.25 %).
      if (q.field == &ResultLine::speed && a != 0) {
        change += " (" + Fixed((b - a) / a * 100, 2, true) + " %)";
      }
      row.push_back(change);
    }
    table.AddRow(row);
  }
  table.AddRow({"club path", r.recorded ? PathText(r.recorded->pathClass) : "-",
                r.reanalysed ? PathText(r.reanalysed->pathClass) : "-"});
  table.AddRow({"club area", r.recorded ? ClubAreaText(r.recorded->clubType) : "-",
                r.reanalysed ? ClubAreaText(r.reanalysed->clubType) : "-"});
  out += table.Render();
  for (const LogComparison& c : r.logs) out += Describe(c.camera, c) + "\n";
  // Fewer than two comparisons means a camera was not rerun; this is said only when no run error
  // already explains it.
  if (r.logs.size() < 2 && r.error.empty()) out += "a camera left no finished record\n";
  out += std::string("verdict:    ") + AgreementText(r.agreement) + "\n";
  return out;
}

std::string FormatReanalysisTable(const std::vector<Reanalysis>& shots,
                                  const std::string& settings) {
  using Align = accuracy::TextTable::Align;
  // Two left columns, two right ones per quantity, then the verdict: 13 columns, matching the
  // header built below.
  std::vector<Align> align = {Align::kLeft, Align::kLeft};
  for (size_t i = 0; i < std::size(kQuantities); ++i) {
    align.push_back(Align::kRight);
    align.push_back(Align::kRight);
  }
  align.push_back(Align::kLeft);
  accuracy::TextTable table(align);
  std::vector<std::string> header = {"shot", "club"};
  for (const Quantity& q : kQuantities) {
    header.push_back(q.name);
    header.push_back("change");
  }
  header.push_back("verdict");
  table.AddRow(header);
  double sums[std::size(kQuantities)] = {};
  double speedPercent = 0;
  int measured = 0;
  for (const Reanalysis& r : shots) {
    // The shot cell is the main name up to its first '('; with no '(' find gives npos and substr
    // keeps the whole name.
    std::vector<std::string> row = {r.mainName.substr(0, r.mainName.find('(')),
                                    r.recorded ? ClubAreaText(r.recorded->clubType) : "-"};
    for (size_t i = 0; i < std::size(kQuantities); ++i) {
      const Quantity& q = kQuantities[i];
      row.push_back(r.reanalysed ? Fixed(r.reanalysed->values.*q.field, q.decimals) : "-");
      row.push_back(
          r.recorded && r.reanalysed
              ? Fixed(r.reanalysed->values.*q.field - r.recorded->values.*q.field, q.decimals, true)
              : "");
    }
    row.push_back(AgreementText(r.agreement));
    table.AddRow(row);
    // A shot lacking either result gets a table row but takes no part in the means.
    if (!r.recorded || !r.reanalysed) continue;
    ++measured;
    for (size_t i = 0; i < std::size(kQuantities); ++i) {
      sums[i] +=
          r.reanalysed->values.*kQuantities[i].field - r.recorded->values.*kQuantities[i].field;
    }
    // A shot with recorded speed 0 adds nothing to speedPercent but still counts in measured,
    // which divides it.
    if (r.recorded->values.speed != 0) {
      speedPercent +=
          (r.reanalysed->values.speed - r.recorded->values.speed) / r.recorded->values.speed * 100;
    }
  }
  std::vector<std::string> mean = {"mean change", std::to_string(measured) + " shots"};
  for (size_t i = 0; i < std::size(kQuantities); ++i) {
    // The value column stays empty and the mean goes in the change column.
    mean.push_back("");
    std::string cell =
        measured ? Fixed(sums[i] / measured, kQuantities[i].decimals + 1, true) : "-";
    // Index 0 is speed, the first entry of kQuantities.
    if (i == 0 && measured) cell += " (" + Fixed(speedPercent / measured, 2, true) + " %)";
    mean.push_back(cell);
  }
  table.AddRow(mean);
  std::string out = "settings: " + settings + "\n" + table.Render();
  int exact = 0, jitter = 0, differs = 0, missing = 0;
  for (const Reanalysis& r : shots) {
    // Each bool adds 0 or 1, so every shot lands in exactly one count.
    exact += r.agreement == Agreement::kExact;
    jitter += r.agreement == Agreement::kJitterOnly;
    differs += r.agreement == Agreement::kDiffers;
    missing += r.agreement == Agreement::kNotReanalysed;
  }
  out += std::to_string(shots.size()) + " shots: " + std::to_string(exact) + " same, " +
         std::to_string(jitter) + " same but for the speed jitter, " + std::to_string(differs) +
         " different, " + std::to_string(missing) + " not reanalysed\n";
  return out;
}

namespace {

// How well a side camera's record fits a main camera's of the same club type and second: the
// angle the main camera took from it, then the same outcome (both delivered, both refused).
// File times come last: a copied folder may have lost them.
int PairingFit(const ShotRecord& main, const ShotRecord& side) {
  // Scores 0 to 3. The main camera's rounded side angle matching the side record adds 2: 1.234
  // rounds to 1.23, and a side hAngle of 1.23 is within 0.005. The same outcome adds 1.
  int fit = 0;
  const auto& taken = main.log.sideHAngle;
  if (taken && side.outcome() == Outcome::kDelivered &&
      std::abs(std::round(*taken * 100) / 100 - side.parts->hAngle) < 0.005) {
    fit += 2;
  }
  if (main.outcome() == side.outcome()) fit += 1;
  return fit;
}

}  // namespace

// The checks run in order and the first failure gives the reason; only a missing ini reports
// iniProblem, the rest report problem.
std::optional<std::string> ReasonNotToReanalyse(const ShotRecord& record) {
  const std::string where = record.path.string() + ": ";
  if (!record.parts || !record.unreadable.empty()) return where + record.problem;
  // Without its log a recording has nothing to be compared with.
  if (!record.logRead) return where + record.problem;
  if (record.outcome() == Outcome::kDelivered && !record.log.result) return where + record.problem;
  if (!record.ini) return where + record.iniProblem;
  return std::nullopt;
}

std::vector<std::string> RecordsPassedBy(const std::vector<ShotRecord>& records) {
  std::vector<std::string> reasons;
  for (const ShotRecord& r : records) {
    // Other folders, files copied in and runs cut short are no shots to re-analyse.
    if (!r.parts) continue;
    // Only unreadable or delivered records are checked; readable ones that did not deliver are
    // passed over without a reason.
    if (!r.unreadable.empty() || r.outcome() == Outcome::kDelivered) {
      if (const auto reason = ReasonNotToReanalyse(r)) reasons.push_back(*reason);
    }
  }
  return reasons;
}

std::vector<std::pair<ShotRecord, ShotRecord>> PairDeliveredShots(
    const std::vector<ShotRecord>& records) {
  std::vector<std::pair<ShotRecord, ShotRecord>> pairs;
  std::vector<bool> used(records.size(), false);
  // Counts seconds from the start of the name's day, so a strike crossing a minute or hour, such
  // as 10:59:59 against 11:00:00, still gives a gap of 1.
  const auto seconds = [](const ShotNameParts& p) {
    return ((p.day * 24LL + p.hour) * 60 + p.minute) * 60 + p.second;
  };
  // Mains are taken in the given order, and each side record pairs at most once, so an earlier
  // main claims its best side first.
  for (const ShotRecord& main : records) {
    if (!main.parts || main.parts->camera != "TopMain" || !main.ini || !main.logRead) continue;
    std::optional<size_t> best;
    const auto distance = [&](size_t k) {
      const auto d = records[k].lastWrite - main.lastWrite;
      return d < d.zero() ? -d : d;
    };
    for (size_t i = 0; i < records.size(); ++i) {
      const ShotRecord& side = records[i];
      if (used[i] || !side.parts || side.parts->camera != "TopSide" || !side.ini || !side.logRead)
        continue;
      if (side.ini->clubType != main.ini->clubType) continue;
      // Both runs start at the same strike: their names are at most a second apart.
      const long long gap = seconds(*main.parts) - seconds(*side.parts);
      if (gap < -1 || gap > 1) continue;
      // The first candidate is taken unscored. A later one replaces it on a higher PairingFit, or
      // on an equal fit with last-write times nearer the main's.
      if (!best) {
        best = i;
        continue;
      }
      const int fit = PairingFit(main, side), bestFit = PairingFit(main, records[*best]);
      if (fit > bestFit || (fit == bestFit && distance(i) < distance(*best))) best = i;
    }
    if (!best) continue;
    // When neither camera reports the shot, the pair is dropped and the side record stays free for
    // later mains.
    if (!ShotResultOf(main, records[*best])) continue;
    used[*best] = true;
    pairs.emplace_back(main, records[*best]);
  }
  return pairs;
}

}  // namespace shots
