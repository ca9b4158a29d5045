// Command lines of the benchmark programs: each says its usage on -h/--help,
// and on an option it does not know says it and exits with status 2, so a
// mistyped flag is never taken for a path, a count or a file name.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace isl::bench {

struct Options {
  const char* program;
  /// Everything after "usage: <program> ".
  const char* usage;
  /// Options taking a value ("--save" reads the next argument).
  std::vector<std::string> withValue;
  /// Options without a value.
  std::vector<std::string> flags;
};

[[noreturn]] inline void ExitWithUsage(const Options& o, const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", o.program, problem.c_str());
  std::fprintf(problem.empty() ? stdout : stderr, "usage: %s %s\n", o.program, o.usage);
  std::exit(problem.empty() ? 0 : 2);
}

/// The arguments in order, options checked: a known option with a value comes
/// back as two entries. A lone "-" or a negative number counts as a value.
inline std::vector<std::string> ParseArgs(int argc, char** argv, const Options& o) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") ExitWithUsage(o, "");
    bool option = a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
    if (!option) {
      out.push_back(a);
      continue;
    }
    bool known = false;
    for (const auto& f : o.withValue)
      if (a == f) {
        if (i + 1 >= argc) ExitWithUsage(o, "option '" + a + "' needs a value");
        out.push_back(a);
        out.push_back(argv[++i]);
        known = true;
      }
    for (const auto& f : o.flags)
      if (a == f) out.push_back(a), known = true;
    if (!known) ExitWithUsage(o, "unknown option '" + a + "'");
  }
  return out;
}

/// A whole number in [lo, hi], or the usage and status 2.
inline int ParseInt(const Options& o, const std::string& s, const char* what, long lo = 1,
                    long hi = 1000000) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi)
    ExitWithUsage(o, "'" + s + "' is not a " + what + " (" + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
  return static_cast<int>(v);
}

/// For Google Benchmark programs: its own --benchmark_* flags are read by the
/// library; anything left over is an error.
inline void InitializeBenchmarks(int* argc, char** argv, const char* program) {
  for (int i = 1; i < *argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::printf(
          "usage: %s [--benchmark_filter=REGEX] [--benchmark_min_time=Ns] "
          "[other --benchmark_* options]\n",
          program);
      std::exit(0);
    }
  }
  benchmark::Initialize(argc, argv);
  if (*argc > 1) {
    std::fprintf(stderr, "%s: unknown option '%s'\n", program, argv[1]);
    std::fprintf(stderr, "usage: %s [--benchmark_* options]\n", program);
    std::exit(2);
  }
}

}  // namespace isl::bench
