// The handler table of the remote front end, and the pure helpers of the client-side handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/remote_views.h"
#include "commands/remote_commands.h"
#include "commands/remote_config.h"
#include "commands/remote_exports.h"
#include "commands/remote_logs.h"
#include "remote.h"

namespace {

// Compares the complete table in one go, so a missing, additional or swapped handler fails the
// test. A new row in the table needs its entry here at the same position.
TEST(RemoteCommandTable, HandlersInTheirOrder) {
  // Row numbers of the full table; rows not built yet are left out, the order of the rest holds.
  const std::vector<RemoteQorctlCommandHandler> expected = {
      RemoteQorctlGetconfig,               // 1
      RemoteQorctlGetHostNetInterfaces,    // 2
      RemoteQorctlConfig,                  // 3
      RemoteQorctlGetsel,                  // 4
      RemoteQorctlGetqorlog,               // 5
      RemoteQorctlGettracelog,             // 6
      RemoteQorctlSslcertupload,           // 7
      RemoteQorctlSslcertdownload,         // 8
      RemoteQorctlSslkeyupload,            // 9
      RemoteQorctlSslcsrgen,               // 10
      RemoteQorctlEdid,                    // 11
      RemoteQorctlFwupdate,                // 12
      RemoteQorctlBootblock,               // 13
      RemoteQorctlUsercertupload,          // 14
      RemoteQorctlKrbkeytabupload,         // 15
      RemoteQorctlPKSSHAuthKeyFileUpload,  // 16
      RemoteQorctlTestKmsConnectivity,     // 17
      RemoteQorctlSslCertReset,            // 18
      RemoteQorctlQvlog,                   // 19
      RemoteQorctlTSR,                     // 20
      RemoteQorctlCareTrace,               // 21
      RemoteEMXQorctlQordump,              // 22
      RemoteQorctlInletTemp,               // 23
      RemoteQorctlSerialCapture,           // 24
      RemoteQorctlHwInv,                   // 25
      RemoteQorctlUpdate,                  // 26
      RemoteQorctlDebug,                   // 27
      RemoteQorctlRaid,                    // 28
      RemoteQorctlChassislog,              // 29
      RemoteQorctlswinv,                   // 30
      RemoteQorctlBioscert,                // 31
      RemoteQorctlBiosHttpscert,           // 32
      RemoteQorctlJobQueue,                // 33
      RemoteQorctlQordump,                 // 34
      RemoteQorctlFaultList,               // 35
      RemoteQorctlDiagExport,              // 36
  };
  std::vector<RemoteQorctlCommandHandler> table;
  // The table carries no length; a null entry marks its end and must stay last, or this walk would
  // run past the array.
  for (const RemoteQorctlCommandHandler* h = remoteQorctlCommandTable; *h != nullptr; ++h) table.push_back(*h);
  EXPECT_EQ(table, expected);
}

// The name starts after the last separator, whichever of the two kinds that is: "a\\b/c.exe" and
// "a/b\\c.exe" both give "c.exe". A path ending in a separator gives an empty name, which differs
// from null, the answer for a path without one.
TEST(RemoteCommandHelpers, FileNamePartOfAPath) {
  struct Case {
    std::string path;
    const char* name;  // null: no separator
  } cases[] = {
      {"firmimg.k9", nullptr},
      {"", nullptr},
      {"/tmp/pkgs/firmimgFIT.k9", "firmimgFIT.k9"},
      {"C:\\pkgs\\fw.exe", "fw.exe"},
      {"a\\b/c.exe", "c.exe"},
      {"a/b\\c.exe", "c.exe"},
      {"pkgs/", ""},
      {"/", ""},
  };
  // The rows are not const because the helper takes a writable character pointer.
  for (Case& c : cases) {
    char* name = getFNfromPATH(c.path.data());
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.path;
    } else {
      ASSERT_NE(name, nullptr) << c.path;
      EXPECT_STREQ(name, c.name) << c.path;
    }
  }
  EXPECT_EQ(getFNfromPATH(nullptr), nullptr);
}

// Blanks around "=" are accepted, a colon is not. At most four digits are read, so 12345 gives
// 1234. "Type=x" counts as found with value 0, so a true result alone does not prove that a number
// was there.
TEST(RemoteCommandHelpers, EndpointTypeFromTheControllerInformation) {
  struct Case {
    const char* text;
    bool found;
    uint32_t type;
  } cases[] = {
      {"Type=7", true, 7},
      {"[corvaneInfo]\nName=Corvane\nType=12345\n", true, 1234},
      {"Type=9\nVersion=4.40", true, 9},
      {"Type = 12", true, 12},
      {"Type=x", true, 0},
      {"Name=Corvane\n", false, 99},
      {"Type:7", false, 99},
  };
  for (const Case& c : cases) {
    // 99 is the expected value in the rows without a match: there the helper must leave the
    // caller's variable untouched.
    uint32_t type = 99;
    EXPECT_EQ(RemoteEndpointTypeFromInfo(c.text, &type), c.found) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
  }
}

}  // namespace

namespace {

TEST(RemoteConfigGroupList, NamesOfTheListReply) {
  // The first length that is refused. The last row drops one character, and the resulting name of
  // 253 is still accepted.
  const std::string longName(254, 'n');
  struct Case {
    std::string list;
    // When set, a name ends at the first blank, so "cfgLan first group" gives "cfgLan". When not
    // set, the whole line is the name, as "Lan.1 x" shows.
    bool firstWord;
    std::vector<std::string> names;
  } cases[] = {
      {"cfgLan\r\ncfgUsers\r\n", false, {"cfgLan", "cfgUsers"}},
      {"cfgLan\r\ncfgUsers", false, {"cfgLan", "cfgUsers"}},  // the last line without its end
      {"cfgLan first group\r\ncfgUsers users\r\n", true, {"cfgLan", "cfgUsers"}},
      {"Lan.1 x\r\n", false, {"Lan.1 x"}},
      {"", false, {}},
      {"a\r\n" + longName + "\r\nb\r\n", false, {"a"}},  // a name of 254 characters ends the walk
      {"a\r\n" + longName.substr(1) + "\r\n", false, {"a", longName.substr(1)}},
  };
  // A name that is too long ends the walk instead of being skipped: the "b" after it is not
  // listed, while "a" before it is kept.
  for (const Case& c : cases) EXPECT_EQ(RemoteConfigGroupNames(c.list.c_str(), c.firstWord), c.names) << c.list;
}

}  // namespace

namespace {

// Decides whether the next entry may go into the same push as the current one. The current name
// needs an index after its last dot that starts with digits and is not 0; "12x" reads as 12. For
// alert entries a multiple of 30 closes the push, so 29 and 30 go together but 30 and 31 do not.
TEST(RemoteConfigGroupList, JoinTestOfTheGroupedSetPush) {
  struct Case {
    const char* current;
    const char* next;
    bool joins;
  } cases[] = {
      {"Users.1", "Users.2", true},
      {"Users.0", "Users.1", false},  // index 0
      {"lan", "lan", false},          // no '.'
      {"Users.x", "Users.2", false},  // no digits
      {"corvane.alert.29", "corvane.alert.30", true},
      {"corvane.alert.30", "corvane.alert.31", false},  // a multiple of 30 before an alert entry
      {"Users.30", "Users.31", true},                   // the multiple counts for alert entries only
      {"a.b.12x", "a.b.13", true},                      // leading digits
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteConfigSetJoins(c.current, c.next), c.joins) << c.current;
}

}  // namespace
