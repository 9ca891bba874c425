// Fuzz target: the ALSA sequencer's list of clients, as
// /proc/asound/seq/clients or GORX_SEQ_CLIENTS gives it, read for the port
// of a software synthesizer.
#include "common.h"
#include "platform/emulator/synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string port = SynthPort(std::string(reinterpret_cast<const char *>(data), size));
  // "" or CLIENT:PORT, both numbers: it goes into the emulator's
  // configuration as it is.
  if (!port.empty()) {
    const size_t colon = port.find(':');
    FUZZ_CHECK(colon != std::string::npos && colon > 0 && colon + 1 < port.size());
    FUZZ_CHECK(port.find_first_not_of("0123456789:-") == std::string::npos);
    FUZZ_CHECK(port.find(':', colon + 1) == std::string::npos);
    FUZZ_CHECK(port.size() <= 23);
  }
  return 0;
}
