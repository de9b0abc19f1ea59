// The pure pieces of the local firmware update: the state classification, the percentage, the image
// path and the TFTP/FTP command texts.
#include "fwupdate.h"

#include <gtest/gtest.h>

#include <string>

#include "qorctl.h"

namespace {

// The order of the search decides, not the position in the answer: "Invalid firmware image; Ready
// for firmware update" gives READY although the other text stands first. A percentage changes the
// result only when a "[" is present, with 89 still in progress and 95 completed.
TEST(FwupdateState, TheFirstTextFoundInSearchOrderDecides) {
  const struct {
    const char* answer;
    uint32_t state;
  } cases[] = {
      {"ERROR: Firmware update in progress\n", FWUPDATE_FAILED},  // "ERROR: " is searched first
      {"", FWUPDATE_UNKNOWN},
      {"Preparing for firmware update. Please wait...\n", FWUPDATE_PREPARING},
      {"Ready for firmware update\n", FWUPDATE_READY},
      {"Firmware update in progress [45 percent]\n", FWUPDATE_IN_PROGRESS},
      {"Firmware update in progress [95%]\n", FWUPDATE_COMPLETED},  // above 89 counts as completed
      {"Firmware update in progress [89%]\n", FWUPDATE_IN_PROGRESS},
      {"Firmware update in progress 99\n", FWUPDATE_IN_PROGRESS},   // no "[": the percentage is not read
      {"Firmware update completed successfully\n", FWUPDATE_COMPLETED},
      {"Firmware update operation failed.\n", FWUPDATE_FAILED},
      {"Invalid firmware image\n", FWUPDATE_INVALID_IMAGE},
      {"Firmware update is not currently in progress\n", FWUPDATE_NOT_IN_PROGRESS},
      {"Resetting the QOR. Please wait...\n", FWUPDATE_RESETTING},
      {"Remote host is not reachable or connection is interrupted.\n", FWUPDATE_HOST_UNREACHABLE},
      // Both texts: the one earlier in the search order wins.
      {"Invalid firmware image; Ready for firmware update\n", FWUPDATE_READY},
  };
  for (const auto& c : cases) {
    // Each case starts from 99, because the classification leaves the state alone when it knows no
    // text in the answer; a missed text then shows as 99.
    uint32_t state = 99;
    QorctlFwupdateClassify(c.answer, &state);
    EXPECT_EQ(state, c.state) << c.answer;
  }
  // Unlike the empty answer, which sets FWUPDATE_UNKNOWN, an unrecognised one writes nothing, so
  // the caller must set the state beforehand.
  uint32_t state = 3;
  QorctlFwupdateClassify("something else\n", &state);
  EXPECT_EQ(state, 3u);  // no known text: the caller's state stays
  for (uint32_t s : {0u, 4u, 9u, 11u}) EXPECT_TRUE(FwupdateStateInProgress(s));
  for (uint32_t s : {5u, 6u, 7u, 8u, 10u, 12u}) EXPECT_FALSE(FwupdateStateInProgress(s));
}

// Digits are gathered from the whole text, not just the brackets: "QOR123 ... [45]" joins 123 and
// 45 to 12345. Stopping after nine digits keeps the largest result, 999999999, within a 32-bit
// int.
TEST(FwupdatePercentage, AllDigitsOfTheTextAtMostNine) {
  EXPECT_EQ(QorctlFwupdatePercentageCompleted("Firmware update in progress [45 percent]"), 45);
  EXPECT_EQ(QorctlFwupdatePercentageCompleted("QOR123 in progress [45]"), 12345);
  EXPECT_EQ(QorctlFwupdatePercentageCompleted("no digits"), 0);
  EXPECT_EQ(QorctlFwupdatePercentageCompleted("1234567890123"), 123456789);
  EXPECT_EQ(QorctlFwupdatePercentageCompleted(nullptr), 0);
}

TEST(FwupdateImagePath, ImageNamesStayDirectoriesGetTheGenerationsImage) {
  const struct {
    uint8_t gen;
    const char* path;
    const char* out;
  } cases[] = {
      {35, "/tmp/fw/firmimgFIT.k9", "/tmp/fw/firmimgFIT.k9"},
      {35, "firmimgFIT.k9", "./firmimgFIT.k9"},
      {35, "/firmimgFIT.k9", "/firmimgFIT.k9"},  // not turned into a path under the current directory
      {35, "/tmp/fw", "/tmp/fw/firmimgFIT.k9"},
      {35, "/tmp/fw/", "/tmp/fw/firmimgFIT.k9"},
      {34, "/tmp/fw", "/tmp/fw/firmimg.k7"},
      {35, "/tmp/FW.K9", "/tmp/FW.K9/firmimgFIT.k9"},  // the extension test here respects case
      {35, ".", "./firmimgFIT.k9"},
  };
  // The generation is a global that selects the image name, so it is put back after the loop. The
  // checks inside are EXPECT, since a failing ASSERT would leave the function before the restore.
  const uint8_t saved = generation;
  for (const auto& c : cases) {
    generation = c.gen;
    char out[256] = {};
    // The call is given no buffer size, so the caller must provide room for the path plus "/" and
    // the image name.
    EXPECT_EQ(extractk7(c.path, out), 0);
    EXPECT_STREQ(out, c.out) << c.path;
  }
  generation = saved;
}

TEST(FwupdateCommands, TftpAndFtpTexts) {
  char out[256];
  // Blanks are part of the expected text: the part ending in "-u " is followed by options that
  // bring their own leading blank, hence two in a row. A null address or path drops its option
  // entirely.
  ASSERT_TRUE(FwupdateTftpCommand("10.0.0.1", "img.d9", 0, out, sizeof out));
  EXPECT_STREQ(out, "qorctl fwupdate -g -u  -a 10.0.0.1 -d img.d9");
  ASSERT_TRUE(FwupdateTftpCommand(nullptr, "img.d9", FWUPDATE_MASK_CLEARCFG, out, sizeof out));
  EXPECT_STREQ(out, "qorctl fwupdate -g -u  -d img.d9 --clearcfg ");
  ASSERT_TRUE(FwupdateTftpCommand(nullptr, nullptr, 0, out, sizeof out));
  EXPECT_STREQ(out, "qorctl fwupdate -g -u ");
  ASSERT_TRUE(FwupdateFtpCommand("10.0.0.2", "bob", "pw", "/fw", FWUPDATE_MASK_CLEARCFG, out, sizeof out));
  EXPECT_STREQ(out, "qorctl fwupdate -f 10.0.0.2 bob pw -d /fw --clearcfg");
  ASSERT_TRUE(FwupdateFtpCommand("10.0.0.2", nullptr, nullptr, nullptr, 0, out, sizeof out));
  EXPECT_STREQ(out, "qorctl fwupdate -f 10.0.0.2");
  // A text that does not fit is refused whole.
  char small[24];
  // The fixed part, "qorctl fwupdate -g -u ", has 22 characters and would fit in 24 bytes with its
  // terminator; the address brings it to 34. The result is empty, not the part that fitted.
  EXPECT_FALSE(FwupdateTftpCommand("10.0.0.1", nullptr, 0, small, sizeof small));
  EXPECT_STREQ(small, "");
}

}  // namespace
