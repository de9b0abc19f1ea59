// The configuration commands' host side: the support probe, the option rules, the section push and
// the password removal, over a controller answered in process.
#include "handlers/kcspt_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_stdio.h"
#include "scripted_controller.h"

namespace {

using qortest::CaptureStdio;
using qortest::ScriptedController;

constexpr char kQor1281[] = "QOR1281: Unable to run the command because an invalid command is entered.";

TEST(SupportProbe, RunsTheTextAndJudgesItsReply) {
  struct Case {
    uint32_t status;
    std::string reply;
    int supported;
    std::string printed;
  };
  const Case cases[] = {
      {0, "", 1, ""},
      {0, "cfgLanNetworking ...", 1, ""},  // a supported command's output is dropped
      {0, std::string("ERROR: ") + kQor1281 + "\n", 0, std::string("ERROR: ") + kQor1281 + "\n\n"},
      {2, "ERROR: no such group", 0, "ERROR: no such group\n"},  // a failed exchange is not support
      {11, "", 0, ""},
  };
  for (const Case& c : cases) {
    ScriptedController ctl;
    ctl.on("qorctl config", c.reply, c.status);
    CaptureStdio cap;
    uint32_t status = 99;
    EXPECT_EQ(isCommandSupported("qorctl config", &status), c.supported) << c.reply;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(cap.Out(), c.printed);
    EXPECT_EQ(ctl.texts, std::vector<std::string>{"qorctl config"});
  }
  ScriptedController ctl;
  EXPECT_EQ(isCommandSupported(nullptr), 0);
  EXPECT_TRUE(ctl.texts.empty());
}

}  // namespace
