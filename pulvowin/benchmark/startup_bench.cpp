// The start-up benchmark: Pulvowin from its start to its first painted main window, against the floor of
// the same work, a Qt 6 program that paints one QMainWindow; both offscreen, run in turns, each run a
// process of its own. Prints the median and the least time of each side, and the ratio: the median of
// the ratios of the pairs run one after the other, so that a change of the machine's load during the
// benchmark weighs on both sides of each pair alike (goal: at most 3); and, as the figure least
// disturbed by other work on a shared machine, the ratio of the least times.
//
//   pulvowin_startup_bench [--runs N]      (default 21 runs of each side, after one warm-up run each)
//
// Pulvowin runs with its settings in a temporary folder that lives for the whole benchmark: the first
// (warm-up) run is a first start, the measured ones are the everyday start, which also writes every
// setting back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the probe and answers the milliseconds from its start to its first paint, or nothing when it
// failed.
std::optional<double> TimeToFirstPaint(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const long long started = MonotonicNs();
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(rc));
    return std::nullopt;
  }
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    std::fprintf(stderr, "%s did not paint its window\n", program.c_str());
    return std::nullopt;
  }
  return static_cast<double>(std::atoll(text.c_str()) - started) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }
  const QString folder = QFileInfo(QFile::decodeName(argv[0])).absolutePath() + u'/';
  const std::string pulvowin = QFile::encodeName(folder + QStringLiteral("pulvowin_first_paint")).toStdString();
  const std::string bare = QFile::encodeName(folder + QStringLiteral("bare_window_first_paint")).toStdString();

  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 1;
  const auto set = [&sandbox](const char* name, const char* below) {
    setenv(name, QFile::encodeName(sandbox.filePath(QLatin1String(below))).constData(), 1);
  };
  set("PULVO_PROGRAM_DIR", "program");
  set("XDG_CONFIG_HOME", "config");
  set("XDG_DATA_HOME", "data");
  set("PULVO_MACHINE_CONFIG_DIR", "machine");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", QFile::encodeName(sandbox.filePath(QStringLiteral("runtime"))).constData(), 1);
  QDir().mkpath(sandbox.filePath(QStringLiteral("runtime")));
  QFile::setPermissions(sandbox.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner);

  // One warm-up run of each side: the first start and a warm page cache are not what is compared.
  if (!TimeToFirstPaint(pulvowin) || !TimeToFirstPaint(bare)) return 1;
  std::vector<double> pulvowinMs, bareMs, ratios;
  for (int i = 0; i < runs; ++i) {
    const auto p = TimeToFirstPaint(pulvowin);
    const auto b = TimeToFirstPaint(bare);
    if (!p || !b) return 1;
    pulvowinMs.push_back(*p);
    bareMs.push_back(*b);
    ratios.push_back(*p / *b);
  }
  const double pulvowinLeast = *std::min_element(pulvowinMs.begin(), pulvowinMs.end());
  const double bareLeast = *std::min_element(bareMs.begin(), bareMs.end());
  std::printf("runs of each: %d\n", runs);
  std::printf("Pulvowin to its first painted main window: median %.1f ms, least %.1f ms\n", Median(pulvowinMs),
              pulvowinLeast);
  std::printf("bare QMainWindow to its first paint:       median %.1f ms, least %.1f ms\n", Median(bareMs),
              bareLeast);
  std::printf("ratio of the least times: %.2f\n", pulvowinLeast / bareLeast);
  std::printf("ratio: %.2f (goal: at most 3)\n", Median(ratios));
  return 0;
}
