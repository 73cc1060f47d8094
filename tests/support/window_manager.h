// A window manager that draws frames (openbox) on the X display of the test
// program, for one test: the GUI test programs under Xvfb have none, so
// their windows have no frame.  It starts when made, and the object waits
// until the window manager has taken the display; it ends with the object.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/gui/forms.h"

namespace zeltest {

class WindowManager {
public:
  // openbox runs its start-up command once it manages windows (a window
  // mapped while it is still starting may stay unmanaged): that command
  // marks it ready.
  WindowManager() {
    char ready[] = "/tmp/zel_wm_XXXXXX";
    const int fd = ::mkstemp(ready);
    if (fd < 0) return;
    ::close(fd);
    ::unlink(ready);
    FReady = ready;
    FPid = ::fork();
    if (FPid == 0) {
      const std::string command = "touch " + FReady;
      ::execlp("openbox", "openbox", "--sm-disable", "--startup", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A watchdog only: the window manager is ready at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FPid > 0 && !FRunning && std::chrono::steady_clock::now() < deadline) {
      FRunning = ::access(FReady.c_str(), F_OK) == 0;
      if (!FRunning) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~WindowManager() {
    if (!FReady.empty()) ::unlink(FReady.c_str());
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    int status = 0;
    ::waitpid(FPid, &status, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // It runs and manages the display's windows.
  bool Running() const { return FRunning; }

private:
  std::string FReady;  // the file that the start-up command makes
  pid_t FPid = -1;
  bool FRunning = false;
};

// Handles the program's messages and the window system's events until Done
// holds; false when it did not within the watchdog's limit (the window
// manager answers at once; the limit only ends a test that went wrong).
inline bool HandleEventsUntil(const std::function<bool()>& Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zeltest
