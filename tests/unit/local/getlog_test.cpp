// The file-name trim of the log viewer: the text from the first underscore on.
#include <gtest/gtest.h>

#include <string>

#include "handlers/kcspt_getlog.h"

namespace {

TEST(KcsPtFileNameTrimLeft, KeepsTheTextFromTheFirstUnderscore) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"sel_2026_12.log", "_2026_12.log"}, {"_lead", "_lead"}, {"tail_", "_"}, {"plain.log", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    char text[32];
    snprintf(text, sizeof text, "%s", c.given);
    KcsPtFileNameTrimLeft(text);
    EXPECT_STREQ(text, c.expected) << c.given;
  }
  KcsPtFileNameTrimLeft(nullptr);  // no text: nothing happens
}

}  // namespace
