// monkey-soak: the game under seeded random touches, loads and restarts, in one or
// more processes (one seed each), with a summary of what it survived. Meant for the
// sanitizer build, where a bad access, undefined behaviour or a leak ends a job.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crash_context.h"
#include "game_probe.h"
#include "monkey.h"
#include "soak_options.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_HAS_LSAN 1
#endif
#endif

#ifdef SOAK_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Must stay distinct from the soak's codes 2 and 3, because statusOf tells outcomes apart by the
// number alone.
constexpr int kExitLeak = 4;

// Why leaks cannot be checked in this run, or "" when they can.
std::string leakCheckOff() {
#ifndef SOAK_HAS_LSAN
  return "this build has no LeakSanitizer (use the sanitizer build)";
#else
  for (const char* var : {"ASAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(var); v && std::strstr(v, "detect_leaks=0")) return std::string(var) + " has detect_leaks=0";
  std::ifstream status("/proc/self/status");
  // The offset 10 is the length of "TracerPid:"; atoi skips the blank after it. A value of 0 means
  // that no process is tracing this one.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("TracerPid:", 0) == 0 && std::atoi(line.c_str() + 10) != 0)
      return "running under a tracer: LeakSanitizer works only outside ptrace";
  return "";
#endif
}

// One job's outcome, as the job process reports it to the parent.
struct Job {
  std::uint64_t seed = 0;
  long long events = 0;  // asked for
  soak::SoakResult result;
  int leaks = -1;  // -1: not checked
  enum class Status { Ok, CheckFailed, Hang, Crash, Leak } status = Status::Ok;
  bool reported = false;  // the job got as far as reporting its result
};

// Writes one line of numbers, then one skipped level per line, then "--" and the failure text. The
// order of the numbers must match deserialise, which reads them by position.
std::string serialise(const soak::SoakResult& r, int leaks) {
  std::ostringstream out;
  out << r.events << ' ' << r.frames << ' ' << r.checkpoints << ' ' << r.levelsSolved << ' ' << r.mostObjects << ' '
      << r.warnings << ' ' << leaks << ' ' << r.failedAt << '\n';
  for (const auto& s : r.levelsSkipped) out << s << '\n';
  out << "--\n" << r.failure << '\n';
  return out.str();
}

// Returns false for an empty text, which is what a job that died before reporting leaves behind.
// The result then keeps its defaults, and only the exit status tells what happened.
bool deserialise(const std::string& text, soak::SoakResult& r, int& leaks) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  std::istringstream head(line);
  if (!(head >> r.events >> r.frames >> r.checkpoints >> r.levelsSolved >> r.mostObjects >> r.warnings >> leaks >>
        r.failedAt))
    return false;
  while (std::getline(in, line) && line != "--") r.levelsSkipped.insert(line);
  std::getline(in, r.failure);
  return true;
}

// Runs one job in this process; the exit status a job process ends with.
int runJob(const gameprobe::GameContent& content, const soak::Options& o, std::uint64_t seed, long long events,
           soak::SoakResult& result, int& leaks) {
  soak::installCrashContext(seed, events, o.eventTimeout, soak::replayArguments(o));
  result = soak::runSoak(content, soak::SoakConfig{seed, events, o.checkpointEvery, o.replayFrom});
  leaks = -1;
#ifdef SOAK_HAS_LSAN
  // Turns the check into 0 or 1, so leaks says whether the job leaked and not how much. It stays
  // -1 where the check cannot run, which printSummary relies on to tell "not checked" from "none".
  if (leakCheckOff().empty()) leaks = __lsan_do_recoverable_leak_check() != 0 ? 1 : 0;
#endif
  // A failed check outranks a leak in the exit status. The leak is not lost, since it also travels
  // in the leaks field.
  if (!result.failure.empty()) return soak::kExitCheckFailed;
  if (leaks > 0) return kExitLeak;
  return 0;
}

// Translates what waitpid stored. Death by a signal is not a normal exit, so it skips the switch
// and ends as a crash.
Job::Status statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    switch (WEXITSTATUS(waitStatus)) {
      case 0: return Job::Status::Ok;
      case soak::kExitCheckFailed: return Job::Status::CheckFailed;
      case soak::kExitHang: return Job::Status::Hang;
      case kExitLeak: return Job::Status::Leak;
      default: return Job::Status::Crash;  // a sanitizer report or an abort
    }
  }
  return Job::Status::Crash;
}

// Forks one process per job and collects what each reports through a pipe.
std::vector<Job> runJobs(const gameprobe::GameContent& content, const soak::Options& o) {
  std::vector<Job> jobs(static_cast<std::size_t>(o.jobs));
  std::vector<pid_t> pids(jobs.size());
  std::vector<int> pipes(jobs.size());
  // Text still buffered at a fork would be copied into the child and could come out more than
  // once.
  std::cout.flush();
  std::cerr.flush();
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    jobs[j].seed = o.seed + j;
    // The first jobs take the remainder, so the shares add up to the total: 10 events over 3 jobs
    // become 4, 3 and 3.
    jobs[j].events = o.events / o.jobs + (static_cast<long long>(j) < o.events % o.jobs ? 1 : 0);
    // The child writes and the parent reads. The parent closes its write end before the next fork,
    // so no later job inherits it; otherwise the read loop below would not see the end of the data
    // while that job still ran.
    int fds[2];
    if (::pipe(fds) != 0) {
      std::perror("monkey-soak: pipe");
      std::exit(1);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("monkey-soak: fork");
      std::exit(1);
    }
    // The child never leaves this block: it ends in _exit, so it neither forks further jobs nor
    // prints a summary.
    if (pid == 0) {
      ::close(fds[0]);
      soak::SoakResult r;
      int leaks = -1;
      const int code = runJob(content, o, jobs[j].seed, jobs[j].events, r, leaks);
      const std::string text = serialise(r, leaks);
      // The report is sent only after the run and the leak check, so a job that dies earlier sends
      // nothing and its pipe just closes.
      if (::write(fds[1], text.data(), text.size()) < 0) std::perror("monkey-soak: report");
      ::close(fds[1]);
      std::cout.flush();
      ::_exit(code);  // the leak check has run; skip the one at exit
    }
    ::close(fds[1]);
    pids[j] = pid;
    pipes[j] = fds[0];
  }
  // Jobs run side by side but are collected in seed order. Each pipe is read to its end before
  // waitpid, because a child blocked on a full pipe would not exit while the parent waited for it.
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipes[j], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(pipes[j]);
    int status = 0;
    ::waitpid(pids[j], &status, 0);
    jobs[j].reported = deserialise(text, jobs[j].result, jobs[j].leaks);
    jobs[j].status = statusOf(status);
  }
  return jobs;
}

void printSummary(const std::vector<Job>& jobs, double seconds, const std::string& leakNote) {
  long long events = 0, asked = 0, frames = 0, warnings = 0;
  int checkpoints = 0, solved = 0, crashes = 0, hangs = 0, failures = 0, leaks = 0, leakChecked = 0;
  std::size_t mostObjects = 0;
  std::set<std::string> skipped;
  std::string seeds;
  for (const Job& j : jobs) {
    events += j.result.events;
    // A job that died without a report adds its share here but nothing to the events run, so the
    // first summary line can read, say, 750 of 1000.
    asked += j.events;
    frames += j.result.frames;
    warnings += j.result.warnings;
    checkpoints += j.result.checkpoints;
    solved += j.result.levelsSolved;
    mostObjects = std::max(mostObjects, j.result.mostObjects);
    skipped.insert(j.result.levelsSkipped.begin(), j.result.levelsSkipped.end());
    seeds += (seeds.empty() ? "" : ",") + std::to_string(j.seed);
    crashes += j.status == Job::Status::Crash ? 1 : 0;
    hangs += j.status == Job::Status::Hang ? 1 : 0;
    failures += j.status == Job::Status::CheckFailed ? 1 : 0;
    if (j.leaks >= 0) ++leakChecked;
    // Counts leaking jobs, not leaks. A job that both failed a check and leaked is counted under
    // failures and here.
    leaks += j.leaks > 0 || j.status == Job::Status::Leak ? 1 : 0;
  }
  std::string skippedList;
  for (const auto& s : skipped) skippedList += (skippedList.empty() ? "" : ", ") + s;
  std::printf("\nmonkey-soak summary\n");
  std::printf("  events run       %lld of %lld (%zu job%s)\n", events, asked, jobs.size(), jobs.size() == 1 ? "" : "s");
  std::printf("  seeds            %s\n", seeds.c_str());
  std::printf("  frames           %lld\n", frames);
  std::printf("  checkpoints      %d: levels solved %d; %zu level%s skipped without draggable pictures%s%s\n",
              checkpoints, solved, skipped.size(), skipped.size() == 1 ? "" : "s", skipped.empty() ? "" : ": ",
              skippedList.c_str());
  std::printf("  crashes          %d\n", crashes);
  std::printf("  hangs            %d\n", hangs);
  // "Not checked" needs both numbers to be zero; one checked job is enough for a count to be
  // printed.
  if (leakChecked == 0 && leaks == 0)
    std::printf("  leaks            not checked (%s)\n", leakNote.c_str());
  else
    std::printf("  leaks            %d\n", leaks);
  std::printf("  failed checks    %d\n", failures);
  std::printf("  most objects     %zu\n", mostObjects);
  std::printf("  warnings         %lld (missing references and the like, on the diagnostic channel)\n", warnings);
  std::printf("  time             %.1f s\n", seconds);
  for (const Job& j : jobs)
    if (j.status != Job::Status::Ok)
      std::printf("  job seed %llu: %s%s\n", static_cast<unsigned long long>(j.seed),
                  j.status == Job::Status::Crash         ? "crashed (see its report above)"
                  : j.status == Job::Status::Hang        ? "hung (see its report above)"
                  : j.status == Job::Status::Leak        ? "leaked (see the LeakSanitizer report above)"
                                                         : "a check failed: ",
                  j.status == Job::Status::CheckFailed ? j.result.failure.c_str() : "");
  // One line for scripts.
  std::printf("SOAK events=%lld seeds=%s crashes=%d hangs=%d leaks=%s failures=%d seconds=%.0f\n", events,
              seeds.c_str(), crashes, hangs, leakChecked == 0 && leaks == 0 ? "unchecked" : std::to_string(leaks).c_str(),
              failures, seconds);
}

}  // namespace

// Parses the options, loads the content once, runs the jobs and prints the summary. The exit
// status is 0 when every job is Ok or only the usage was asked for, 2 for bad options, and 1 when
// loading fails or a job does not end well.
int main(int argc, char** argv) {
  auto parsed = soak::parseOptions(argc, argv);
  if (auto* message = std::get_if<std::string>(&parsed)) {
    // The parser hands back help and errors alike as a string. Only the "usage:" prefix tells them
    // apart, so changing that word in the help text would turn help into an error.
    const bool help = message->rfind("usage:", 0) == 0;
    (help ? std::cout : std::cerr) << (help ? "" : "monkey-soak: ") << *message << (help ? "" : "\n");
    return help ? 0 : 2;
  }
  const soak::Options& o = std::get<soak::Options>(parsed);
  auto loaded = gameprobe::loadGame(o.contentDir);
  if (auto* e = std::get_if<std::string>(&loaded)) {
    std::cerr << "monkey-soak: " << *e << '\n';
    return 1;
  }
  // Refers into loaded, which therefore has to stay alive and unchanged until the jobs are done.
  const auto& content = *std::get<std::unique_ptr<gameprobe::GameContent>>(loaded);

  const auto start = std::chrono::steady_clock::now();
  std::vector<Job> jobs;
  // A crash or hang here ends the whole program, so its crash context appears but no summary. With
  // more jobs the parent survives and reports the job.
  if (o.jobs == 1) {
    // In this process, so that a debugger sees it.
    Job j;
    j.seed = o.seed;
    j.events = o.events;
    const int code = runJob(content, o, j.seed, j.events, j.result, j.leaks);
    // Hang and Crash need no case: the watchdog ends the process from its own thread, and a fatal
    // signal does not return here.
    j.status = code == soak::kExitCheckFailed ? Job::Status::CheckFailed
               : code == kExitLeak            ? Job::Status::Leak
                                              : Job::Status::Ok;
    j.reported = true;
    jobs.push_back(j);
  } else {
    jobs = runJobs(content, o);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printSummary(jobs, seconds, leakCheckOff());
  // The _exit below throws away buffered output, so the summary has to be flushed first.
  std::cout.flush();
  for (const Job& j : jobs)
    if (j.status != Job::Status::Ok) ::_exit(1);
  ::_exit(0);  // the leak check has run; skip the one at exit
}
