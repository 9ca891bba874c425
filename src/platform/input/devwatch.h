// A watch for a device node to appear: inotify on the nearest directory of
// its path that exists, so that a pad plugged in wakes a wait that would
// otherwise have to look for it again and again.
#pragma once

#include <string>

class DeviceWatch {
public:
  ~DeviceWatch() { Close(); }
  // Watches for `path` (or a directory on its way) to be made, moved in or
  // given new permissions.  False when there is no such watch to be had.
  bool Watch(const char *path);
  // The descriptor that polls readable at a change; -1 when not watching.
  int Fd() const { return wd >= 0 ? fd : -1; }
  // Empties what the watch saw; true when it saw anything.
  bool Take();
  void Close();

private:
  int fd = -1; // the inotify instance
  int wd = -1; // its one watch
};
