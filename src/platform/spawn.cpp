// A program run beside this one, waited for.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"

int Backend::Spawn(const char *path, const char *const argv[]) {
  Restore();
  // The child's errno, when its exec fails, comes back through a pipe that
  // the exec itself closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return -1;
  struct sigaction ignore = {}, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    close(report[0]);
    execv(path, const_cast<char *const *>(argv));
    const int error = errno;
    ssize_t r = write(report[1], &error, sizeof error);
    (void)r;
    _exit(127);
  }
  close(report[1]);
  int error = pid < 0 ? errno : 0, status = -1;
  if (pid > 0) {
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (n != sizeof error)
      error = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (error) {
    errno = error;
    return -1;
  }
  return status;
}
