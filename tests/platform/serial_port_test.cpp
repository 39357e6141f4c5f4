// Opening a serial device: refused while another program holds it, with the cure when the user
// lacks permission, and held exclusively once open.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/serial/posix_serial_port.h"

namespace kvr::platform {
namespace {

// A pseudo-terminal whose master side this process holds.
struct Pty {
  explicit Pty(bool masterCloseOnExec) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | (masterCloseOnExec ? O_CLOEXEC : 0));
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  int master = -1;
  std::string slave;
};

// A child process ("sleep") holding `device` open until it is stopped.
struct Holder {
  explicit Holder(const std::string& device) {
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
      if (fd < 0) ::_exit(1);
      ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(1);
    }
  }
  ~Holder() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits until the child has its device open and runs as "sleep".
  bool Ready() const {
    for (int i = 0; i < 500; ++i) {
      std::string comm;
      if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, f)) comm = buf;
        std::fclose(f);
      }
      if (comm == "sleep\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  pid_t pid = -1;
};

TEST(SerialPortOpen, ADeviceAnotherProgramHoldsIsRefusedWithItsNameAndPid) {
  Pty pty(true);
  ASSERT_FALSE(pty.slave.empty());
  {
    Holder holder(pty.slave);
    ASSERT_GT(holder.pid, 0);
    ASSERT_TRUE(holder.Ready());
    const std::string who = "sleep (pid " + std::to_string(holder.pid) + ")";
    EXPECT_EQ(DeviceHolder(pty.slave), who);

    PosixSerialPort port;
    EXPECT_FALSE(port.Open(pty.slave));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.OpenRefusal(), "in use by " + who);
    EXPECT_EQ(port.ErrorText(), pty.slave + ": in use by " + who);
  }
  // Once the other program has let go, the port opens, exclusively.
  PosixSerialPort port;
  ASSERT_TRUE(port.Open(pty.slave)) << port.ErrorText();
  EXPECT_EQ(port.OpenRefusal(), "");
  const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (other >= 0) {  // root may open it all the same; the flag still shows
    int exclusive = 0;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(other);
  } else {
    EXPECT_EQ(errno, EBUSY);
  }
}

TEST(SerialPortOpen, TheOtherEndOfAPseudoTerminalIsNoCompetitor) {
  // Like the simulated unit: a process holding both the master side and the device.
  Pty pty(false);
  ASSERT_FALSE(pty.slave.empty());
  Holder holder(pty.slave);
  ASSERT_TRUE(holder.Ready());
  EXPECT_EQ(DeviceHolder(pty.slave), "");
  PosixSerialPort port;
  EXPECT_TRUE(port.Open(pty.slave)) << port.ErrorText();
}

TEST(SerialPortOpen, NoDeviceNoHolderAndNoRefusal) {
  PosixSerialPort port;
  EXPECT_EQ(DeviceHolder("/nonexistent/ttyUSB9"), "");
  EXPECT_FALSE(port.Open("/nonexistent/ttyUSB9"));
  EXPECT_EQ(port.OpenRefusal(), "");
  EXPECT_EQ(port.ErrorText(), "/nonexistent/ttyUSB9: No such file or directory");
}

// What an unprivileged user is told about a device they may not open. A file stands in for the
// device (the permission check comes first); the checks run as "nobody" in a child process.
TEST(SerialPortOpen, PermissionDeniedNamesTheGroupToJoin) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set the owner of the stand-in device";
  const passwd* nobody = ::getpwnam("nobody");
  const group* dialout = ::getgrnam("dialout");
  if (nobody == nullptr || dialout == nullptr) GTEST_SKIP() << "no user nobody or group dialout";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const gid_t dialoutGid = dialout->gr_gid;

  char dirTemplate[] = "/tmp/kvr-serial-XXXXXX";
  ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
  const std::string dir = dirTemplate;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);

  struct Case {
    const char* name;
    gid_t group;
    mode_t mode;
    std::string expected;
  };
  const Case cases[] = {
      {"ttyUSB0", dialoutGid, 0660,
       "Permission denied (add your user to the group \"dialout\" and log in again)"},
      // Joining root's group is no advice to give.
      {"ttyUSB1", 0, 0660, "Permission denied"},
      // The user is in the group already: the mode keeps them out, not the group.
      {"ttyUSB2", gid, 0600, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chown(path.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(out[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
      PosixSerialPort port;
      const bool opened = port.Open(path);
      const std::string text = opened ? "opened" : port.OpenRefusal() + "|" + port.ErrorText();
      [[maybe_unused]] ssize_t n = ::write(out[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(out[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(got, c.expected + "|" + path + ": " + c.expected);
    ::unlink(path.c_str());
  }
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace kvr::platform
