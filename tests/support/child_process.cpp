#include "support/child_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velmoran_test {

namespace {

class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_.data(), O_CLOEXEC) != 0) fds_ = {-1, -1};
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  [[nodiscard]] bool ok() const { return fds_[0] >= 0; }
  [[nodiscard]] int read_end() const { return fds_[0]; }
  [[nodiscard]] int write_end() const { return fds_[1]; }
  void close_read() { close_one(fds_[0]); }
  void close_write() { close_one(fds_[1]); }

 private:
  static void close_one(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  std::array<int, 2> fds_{-1, -1};
};

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Only async-signal-safe calls: the test process may have threads.
[[noreturn]] void exec_child(const char* program, char** argv, char** envp, const char* cwd, int in, int out,
                             int err, int report, const std::optional<unsigned>& uid) {
  // The folder is entered before the privileges are dropped, so it need not be open to the new user.
  if ((cwd != nullptr && ::chdir(cwd) != 0) ||
      (uid && (::setgroups(0, nullptr) != 0 || ::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ||
      ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
    const int code = errno;
    (void)::write(report, &code, sizeof code);
    ::_exit(127);
  }
  ::execve(program, argv, envp);
  const int code = errno;
  (void)::write(report, &code, sizeof code);
  ::_exit(127);
}

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void drain(int fd, std::string& into, bool& open) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    open = false;
  }
}

// Feeds the child its input and reads its two outputs (a descriptor of -1 is none) until both are closed or
// the timeout passes, then waits for it to end.
void collect(pid_t pid, Pipe& in, std::string_view pending, int out_fd, int err_fd,
             std::chrono::milliseconds timeout, RunResult& result) {
  if (pending.empty()) in.close_write();
  if (in.write_end() >= 0) set_nonblocking(in.write_end());

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool out_open = out_fd >= 0;
  bool err_open = err_fd >= 0;
  while (out_open || err_open) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    std::array<pollfd, 3> fds{{{out_open ? out_fd : -1, POLLIN, 0},
                               {err_open ? err_fd : -1, POLLIN, 0},
                               {in.write_end(), POLLOUT, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) drain(out_fd, result.out, out_open);
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) drain(err_fd, result.err, err_open);
    if (in.write_end() >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t written = ::write(in.write_end(), pending.data(), pending.size());
      if (written > 0) pending.remove_prefix(static_cast<std::size_t>(written));
      if (pending.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) in.close_write();
    }
  }
  in.close_write();

  // The child may have closed its outputs and still run: the timeout holds for the wait too.
  int status = 0;
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && !result.timed_out && std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
    }
    if (done == 0) ::usleep(1000);
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

std::filesystem::path tool_binary() {
  return VELMORAN_BINARY;
}

RunResult run_binary(const RunOptions& options) {
  RunResult result;
  // A child that exits before reading its input must not take the test down with it.
  ::signal(SIGPIPE, SIG_IGN);

  const std::filesystem::path program = options.program.empty() ? tool_binary() : options.program;
  std::vector<std::string> arg_texts{options.argv0.value_or(program.string())};
  arg_texts.insert(arg_texts.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : options.env) env_texts.push_back(name + "=" + value);
  auto argv = pointers(arg_texts);
  auto envp = pointers(env_texts);
  const std::string cwd = options.cwd.string();

  Pipe in;
  Pipe out;
  Pipe err;
  Pipe report;
  if (!in.ok() || !out.ok() || !err.ok() || !report.ok()) {
    result.failure = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  int null_in = -1;
  if (!options.stdin_text) null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t pid = ::fork();
  if (pid < 0) {
    result.failure = std::string("fork: ") + std::strerror(errno);
    if (null_in >= 0) ::close(null_in);
    return result;
  }
  if (pid == 0) {
    exec_child(program.c_str(), argv.data(), envp.data(), cwd.empty() ? nullptr : cwd.c_str(),
               options.stdin_text ? in.read_end() : null_in, out.write_end(), err.write_end(),
               report.write_end(), options.uid);
  }
  if (null_in >= 0) ::close(null_in);
  in.close_read();
  out.close_write();
  err.close_write();
  report.close_write();

  const std::string_view pending =
      options.stdin_text ? std::string_view(*options.stdin_text) : std::string_view();
  collect(pid, in, pending, out.read_end(), err.read_end(), options.timeout, result);

  int exec_error = 0;
  if (::read(report.read_end(), &exec_error, sizeof exec_error) == static_cast<ssize_t>(sizeof exec_error)) {
    result.failure = "could not start " + program.string() + ": " + std::strerror(exec_error);
  }
  return result;
}

RunResult run_in_child(const std::function<void(int fd)>& body, std::chrono::milliseconds timeout) {
  RunResult result;
  Pipe out;
  if (!out.ok()) {
    result.failure = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    result.failure = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    out.close_read();
    body(out.write_end());
    std::_Exit(0);
  }
  out.close_write();
  Pipe no_input;
  no_input.close_read();
  collect(pid, no_input, {}, out.read_end(), -1, timeout, result);
  return result;
}

}  // namespace velmoran_test
