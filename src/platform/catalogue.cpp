// The message catalogue: gettext's, opened at the first lookup.
#include "platform/catalogue.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <libintl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GORX_LOCALEDIR
#define GORX_LOCALEDIR "/usr/share/locale"
#endif

namespace {

constexpr char kDomain[] = "gorxsetup";

enum class Catalogue { Unused, Wanted, Open, None } catalogue = Catalogue::Unused;

// The catalogues built beside the program, where it runs from its build
// tree (or from a demo game directory laid out from it); else the installed
// ones.  Those beside it count only when they are the program's owner's:
// their formats are the messages', and another user's, made in a directory
// others may write, could make them say anything.
std::string CatalogueDir() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  struct stat self, st;
  if (n > 0 && stat("/proc/self/exe", &self) == 0) {
    exe[n] = 0;
    std::string beside(exe);
    beside.erase(beside.rfind('/') + 1);
    beside += "locale";
    if (stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == self.st_uid)
      return beside;
  }
  return GORX_LOCALEDIR;
}

// LC_CTYPE stays "C" for the program (the DOS names, the CP437 bytes): the
// lines come in UTF-8 whatever it says.
bool Open() {
  if (!std::setlocale(LC_MESSAGES, ""))
    return false;
  bindtextdomain(kDomain, CatalogueDir().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8"); // strerror's lines in the messages
  return true;
}

} // namespace

void UseCatalogue(bool utf8) {
  if (catalogue == Catalogue::Unused)
    catalogue = utf8 ? Catalogue::Wanted : Catalogue::None;
}

const char *Tr(const char *text) {
  // A lookup may sit among the arguments of a strerror(errno).
  const int error = errno;
  if (catalogue == Catalogue::Wanted)
    catalogue = Open() ? Catalogue::Open : Catalogue::None;
  // "" would give the catalogue's header.
  const char *line = catalogue == Catalogue::Open && *text ? dgettext(kDomain, text) : text;
  errno = error;
  return line;
}

std::string TrFormat(const char *fmt, ...) {
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  const char *line = Tr(fmt);
  const int n = std::vsnprintf(nullptr, 0, line, ap);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0)
    std::vsnprintf(text.data(), text.size() + 1, line, again);
  va_end(again);
  va_end(ap);
  return text;
}
