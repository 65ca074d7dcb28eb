#include "platform/desktop/spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

extern char** environ;

namespace velok::desktop {
namespace {

// The read end of the pipe on which the watching process reports the exit status.
class EndWatch : public QObject {
 public:
  EndWatch(int fd, QObject* context, std::function<void(int)> ended)
      : QObject(context),
        fd_(fd),
        ended_(std::move(ended)),
        notifier_(fd, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, &EndWatch::Read);
  }
  ~EndWatch() override { ::close(fd_); }

 private:
  void Read() {
    notifier_.setEnabled(false);
    unsigned char status = 0;
    ssize_t n = 0;
    do {
      n = ::read(fd_, &status, 1);
    } while (n < 0 && errno == EINTR);
    // The handler may run a modal box, in which the context can go: it is taken out first.
    const std::function<void(int)> ended = std::move(ended_);
    deleteLater();
    if (n == 1) ended(status);  // else the watcher was killed before it could tell
  }

  int fd_;
  std::function<void(int)> ended_;
  QSocketNotifier notifier_;
};

// In a child of the fork: only async-signal-safe calls from here to execve.
[[noreturn]] void Exec(char* const* argv, const char* folder) {
  ::signal(SIGPIPE, SIG_DFL);
  if (folder != nullptr && ::chdir(folder) != 0) ::_exit(127);
  ::close_range(3, ~0U, 0);  // none of this program's files go to the other one
  ::execve(argv[0], argv, environ);
  ::_exit(127);
}

}  // namespace

bool SpawnDetached(const std::string& path, const std::vector<std::string>& arguments,
                   const std::string& folder, QObject* context,
                   std::function<void(int status)> ended) {
  // Everything the children use is made before the fork.
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const char* dir = folder.empty() ? nullptr : folder.c_str();
  const bool watch = context != nullptr && ended;
  int report[2] = {-1, -1};
  if (watch && ::pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t first = ::fork();
  if (first == 0) {
    // A session of its own; the first child ends at once, so that nobody waits for the rest.
    ::setsid();
    const pid_t second = ::fork();
    if (second != 0) ::_exit(second < 0 ? 1 : 0);
    if (!watch) Exec(argv.data(), dir);
    // The watcher: starts the program, waits for it and reports its exit status.
    ::signal(SIGPIPE, SIG_IGN);
    const pid_t program = ::fork();
    if (program == 0) Exec(argv.data(), dir);
    unsigned char status = 127;
    if (program > 0) {
      int ws = 0;
      while (::waitpid(program, &ws, 0) < 0 && errno == EINTR) {
      }
      status = static_cast<unsigned char>(WIFEXITED(ws) ? WEXITSTATUS(ws) : 128);
    }
    [[maybe_unused]] const ssize_t n = ::write(report[1], &status, 1);
    ::_exit(0);
  }

  if (watch) ::close(report[1]);
  if (first < 0) {
    if (watch) ::close(report[0]);
    return false;
  }
  int ws = 0;
  while (::waitpid(first, &ws, 0) < 0 && errno == EINTR) {
  }
  const bool started = WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
  if (!watch) return started;
  if (!started) {
    ::close(report[0]);
    return false;
  }
  new EndWatch(report[0], context, std::move(ended));
  return true;
}

}  // namespace velok::desktop
