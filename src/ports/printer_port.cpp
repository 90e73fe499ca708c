// printer_port.cpp - LPT1-LPT3: where the printer bytes go on Linux.
//
// A port writes to a file or device, to a network printer's raw TCP port
// ("tcp:HOST:PORT") or to the standard input of a program ("|PROGRAM ARG...",
// started without a shell). Without a destination, port n writes LPTn.PCL in
// the current directory, created at the run's first byte to it.
//
// A regular file (LPTn.PCL, or a path that is or will be a regular file)
// belongs to the run: its first job writes a temporary file beside it that
// replaces it only when the job is whole, and later jobs append, cut back
// to where they began when they fail. A full disk never leaves a partial
// job where the earlier file was. Devices and FIFOs are written directly.
//
// Bytes collect in a buffer that goes out in large writes when it fills, on
// printer_flush and before every delay. The channel above fills the free part
// of that buffer in place (printer_window) and comes back here only when it
// is full, so the status, the write and the stall check happen once per
// buffer, not once per byte; every call here first takes over what the
// window holds. Writes never block for good: a destination that takes
// nothing for the stall timeout is given up, and the port reads as busy.
//
// A job has printed only when its bytes have left us: printer_end_job waits
// until a pipe is read empty, and a program must then finish with status 0
// once its input is closed. A network printer's connection is half-closed at
// the job's end and the printer's own close awaited, as the print system's
// socket backend does: bytes acknowledged by its kernel may still be lost
// unread. Bytes sitting unread in a pipe or a kernel buffer are not an
// envelope.
//
// Print queues and IPP printers ("cups:QUEUE", "ipp://...") take the bytes
// through cups_port.cpp, which sends each job as one print job at its end.
//
// "pdf:" and "png:" destinations hand the bytes to a renderer (render_port_*
// in printer_port.h) that lives for the run; a pdf:|PROGRAM job's document goes
// to its program through the same code as a "|PROGRAM" port's bytes. A
// capture (the preview) stands in for a port for one job and leaves the
// port itself as it was.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ports/printer_port.h"

#include "platform/platform.h"
#include "platform/safe_file.h"

namespace plat {
namespace {

constexpr int kPortCount = 3;
constexpr size_t kBufferSize = 64 * 1024;
constexpr unsigned kMaxConnectMs = 10000;  // a printer that never answers

enum class Kind { File, Tcp, Program, Render, Queue };
enum class State { Closed, Open, Failed };

struct Port {
  std::string destination;  // empty: the default file
  State state = State::Closed;
  int fd = -1;
  pid_t child = -1;      // Program: the process reading our bytes
  bool socket = false;   // Tcp: use send() without SIGPIPE
  bool pipe = false;     // a program's input or a FIFO: unread bytes can be counted
  bool created = false;  // File: replaced once per run, appended after
  std::unique_ptr<TempFile> temp;  // File: the run's first job, until it is whole
  off_t appendFrom = -1;           // File: a later job's start, where a failure cuts back to
  bool probe = false;    // look for a closed peer before trusting the cache
  bool faulted = false;  // failed in mid-job: busy until the job's end
  bool inJob = false;    // bytes went out since the last job's end
  std::string error;
  std::vector<char8_t> buffer;
  size_t used = 0;
  PrinterRender* render = nullptr;  // Render: the port's renderer (or the capture's)
  bool capture = false;             // a stand-in for one job; the renderer is the caller's
  PrinterQueue* queue = nullptr;    // Queue: the print queue, asked afresh for each job
  PrinterJobPage jobPage;           // what the job now sent is: a sheet unless told
  int envelopeRotation = 0;         // Queue: how its envelope pages are turned
  bool chosen = false;              // Render: chosen in the program (printer_set_file_per_job)
  bool perJob = false;              // ... each job a file of its own
};

Port ports[kPortCount];
PrinterWindow& window = printer_window;
Port captured[kPortCount];  // the ports a capture stands in for
unsigned stallTimeoutMs = 30000;
bool exitHookSet = false;
const std::string kNoError;

// Every queued byte is out before the program waits: a delay is where the
// user looks at the printer.
struct FlushBeforeDelays {
  FlushBeforeDelays() { set_before_delay(printer_flush_all); }
} flushBeforeDelays;

using Clock = std::chrono::steady_clock;

bool validPort(int port) { return port >= 0 && port < kPortCount; }

// The bytes put through the window become the port's own; the window shuts.
void takeWindow() {
  if (window.port >= 0) {
    Port& p = ports[window.port];
    p.used = static_cast<size_t>(window.next - p.buffer.data());
  }
  window = PrinterWindow{};
}

// Only a port that takes bytes without a question opens its window: one that
// must look for a closed peer first waits for the next status poll.
void openWindow(Port& p, int port) {
  if (p.state != State::Open || p.probe || p.faulted || p.used >= kBufferSize) return;
  window.next = p.buffer.data() + p.used;
  window.limit = p.buffer.data() + kBufferSize;
  window.port = port;
}

Kind kindOf(const Port& p) {
  if (p.capture) return Kind::Render;
  if (!p.destination.empty() && p.destination[0] == '|') return Kind::Program;
  if (p.destination.compare(0, 4, "pdf:") == 0 || p.destination.compare(0, 4, "png:") == 0 ||
      p.destination.compare(0, 13, "pdf-envelope:") == 0 || p.destination.compare(0, 13, "png-envelope:") == 0)
    return Kind::Render;
  if (p.destination.compare(0, 4, "tcp:") == 0) return Kind::Tcp;
  if (is_queue_destination(p.destination)) return Kind::Queue;
  return Kind::File;
}

std::string filePath(const Port& p, int port) {
  if (!p.destination.empty()) return p.destination;
  return "LPT" + std::to_string(port + 1) + ".PCL";
}

std::string describe(const Port& p, int port) {
  return "LPT" + std::to_string(port + 1) + " (" + (p.destination.empty() ? filePath(p, port) : p.destination) + ")";
}

// Writes to a pipe or socket whose reader has gone must fail with EPIPE
// rather than end the program.
void ignoreSigpipe() { signal(SIGPIPE, SIG_IGN); }

std::string programName(const Port& p) {
  const size_t start = p.destination.find_first_not_of(" \t", 1);
  if (start == std::string::npos) return "the program";
  return p.destination.substr(start, p.destination.find_first_of(" \t", start) - start);
}

std::string stallText() {
  return "took no data for " + std::to_string((stallTimeoutMs + 999) / 1000) + " seconds";
}

long long msSince(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// A short sleep between looks at a pipe or a child: waiting, not spinning.
void nap() { poll(nullptr, 0, 5); }

// Waits up to ms for the child to end; true with its status when it did.
bool waitChild(pid_t child, unsigned ms, int& status) {
  const auto start = Clock::now();
  for (;;) {
    pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child || (r < 0 && errno != EINTR)) return true;
    if (msSince(start) >= static_cast<long long>(ms)) return false;
    nap();
  }
}

// A cancelled job's program is stopped rather than left running.
void killChild(Port& p) {
  if (p.child <= 0) return;
  int status = 0;
  kill(-p.child, SIGTERM);
  kill(p.child, SIGTERM);
  if (!waitChild(p.child, 1000, status)) {
    kill(-p.child, SIGKILL);
    kill(p.child, SIGKILL);
    while (waitpid(p.child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  p.child = -1;
}

void closeFd(Port& p) {
  if (p.temp) {
    p.fd = -1;      // the temporary file's own
    p.temp.reset();  // closed and removed: the earlier file stays
  }
  // An appended job that did not end well is cut off again.
  if (p.appendFrom >= 0 && p.fd >= 0 && ftruncate(p.fd, p.appendFrom) != 0) {
    // nothing more to be done: the job has failed already
  }
  p.appendFrom = -1;
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  killChild(p);
  p.used = 0;
}

// A port that fails while open (often in a flush before a delay, where
// nobody is told) stays busy until printer_end_job: the rest of a job must
// never go to a fresh connection or a second copy of the program.
bool fail(Port& p, int port, const std::string& why) {
  if (p.state == State::Open) p.faulted = true;
  closeFd(p);
  p.state = State::Failed;
  p.error = describe(p, port) + ": " + why;
  return false;
}

// What a program's exit status says about the job: "" when it printed.
std::string exitVerdict(const Port& p, int status) {
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return "";
    return programName(p) + " exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status))
    return programName(p) + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return programName(p) + " ended abnormally";
}

bool setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// --- opening -------------------------------------------------------------------

// The temporary files a killed run left where we write (a PDF rewrite's, a
// page's) are cleared at the first job of this run there.
void sweepBeside(const std::string& path) {
  static std::set<std::string> swept;
  const std::string dir = directory_of(path);
  if (swept.insert(dir).second) sweep_stale_temps(dir);
}

// The file the run's first job replaces when path is, or will be, a regular
// file: the target of a symbolic link, so the link stays. False for a
// device, a FIFO and the like, which are written directly.
bool replacedFile(const std::string& path, std::string& target) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    target = path;
    return errno == ENOENT;
  }
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || realpath(path.c_str(), resolved) == nullptr)
      return false;  // a link to nothing yet is written through, as it always was
    target = resolved;
    return true;
  }
  target = path;
  return S_ISREG(st.st_mode);
}

// The run's first job to a regular file goes to a temporary file beside it,
// with the mode a new file of ours always had. False, with why, when none
// can be made there.
bool openReplacement(Port& p, const std::string& target, std::string& why) {
  auto temp = std::make_unique<TempFile>();
  if (!temp_open(target, *temp, why)) {
    if (errno == ENOSPC || errno == EDQUOT) why = write_error_text(errno);  // no room for a new file
    return false;
  }
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(temp->fd, 0666 & ~mask);
  }
  p.fd = temp->fd;
  p.temp = std::move(temp);
  return true;
}

bool openFile(Port& p, int port) {
  const std::string path = filePath(p, port);
  sweepBeside(path);
  p.socket = false;
  p.pipe = false;
  p.appendFrom = -1;
  std::string target;
  if (!p.created && replacedFile(path, target)) {
    std::string why;
    if (openReplacement(p, target, why)) return true;
    // A directory we may not write in cannot hold the temporary file: a
    // file there that we may write is written directly, as it always was.
    const std::string dir = directory_of(target);
    if (access(dir.empty() ? "." : dir.c_str(), W_OK) == 0) return fail(p, port, why);
  }
  // O_NONBLOCK: a device or FIFO that cannot take bytes must not hang us; a
  // FIFO without a reader fails here and reads as busy.
  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (p.created ? O_APPEND : O_TRUNC);
  p.fd = open(path.c_str(), flags, 0666);
  if (p.fd < 0) return fail(p, port, std::strerror(errno));
  p.created = true;
  struct stat st {};
  if (fstat(p.fd, &st) == 0) {
    p.pipe = S_ISFIFO(st.st_mode);
    if (S_ISREG(st.st_mode) && (flags & O_APPEND) != 0) p.appendFrom = st.st_size;
  }
  return true;
}

bool splitHostPort(const std::string& rest, std::string& host, std::string& service) {
  if (!rest.empty() && rest[0] == '[') {  // [IPv6]:PORT
    size_t close = rest.find(']');
    if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return false;
    host = rest.substr(1, close - 1);
    service = rest.substr(close + 2);
  } else {
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    host = rest.substr(0, colon);
    service = rest.substr(colon + 1);
  }
  if (host.empty() || service.empty() || service.size() > 5) return false;
  for (char c : service)
    if (c < '0' || c > '9') return false;
  int number = std::atoi(service.c_str());
  return number >= 1 && number <= 65535;
}

// A non-blocking connect bounded in time; the socket stays non-blocking.
int connectTo(const addrinfo* ai, std::string& why) {
  int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    why = std::strerror(errno);
    close(fd);
    return -1;
  }
  pollfd pfd{fd, POLLOUT, 0};
  int limit = static_cast<int>(stallTimeoutMs < kMaxConnectMs ? stallTimeoutMs : kMaxConnectMs);
  int r;
  do {
    r = poll(&pfd, 1, limit);
  } while (r < 0 && errno == EINTR);
  int err = 0;
  socklen_t len = sizeof err;
  if (r == 0) {
    why = "no answer (connection timed out)";
  } else if (r < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
    why = std::strerror(errno);
  } else if (err != 0) {
    why = std::strerror(err);
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

bool openTcp(Port& p, int port) {
  std::string host, service;
  if (!splitHostPort(p.destination.substr(4), host, service))
    return fail(p, port, "not of the form tcp:HOST:PORT");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) return fail(p, port, gai_strerror(rc));
  std::string why = "no address";
  int fd = -1;
  for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) fd = connectTo(ai, why);
  freeaddrinfo(list);
  if (fd < 0) return fail(p, port, why);
  ignoreSigpipe();
  p.fd = fd;
  p.socket = true;
  p.pipe = false;
  return true;
}

std::vector<std::string> splitBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool openProgram(Port& p, int port) {
  std::vector<std::string> words = splitBlanks(p.destination.substr(1));
  if (words.empty()) return fail(p, port, "no program named after '|'");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int data[2], report[2];
  if (pipe2(data, O_CLOEXEC) != 0) return fail(p, port, std::strerror(errno));
  if (pipe2(report, O_CLOEXEC) != 0) {
    close(data[0]);
    close(data[1]);
    return fail(p, port, std::strerror(errno));
  }
  ignoreSigpipe();
  pid_t pid = fork();
  if (pid == 0) {
    // Child: our bytes on its standard input, the usual SIGPIPE, no shell.
    // An exec failure is reported back through the close-on-exec pipe.
    if (data[0] != STDIN_FILENO) dup2(data[0], STDIN_FILENO);
    else fcntl(STDIN_FILENO, F_SETFD, 0);
    signal(SIGPIPE, SIG_DFL);
    setpgid(0, 0);  // its own group: a cancelled job stops the programs it started too
    execvp(argv[0], argv.data());
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(data[0]);
  close(report[1]);
  if (pid < 0) {
    int err = errno;
    close(data[1]);
    close(report[0]);
    return fail(p, port, std::strerror(err));
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  p.fd = data[1];
  p.child = pid;
  p.socket = false;
  p.pipe = true;
  if (n == static_cast<ssize_t>(sizeof err))
    return fail(p, port, "cannot start " + words[0] + ": " + std::strerror(err));
  setNonBlocking(p.fd);
  return true;
}

// The renderer is made once and kept for the run, also past a failed job:
// its fonts, and pdf:FILE's earlier jobs, are still wanted.
bool openRender(Port& p, int port) {
  if (p.render == nullptr) {
    const std::string rest = p.destination.substr(p.destination.find(':') + 1);  // of pdf-envelope: too
    if (!rest.empty() && rest[0] != '|') sweepBeside(rest);
    std::string why;
    p.render = render_port_open(p.destination, why);
    if (p.render == nullptr) return fail(p, port, why);
    render_port_set_job_page(p.render, p.jobPage);
    render_port_set_per_job(p.render, p.chosen, p.perJob);
  }
  p.socket = false;
  p.pipe = false;
  return true;
}

// Each job asks the printer again whether it can print and what it takes.
bool openQueue(Port& p, int port) {
  queue_port_close(p.queue);
  std::string why;
  p.queue = queue_port_open(port, p.destination, why);
  if (p.queue == nullptr) return fail(p, port, why);
  queue_port_set_job_page(p.queue, p.jobPage);
  p.socket = false;
  p.pipe = false;
  return true;
}

bool openPort(Port& p, int port) {
  p.error.clear();
  p.used = 0;
  bool ok = false;
  switch (kindOf(p)) {
    case Kind::File: ok = openFile(p, port); break;
    case Kind::Tcp: ok = openTcp(p, port); break;
    case Kind::Program: ok = openProgram(p, port); break;
    case Kind::Render: ok = openRender(p, port); break;
    case Kind::Queue: ok = openQueue(p, port); break;
  }
  if (!ok) return false;
  if (p.buffer.size() != kBufferSize) p.buffer.resize(kBufferSize);
  p.state = State::Open;
  p.probe = false;
  if (!exitHookSet) {
    exitHookSet = true;
    std::atexit(printer_close_all);  // bytes still buffered reach the printer
  }
  return true;
}

// A file is opened at its first byte; before that it answers whether it
// could be written without creating it. Devices, hosts and programs can only
// be known by opening them.
bool openable(Port& p, int port) {
  if (kindOf(p) != Kind::File) return openPort(p, port);
  const std::string path = filePath(p, port);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return openPort(p, port);
    if (access(path.c_str(), W_OK) != 0) return fail(p, port, std::strerror(errno));
  } else {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    if (access(dir.c_str(), W_OK | X_OK) != 0) return fail(p, port, std::strerror(errno));
  }
  p.state = State::Closed;
  p.error.clear();
  return true;
}

// --- writing ---------------------------------------------------------------------

bool flushPort(Port& p, int port) {
  if (p.state != State::Open) return p.state == State::Closed;
  if (p.used > 0) p.inJob = true;
  if (kindOf(p) == Kind::Render) {
    std::string why;
    if (p.used > 0 && !render_port_write(p.render, reinterpret_cast<const uint8_t*>(p.buffer.data()), p.used, why))
      return fail(p, port, why);
    p.used = 0;
    return true;
  }
  if (kindOf(p) == Kind::Queue) {
    std::string why;
    if (p.used > 0 && !queue_port_write(p.queue, reinterpret_cast<const uint8_t*>(p.buffer.data()), p.used, why))
      return fail(p, port, why);
    p.used = 0;
    return true;
  }
  size_t done = 0;
  auto lastProgress = Clock::now();
  while (done < p.used) {
    ssize_t n = p.socket ? send(p.fd, p.buffer.data() + done, p.used - done, MSG_NOSIGNAL)
                         : write(p.fd, p.buffer.data() + done, p.used - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE && kindOf(p) == Kind::Program) {
      std::string why = programName(p) + " ended before it read all the data";
      int status = 0;
      if (p.child > 0 && waitChild(p.child, 1000, status)) {
        p.child = -1;
        const std::string verdict = exitVerdict(p, status);
        if (!verdict.empty()) why += "; " + verdict;
      }
      return fail(p, port, why);
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return fail(p, port, write_error_text(errno));
    auto waited = msSince(lastProgress);
    if (waited >= static_cast<long long>(stallTimeoutMs)) return fail(p, port, stallText());
    pollfd pfd{p.fd, POLLOUT, 0};
    poll(&pfd, 1, static_cast<int>(stallTimeoutMs - waited));
  }
  p.used = 0;
  p.probe = true;
  return true;
}

// Waits until a pipe's reader has taken what the kernel still holds for it,
// bounded by the stall timeout counted from the last byte taken. (A
// network printer's end is endTcp's.)
bool drainPort(Port& p, int port) {
  if (!p.pipe) return true;
  int left = 0, before = -1;
  auto lastProgress = Clock::now();
  for (;;) {
    if (ioctl(p.fd, FIONREAD, &left) != 0 || left <= 0) return true;
    if (before < 0 || left < before) lastProgress = Clock::now();
    before = left;
    if (p.child > 0) {
      int status = 0;
      if (waitpid(p.child, &status, WNOHANG) == p.child) {
        p.child = -1;
        std::string why = programName(p) + " ended before it read all the data (" + std::to_string(left) +
                          " bytes left unread)";
        const std::string verdict = exitVerdict(p, status);
        if (!verdict.empty()) why += "; " + verdict;
        return fail(p, port, why);
      }
    }
    pollfd pfd{p.fd, 0, 0};
    if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLERR | POLLHUP)) != 0)
      return fail(p, port, "the reader went away before it read all the data");
    if (msSince(lastProgress) >= static_cast<long long>(stallTimeoutMs)) return fail(p, port, stallText());
    nap();
  }
}

// What tells that a network printer is still taking the job after our last
// byte left: its kernel acknowledging bytes (the send queue shrinks) or its
// program reading them (the window it offers changes).
struct TcpProgress {
  int queued = -1;
  uint32_t window = 0;
  bool moved(int fd) {
    int left = 0;
    if (ioctl(fd, SIOCOUTQ, &left) != 0) left = queued;
    tcp_info info{};
    socklen_t length = sizeof info;
    uint32_t offered = window;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
        length >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
      offered = info.tcpi_snd_wnd;
    const bool changed = left != queued || offered != window;
    queued = left;
    window = offered;
    return changed;
  }
};

// A network printer's job ends when the printer closes its side after our
// half-close: then it has read everything. What it says back meanwhile
// (status reports) is read and dropped. A close that throws away unread
// bytes arrives as a reset. Bounded by the stall timeout, counted from the
// last sign of progress; the next job opens a new connection.
bool endTcp(Port& p, int port) {
  if (shutdown(p.fd, SHUT_WR) != 0) return fail(p, port, std::strerror(errno));
  TcpProgress progress;
  progress.moved(p.fd);
  auto lastProgress = Clock::now();
  for (;;) {
    char scratch[4096];
    const ssize_t n = recv(p.fd, scratch, sizeof scratch, MSG_DONTWAIT);
    if (n == 0) {
      // The send queue counts our own FIN too while the printer has not
      // acknowledged it (it may close before our FIN arrives): one more
      // than that is data it never took.
      int left = 0;
      if (ioctl(p.fd, SIOCOUTQ, &left) == 0 && left > 1)
        return fail(p, port, "the printer closed the connection before it took all the data");
      closeFd(p);
      p.state = State::Closed;
      return true;
    }
    if (n > 0 || progress.moved(p.fd)) {
      lastProgress = Clock::now();
      if (n > 0) continue;
    } else if (errno == ECONNRESET || errno == EPIPE) {
      return fail(p, port, "the printer closed the connection before it took all the data");
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return fail(p, port, std::strerror(errno));
    }
    const long long waited = msSince(lastProgress);
    if (waited >= static_cast<long long>(stallTimeoutMs)) return fail(p, port, stallText());
    pollfd pfd{p.fd, POLLIN, 0};
    const long long left = static_cast<long long>(stallTimeoutMs) - waited;
    poll(&pfd, 1, static_cast<int>(left < 50 ? left : 50));
  }
}

// A program's job ends with the end of its input: it must then finish, with
// status 0, within the stall timeout.
bool endProgram(Port& p, int port) {
  close(p.fd);
  p.fd = -1;
  int status = 0;
  if (p.child > 0 && !waitChild(p.child, stallTimeoutMs, status))
    return fail(p, port, programName(p) + " did not finish within " + std::to_string((stallTimeoutMs + 999) / 1000) +
                             " seconds of the end of its input");
  p.child = -1;
  const std::string verdict = exitVerdict(p, status);
  if (!verdict.empty()) return fail(p, port, verdict);
  p.state = State::Closed;
  return true;
}

bool endJob(Port& p, int port);

// A pdf:|PROGRAM job's document, handed to a "|PROGRAM" port of its own
// that lives for this one delivery.
bool deliverToProgram(Port& p, int port, int input) {
  Port program;
  program.destination = p.destination.substr(p.destination.find(':') + 1);  // "|PROGRAM ARG..."
  bool ok = openPort(program, port);
  std::vector<uint8_t> chunk(kBufferSize);
  while (ok) {
    const ssize_t n = read(input, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) ok = fail(program, port, std::string("the job's PDF cannot be read: ") + std::strerror(errno));
      break;
    }
    for (ssize_t i = 0; ok && i < n; ++i) {
      if (program.used == kBufferSize) ok = flushPort(program, port);
      program.buffer[program.used++] = chunk[static_cast<size_t>(i)];
    }
  }
  close(input);
  if (ok) ok = endJob(program, port);
  if (!ok) {  // told as the pdf: port's fault, not of a port the user never named
    const std::string named = describe(program, port);
    p.error = describe(p, port) +
              (program.error.compare(0, named.size(), named) == 0 ? program.error.substr(named.size()) : ": " + program.error);
  }
  closeFd(program);
  return ok;
}

bool endJobOf(Port& p, int port);

// Every job's end makes the next job a sheet until it says otherwise.
bool endJob(Port& p, int port) {
  const bool ok = endJobOf(p, port);
  if (p.jobPage.envelope) {
    p.jobPage = PrinterJobPage{};
    if (p.render != nullptr) render_port_set_job_page(p.render, p.jobPage);
    if (p.queue != nullptr) queue_port_set_job_page(p.queue, p.jobPage);
  }
  return ok;
}

bool endJobOf(Port& p, int port) {
  // A fault in mid-job was the job's end; the port may take the next one.
  if (p.faulted) {
    if (kindOf(p) == Kind::Render) render_port_abort_job(p.render);
    if (kindOf(p) == Kind::Queue) queue_port_abort_job(p.queue);
    p.faulted = false;
    p.inJob = false;
    return false;
  }
  if (p.state != State::Open) return p.state == State::Closed;
  bool ok = flushPort(p, port) && drainPort(p, port);
  if (ok && kindOf(p) == Kind::Render) {
    // The renderer stays open for the next job.
    int programInput = -1;
    std::string why;
    ok = render_port_end_job(p.render, programInput, why);
    if (!ok) {
      p.error = describe(p, port) + ": " + why;
    } else if (programInput >= 0) {
      ok = deliverToProgram(p, port, programInput);
    }
    p.inJob = false;
    return ok;
  }
  if (ok && kindOf(p) == Kind::Queue) {
    std::string why;
    ok = queue_port_end_job(p.queue, why);
    if (!ok) p.error = describe(p, port) + ": " + why;
    p.state = State::Closed;
  } else if (ok && kindOf(p) == Kind::Program) {
    ok = endProgram(p, port);
  } else if (ok && kindOf(p) == Kind::Tcp) {
    ok = endTcp(p, port);
  } else if (ok && kindOf(p) == Kind::File && p.temp) {
    // The run's first job is whole: synced, then renamed over the file.
    std::string why;
    if (!temp_commit(*p.temp, why)) {
      ok = fail(p, port, why);
    } else {
      p.created = true;
      closeFd(p);
      p.state = State::Closed;
    }
  } else if (ok && kindOf(p) == Kind::File) {  // a FIFO's reader sees the end of each job
    // The close is checked too: some filesystems tell of a lost write only there.
    const int fd = p.fd;
    p.fd = -1;
    if (fd >= 0 && close(fd) != 0) {
      ok = fail(p, port, write_error_text(errno));
    } else {
      p.appendFrom = -1;
      closeFd(p);
      p.state = State::Closed;
    }
  }
  p.faulted = false;
  p.inJob = false;
  return ok;
}

// After a pause a connection may have been closed by the printer, or the
// program reading our bytes may have ended: then the next job starts afresh.
void probePeer(Port& p, int port) {
  p.probe = false;
  if (p.used != 0 || p.fd < 0) return;
  pollfd pfd{p.fd, static_cast<short>(p.socket ? (POLLIN | POLLRDHUP) : POLLOUT), 0};
  if (poll(&pfd, 1, 0) <= 0) return;
  bool gone = (pfd.revents & (POLLERR | POLLHUP | POLLRDHUP)) != 0;
  if (!gone && p.socket && (pfd.revents & POLLIN)) {
    // Whatever the printer says back (status reports) is not read by us.
    char scratch[4096];
    ssize_t n;
    while ((n = recv(p.fd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0) {
    }
    gone = n == 0;
  }
  // Between jobs that is a printer ending its job; within one, the rest of
  // the job would go to a new connection that knows nothing of its start.
  if (gone && p.inJob) {
    fail(p, port, p.socket ? "the printer closed the connection in the middle of the job"
                           : programName(p) + " ended in the middle of the job");
  } else if (gone) {
    closeFd(p);
    p.state = State::Closed;
  }
}

[[gnu::noinline]] uint8_t statusSlow(int port) {
  if (!validPort(port)) return 0;
  Port& p = ports[port];
  if (p.faulted) return 0x00;
  if (p.state == State::Open) {
    probePeer(p, port);
    if (p.state == State::Open) return 0x80;
    if (p.faulted) return 0x00;
  }
  return openable(p, port) ? 0x80 : 0x00;
}

[[gnu::noinline]] bool sendSlow(int port, uint8_t byte) {
  if (!validPort(port)) return false;
  Port& p = ports[port];
  if (p.faulted) return false;
  if (p.state != State::Open && !openPort(p, port)) return false;
  if (p.used == kBufferSize && !flushPort(p, port)) return false;
  p.buffer[p.used++] = byte;
  return true;
}

bool sendRun(int port, const uint8_t* bytes, size_t count) {
  if (!validPort(port)) return false;
  Port& p = ports[port];
  if (p.faulted) return false;
  if (count == 0) return true;
  if (p.state != State::Open && !openPort(p, port)) return false;
  while (count > 0) {
    if (p.used == kBufferSize && !flushPort(p, port)) return false;
    const size_t room = kBufferSize - p.used;
    const size_t n = count < room ? count : room;
    std::memcpy(p.buffer.data() + p.used, bytes, n);
    p.used += n;
    bytes += n;
    count -= n;
  }
  return true;
}

}  // namespace

PrinterWindow printer_window;

void printer_shut_window() { takeWindow(); }

void printer_set_destination(int port, const std::string& destination) {
  if (!validPort(port)) return;
  takeWindow();
  if (ports[port].capture) printer_capture(port, nullptr);
  Port& p = ports[port];
  endJob(p, port);
  closeFd(p);
  render_port_close(p.render);
  queue_port_close(p.queue);
  p = Port{};
  p.destination = destination;
}

// An open window answers for its port: open, and no question pending.
uint8_t printer_status(int port) {
  if (window.port == port && port >= 0) [[likely]]
    return 0x80;
  takeWindow();
  if (validPort(port)) {
    const Port& p = ports[port];
    if (p.state == State::Open && !p.probe) return 0x80;
  }
  return statusSlow(port);
}

bool printer_send(int port, uint8_t byte) {
  if (window.port == port && window.next != window.limit && port >= 0) [[likely]] {
    *window.next++ = static_cast<char8_t>(byte);
    return true;
  }
  takeWindow();
  const bool ok = sendSlow(port, byte);
  if (ok) openWindow(ports[port], port);
  return ok;
}

bool printer_send_run(int port, const uint8_t* bytes, size_t count) {
  takeWindow();
  const bool ok = sendRun(port, bytes, count);
  if (ok && validPort(port)) openWindow(ports[port], port);
  return ok;
}

bool printer_flush(int port) {
  if (!validPort(port)) return false;
  takeWindow();
  return flushPort(ports[port], port);
}

void printer_flush_all() {
  takeWindow();
  for (int port = 0; port < kPortCount; ++port) flushPort(ports[port], port);
}

bool printer_end_job(int port) {
  if (!validPort(port)) return false;
  takeWindow();
  return endJob(ports[port], port);
}

void printer_close_all() {
  takeWindow();
  for (int port = 0; port < kPortCount; ++port) {
    if (ports[port].capture) printer_capture(port, nullptr);
    Port& p = ports[port];
    endJob(p, port);
    closeFd(p);
    if (p.state == State::Open) p.state = State::Closed;
    render_port_close(p.render);
    p.render = nullptr;
    queue_port_close(p.queue);
    p.queue = nullptr;
  }
}

const std::string& printer_error(int port) {
  if (!validPort(port)) return kNoError;
  return ports[port].error;
}

void printer_set_stall_timeout(unsigned ms) { stallTimeoutMs = ms; }
unsigned printer_stall_timeout() { return stallTimeoutMs; }

const std::string& printer_job_outcome(int port) {
  if (!validPort(port) || ports[port].capture) return kNoError;
  return queue_port_outcome(ports[port].queue);
}

const std::string& printer_job_queued(int port) {
  if (!validPort(port) || ports[port].capture) return kNoError;
  return queue_port_left(ports[port].queue);
}

const std::string& printer_queue_name(int port) {
  if (!validPort(port) || ports[port].capture) return kNoError;
  return queue_port_name(ports[port].queue);
}

const std::string& printer_destination(int port) {
  if (!validPort(port)) return kNoError;
  return ports[port].capture ? captured[port].destination : ports[port].destination;
}

void printer_set_file_per_job(int port, bool chosen, bool perJob) {
  if (!validPort(port)) return;
  Port& p = ports[port].capture ? captured[port] : ports[port];
  p.chosen = chosen;
  p.perJob = perJob;
  if (p.render != nullptr) render_port_set_per_job(p.render, chosen, perJob);
}

const std::string& printer_job_file(int port, bool& replaces) {
  replaces = false;
  if (!validPort(port) || ports[port].capture) return kNoError;
  return render_port_job_file(ports[port].render, replaces);
}

bool printer_captured(int port) { return validPort(port) && ports[port].capture; }

void printer_set_job_page(int port, const PrinterJobPage& page) {
  if (!validPort(port)) return;
  takeWindow();
  Port& p = ports[port];
  // What was queued belongs to the page as it was.
  if (p.used > 0 && p.state == State::Open) flushPort(p, port);
  p.jobPage = page;
  if (p.render != nullptr) render_port_set_job_page(p.render, page);
  if (p.queue != nullptr) queue_port_set_job_page(p.queue, page);
}

void printer_set_envelope_rotation(int port, int degrees) {
  if (!validPort(port)) return;
  Port& p = ports[port].capture ? captured[port] : ports[port];
  p.envelopeRotation = degrees == 90 || degrees == 180 || degrees == 270 ? degrees : 0;
}

int printer_envelope_rotation(int port) {
  if (!validPort(port)) return 0;
  return ports[port].capture ? captured[port].envelopeRotation : ports[port].envelopeRotation;
}

const PrinterJobPage& printer_job_page(int port) {
  static const PrinterJobPage kSheet;
  return validPort(port) ? ports[port].jobPage : kSheet;
}

void printer_capture(int port, PrinterRender* render) {
  if (!validPort(port)) return;
  takeWindow();  // its bytes belong to the port being swapped out or back
  if (render == nullptr) {
    if (!ports[port].capture) return;
    ports[port] = std::move(captured[port]);
    captured[port] = Port{};
    return;
  }
  if (!ports[port].capture) captured[port] = std::move(ports[port]);
  Port stand{};
  stand.capture = true;
  stand.render = render;
  stand.state = State::Open;
  stand.destination = "capture";
  stand.buffer.resize(kBufferSize);
  ports[port] = std::move(stand);
}

}  // namespace plat
