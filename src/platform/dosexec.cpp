// Programs started in this one's place, from the current directory.
#include <climits>
#include <cstring>

#include "platform/backend.h"
#include "platform/dospath.h"
#include "platform/platform.h"

void DosExec(const char *prog, const char *const argv[]) {
  char path[PATH_MAX];
  // The current directory only: no search path.
  if (std::strchr(prog, '/') || !FindHostFile(prog, path, sizeof path))
    return;
  char local[PATH_MAX + 2];
  if (std::strlen(path) + 3 > sizeof local)
    return;
  std::strcpy(local, "./");
  std::strcat(local, path);
  Backend *backend = CurrentBackend();
  backend->Restore();
  TellNotes();
  backend->Exec(local, argv);
}
