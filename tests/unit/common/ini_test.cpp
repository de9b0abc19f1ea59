/*
 * Runs ini texts through four reader functions and compares the resulting trees, printed as text
 * with their line numbers, with what is expected. Most tests write a text to a temporary file,
 * read it into the fixture's tree and print that; others build or change a tree in memory, save it
 * and look at the file. The readers differ in how they treat '#' lines and in what they log, and
 * share the limits on names and values. The fixture owns one tree, closed before the next read and
 * after the test, while trees opened locally are closed by their test. Trace settings are global,
 * so a test that changes them has to put them back.
 */
#include "inifile.h"

#include <gtest/gtest.h>

#include <string>

#include "nsrun.h"
#include "tracelog.h"

namespace {

// From the source tree's own path: a compiler cache may hand the compiler a relative file name.
std::string DataPath(const std::string& name) { return std::string(QOR_SOURCE_DIR) + "/tests/unit/common/data/" + name; }

// One line per section "[name] @line" and per key "  name=value @line", in tree order.
std::string Dump(IniFile* ini) {
  std::string out;
  // Stops at the first null and not at the stored count, so printing also shows that the index
  // past the end gives null.
  for (uint32_t s = 0; IniSection* section = QorctlinifileGetSection(ini, s); ++s) {
    out += "[" + std::string(QorctlinifileGetSectionName(section)) + "] @" +
           std::to_string(QorctlinifileGetSectionLineNumber(section)) + "\n";
    for (uint32_t k = 0; IniKey* key = QorctlinifileGetKey(section, k); ++k) {
      out += "  " + std::string(QorctlinifileGetKeyName(key)) + "=" + QorctlinifileGetKeyValue(key) + " @" +
             std::to_string(QorctlinifileGetKeyLineNumber(key)) + "\n";
    }
  }
  return out;
}

// The fixture's tree as the live reader builds it.
const char* const kLiveTree =
    "[Group] @4\n"
    "  k=80 @5\n"
    "  empty= @6\n"
    "  =v @7\n"
    "  key=a @8\n"
    "  cfgUserAdminPassword=secret @9\n"
    "  Index=4 @11\n"
    "  #tabbed=1 @14\n"
    "  crlf=yes @17\n"
    "  tabbed=value @18\n"
    "[] @20\n"
    "  inempty=1 @21\n"
    "[Dup] @22\n"
    "  a=1 @23\n"
    "[Dup] @24\n"
    "  a=2 @25\n"
    "[Last] @26\n"
    "  end=no newline @27\n";

class IniTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Also runs when no tree was opened; closing null merely returns a status.
    QorctlinifileClose(ini_);
    TraceLogSetLevel(0);
  }
  // Writes text into a file of the temp dir and reads it with the given reader.
  uint32_t Read(const std::string& text, uint32_t (*reader)(const char*, IniFile**) = KcsPtIniFileOpen) {
    // Closes the tree of an earlier read, so a test can read several texts in turn. Section and
    // key pointers taken from that tree are dead afterwards.
    QorctlinifileClose(ini_);
    // Without this, a read that fails before setting the pointer would leave the closed tree in
    // it, and TearDown would close it twice.
    ini_ = nullptr;
    qortest::WriteFile(dir_.file("in.ini"), text);
    return reader(dir_.file("in.ini").c_str(), &ini_);
  }
  qortest::TempDir dir_{"ini"};
  IniFile* ini_ = nullptr;
};

TEST_F(IniTest, FixtureParsesIntoTheExpectedTree) {
  // Both readers must give the same tree, down to the line numbers.
  for (auto reader : {KcsPtIniFileOpen, RemoteQorctlIniFileOpen}) {
    IniFile* ini = nullptr;
    ASSERT_EQ(reader(DataPath("config.ini").c_str(), &ini), 0u);
    EXPECT_EQ(Dump(ini), kLiveTree);
    // The section without a name and both [Dup] sections count separately.
    EXPECT_EQ(ini->sectionCount, 5u);
    EXPECT_STREQ(ini->path, DataPath("config.ini").c_str());
    EXPECT_EQ(QorctlinifileGetNumKeys(QorctlinifileGetSection(ini, 0)), 9u);
    // Duplicate sections stay apart; lookup by name gives the first.
    EXPECT_EQ(QorctlinifileGetSectionByName(ini, "Dup"), QorctlinifileGetSection(ini, 2));
    EXPECT_STREQ(inifileGetKeyValueByName(ini, "Dup", "a"), "1");
    EXPECT_EQ(QorctlinifileClose(ini), 0u);
  }
}

TEST_F(IniTest, LegacyReadersTakeEveryHashLineAsText) {
  // Identical to the live tree but for the '#' line without a keyword, which becomes a key.
  std::string expected = kLiveTree;
  const std::string before = "  Index=4 @11\n";
  // The number 10 is the gap between 9 and 11 in the live tree: the live readers skip that line,
  // these two read it as a key.
  expected.insert(expected.find(before), "  cfgNicEnable=1 @10\n");
  for (auto reader : {QorctlIniFileOpen, inifileOpen}) {
    IniFile* ini = nullptr;
    ASSERT_EQ(reader(DataPath("config.ini").c_str(), &ini), 0u);
    EXPECT_EQ(Dump(ini), expected);
    EXPECT_EQ(inifileClose(ini), 0u);
  }
  ASSERT_EQ(Read("# \n[S]\n# a=1\n  #  b = 2\n", QorctlIniFileOpen), 0u);
  EXPECT_EQ(Dump(ini_), "[S] @2\n  a=1 @3\n  b=2 @4\n");
}

TEST_F(IniTest, SaveWritesTheGoldenFileAndReadsBack) {
  ASSERT_EQ(KcsPtIniFileOpen(DataPath("config.ini").c_str(), &ini_), 0u);
  std::string saved = dir_.file("saved.ini");
  ASSERT_EQ(inifileSave(ini_, saved.c_str()), 0u);
  std::string golden = qortest::ReadFile(DataPath("config_saved.golden"));
  EXPECT_EQ(qortest::ReadFile(saved), golden);

  // Reading the saved file back loses only what the format cannot carry: the section without
  // a name with its keys, the key without a name, and the key whose name begins with '#'.
  IniFile* back = nullptr;
  ASSERT_EQ(KcsPtIniFileOpen(saved.c_str(), &back), 0u);
  // Numbers missing from this list are lines that give no record: 7 is the '#' key, 10 and 11 are
  // blank, since the section without a name leaves nothing but its own blank line.
  EXPECT_EQ(Dump(back),
            "[Group] @1\n  k=80 @2\n  empty= @3\n  key=a @4\n  cfgUserAdminPassword=secret @5\n  Index=4 @6\n"
            "  crlf=yes @8\n  tabbed=value @9\n"
            "[Dup] @12\n  a=1 @13\n[Dup] @15\n  a=2 @16\n[Last] @18\n  end=no newline @19\n");
  std::string again = dir_.file("again.ini");
  ASSERT_EQ(inifileSave(back, again.c_str()), 0u);
  std::string expected = golden;
  // Ten characters: "#tabbed=1" and its line break.
  expected.erase(expected.find("#tabbed=1\n"), 10);
  // With the nameless section gone, one blank line is left between its neighbours where there were
  // two, so one of three consecutive line breaks is removed.
  expected.erase(expected.find("\n\n\n") + 1, 1);
  EXPECT_EQ(qortest::ReadFile(again), expected);
  inifileClose(back);
}

TEST_F(IniTest, SaveLayout) {
  IniFile* ini = inifileCreate();
  ASSERT_NE(ini, nullptr);
  // Setting a key by section name creates the section if it is missing.
  ASSERT_EQ(inifileSetKeyValueByName(ini, "A", "x", "1"), 0u);
  ASSERT_NE(inifileAddNewSection(ini, "B"), nullptr);
  std::string path = dir_.file("out.ini");
  qortest::WriteFile(path, "old content that is replaced\n");
  ASSERT_EQ(inifileSave(ini, path.c_str()), 0u);
  // A blank line separates sections and none follows the last. The longer old content must be gone
  // completely.
  EXPECT_EQ(qortest::ReadFile(path), "[A]\nx=1\n\n[B]\n");
  EXPECT_EQ(inifileSave(ini, (dir_.path() + "/missing/out.ini").c_str()), 11u);
  // This Linux device can be opened, but writes fail for lack of space. So short a text may stay
  // in a stream buffer until it is flushed, so an error at that point has to be reported too.
  EXPECT_EQ(inifileSave(ini, "/dev/full"), 11u);  // the write fails, not the open
  EXPECT_EQ(inifileSave(nullptr, path.c_str()), 2u);
  // A tree with a wrong magic is refused with 4 by save and close. Close must not free it in that
  // case, because the magic is restored below and the tree closed properly.
  ini->magic = 0;
  EXPECT_EQ(inifileSave(ini, path.c_str()), 4u);
  EXPECT_EQ(inifileClose(ini), 4u);
  ini->magic = INIFILE_MAGIC;
  EXPECT_EQ(inifileClose(ini), 0u);
}

TEST_F(IniTest, OverlongValueStopsTheReadingAndKeepsWhatWasRead) {
  std::string value1023(1023, 'v');
  std::string value1024(1024, 'w');
  // 1023 characters is the longest value. The longer one ends the reading, yet the call returns 0
  // with what came before, so "after" and the whole of [T] are missing without an error status.
  std::string text = "[S]\nfirst=1\nfull=" + value1023 + "\nlong=" + value1024 + "\nafter=2\n[T]\nlater=3\n";
  TraceLogSetLevel(0xFFFFFFFF);
  // Timestamps would come before the level, and the checks below need the message to begin with
  // "ERROR:".
  TraceLogEnableTimestamps(0);
  testing::internal::CaptureStdout();
  ASSERT_EQ(Read(text), 0u);
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Dump(ini_), "[S] @1\n  first=1 @2\n  full=" + value1023 + " @3\n");
  // rfind with position 0 matches only at the beginning of the text.
  EXPECT_EQ(trace.rfind("ERROR: kcspt_config.cpp [", 0), 0u) << trace;
  EXPECT_NE(trace.find("]: ** ASSERT FAILED\n"), std::string::npos) << trace;

  testing::internal::CaptureStdout();
  ASSERT_EQ(Read(text, QorctlIniFileOpen), 0u);
  trace = testing::internal::GetCapturedStdout();
  // Each logging reader gives its own source name in the message; the third one, inifileOpen,
  // stops at the same place silently.
  EXPECT_EQ(trace.rfind("ERROR: config.cpp [", 0), 0u) << trace;
  EXPECT_EQ(QorctlinifileGetNumKeys(QorctlinifileGetSection(ini_, 0)), 2u);

  testing::internal::CaptureStdout();
  ASSERT_EQ(Read(text, inifileOpen), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(QorctlinifileGetNumKeys(QorctlinifileGetSection(ini_, 0)), 2u);
  // TearDown resets the level but not the timestamps, so they have to be turned back on here.
  TraceLogEnableTimestamps(1);
  TraceLogSetLevel(0);

  // The limit counts the value before its blanks are trimmed.
  ASSERT_EQ(Read("[S]\nk= " + value1023 + "\nnext=1\n"), 0u);
  EXPECT_EQ(QorctlinifileGetNumKeys(QorctlinifileGetSection(ini_, 0)), 0u);
}

TEST_F(IniTest, NameLimitsAndLongLines) {
  std::string name255(255, 'n');
  // 255 characters is the limit for a key name. The longer name ends the reading just as a long
  // value does, so "last" never appears.
  ASSERT_EQ(Read("[S]\n" + name255 + "=1\n" + std::string(256, 'm') + "=2\nlast=3\n"), 0u);
  EXPECT_EQ(Dump(ini_), "[S] @1\n  " + name255 + "=1 @2\n");

  // A section name that is too long ends the reading as well; its key b isn't added to the section
  // before it.
  ASSERT_EQ(Read("[" + name255 + "]\na=1\n[" + std::string(256, 's') + "]\nb=2\n"), 0u);
  EXPECT_EQ(Dump(ini_), "[" + name255 + "] @1\n  a=1 @2\n");

  // A line over 1279 characters is read in pieces: the rest of a long comment is a line of its own.
  std::string longComment = "; " + std::string(1277, 'c');
  ASSERT_EQ(Read("[S]\n" + longComment + "piece=1\nnext=2\n"), 0u);
  EXPECT_EQ(Dump(ini_), "[S] @1\n  piece=1 @3\n  next=2 @4\n");
}

TEST_F(IniTest, OpenFailures) {
  // Any non-null value will do, since it is never dereferenced; it only makes the clearing
  // visible.
  IniFile* ini = reinterpret_cast<IniFile*>(&ini_);  // must be cleared
  EXPECT_EQ(KcsPtIniFileOpen(nullptr, &ini), 1u);
  EXPECT_EQ(ini, nullptr);
  ini = reinterpret_cast<IniFile*>(&ini_);
  EXPECT_EQ(KcsPtIniFileOpen(dir_.file("absent.ini").c_str(), &ini), 1u);
  EXPECT_EQ(ini, nullptr);
  std::string longPath = "/" + std::string(256, 'p');
  EXPECT_EQ(QorctlIniFileOpen(longPath.c_str(), &ini), 1u);
  EXPECT_EQ(KcsPtIniFileOpen(DataPath("config.ini").c_str(), nullptr), 1u);

  // A file without sections is no failure: the tree exists and is empty, and still has to be
  // closed.
  ASSERT_EQ(Read("# only comments\n; and more\n\n"), 0u);
  ASSERT_NE(ini_, nullptr);
  EXPECT_EQ(ini_->sectionCount, 0u);
  EXPECT_EQ(QorctlinifileGetSection(ini_, 0), nullptr);
  ASSERT_EQ(Read(""), 0u);
  EXPECT_EQ(Dump(ini_), "");
}

TEST_F(IniTest, AccessorsRefuseNullAndForeignRecords) {
  ASSERT_EQ(Read("[S]\na=1\n"), 0u);
  IniSection* section = QorctlinifileGetSection(ini_, 0);
  IniKey* key = QorctlinifileGetKey(section, 0);
  EXPECT_EQ(QorctlinifileGetSection(ini_, 1), nullptr);
  EXPECT_EQ(QorctlinifileGetKey(section, 1), nullptr);
  EXPECT_EQ(QorctlinifileGetSectionByName(ini_, "s"), nullptr);  // case-sensitive
  EXPECT_EQ(inifileGetKeyByName(section, "A"), nullptr);
  EXPECT_EQ(inifileGetKeyValueByName(ini_, "S", "b"), nullptr);
  EXPECT_EQ(inifileGetKeyValueByName(ini_, "T", "a"), nullptr);

  EXPECT_EQ(QorctlinifileClose(nullptr), 2u);
  EXPECT_EQ(QorctlinifileGetSection(nullptr, 0), nullptr);
  EXPECT_EQ(QorctlinifileGetSectionName(nullptr), nullptr);
  EXPECT_EQ(QorctlinifileGetNumKeys(nullptr), 0u);
  // The all-ones value marks an error because 0 is a real answer, the line number of records built
  // in memory.
  EXPECT_EQ(QorctlinifileGetSectionLineNumber(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(QorctlinifileGetKey(nullptr, 0), nullptr);
  EXPECT_EQ(QorctlinifileGetKeyName(nullptr), nullptr);
  EXPECT_EQ(QorctlinifileGetKeyValue(nullptr), nullptr);
  EXPECT_EQ(QorctlinifileGetKeyLineNumber(nullptr), 0xFFFFFFFFu);

  // A section passed where a key is expected, and the other way round.
  auto* keyAsSection = reinterpret_cast<IniSection*>(key);
  auto* sectionAsKey = reinterpret_cast<IniKey*>(section);
  EXPECT_EQ(inifileGetSectionName(keyAsSection), nullptr);
  EXPECT_EQ(inifileGetNumKeys(keyAsSection), 0u);
  EXPECT_EQ(inifileGetSectionLineNumber(keyAsSection), 0xFFFFFFFFu);
  EXPECT_EQ(inifileGetKey(keyAsSection, 0), nullptr);
  EXPECT_EQ(inifileGetKeyName(sectionAsKey), nullptr);
  EXPECT_EQ(inifileGetKeyValue(sectionAsKey), nullptr);
  EXPECT_EQ(inifileGetKeyLineNumber(sectionAsKey), 0xFFFFFFFFu);
  EXPECT_EQ(inifileGetSection(reinterpret_cast<IniFile*>(section), 0), nullptr);
  EXPECT_EQ(inifileGetSectionByName(reinterpret_cast<IniFile*>(section), "S"), nullptr);
}

TEST_F(IniTest, BuildingTheTreeInMemory) {
  IniFile* ini = inifileCreate();
  ASSERT_NE(ini, nullptr);
  EXPECT_STREQ(ini->path, "");
  std::string name256(256, 'n');
  std::string value1024(1024, 'v');
  EXPECT_EQ(inifileSetKeyValueByName(nullptr, "S", "k", "v"), 2u);
  // Section name, key name and value each have their own status for being too long: 8, 9 and 10.
  EXPECT_EQ(inifileSetKeyValueByName(ini, name256.c_str(), "k", "v"), 8u);
  EXPECT_EQ(inifileSetKeyValueByName(ini, "S", name256.c_str(), "v"), 9u);
  EXPECT_EQ(inifileSetKeyValueByName(ini, "S", "k", value1024.c_str()), 10u);
  // The limits are checked before anything is created; otherwise the last two calls would have
  // left an empty section S.
  EXPECT_EQ(ini->sectionCount, 0u);

  ASSERT_EQ(inifileSetKeyValueByName(ini, "S", "k", "1"), 0u);
  ASSERT_EQ(inifileSetKeyValueByName(ini, "S", "k", "2"), 0u);  // same key, new value
  IniSection* s = inifileGetSection(ini, 0);
  EXPECT_EQ(inifileGetNumKeys(s), 1u);
  EXPECT_EQ(inifileGetSectionLineNumber(s), 0u);
  // A null section gives 4, while a null name or value gives 2.
  EXPECT_EQ(inifileSetKeyValueByHandle(nullptr, "k", "v"), 4u);
  EXPECT_EQ(inifileSetKeyValueByHandle(s, nullptr, "v"), 2u);
  EXPECT_EQ(inifileSetKeyValueByHandle(s, "k", nullptr), 2u);
  EXPECT_EQ(inifileSetKeyValueByHandle(s, name256.c_str(), "v"), 9u);
  EXPECT_EQ(inifileSetKeyValueByHandle(s, "k", value1024.c_str()), 10u);
  ASSERT_EQ(inifileSetKeyValueByHandle(s, "m", std::string(1023, 'v').c_str()), 0u);
  ASSERT_EQ(inifileSetKeyValueByHandle(s, "z", "3"), 0u);
  // Replacing a value keeps the key's place, and new keys go to the end.
  EXPECT_EQ(Dump(ini), "[S] @0\n  k=2 @0\n  m=" + std::string(1023, 'v') + " @0\n  z=3 @0\n");

  // A second section of the same name is a node of its own.
  IniSection* again = inifileAddNewSection(ini, "S");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, s);
  EXPECT_EQ(ini->sectionCount, 2u);
  EXPECT_EQ(inifileAddNewSection(ini, name256.c_str()), nullptr);
  EXPECT_EQ(inifileAddNewSection(nullptr, "X"), nullptr);

  // Removing keys: middle, head, then a key of another section and one already gone.
  IniKey* k = inifileGetKey(s, 0);
  IniKey* m = inifileGetKey(s, 1);
  IniKey* z = inifileGetKey(s, 2);
  EXPECT_EQ(inifileRemoveKey(s, m), 0u);
  EXPECT_EQ(inifileRemoveKey(s, k), 0u);
  // After the head is removed the list must start at the remaining key, so z moves from index 2 to
  // 0.
  EXPECT_EQ(inifileGetKey(s, 0), z);
  EXPECT_EQ(inifileGetNumKeys(s), 1u);
  ASSERT_EQ(inifileSetKeyValueByHandle(again, "other", "1"), 0u);
  // A key is removed only from the section that holds it. The attempt fails with 1, and "other"
  // stays usable below.
  EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(again, 0)), 1u);
  EXPECT_EQ(inifileRemoveKey(again, z), 1u);
  EXPECT_EQ(inifileRemoveKey(nullptr, z), 1u);
  EXPECT_EQ(inifileRemoveKey(s, nullptr), 1u);
  EXPECT_EQ(inifileRemoveKey(s, z), 0u);
  EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(again, 0)), 1u);  // s has no keys left
  EXPECT_EQ(inifileGetNumKeys(s), 0u);
  EXPECT_EQ(inifileClose(ini), 0u);
}

// Indexed reads in any order, and after keys are removed and appended, give the list's records.
TEST_F(IniTest, IndexedReadsFollowTheListInAnyOrder) {
  std::string text;
  for (int s = 0; s < 3; ++s) {
    text += "[S" + std::to_string(s) + "]\n";
    for (int k = 0; k < 5; ++k) text += "k" + std::to_string(k) + "=" + std::to_string(s * 10 + k) + "\n";
  }
  ASSERT_EQ(Read(text), 0u);
  // Goes backwards, forwards and to the same index twice, so a getter that continues from its last
  // position must also cope with a smaller index.
  for (uint32_t s : {2u, 0u, 1u, 1u, 2u}) {
    EXPECT_EQ(std::string(inifileGetSectionName(inifileGetSection(ini_, s))), "S" + std::to_string(s));
  }
  EXPECT_EQ(inifileGetSection(ini_, 3), nullptr);
  EXPECT_STREQ(inifileGetSectionName(inifileGetSection(ini_, 2)), "S2");
  IniSection* s1 = inifileGetSection(ini_, 1);
  // Section S1 holds the values 10 to 14, so key k must read 10 + k.
  for (uint32_t k : {4u, 1u, 3u, 3u, 0u}) EXPECT_EQ(std::string(inifileGetKeyValue(inifileGetKey(s1, k))), std::to_string(10 + k));
  EXPECT_EQ(inifileGetKey(s1, 5), nullptr);
  // Looking up index 2 makes it the position read last, just before that key is removed. The list
  // is now k0, k1, k3, k4, so index 3 must give k4; a position remembered from before would be
  // wrong.
  ASSERT_EQ(inifileRemoveKey(s1, inifileGetKey(s1, 2)), 0u);
  EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s1, 3)), "k4");
  ASSERT_EQ(inifileRemoveKey(s1, inifileGetKey(s1, 3)), 0u);  // the last key
  // With k4 gone, the new key must be linked behind k3, the new last key, and so gets index 3.
  ASSERT_EQ(inifileSetKeyValueByHandle(s1, "new", "x"), 0u);
  EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s1, 2)), "k3");
  EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s1, 3)), "new");
  EXPECT_EQ(inifileGetKey(s1, 4), nullptr);
  // Index 3 was null earlier in this test; the appended section must now be found there.
  ASSERT_NE(inifileAddNewSection(ini_, "S3"), nullptr);
  EXPECT_STREQ(inifileGetSectionName(inifileGetSection(ini_, 3)), "S3");
  EXPECT_EQ(ini_->sectionCount, 4u);
}

TEST(IniTextTest, TrimAndStripInPlace) {
  struct Case {
    void (*op)(char*);
    const char* in;
    const char* out;
  };
  // The first two functions drop leading '#' characters along with the blanks, while the third
  // drops spaces only and keeps both '#' and a tab. Text that is empty or all blanks must end up
  // empty.
  const Case cases[] = {
      {inifileTrimLeft, " # #a b ", "a b "},    {QorIniFileTrimLeft, "##  x#", "x#"},
      {KcsPtinifileTrimLeft, "  #x", "#x"},     {KcsPtinifileTrimLeft, "\tx", "\tx"},
      {inifileTrimRight, " a b  ", " a b"},     {inifileTrimRight, "", ""},
      {inifileTrimRight, "   ", ""},            {inifileTrimLeft, "", ""},
  };
  for (const Case& c : cases) {
    // The functions change the text in place, so the literal is copied into a writable buffer
    // first.
    char buf[32];
    snprintf(buf, sizeof buf, "%s", c.in);
    c.op(buf);
    EXPECT_STREQ(buf, c.out) << "'" << c.in << "'";
  }
  char text[] = "a\tb\t\tc";
  // Neighbouring tabs must both go; skipping ahead after a removal would leave one behind.
  inifileStripChar(text, '\t');
  EXPECT_STREQ(text, "abc");
}

}  // namespace
