// Child processes for the integration tests: the simulated unit (started, waited for through its
// ready line, stopped by its process id) and the kvr tool (run to its end, output captured).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvr::test {

// `fileSizeLimit` (bytes, when not negative) is the child's RLIMIT_FSIZE, as `ulimit -f` sets it.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int* out,
                   int* err, long fileSizeLimit = -1) {
  int o[2], e[2];
  if (::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(o[1], STDOUT_FILENO);
    ::dup2(e[1], STDERR_FILENO);
    if (fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(o[1]);
  ::close(e[1]);
  *out = o[0];
  *err = e[0];
  return pid;
}

// Reads what is there within `ms` (or until end of file) and appends it.
inline bool ReadSome(int fd, std::string& into, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return true;
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  into.append(buf, static_cast<std::size_t>(n));
  return true;
}

class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    pid_ = Spawn(KVR_UNIT_SIM_PATH, args, &out_, &err_);
    // Wait for the one ready line; the bound only keeps a broken simulator from hanging the test.
    std::string text;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      if (!ReadSome(out_, text, 100)) break;
    }
    const auto nl = text.find('\n');
    if (text.rfind("ready ", 0) != 0 || nl == std::string::npos) {
      Stop();
      throw std::runtime_error("kvr-unit-sim did not get ready: " + text);
    }
    device_ = text.substr(6, nl - 6);
  }
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& device() const { return device_; }

  // What the simulator has written to stderr so far (its --verbose log).
  std::string Log() {
    while (pid_ > 0) {
      const std::size_t before = log_.size();
      if (!ReadSome(err_, log_, 100) || log_.size() == before) break;
    }
    return log_;
  }

  // SIGTERM and wait; the exit status, or -1 when it did not exit normally.
  int Stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    ::close(out_);
    ::close(err_);
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = -1;
  std::string device_;
  std::string log_;
};

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs kvr with `args` to its end. `onOutput` sees stdout as it grows and may signal the child.
inline CliResult RunKvr(const std::vector<std::string>& args,
                        const std::function<void(pid_t, const std::string&)>& onOutput = {},
                        long fileSizeLimit = -1) {
  CliResult r;
  int out, err;
  const pid_t pid = Spawn(KVR_CLI_PATH, args, &out, &err, fileSizeLimit);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd p[2] = {{outOpen ? out : -1, POLLIN, 0}, {errOpen ? err : -1, POLLIN, 0}};
    if (::poll(p, 2, 1000) < 0) break;
    if (outOpen && (p[0].revents & (POLLIN | POLLHUP))) {
      outOpen = ReadSome(out, r.out, 0);
      if (onOutput) onOutput(pid, r.out);
    }
    if (errOpen && (p[1].revents & (POLLIN | POLLHUP))) errOpen = ReadSome(err, r.err, 0);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  ::close(out);
  ::close(err);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace kvr::test
