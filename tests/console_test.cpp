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
  bool noteNext = false; // the next poll takes input that is no key (a modifier)
  int PollWaitMs() const override { return rhythm; }
  void Pump(int timeout_ms) override {
    waits.push_back(timeout_ms);
    if (noteNext) {
      noteNext = false;
      NoteInput();
    }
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

// A capture loop's poll that took a modifier found something, though no key:
// the flush after the capture it ends answers at once.  Where the loop's
// polls wait for as long as it takes, such a flush would wait for the next
// key.
TEST(ConsolePolls, TheFlushAfterInputThatWasNoKeyDoesNotWait) {
  Backend *before = CurrentBackend();
  Paced paced;
  paced.rhythm = kPollForever;
  SetBackend(&paced);
  KeyFlush();
  EXPECT_FALSE(kbhit()); // the capture loop's first look
  paced.noteNext = true;
  paced.waits.clear();
  EXPECT_FALSE(kbhit()); // a modifier came: the loop ends on the shift state
  EXPECT_FALSE(kbhit()); // the flush
  EXPECT_EQ(paced.waits, (std::vector<int>{0, 0}));
  KeyFlush();
  SetBackend(before);
}

} // namespace
