// bench-report: prints the performance table from what scripts/bench.sh measured.
//
//   bench-report [--title TEXT] [--markdown] [--bench FILE] [--sim-events FILE --sim-seconds S
//                [--sim-status N]] [--desktop FILE] [--drawing FILE] [--web FILE]
//                [--web-phone FILE]
//
// Every figure is printed next to its budget and marked when it is over; a figure whose
// source is missing says why. Exit status 0 (even with figures over budget), 2 on bad usage.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "drawing_rows.h"
#include "report_sources.h"
#include "report_table.h"
#include "web_phone_rows.h"

namespace {

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file's JSON, or {"missing": why} when it is absent or damaged.
nlohmann::json readJson(const std::optional<std::string>& path, const std::string& absent) {
  if (!path) return {{"missing", absent}};
  auto text = readFile(*path);
  if (!text) return {{"missing", absent}};
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) return {{"missing", *path + ": not JSON"}};
  return j;
}

int usage(const std::string& why) {
  std::cerr << "bench-report: " << why << "\n"
            << "usage: bench-report [--title TEXT] [--markdown] [--bench FILE] [--sim-events FILE --sim-seconds S "
               "[--sim-status N]] [--desktop FILE] [--drawing FILE] [--web FILE] [--web-phone FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  benchreport::Table table;
  bool markdown = false;
  std::optional<std::string> bench, simEvents, desktop, web, webPhone;
  std::optional<std::string> drawing;
  std::optional<double> simSeconds;
  int simStatus = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (a == "--markdown") {
      markdown = true;
      continue;
    }
    if (a != "--title" && a != "--bench" && a != "--sim-events" && a != "--sim-seconds" && a != "--sim-status" &&
        a != "--desktop" && a != "--drawing" && a != "--web" && a != "--web-phone")
      return usage("unknown option " + a);
    if (!(v = value())) return usage(a + " needs a value");
    try {
      if (a == "--title") table.title = *v;
      if (a == "--bench") bench = v;
      if (a == "--sim-events") simEvents = v;
      if (a == "--sim-seconds") simSeconds = std::stod(*v);
      if (a == "--sim-status") simStatus = std::stoi(*v);
      if (a == "--desktop") desktop = v;
      if (a == "--drawing") drawing = v;
      if (a == "--web") web = v;
      if (a == "--web-phone") webPhone = v;
    } catch (const std::exception&) {
      return usage(a + ": expected a number, got " + *v);
    }
  }

  const auto results = readJson(bench, "not run");
  for (auto& r : benchreport::benchmarkRows(results)) table.rows.push_back(std::move(r));
  // The game-sim run goes next to the in-process one.
  const auto events = simEvents ? readFile(*simEvents) : std::nullopt;
  auto sim = events ? benchreport::gameSimRow(*events, simSeconds, simStatus)
                    : benchreport::gameSimRow("", std::nullopt, 0);
  if (!events) sim.missing = "not run";
  auto at = table.rows.begin();
  while (at != table.rows.end() && at->figure.rfind("whole game in the headless", 0) != 0) ++at;
  table.rows.insert(at, std::move(sim));
  for (auto& r : benchreport::desktopRows(readJson(desktop, "not measured"))) table.rows.push_back(std::move(r));
  for (auto& r : benchreport::drawingRows(readJson(drawing, "not measured"))) table.rows.push_back(std::move(r));
  for (auto& r : benchreport::webRows(readJson(web, "not built"))) table.rows.push_back(std::move(r));
  for (auto& r : benchreport::webPhoneRows(readJson(webPhone, "not built"))) table.rows.push_back(std::move(r));
  std::cout << (markdown ? benchreport::renderMarkdown(table) : benchreport::renderText(table));
  return 0;
}
