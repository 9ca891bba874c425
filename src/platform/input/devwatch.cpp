// Watching for a device node with inotify.
#include "platform/input/devwatch.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

bool DeviceWatch::Watch(const char *path) {
  if (fd < 0)
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0)
    return false;
  // udev makes the node, then gives it its group and ACL; a missing
  // directory (no input device yet) is watched for from its parent.
  constexpr uint32_t kMask = IN_CREATE | IN_ATTRIB | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  std::string dir = path;
  for (;;) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) {
      dir.resize(1);
      dir[0] = '.';
    } else {
      dir.resize(slash > 0 ? slash : 1);
    }
    const int w = inotify_add_watch(fd, dir.c_str(), kMask);
    if (w >= 0) {
      if (wd >= 0 && wd != w)
        inotify_rm_watch(fd, wd);
      wd = w;
      return true;
    }
    if ((errno != ENOENT && errno != ENOTDIR) || dir == "/" || dir == ".")
      break;
  }
  Close();
  return false;
}

bool DeviceWatch::Take() {
  if (fd < 0)
    return false;
  bool saw = false;
  alignas(inotify_event) char buf[4096];
  while (read(fd, buf, sizeof buf) > 0)
    saw = true;
  return saw;
}

void DeviceWatch::Close() {
  if (fd >= 0)
    close(fd);
  fd = wd = -1;
}
