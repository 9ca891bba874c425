// The program on the headless backend up to the first wait its script does
// not answer: the page then holds what a player would see.
#pragma once

#include "platform/headless.h"
#include "shell/main.h"

enum class Run { Waits, Returned, Ended };

inline Run RunUntilItWaits(Headless &backend) {
  SetBackend(&backend);
  char name[] = "gorxsetup";
  char *args[] = {name, nullptr};
  try {
    SetupMain(1, args, ReadSettings());
    return Run::Returned;
  } catch (const HeadlessDry &) {
    return Run::Waits;
  } catch (const HeadlessEnd &) {
    return Run::Ended;
  }
}
