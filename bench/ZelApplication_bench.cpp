// The whole program under an X server (bench/application.sh starts one), beside the anchor,
// a bare Qt window with an EGL render (ZelAnchorWindow): start to the first frame shown, peak
// memory, idle CPU, a key press to the frame that shows it, a click on "Save" to the dialog
// shown. "Shown" is read off the screen: the bench polls the root window's pixels (XGetImage)
// where the frame must appear, and sends input with XTest, so the figures include the X server's
// part as a person would see it. Each figure runs three times beside its anchor.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int contentWidth = 1024;
constexpr int contentHeight = 768;

struct Target {
  const char *program;
  const char *title;
};
const Target app{BRISQUEL_PROGRAM, "Brisquel"};
const Target anchor{ZEL_ANCHOR_PROGRAM, "Anchor"};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct DisplayDeleter {
  void operator()(Display *d) const { XCloseDisplay(d); }
};
struct ImageDeleter {
  void operator()(XImage *i) const { XDestroyImage(i); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

class Screen {
public:
  // Windows come and go while the bench looks at them: a request about one that has just gone
  // fails, and the bench looks again.
  Screen() : m_display(XOpenDisplay(nullptr)) {
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  }
  bool ok() const { return m_display != nullptr; }
  Display *display() const { return m_display.get(); }
  Window root() const { return DefaultRootWindow(m_display.get()); }

  // A viewable top-level window with this title, and its place on the screen.
  struct Placed {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Placed> find(const char *title) const {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), root(), &rootReturn, &parent, &children, &count))
      return std::nullopt;
    std::optional<Placed> found;
    for (unsigned i = count; i-- > 0 && !found;) {
      char *name = nullptr;
      if (XFetchName(display(), children[i], &name) && name) {
        if (std::strcmp(name, title) == 0) {
          XWindowAttributes a{};
          if (XGetWindowAttributes(display(), children[i], &a) && a.map_state == IsViewable)
            found = Placed{children[i], a.x, a.y, a.width, a.height};
        }
        XFree(name);
      }
    }
    if (children)
      XFree(children);
    return found;
  }

  // What the screen shows in a rectangle of root coordinates.
  ImagePtr grab(int x, int y, int width, int height) const {
    return ImagePtr(XGetImage(display(), root(), x, y, width, height, AllPlanes, ZPixmap));
  }
  std::optional<unsigned long> pixel(int x, int y) const {
    ImagePtr image = grab(x, y, 1, 1);
    if (!image)
      return std::nullopt;
    return XGetPixel(image.get(), 0, 0) & 0xffffff;
  }

  void move(int x, int y) const { XTestFakeMotionEvent(display(), -1, x, y, CurrentTime); }
  void click(int x, int y) const {
    move(x, y);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
  }
  void key(KeySym symbol, bool press) const {
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), symbol), press ? True : False, CurrentTime);
    XFlush(display());
  }
  void tap(KeySym symbol) const {
    key(symbol, true);
    key(symbol, false);
  }
  void focus(Window window) const {
    XSetInputFocus(display(), window, RevertToPointerRoot, CurrentTime);
    XSync(display(), False);
  }

private:
  std::unique_ptr<Display, DisplayDeleter> m_display;
};

bool near(unsigned long pixel, int grey, int tolerance = 14) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xff) - grey) > tolerance)
      return false;
  return true;
}

bool same(const XImage *a, const XImage *b) {
  return a->height == b->height && a->bytes_per_line == b->bytes_per_line &&
         std::memcmp(a->data, b->data, static_cast<size_t>(a->bytes_per_line) * a->height) == 0;
}

// Polls until the predicate holds or the bound passes; a short sleep between polls keeps the
// watcher from starving the X server.
template <typename Predicate> bool poll(Predicate predicate, Clock::duration bound) {
  const auto end = Clock::now() + bound;
  while (Clock::now() < end) {
    if (predicate())
      return true;
    std::this_thread::sleep_for(200us);
  }
  return predicate();
}

// A started program, ended with SIGTERM (SIGKILL past a bound).
class Process {
public:
  explicit Process(const Target &target) {
    m_pid = fork();
    if (m_pid == 0) {
      const std::string log = "/tmp/zel-application-bench-" + std::to_string(getppid()) + ".log";
      if (FILE *out = freopen(log.c_str(), "a", stderr))
        (void)out;
      dup2(STDERR_FILENO, STDOUT_FILENO);
      execl(target.program, target.program, static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~Process() { stop(); }
  pid_t pid() const { return m_pid; }

  // The seconds the program took to end after SIGTERM.
  double stop() {
    if (m_pid <= 0)
      return 0;
    const auto start = Clock::now();
    kill(m_pid, SIGTERM);
    int status = 0;
    if (!poll([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 15s)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    return seconds(Clock::now() - start);
  }

  // Peak resident memory so far, in MiB.
  double peakMiB() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0)
        return std::stod(line.substr(6)) / 1024;
    return 0;
  }
  // User plus system CPU time so far, in seconds.
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14)
        user = std::stod(field);
      if (i == 15)
        system = std::stod(field);
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

private:
  pid_t m_pid = -1;
};

// Where the content area is: the bottom 768 rows of the window (the program's menu bar is above).
struct Content {
  Window window = 0;
  int x = 0, y = 0;
  // Root coordinates of a point in composition units.
  int px(double u) const { return x + static_cast<int>((u + 1) * contentWidth / 2); }
  int py(double v) const { return y + static_cast<int>(contentHeight / 2.0 - v * contentWidth / 2); }
};

std::optional<Content> contentOf(const Screen &screen, const Target &target) {
  std::optional<Screen::Placed> placed = screen.find(target.title);
  if (!placed || placed->width != contentWidth || placed->height < contentHeight)
    return std::nullopt;
  return Content{placed->window, placed->x, placed->y + placed->height - contentHeight};
}

// The first frame: a field's fill and a button's fill where the program draws them.
bool frameShown(const Screen &screen, const Content &content) {
  std::optional<unsigned long> field = screen.pixel(content.px(0.4), content.py(0.1));
  std::optional<unsigned long> button = screen.pixel(content.px(0.2), content.py(-0.2));
  return field && button && near(*field, 186) && near(*button, 102);
}

// Starts a program and waits for its first frame on the screen; gives the seconds it took.
std::optional<double> startToFirstFrame(const Screen &screen, const Target &target, std::optional<Process> &process,
                                        Content &content) {
  const auto start = Clock::now();
  process.emplace(target);
  std::optional<Content> found;
  const bool shown = poll(
      [&] {
        if (!found)
          found = contentOf(screen, target);
        return found && frameShown(screen, *found);
      },
      20s);
  if (!shown)
    return std::nullopt;
  content = *found;
  return seconds(Clock::now() - start);
}

double percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank: the smallest value with at least p of the values at or below it.
  const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
  const size_t index = std::min(values.size() - 1, rank > 0 ? rank - 1 : 0);
  return values[index];
}

void report(benchmark::State &state, const std::vector<double> &values, const char *prefix) {
  state.counters[std::string(prefix) + "_p50_ms"] = percentile(values, 0.5) * 1e3;
  state.counters[std::string(prefix) + "_p90_ms"] = percentile(values, 0.9) * 1e3;
  state.counters[std::string(prefix) + "_max_ms"] = percentile(values, 1.0) * 1e3;
}

bool ready(benchmark::State &state, const Screen &screen) {
  if (!screen.ok()) {
    state.SkipWithError("needs an X server: run bench/application.sh");
    return false;
  }
  return true;
}

// Start to first frame (five starts a run), the peak memory a second after it, and how long
// SIGTERM takes to end the program.
void StartToFirstFrame(benchmark::State &state, const Target &target) {
  Screen screen;
  if (!ready(state, screen))
    return;
  double peak = 0, stop = 0;
  int missed = 0;
  for (auto _ : state) {
    std::optional<Process> process;
    Content content;
    std::optional<double> time = startToFirstFrame(screen, target, process, content);
    if (!time)
      ++missed;
    state.SetIterationTime(time.value_or(20));
    std::this_thread::sleep_for(1s);
    peak = std::max(peak, process->peakMiB());
    stop = std::max(stop, process->stop());
  }
  state.counters["peak_MiB"] = peak;
  state.counters["no_frame"] = missed;
  state.counters["slowest_stop_s"] = stop;
}
BENCHMARK_CAPTURE(StartToFirstFrame, brisquel, app)
    ->Iterations(5)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToFirstFrame, anchor, anchor)
    ->Iterations(5)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// CPU over ten seconds with the window shown and nothing happening, two seconds after the
// first frame, as a percentage of one core.
void IdleCpu(benchmark::State &state, const Target &target) {
  Screen screen;
  if (!ready(state, screen))
    return;
  double percent = 0;
  for (auto _ : state) {
    std::optional<Process> process;
    Content content;
    if (!startToFirstFrame(screen, target, process, content)) {
      state.SkipWithError("no first frame");
      return;
    }
    std::this_thread::sleep_for(2s);
    const double before = process->cpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const double interval = seconds(Clock::now() - start);
    percent = (process->cpuSeconds() - before) / interval * 100;
    state.SetIterationTime(interval);
  }
  state.counters["cpu_percent"] = percent;
}
BENCHMARK_CAPTURE(IdleCpu, brisquel, app)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(IdleCpu, anchor, anchor)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

// Waits until the rectangle stops changing for the quiet time; gives its last image.
ImagePtr settled(const Screen &screen, int x, int y, int width, int height, Clock::duration quiet = 150ms) {
  ImagePtr last = screen.grab(x, y, width, height);
  auto since = Clock::now();
  const auto end = since + 5s;
  while (Clock::now() < end && Clock::now() - since < quiet) {
    std::this_thread::sleep_for(2ms);
    ImagePtr now = screen.grab(x, y, width, height);
    if (!last || !now || !same(last.get(), now.get()))
      since = Clock::now();
    last = std::move(now);
  }
  return last;
}

// A click in the first field, then thirty keys typed into it: each key press timed to the first
// change of the field on the screen, each followed by a BackSpace that takes the character away.
void KeyToFrame(benchmark::State &state, const Target &target) {
  Screen screen;
  if (!ready(state, screen))
    return;
  std::vector<double> latencies;
  double peak = 0;
  for (auto _ : state) {
    std::optional<Process> process;
    Content content;
    if (!startToFirstFrame(screen, target, process, content)) {
      state.SkipWithError("no first frame");
      return;
    }
    const int x = content.px(-0.48), y = content.py(0.23);
    const int width = content.px(0.48) - x, height = content.py(0.17) - y;
    screen.focus(content.window);
    screen.click(content.px(0.3), content.py(0.2));
    poll([&] { return screen.pixel(content.px(0.4), content.py(0.2)) == 0xffffffUL; }, 5s);
    int lost = 0;
    for (int i = 0; i < 30; ++i) {
      ImagePtr before = settled(screen, x, y, width, height);
      const auto start = Clock::now();
      screen.key(XK_a, true);
      const bool changed = poll(
          [&] {
            ImagePtr now = screen.grab(x, y, width, height);
            return now && before && !same(now.get(), before.get());
          },
          2s);
      const auto shown = Clock::now();
      screen.key(XK_a, false);
      if (changed)
        latencies.push_back(seconds(shown - start));
      else
        ++lost;
      settled(screen, x, y, width, height);
      screen.tap(XK_BackSpace);
    }
    state.SetIterationTime(percentile(latencies, 0.9));
    state.counters["lost_keys"] = lost;
    peak = std::max(peak, process->peakMiB());
  }
  report(state, latencies, "key");
  state.counters["peak_MiB"] = peak;
}
BENCHMARK_CAPTURE(KeyToFrame, brisquel, app)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeyToFrame, anchor, anchor)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The save dialog has painted: Qt's window colour at its left corners, its white file list inside.
bool dialogShown(const Screen &screen, std::optional<Screen::Placed> &dialog) {
  dialog = screen.find("Save");
  if (!dialog || dialog->width < 100 || dialog->height < 100)
    return false;
  const int x = dialog->x, y = dialog->y, w = dialog->width, h = dialog->height;
  std::optional<unsigned long> corner = screen.pixel(x + 5, y + 5);
  std::optional<unsigned long> far = screen.pixel(x + 5, y + h - 6);
  std::optional<unsigned long> list = screen.pixel(x + w / 2, y + h / 2);
  return corner && far && list && near(*corner, 239, 4) && near(*far, 239, 4) && near(*list, 255, 4);
}

// Ten clicks on "Save", each timed to the dialog painted on the screen, each dialog cancelled
// with Escape and the window's frame shown again before the next.
void SaveClickToDialog(benchmark::State &state, const Target &target) {
  Screen screen;
  if (!ready(state, screen))
    return;
  std::vector<double> latencies;
  double first = 0, peak = 0;
  for (auto _ : state) {
    std::optional<Process> process;
    Content content;
    if (!startToFirstFrame(screen, target, process, content)) {
      state.SkipWithError("no first frame");
      return;
    }
    std::this_thread::sleep_for(500ms);
    int lost = 0;
    for (int i = 0; i < 10; ++i) {
      screen.move(content.px(0.2), content.py(-0.2));
      XSync(screen.display(), False);
      std::this_thread::sleep_for(100ms);
      const auto start = Clock::now();
      screen.click(content.px(0.2), content.py(-0.2));
      std::optional<Screen::Placed> dialog;
      if (!poll([&] { return dialogShown(screen, dialog); }, 5s)) {
        ++lost;
        continue;
      }
      const double latency = seconds(Clock::now() - start);
      if (i == 0)
        first = latency;
      latencies.push_back(latency);
      std::this_thread::sleep_for(300ms);
      screen.focus(dialog->window);
      screen.tap(XK_Escape);
      poll(
          [&] {
            std::optional<unsigned long> field = screen.pixel(content.px(0.4), content.py(0.1));
            return !screen.find("Save") && field && near(*field, 186);
          },
          10s);
      screen.move(content.px(0.8), content.py(-0.6));
      XSync(screen.display(), False);
      std::this_thread::sleep_for(300ms);
    }
    state.SetIterationTime(percentile(latencies, 0.9));
    state.counters["lost_dialogs"] = lost;
    peak = std::max(peak, process->peakMiB());
  }
  report(state, latencies, "dialog");
  state.counters["first_ms"] = first * 1e3;
  state.counters["peak_MiB"] = peak;
}
BENCHMARK_CAPTURE(SaveClickToDialog, brisquel, app)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveClickToDialog, anchor, anchor)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Rest, quit, and memory over typing ----------------------------------------------------

// A program started with its log in a file of its own, so its lines can be read back.
class LoggedProcess {
public:
  explicit LoggedProcess(const Target &target)
      : m_log("/tmp/zel-application-bench-" + std::to_string(getpid()) + "-" + std::to_string(++s_count) + ".log") {
    m_pid = fork();
    if (m_pid == 0) {
      if (FILE *out = freopen(m_log.c_str(), "w", stderr))
        (void)out;
      dup2(STDERR_FILENO, STDOUT_FILENO);
      execl(target.program, target.program, static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~LoggedProcess() {
    end(SIGTERM);
    std::remove(m_log.c_str());
  }
  pid_t pid() const { return m_pid; }
  std::string log() const {
    std::ifstream in(m_log);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Waits for the process to end by itself; the seconds it took, or nullopt past the bound.
  std::optional<double> waitForEnd(Clock::time_point from, Clock::duration bound) {
    int status = 0;
    if (m_pid <= 0 || !poll([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, bound))
      return std::nullopt;
    m_pid = -1;
    return seconds(Clock::now() - from);
  }
  // Sends the signal and gives the seconds to the process gone (nullopt when it had to be killed).
  std::optional<double> end(int signal) {
    if (m_pid <= 0)
      return std::nullopt;
    const auto start = Clock::now();
    kill(m_pid, signal);
    std::optional<double> took = waitForEnd(start, 15s);
    if (!took) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
    return took;
  }

private:
  static inline int s_count = 0;
  std::string m_log;
  pid_t m_pid = -1;
};

std::optional<Content> startLogged(const Screen &screen, const Target &target, std::optional<LoggedProcess> &process) {
  process.emplace(target);
  std::optional<Content> found;
  if (!poll(
          [&] {
            if (!found)
              found = contentOf(screen, target);
            return found && frameShown(screen, *found);
          },
          20s))
    return std::nullopt;
  return found;
}

// Every thread's voluntary and involuntary context switches: each is a wake-up (or a thread
// taken off a core while it ran), so their sum over a time at rest counts the process's
// wake-ups. Threads that end meanwhile take their switches with them.
struct Switches {
  std::map<std::string, long> perThread;
  long total() const {
    long sum = 0;
    for (const auto &[tid, n] : perThread)
      sum += n;
    return sum;
  }
};
Switches switchesOf(pid_t pid) {
  Switches result;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto &entry : std::filesystem::directory_iterator(tasks)) {
    std::ifstream in(entry.path() / "status");
    std::string line;
    long n = 0;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        n += std::stol(line.substr(line.find(':') + 1));
    result.perThread[entry.path().filename()] = n;
  }
  return result;
}
long wakeUpsBetween(const Switches &before, const Switches &after) {
  long sum = 0;
  for (const auto &[tid, n] : after.perThread) {
    auto found = before.perThread.find(tid);
    sum += n - (found == before.perThread.end() ? 0 : found->second);
  }
  return sum;
}

// Ten seconds at rest, after a settling time of six seconds past the first frame (pool workers
// leave after five idle seconds): wake-ups a second in the whole process, and its threads.
void RestWakeUps(benchmark::State &state, const Target &target) {
  Screen screen;
  if (!ready(state, screen))
    return;
  double perSecond = 0;
  size_t threads = 0;
  for (auto _ : state) {
    std::optional<LoggedProcess> process;
    if (!startLogged(screen, target, process)) {
      state.SkipWithError("no first frame");
      return;
    }
    std::this_thread::sleep_for(6s);
    const Switches before = switchesOf(process->pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const Switches after = switchesOf(process->pid());
    const double interval = seconds(Clock::now() - start);
    perSecond = static_cast<double>(wakeUpsBetween(before, after)) / interval;
    threads = after.perThread.size();
    state.SetIterationTime(interval);
  }
  state.counters["wakeups_per_s"] = perSecond;
  state.counters["threads_at_rest"] = static_cast<double>(threads);
}
BENCHMARK_CAPTURE(RestWakeUps, brisquel, app)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RestWakeUps, anchor, anchor)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Quitting in a given state, timed from the quit to the process gone: Ctrl+Q (our program's
// File > Quit key) or SIGTERM (the anchor has no Quit).
enum class QuitState { atRest, afterDialogs, afterTyping, whileTyping, whileRecording };
void QuitTime(benchmark::State &state, const Target &target, QuitState when, bool byKey) {
  Screen screen;
  if (!ready(state, screen))
    return;
  std::vector<double> times;
  int missed = 0;
  for (auto _ : state) {
    std::optional<LoggedProcess> process;
    std::optional<Content> content = startLogged(screen, target, process);
    if (!content) {
      state.SkipWithError("no first frame");
      return;
    }
    std::this_thread::sleep_for(500ms);
    screen.focus(content->window);
    if (when == QuitState::afterDialogs) {
      for (int i = 0; i < 3; ++i) {
        screen.click(content->px(0.2), content->py(-0.2));
        std::optional<Screen::Placed> dialog;
        poll([&] { return dialogShown(screen, dialog); }, 5s);
        std::this_thread::sleep_for(300ms);
        if (dialog)
          screen.focus(dialog->window);
        screen.tap(XK_Escape);
        poll([&] { return !screen.find("Save"); }, 10s);
        std::this_thread::sleep_for(300ms);
      }
      screen.focus(content->window);
    }
    if (when == QuitState::afterTyping || when == QuitState::whileTyping) {
      screen.click(content->px(0.3), content->py(0.2));
      std::this_thread::sleep_for(300ms);
      for (int i = 0; i < 300; ++i) {
        screen.tap(static_cast<KeySym>(XK_a + i % 26));
        std::this_thread::sleep_for(1ms);
      }
      if (when == QuitState::afterTyping)
        std::this_thread::sleep_for(2s);
    }
    if (when == QuitState::whileRecording) {
      screen.key(XK_Control_L, true);
      screen.key(XK_Alt_L, true);
      screen.tap(XK_e);
      screen.key(XK_Alt_L, false);
      screen.key(XK_Control_L, false);
      std::this_thread::sleep_for(2s);
    }
    std::optional<double> took;
    if (byKey) {
      const auto start = Clock::now();
      screen.key(XK_Control_L, true);
      screen.tap(XK_q);
      screen.key(XK_Control_L, false);
      took = process->waitForEnd(start, 15s);
    } else {
      took = process->end(SIGTERM);
    }
    if (took)
      times.push_back(*took);
    else
      ++missed;
    if (when == QuitState::whileRecording && target.program == app.program) {
      const std::string log = process->log();
      state.counters["movie_kept"] = log.find("the movie stays at") != std::string::npos ? 1 : 0;
    }
    state.SetIterationTime(took.value_or(15));
  }
  report(state, times, "quit");
  state.counters["not_ended"] = missed;
}
BENCHMARK_CAPTURE(QuitTime, brisquel_ctrl_q_at_rest, app, QuitState::atRest, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_ctrl_q_after_dialogs, app, QuitState::afterDialogs, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_ctrl_q_after_typing, app, QuitState::afterTyping, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_ctrl_q_while_typing, app, QuitState::whileTyping, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_ctrl_q_while_recording, app, QuitState::whileRecording, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_sigterm_after_dialogs, app, QuitState::afterDialogs, false)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, brisquel_sigterm_while_typing, app, QuitState::whileTyping, false)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, anchor_sigterm_at_rest, anchor, QuitState::atRest, false)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QuitTime, anchor_sigterm_after_dialogs, anchor, QuitState::afterDialogs, false)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The program's own count of what it holds (SIGUSR1 logs a "Live:" line).
struct Live {
  long heap = -1, textures = -1, buffers = -1, surfaces = -1, residentKiB = -1, anonymousKiB = -1;
};
std::optional<Live> liveCounts(LoggedProcess &process) {
  const size_t before = process.log().size();
  kill(process.pid(), SIGUSR1);
  std::optional<Live> live;
  poll(
      [&] {
        const std::string log = process.log();
        const size_t at = log.find("Live: ", before);
        if (at == std::string::npos || log.find('\n', at) == std::string::npos)
          return false;
        Live l;
        if (sscanf(log.c_str() + at,
                   "Live: %ld heap values, %ld textures, %ld buffers, %ld surfaces, %ld KiB resident (%ld KiB", &l.heap,
                   &l.textures, &l.buffers, &l.surfaces, &l.residentKiB, &l.anonymousKiB) == 6)
          live = l;
        return true;
      },
      5s);
  return live;
}

void printLive(const char *when, long keys, const std::optional<Live> &live) {
  if (!live) {
    std::printf("%-22s %6ld keys: no count\n", when, keys);
    return;
  }
  std::printf("%-22s %6ld keys: %7ld heap values %5ld textures %6ld buffers %3ld surfaces %8.1f MiB resident "
              "(%.1f anonymous)\n",
              when, keys, live->heap, live->textures, live->buffers, live->surfaces, live->residentKiB / 1024.0,
              live->anonymousKiB / 1024.0);
  std::fflush(stdout);
}

// 10,000 keys typed into the second field (emptied with Ctrl+A, BackSpace every 2,000), a line
// of counts per 1,000 keys; then 5 s at rest; then the window at the largest size the X server
// gives and back, and 5 s at rest again. Against the counts after the first frame.
void TypingMemory(benchmark::State &state) {
  Screen screen;
  if (!ready(state, screen))
    return;
  for (auto _ : state) {
    std::optional<LoggedProcess> process;
    std::optional<Content> content = startLogged(screen, app, process);
    if (!content) {
      state.SkipWithError("no first frame");
      return;
    }
    std::this_thread::sleep_for(2s);
    const std::optional<Live> first = liveCounts(*process);
    printLive("after the first frame", 0, first);
    screen.focus(content->window);
    screen.click(content->px(0.3), content->py(0.1));
    std::this_thread::sleep_for(300ms);
    long keys = 0;
    for (int thousand = 1; thousand <= 10; ++thousand) {
      // A hundred keys a second: a fast typist's pace several times over, which the program
      // keeps up with. XTest can send a thousand a second, faster than any frame can follow:
      // the events then queue, each holding its layer, and what the counts show is the queue.
      for (int i = 0; i < 1000; ++i, ++keys) {
        screen.tap(i % 6 == 5 ? XK_space : static_cast<KeySym>(XK_a + (keys * 7) % 26));
        std::this_thread::sleep_for(10ms);
      }
      if (thousand % 2 == 0) {
        screen.key(XK_Control_L, true);
        screen.tap(XK_a);
        screen.key(XK_Control_L, false);
        screen.tap(XK_BackSpace);
      }
      printLive("typing", keys, liveCounts(*process));
    }
    std::this_thread::sleep_for(5s);
    const std::optional<Live> rested = liveCounts(*process);
    printLive("5 s at rest", keys, rested);
    XWindowAttributes attributes{};
    XGetWindowAttributes(screen.display(), content->window, &attributes);
    XResizeWindow(screen.display(), content->window, 8000, 8000);
    XSync(screen.display(), False);
    std::this_thread::sleep_for(3s);
    XWindowAttributes large{};
    XGetWindowAttributes(screen.display(), content->window, &large);
    printLive("at the largest size", keys, liveCounts(*process));
    XResizeWindow(screen.display(), content->window, attributes.width, attributes.height);
    XSync(screen.display(), False);
    std::this_thread::sleep_for(5s);
    const std::optional<Live> back = liveCounts(*process);
    printLive("back, 5 s at rest", keys, back);
    state.counters["largest_width"] = large.width;
    state.counters["largest_height"] = large.height;
    if (first && rested && back) {
      state.counters["heap_values_more"] = static_cast<double>(back->heap - first->heap);
      state.counters["textures_more"] = static_cast<double>(back->textures - first->textures);
      state.counters["buffers_more"] = static_cast<double>(back->buffers - first->buffers);
      state.counters["surfaces_more"] = static_cast<double>(back->surfaces - first->surfaces);
      state.counters["resident_MiB_more"] = (back->residentKiB - first->residentKiB) / 1024.0;
    }
    state.SetIterationTime(1);
  }
}
BENCHMARK(TypingMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
