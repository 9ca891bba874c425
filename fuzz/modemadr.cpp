// Fuzz target: the address book MODEM.ADR and the dial string made of a
// number with it.  The input is the file's bytes, a NUL, the number, a NUL,
// the port this machine answers on (GORX_MODEM_PORT); a part missing is
// empty, the port then not set.
#include "common.h"
#include "state/dialbook.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::InScratch here;
  const uint8_t *end = data + size;
  const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
  fuzz::WriteBytes("MODEM.ADR", data, nul ? static_cast<size_t>(nul - data) : size);
  const uint8_t *from = nul ? nul + 1 : end;
  const uint8_t *nul2 = static_cast<const uint8_t *>(memchr(from, 0, static_cast<size_t>(end - from)));
  const auto text = [](const uint8_t *a, const uint8_t *b) {
    return std::string(reinterpret_cast<const char *>(a), static_cast<size_t>(b - a));
  };
  const std::string number = text(from, nul2 ? nul2 : end);
  const std::string port = nul2 ? text(nul2 + 1, end) : "";
  const std::string dial = DialString(number.c_str(), nul2 ? port.c_str() : nullptr);
  // The number as it was, or an address the modem takes: a host or four
  // decimal parts, and a port, in the characters of both.
  if (dial != number.c_str()) {
    FUZZ_CHECK(!dial.empty() && dial.size() <= kDialMax);
    for (char c : dial)
      FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                 c == ':');
    FUZZ_CHECK(std::count(dial.begin(), dial.end(), ':') <= 1);
  }
  return 0;
}
