// memvolpartition over the partition class's methods and the stand-in's SD card: the card check
// before every action, create and delete, the status and list tables, the syntax and the create
// checks, and the method status words.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_fault.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;

// The class name with its separator. It starts both the "path|method|input" strings that Methods()
// returns and the "path|method=..." rules given to Options::Method.
const std::string kPart = "OEM_ZELKOR_MemvolPartition|";
// The card check as Methods() reports it. Nothing follows the last separator because the check is
// called without input text.
const std::string kCheck = kPart + "MemvolPartitionCheck|";
// This text is expected on standard output, while the syntax error that comes with it goes to
// standard error.
const std::string kMissingTags =
    "Some Necessary tag(s) are missing: -i -o -e -t -f & -s must be specified\nfor create partition.\n";
// The column padding and trailing spaces are part of the comparison, here and in the list header.
const std::string kStatusHeader =
    "\n Partition    LastAction            Progress     Status               \n"
    "==============================================================\n";
const std::string kListHeader =
    "\n Partition   Label    Size      State      Access       Device Type   \n"
    "====================================================================\n";

class Memvolpartition : public Driver {
 protected:
  // The card is made present for each test, because the tool checks it before acting and would
  // otherwise stop there. Tests about a missing card change this themselves.
  Memvolpartition() { EXPECT_TRUE(qorsim::SetSdCardPresent(sim.state(), true)); }
  // Two partitions, an operation done on the first and one in progress on the second.
  void TwoPartitions() {
    // ASSERT_TRUE returns from this helper alone, so after a failure here the calling test still
    // goes on. The labels and the sizes 64 and 700 come back in the list table.
    ASSERT_TRUE(qorsim::SetSdPartition(sim.state(), 1, {"DATA1", 1, true, true, 64, 3}));
    ASSERT_TRUE(qorsim::SetSdPartition(sim.state(), 2, {"ISO", 0, false, false, 700, 0}));
    // StatusAndListTables expects this operation as "Attach Partition", 100 % and Complete, and
    // the next one as "Create Partition", 40 % and In Progress. Changing the numbers here means
    // changing those rows.
    ASSERT_TRUE(qorsim::SetSdOperation(sim.state(), 1, 0, 100, 0x12));
    ASSERT_TRUE(qorsim::SetSdOperation(sim.state(), 2, 26, 40, 0x20));
  }
};

// The steps share one simulated controller and must stay in this order: the list and status runs
// show the partition made by the create, and the last list is empty because of the delete. Each
// run is a process of its own, so the partition lives in the controller state and not in the tool.
TEST_F(Memvolpartition, CreateSendsTheLabelUpperCasedAndTheStandInCreatesIt) {
  auto r = Expect("memvolpartition", {{"create", "-i", "1", "-o", "drv1", "-e", "HDD", "-t", "empty", "-f", "FAT16",
                                       "-s", "20"},
                                      Options(),
                                      "Partition creation has been initiated.\n",
                                      "",
                                      0});
  // The exact list shows that the check comes before the create and that nothing else is called.
  // Only the label changes case, from drv1 to DRV1. The readwrite=0 sent here appears as "Read
  // Only" in the list below.
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{
                             kCheck,
                             kPart + "MemvolPartitionCreate|emulationtype=HDD,oslabel=DRV1,userindex=1,readwrite=0,"
                                     "imagetype=empty,size=20,format=FAT16"}));
  Expect("memvolpartition",
         {{"list"},
          Options(),
          kListHeader + " 1           DRV1     20 MB     Detached   Read Only    HDD        \n  \n\n",
          "",
          0});
  Expect("memvolpartition",
         {{"status", "-i", "1"},
          Options(),
          kStatusHeader + " 1            Create Partition      100 %        Complete            \n  \n\n",
          "",
          0});

  r = Expect("memvolpartition", {{"delete", "-i", "1"}, Options(), "Partition deletion has been initiated.\n", "", 0});
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{kCheck, kPart + "MemvolPartitionDelete|userindex=1"}));
  Expect("memvolpartition", {{"list"}, Options(), "No Memvol partitions currently exist.\n", "", 0});
}

// Covers one row, several rows and a partition that does not exist. Asking for partition 3 prints
// an error but still returns 0, unlike the other errors in these tests, which return 2 or 9. Each
// table ends with a line of two spaces and an empty line.
TEST_F(Memvolpartition, StatusAndListTables) {
  TwoPartitions();
  const Case cases[] = {
      {{"status", "-a"},
       Options(),
       kStatusHeader + " 1            Attach Partition      100 %        Complete            \n"
                       " 2            Create Partition      40 %         In Progress         \n  \n\n",
       "",
       0},
      {{"status", "-i", "2"},
       Options(),
       kStatusHeader + " 2            Create Partition      40 %         In Progress         \n  \n\n",
       "",
       0},
      {{"status", "-i", "3"}, Options(), "", "ERROR: Partition 3 does not exist.\n", 0},
      {{"list"},
       Options(),
       kListHeader + " 1           DATA1    64 MB     Attached   Read/Write   HDD        \n"
                     " 2           ISO      700 MB    Detached   Read Only    CD-DVD     \n  \n\n",
       "",
       0},
  };
  for (const Case& c : cases) Expect("memvolpartition", c);
  // These two runs look at the calls instead of the text. The status method gets the bare index
  // "2", while the list method gets the named item "ListStruct=0".
  auto r = Legacy({"memvolpartition", "status", "-i", "2"});
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{kCheck, kPart + "MemvolPartitionStatusIndex|2"}));
  r = Legacy({"memvolpartition", "list"});
  EXPECT_EQ(r.Methods(), (std::vector<std::string>{kCheck, kPart + "MemvolPartitionList|ListStruct=0"}));
}

// The card is present but holds no partitions and no operations. That is a normal answer, so the
// message goes to standard output and the status is 0.
TEST_F(Memvolpartition, NothingToShow) {
  Expect("memvolpartition", {{"status", "-a"}, Options(), "No Memvol activity currently in progress.\n", "", 0});
  Expect("memvolpartition", {{"list"}, Options(), "No Memvol partitions currently exist.\n", "", 0});
}

// Runs each action twice, first without a card and then with a card that is not enabled. Both runs
// must end with status 2 after the check, without the action's own method being called.
TEST_F(Memvolpartition, TheCardIsCheckedBeforeTheAction) {
  const std::vector<std::vector<std::string>> actions = {
      {"create", "-i", "1", "-o", "a", "-e", "hdd", "-t", "empty", "-f", "raw", "-s", "8"},
      {"delete", "-i", "1"},
      {"status", "-a"},
      {"status", "-i", "1"},
      {"list"}};
  for (const auto& words : actions) {
    // Set again on each pass, because the pass before left the card present but not enabled.
    ASSERT_TRUE(qorsim::SetSdCardPresent(sim.state(), false));
    auto r = Expect("memvolpartition", {words, Options(), "", "ERROR: SD card not present.\n", 2});
    EXPECT_EQ(r.Methods(), std::vector<std::string>{kCheck}) << words[0];
    // Written straight into the state, since SetSdCardPresent takes no more than a present flag
    // and this case needs a card that is present and still refused.
    sim.value("sd.card", "0084803E0000E02E0000");  // present, not enabled
    r = Expect("memvolpartition", {words, Options(), "", "ERROR: Memvol not enabled.\n", 2});
    EXPECT_EQ(r.Methods(), std::vector<std::string>{kCheck}) << words[0];
  }
}

// The line is parsed before anything is called, so even the card check must be absent. Action and
// option names are matched with their case: "Create" and "-A" are refused. For status, an index
// outside 1 to 16 is a syntax error. 257 and -255 are there because both have 1 in their low eight
// bits and would pass as partition 1 if narrowed to a byte.
TEST_F(Memvolpartition, SyntaxFailuresCallNothing) {
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"Create"},
      {"remove", "-i", "1"},
      {"status"},
      {"status", "-x"},
      {"status", "-A"},
      {"status", "-i"},
      {"status", "-i", "0"},
      {"status", "-i", "17"},
      {"status", "-i", "257"},  // not partition 1
      {"status", "-i", "-255"},
      {"status", "-i", "abc"},
      {"status", "-a", "-i", "1"},
      {"list", "extra"},
      {"delete"},
      {"delete", "-i", "1", "-o", "x"},
      {"create", "-i", "1", "-o", "a", "-e", "hdd", "-t", "empty", "-f", "raw", "-s", "8", "-z"},
      {"create", "-i", "x"},
  };
  for (const auto& words : refused) {
    std::vector<std::string> line = {"memvolpartition"};
    line.insert(line.end(), words.begin(), words.end());
    auto r = Legacy(line);
    EXPECT_EQ(r.out, "") << line.size();
    // The empty command line has no last word, and back() on an empty vector is undefined, so an
    // empty label is used for it.
    EXPECT_EQ(r.err, kSyntax) << (words.empty() ? "" : words.back());
    EXPECT_EQ(r.status, 2u);
    // Passed() leaves out the driver's closing "End" entry, so zero means that the tool made no
    // client-interface call.
    EXPECT_EQ(r.Passed().size(), 0u);
  }
}

// Cases with two mistakes fix the order of the checks. The label comes before the emulation type,
// the emulation type before the image type, and the format before the index. A bad label or index
// is reported even when -s is missing, so the missing-tag check comes after those. For delete,
// index 17 gets the index message, where status answers with the syntax error.
TEST_F(Memvolpartition, CreateChecksInTheirOrder) {
  // Builds a create line from a valid one, so that each case shows just what it changes. The
  // changes are read as name and value pairs. For example, {"-s", "", "-o", "bad-1"} gives create
  // -i 1 -o bad-1 -e hdd -t empty -f fat16.
  const auto create = [](std::vector<std::string> changes) {
    // -i 1 -o drv1 -e hdd -t empty -f fat16 -s 20, with the pairs given replaced or removed ("").
    std::vector<std::pair<std::string, std::string>> options = {{"-i", "1"},     {"-o", "drv1"},  {"-e", "hdd"},
                                                                {"-t", "empty"}, {"-f", "fat16"}, {"-s", "20"}};
    // The bound k + 1 keeps changes[k + 1] inside the vector, so an odd last entry is ignored. A
    // name that is not among the six options changes nothing.
    for (size_t k = 0; k + 1 < changes.size(); k += 2)
      for (auto& [name, value] : options)
        if (name == changes[k]) value = changes[k + 1];
    std::vector<std::string> words = {"create"};
    for (const auto& [name, value] : options)
      if (!value.empty()) words.insert(words.end(), {name, value});
    return words;
  };
  const auto error = [](const std::string& message) { return "ERROR: " + message + "\n"; };
  const Case cases[] = {
      {create({"-t", ""}), Options(), kMissingTags, kSyntax, 2},
      {create({"-i", ""}), Options(), kMissingTags, kSyntax, 2},
      {create({"-s", ""}), Options(), kMissingTags, kSyntax, 2},
      {create({"-s", "", "-o", "bad-1"}), Options(), "", error("Partition label must be an alphanumeric character string."), 2},
      {create({"-o", "drive12"}), Options(), "", error("Partition label exceeds maximum limit of 6 alphanumeric characters."), 2},
      {create({"-o", "drive12", "-e", "usb"}), Options(), "", error("Partition label exceeds maximum limit of 6 alphanumeric characters."), 2},
      {create({"-e", "usb"}), Options(), "", error("Invalid partition emulation type."), 2},
      {create({"-e", "usb", "-t", "image"}), Options(), "", error("Invalid partition emulation type."), 2},
      {create({"-t", "IMAGE"}), Options(), "", error("Partition of type \"image\" not supported on local qorctl."), 2},
      {create({"-t", "full"}), Options(), "", error("Invalid partition image type."), 2},
      {create({"-f", "ntfs", "-i", "17"}), Options(), "", error("Invalid partition format type."), 2},
      {create({"-i", "17"}), Options(), "", error("Invalid partition index value."), 2},
      {create({"-i", "0", "-s", ""}), Options(), "", error("Invalid partition index value."), 2},
      {{"delete", "-i", "17"}, Options(), "", error("Invalid partition index value."), 2},
      // A negative size would make a partition of "-5 MB".
      {create({"-s", "-5"}), Options(), "", error("Invalid partition size value."), 2},
  };
  for (const Case& c : cases) {
    auto r = Expect("memvolpartition", c);
    // These checks need nothing from the controller, so not even the card check may be sent.
    EXPECT_EQ(r.Passed().size(), 0u) << "refused before any call";
  }
  // Case is ignored in the words; the label may have six characters.
  auto r = Expect("memvolpartition", {create({"-o", "Vol123", "-e", "CdDvd", "-t", "Empty", "-f", "Ext3"}), Options(),
                                      "Partition creation has been initiated.\n", "", 0});
  // The last method is the create, after the card check. The label arrives in capitals, but the
  // other words arrive as typed, "CdDvd" and "Ext3", so their matching ignores case without
  // rewriting them.
  EXPECT_EQ(r.Methods().back(), kPart + "MemvolPartitionCreate|emulationtype=CdDvd,oslabel=VOL123,userindex=1,"
                                        "readwrite=0,imagetype=Empty,size=20,format=Ext3");
}

// The status word is judged in two halves. 0x1A in the upper half with 0 or 2 in the lower counts
// as success, but a lower half of 7 fails whether the upper is 0 or 0x1A. With a lower half of 0,
// upper values such as 8, 9 and 0x32 give errors of their own. A refused word ends with 2, a
// failed call with 9.
TEST_F(Memvolpartition, MethodStatusWords) {
  // Ends after the call status 0, so a case adds the method's status word alone.
  const std::string create = kPart + "MemvolPartitionCreate=0,";
  // Stops at the equals sign, so that a case can also give the status of the call itself, as in
  // "2,0".
  const std::string createCall = kPart + "MemvolPartitionCreate=";
  const std::string check = kPart + "MemvolPartitionCheck=";
  const std::vector<std::string> words = {"create", "-i", "2", "-o", "a", "-e", "hdd", "-t", "empty", "-f", "raw",
                                          "-s", "8"};
  std::vector<std::string> again = words;  // partition 2 exists after the second case
  // Element 2 is the value after -i.
  again[2] = "3";
  const std::string kInitiated = "Partition creation has been initiated.\n";
  // The items a scripted check must return for the action to go on. The two cases that leave one
  // of them out expect the general failure.
  const std::string kEnabled = ",Present=1,Enabled=1";
  const Case cases[] = {
      // Pending and in progress count as success, for the check too: the action still runs.
      {words, Options().Method(create + "0x1A0002"), kInitiated, "", 0},
      {words, Options().Method(check + "0,0x1A0000" + kEnabled), kInitiated, "", 0},
      {again, Options().Method(check + "0,2" + kEnabled), kInitiated, "", 0},
      {words, Options().Method(create + "7"), "", "ERROR: Memvol - session in progress.\n", 2},
      {words, Options().Method(create + "0x1A0007"), "", "ERROR: Memvol - session in progress.\n", 2},
      {words, Options().Method(create + "10"), "", "ERROR: Memvol - not in manufacturing mode.\n", 2},
      {words, Options().Method(create + "0x080000"), "", "ERROR: Partition does not exist.\n", 2},
      {words, Options().Method(create + "0x320000"), "", "ERROR: Unknown error.\n", 2},
      {words, Options().Method(check + "0,0x090000" + kEnabled), "",
       "ERROR: Not enough space available on the SD card.\n", 2},
      // A check without its items.
      {words, Options().Method(check + "0,0,Enabled=1"), "",
       "ERROR: Failed to perform Memvol Partition operation.\n", 2},
      {words, Options().Method(check + "0,0,Present=1"), "",
       "ERROR: Failed to perform Memvol Partition operation.\n", 2},
      // Failed calls end with 9 whatever the reason.
      {words, Options().Method(createCall + "2,0"), "",
       "ERROR: Insufficient user privileges to perform operation.\n", 9},
      {words, Options().Method(createCall + "11,0"), "",
       "ERROR: Failed to perform Memvol Partition operation.\n", 9},
      {words, Options().Method(check + "1,0"), "",
       "ERROR: Failed to perform Memvol Partition operation.\n", 9},
      {words, Options().Priv(1), "", "ERROR: Insufficient user privileges to perform operation.\n", 9},
  };
  for (const Case& c : cases) Expect("memvolpartition", c);
}

// Here the fault is set in the simulated controller and not scripted in the driver, so the create
// call runs through the provider. The value 0x0E0000 has 14 in its upper half, and the tool must
// turn that into the duplicate label message.
TEST_F(Memvolpartition, TheCardRefusingTheCreate) {
  // The controller answers the create request with card status 14 (a duplicate label).
  sim.fault("memvol.20", 1, qorsim::Fault::Completion, 0x0E0000);
  Expect("memvolpartition",
         {{"create", "-i", "3", "-o", "x", "-e", "floppy", "-t", "empty", "-f", "raw", "-s", "1"},
          Options(),
          "",
          "ERROR: Partition with this label exists, duplicate labels are not supported.\n",
          2});
}

// Each answer has call status 0, method status 0 and no output. The tool must report this as a
// failure with status 2 and not as an empty table, which would give the messages of NothingToShow
// and status 0. The list action uses the same message as status.
TEST_F(Memvolpartition, StatusAnswersOutsideTheirRange) {
  const Case cases[] = {
      {{"status", "-a"}, Options().Method(kPart + "MemvolPartitionStatusAll=0,0"), "",
       "ERROR: Failed to get Status of Memvol Partitions.\n", 2},
      {{"status", "-i", "4"}, Options().Method(kPart + "MemvolPartitionStatusIndex=0,0"), "",
       "ERROR: Failed to get Status of Memvol Partitions.\n", 2},
      {{"list"}, Options().Method(kPart + "MemvolPartitionList=0,0"), "",
       "ERROR: Failed to get Status of Memvol Partitions.\n", 2},
  };
  for (const Case& c : cases) Expect("memvolpartition", c);
}

// The usage is compared whole, including the spaces at the ends of some lines. The limits it
// states match the tests above: an index from 1 to 16 and a label of up to six characters. As with
// other subcommands, help returns 1 here.
TEST_F(Memvolpartition, Usage) {
  // The rule is 79 dashes followed by an empty line, and it separates the sections and closes the
  // text.
  const std::string dashes = std::string(79, '-') + "\n\n";
  Expect("help", {{"memvolpartition"},
                  Options(),
                  "\nmemvolpartition -- manage partitions on the Memvol SD card\n\n"
                  "Usage:\n\n"
                  "qorctl memvolpartition <create | delete | status | list> <options>\n\n" +
                      dashes +
                      "Valid Options:\n\n"
                      "-i <index>: Index of partition, integer from 1 to 16\n\n"
                      "Create Only Options:\n\n"
                      "-o <label>:  Label that is shown when the partition is mounted on the OS. It  \n"
                      "             must be a string up to 6 alphanumeric characters.\n"
                      "-e <type> :  Emulation type. Must be either \"floppy\" ,\"cddvd\" or \"hdd\".\n\n"
                      "-s <size> :  Partition size in MB.\n\n"
                      "-f <type> :  Format type for the partition based on the type of file system:\n"
                      "             Valid options : raw, ext2, ext3, fat16, fat32\n\n"
                      "-t <type> :  Create a partition of type:\n"
                      "    empty :  Create an empty partition\n\n"
                      "Status Only Options:\n\n"
                      "-a        :  Display status of operations on all existing partitions.\n\n\n" +
                      dashes +
                      "Usage Examples:\n\n"
                      "- Create a 20MB empty partition:\n\n"
                      "  qorctl memvolpartition create -i 1 -o Drive1 -e hdd -t empty -f fat16 -s 20\n\n"
                      "- Delete a partition:\n\n"
                      "  qorctl memvolpartition delete -i 1\n\n"
                      "- Get the status of operation on partition 1: \n\n"
                      "  qorctl memvolpartition status -i 1 \n\n"
                      "- Get the status of all existing partitions:\n\n"
                      "  qorctl memvolpartition status -a \n\n"
                      "- List all existing partitions and its properties:\n\n"
                      "  qorctl memvolpartition list \n\n" +
                      dashes,
                  "",
                  1});
}

}  // namespace
