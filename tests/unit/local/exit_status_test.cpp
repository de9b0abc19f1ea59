// The run's status after a dispatcher: when the controller's exit status is asked, and which wins.
#include <gtest/gtest.h>

#include "qorctl.h"

namespace {

uint32_t g_exitStatus = 0;
int g_fetches = 0;
constexpr uint32_t kUnread = 0xFFFF;  // the fetch fails
uint32_t Fetch(uint32_t* exitStatus) {
  ++g_fetches;
  *exitStatus = g_exitStatus == kUnread ? 0 : g_exitStatus;
  return g_exitStatus == kUnread ? 11 : 0;
}

TEST(ExitStatusRule, TextsSentBranchDispatcherAndControllerStatus) {
  const struct {
    bool proxy;
    QorctlStatus dispatched;
    uint32_t textsSent;
    uint32_t fetched;
    QorctlStatus status;
    bool asked;
  } cases[] = {
      // Local: a handled line takes the controller's status, but only of a text this run sent.
      {false, 0, 1, 0, 0, true},
      {false, 0, 2, 3, 3, true},
      {false, 0, 0, 3, 0, false},  // nothing sent: the 3 is an earlier run's
      {false, 1, 1, 3, 1, false},  // a failure stands
      {false, 23, 0, 3, 23, false},
      {false, 194, 1, 0, 194, false},
      // Proxy: a non-zero controller status is kept, else the dispatcher's status is the run's.
      {true, 0, 3, 0, 0, true},
      {true, 0, 3, 5, 5, true},
      {true, 1, 1, 0, 1, true},   // a host-side failure after the logout
      {true, 1, 1, 3, 3, true},   // the logout's own status wins
      {true, 15, 1, 0, 15, true},  // a refused login
      {true, 194, 1, 7, 7, true},
      {true, 2, 0, 3, 2, false},  // nothing relayed: the earlier 3 is not asked
      {true, 23, 0, 3, 23, false},
      {true, 0, 0, 3, 0, false},
      // A status that cannot be read counts as the 0 the fetch leaves (a controller restarting
      // after the command cannot answer).
      {false, 0, 1, kUnread, 0, true},
      {false, 0, 0, kUnread, 0, false},
      {true, 0, 1, kUnread, 0, true},
      {true, 15, 1, kUnread, 15, true},
  };
  for (const auto& c : cases) {
    g_exitStatus = c.fetched;
    g_fetches = 0;
    EXPECT_EQ(QorctlDispatchedStatus(c.proxy, c.dispatched, c.textsSent, Fetch), c.status)
        << c.proxy << " " << c.dispatched << " " << c.textsSent << " " << c.fetched;
    EXPECT_EQ(g_fetches, c.asked ? 1 : 0) << c.proxy << " " << c.dispatched << " " << c.textsSent;
  }
}

}  // namespace
