// The legacy set as a whole: every row of both tables has its handler and usage printer, runs
// through the driver, and "help <name>" prints that row's usage text.
#include <strings.h>

#include <filesystem>
#include <string>

#include "cmdtable.h"
#include "legacy_fixture.h"

namespace {

using legacytest::Driver;
using LegacySetRuns = Driver;
using legacytest::Options;

TEST(LegacySet, EveryRowHasItsHandlerAndUsagePrinter) {
  for (const QorctlCommandTableEntry* table : {qorctlCommandTable, qorctlCommandTableInternal}) {
    for (const QorctlCommandTableEntry* row = table; row->name != nullptr; ++row) {
      EXPECT_NE(row->handler, nullptr) << row->name;
      EXPECT_NE(row->usage, nullptr) << row->name;
    }
  }
}

// The interface word a row is offered on (the local tool when it is).
unsigned OfferedOn(uint32_t mask) { return (mask & QORCTL_IFACE_LOCAL) != 0 ? QORCTL_IFACE_LOCAL : QORCTL_IFACE_CAPTURED; }

TEST_F(LegacySetRuns, EveryRowShowsItsOwnUsage) {
  for (const QorctlCommandTableEntry* row = qorctlCommandTable; row->name != nullptr; ++row) {
    auto r = Legacy({"help", row->name}, Options().Iface(OfferedOn(row->mask)));
    const std::string first = std::string(row->name) + " -- " + row->description + "\n";
    const std::string name = row->name;
    // The text opens with "<name> -- <description>" (after an empty line in a few of them; one
    // usage text spells its name with capitals).
    std::string opening = r.out.substr(r.out.rfind('\n', 0) == 0 ? 1 : 0, first.size());
    EXPECT_TRUE(strcasecmp(opening.c_str(), first.c_str()) == 0) << r.out;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(r.status, 1u) << name;
    const std::string golden = std::string(QOR_LEGACY_GOLDEN_DIR) + "/help/" + name + ".txt";
    if (std::filesystem::exists(golden)) {
      EXPECT_EQ(r.out, qortest::ReadFile(golden)) << name;
    }
  }
}

TEST_F(LegacySetRuns, EveryRowRunsThroughTheDriverAndRefusesAStrayOption) {
  for (const QorctlCommandTableEntry* table : {qorctlCommandTable, qorctlCommandTableInternal}) {
    for (const QorctlCommandTableEntry* row = table; row->name != nullptr; ++row) {
      const std::string name = row->name;
      if (name == "help") continue;  // its words are subcommand names
      auto r = Legacy({name, "--no-such-option", "x"}, Options().Iface(OfferedOn(row->mask)));
      EXPECT_NE(r.status, 0u) << name;
      EXPECT_NE(r.status, 0xDEADu) << name;
      EXPECT_FALSE(r.out.empty() && r.err.empty()) << name;
    }
  }
}

}  // namespace
