// A lock on a file that another process holds until it is let go: by
// default a whole-file lock (flock, exclusive), as any process that may
// read the file can take one; or a write lock on all its bytes (fcntl), as
// a process that may write the file can take one.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace zeltest {

// Another process holds a lock on the file (made when missing) until
// Release or the end of the object.
class HeldLock {
public:
  enum class Kind { WholeFile, Bytes };
  explicit HeldLock(const std::string& path, Kind kind = Kind::WholeFile) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(FRelease, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    FPid = ::fork();
    if (FPid == 0) {
      ::close(ready[0]);
      ::close(FRelease[1]);
      const bool bytes = kind == Kind::Bytes;
      const int fd = ::open(path.c_str(), (bytes ? O_RDWR : O_RDONLY) | O_CREAT | O_CLOEXEC, 0644);
      struct flock range {};
      range.l_type = F_WRLCK;
      range.l_whence = SEEK_SET;
      const bool locked = fd >= 0 && (bytes ? ::fcntl(fd, F_OFD_SETLK, &range) == 0 : ::flock(fd, LOCK_EX) == 0);
      const char ok = locked ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      char c;
      while (::read(FRelease[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(FRelease[0]);
    char ok = '0';
    FHeld = ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { Release(); }
  bool Held() const { return FHeld; }
  // A byte, not the end of the pipe, lets go: other children may share
  // the pipe's end.
  void Release() {
    if (FPid <= 0) return;
    const char go = 'g';
    while (::write(FRelease[1], &go, 1) < 0 && errno == EINTR) {
    }
    ::close(FRelease[1]);
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
  }

private:
  pid_t FPid = -1;
  int FRelease[2] = {-1, -1};
  bool FHeld = false;
};

}  // namespace zeltest
