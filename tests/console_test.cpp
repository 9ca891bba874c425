// The console's polls: how long the empty polls of a poll loop wait.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// The headless backend with a rhythm of its own, keeping every wait asked.
class Paced : public Headless {
public:
  int rhythm = kPollWaitMs;
  std::vector<int> waits;
  int PollWaitMs() const override { return rhythm; }
  void Pump(int timeout_ms) override {
    waits.push_back(timeout_ms);
    Headless::Pump(timeout_ms);
  }
};

// The first empty poll answers at once (emptying the buffer never waits);
// every later one waits as long as the backend asks, and a key starts the
// count again.
TEST(ConsolePolls, ALoopWaitsAsLongAsItsBackendAsks) {
  Backend *before = CurrentBackend();
  for (int rhythm : {kPollWaitMs, 250}) {
    SCOPED_TRACE(rhythm);
    Paced paced;
    paced.rhythm = rhythm;
    SetBackend(&paced);
    KeyFlush();
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(paced.waits, (std::vector<int>{0, 0, rhythm, 0, rhythm}));

    paced.Key(0x1E61); // 'a', taken by the next waiting poll
    paced.waits.clear();
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(paced.waits, (std::vector<int>{0, rhythm, 0}));
  }
  KeyFlush();
  SetBackend(before);
}

} // namespace
