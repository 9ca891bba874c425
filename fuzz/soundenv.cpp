// Fuzz target: the BLASTER and ULTRASND parsers.  The input is the BLASTER
// text, a NUL, the ULTRASND text; a variable is unset when its part is
// missing.
#include "common.h"
#include "state/scguess.h"

namespace {

// The environment's strings for the two variables: putenv keeps these very
// buffers, so no run leaves a copy behind.
char blaster[4096 + 16] = "BLASTER=";
char ultrasnd[4096 + 16] = "ULTRASND=";

void Put(char *var, size_t prefix, const char *name, const uint8_t *text, size_t n, bool set) {
  if (!set) {
    unsetenv(name);
    return;
  }
  if (n > 4096)
    n = 4096;
  std::memcpy(var + prefix, text, n);
  var[prefix + n] = 0;
  putenv(var);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
  const size_t first = nul ? static_cast<size_t>(nul - data) : size;
  Put(blaster, 8, "BLASTER", data, first, size > 0);
  Put(ultrasnd, 9, "ULTRASND", data + first + 1, nul ? size - first - 1 : 0, nul != nullptr);

  constexpr int kUntouched = -12345;
  int addr = kUntouched, irq = kUntouched, dma = kUntouched, midi = kUntouched;
  const int gus = SmellsLikeGUS(&addr, &irq, &dma);
  FUZZ_CHECK(gus == (nul != nullptr));
  if (!gus)
    FUZZ_CHECK(addr == kUntouched && irq == kUntouched && dma == kUntouched);

  addr = irq = dma = midi = kUntouched;
  const int sb = SmellsLikeSB(&addr, &irq, &dma, &midi);
  FUZZ_CHECK(sb == (size > 0));
  if (sb) {
    const char *text = blaster + 8;
    // A letter the text lacks gives -1; every letter is looked for on its own.
    const char letters[] = {'A', 'I', 'D', 'P'};
    const int got[] = {addr, irq, dma, midi};
    for (int i = 0; i < 4; i++) {
      FUZZ_CHECK(got[i] == getSBParam(text, letters[i]));
      if (!std::strchr(text, letters[i]))
        FUZZ_CHECK(got[i] == -1);
    }
    for (const uint8_t *p = data; p < data + first; p++)
      getSBParam(text, static_cast<char>(*p));
  } else {
    FUZZ_CHECK(addr == kUntouched && midi == kUntouched);
  }
  return 0;
}
