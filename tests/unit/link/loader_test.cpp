// Start-up of the link in a process of its own: the library found (or not) on LD_LIBRARY_PATH,
// sleeps on the virtual clock, the stand-in's ledger and leak report read afterwards.
#include <elf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_test_support.h"

namespace {

using linktest::Count;
using linktest::RunDriver;

// The tests that compare the whole output match this text byte for byte, leading blank lines
// included. The others count only its "IMPORTANT NOTE!" line.
const char kNote[] =
    "\n\nIMPORTANT NOTE!\nThe QOR is unable to communicate with the BMC. This condition may\n"
    "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
    "IPMI-related software components. Many QOR features depend on BMC\n"
    "connectivity in order to work properly, and you may see failures\nas a result.\n";

// The expected text also fixes the order: loading on its own reports 3 and prints no note, while
// start-up prints it and returns 23. Shut-down after that failed start-up still returns 0.
TEST(Loader, WithoutTheLibraryTheTableStaysEmptyAndTheNoteIsPrintedOnce) {
  qortest::TempDir sim("sim");
  auto r = RunDriver({"load", "fwcoreinit", "slots", "fwcoreuninit"}, "", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string("loadHxl=3\n") + kNote + "FwcoreInit=23\nfilled: slept=0ms\nFwcoreUninit=0\n");
  EXPECT_EQ(Count(r.out, "IMPORTANT NOTE!"), 1u);
}

// Each action reports its own failure value: 15 for the host name, 4 for the channel lookup, 11
// for the commands. The zero sleeps show that a missing library isn't retried the way a time-out
// is.
TEST(Loader, WithoutTheLibraryEveryWrapperFailsOverTheEmptySlots) {
  qortest::TempDir sim("sim");
  auto r = RunDriver({"fwcoreinit", "hostname", "chan", "passthru", "sdrfirst", "fwcoreuninit"}, "", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kNote) + "FwcoreInit=23\ngetHostname=15 encoding=0 text= slept=0ms\n"
                   "rc=4 lan=0 serial=0 slept=0ms\n"
                   "avail=1 cmd=11 proxy=11 exit=11 status=0 reply=untouched slept=0ms\n"
                   "first SDR none slept=0ms\nFwcoreUninit=0\n");
}

// Start-up accounts for one note and the generation query for the other. 255 is the same value the
// query gives when its requests to a loaded library fail.
TEST(Loader, TheGenerationQueryWithoutTheLibraryGives255AndPrintsItsOwnNote) {
  qortest::TempDir sim("sim");
  auto r = RunDriver({"fwcoreinit", "geninfo", "fwcoreuninit"}, "", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("generation=255"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "IMPORTANT NOTE!"), 2u);
}

// The symbol trace appears twice because "load" and "fwcoreinit" each try to load the library, so
// a refused load isn't remembered as done. The code 5 tells this case from a library that isn't
// found, which gives 3. Only start-up prints the note.
TEST(Loader, ALibraryLackingTheLastEntryPointIsRefusedAndTheTraceNamesIt) {
  qortest::TempDir sim("sim");
  auto r = RunDriver({"-d", "load", "fwcoreinit", "fwcoreuninit"}, "hxl-noretry", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("loadHxl: Failed to load symbol: HXLIPMCommandRetry\n"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "Failed to load symbol"), 2u) << r.out;
  EXPECT_NE(r.out.find("loadHxl=5\n"), std::string::npos);
  EXPECT_NE(r.out.find("FwcoreInit=23\n"), std::string::npos);
  EXPECT_EQ(Count(r.out, "IMPORTANT NOTE!"), 1u);
}

TEST(Loader, StartUpReadsTheGenerationAndShutDownReleasesEveryReply) {
  qortest::TempDir sim("sim");
  qorsim::State(sim.path()).setValue(qorsim::kControllerFile, "generation", "9");
  auto r = RunDriver({"fwcoreinit", "geninfo", "hostname", "fwcoreuninit"}, "hxl", sim.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;  // the sanitizer build fails the run on a leak
  EXPECT_EQ(r.out,
            "FwcoreInit=0\ngeneration=9 slept=0ms\ngetHostname=0 encoding=0 text=host-under-test slept=0ms\nFwcoreUninit=0\n");
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{});
  // Parameter 0xdd has 48 characters: sets 0 to 3.
  EXPECT_EQ(qorsim::ReadLedger(sim.path(), "hxl.HXLIPMGetSystemInfoParameter").size(), 4u + 2u);
}

// The answer is 0 rather than 255: the requests succeed, but a record with this stored length
// yields no generation. A failed read would give 255.
TEST(Loader, AGenerationRecordStoredWithLength30GivesGeneration0) {
  qortest::TempDir sim("sim");
  qorsim::State(sim.path()).setValue(qorsim::kControllerFile, "generation", "9");
  qorsim::State(sim.path()).setValue(qorsim::kControllerFile, "sysinfo.dd.length", "30");
  auto r = RunDriver({"fwcoreinit", "geninfo", "fwcoreuninit"}, "hxl", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("generation=0 slept=0ms\n"), std::string::npos) << r.out;
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{});
}

// The other tests take an empty violation list as proof that replies were released. This one shows
// that the list does fill when a reply is kept, and that the driver still exits with 0, so the
// exit code alone wouldn't reveal it.
TEST(Loader, TheStandInReportsAReplyThatIsNeverFreed) {
  qortest::TempDir sim("sim");
  auto r = RunDriver({"fwcoreinit", "leakreply", "fwcoreuninit"}, "hxl", sim.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{"reply never freed: HXLIPMGetWatchdogTimer"});
}

// No action between "sdrfirst" and "fwcoreuninit" hands the record back, so an empty violation
// list means that shut-down released it.
TEST(Loader, TheRecordAWalkerHandedOutLastGoesBackAtShutDown) {
  qortest::TempDir sim("sim");
  qorsim::State(sim.path()).setValue(qorsim::kControllerFile, "sdr", "0100510112 0700510212");
  auto r = RunDriver({"fwcoreinit", "sdrfirst", "fwcoreuninit"}, "hxl", sim.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("first SDR found"), std::string::npos) << r.out;
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{});
}

// The generation and slept fields are strings because they are pasted into the driver line being
// searched for. The requests field counts ledger entries, failed attempts included. The name
// becomes part of the test's name, so it must be unique and free of spaces.
struct RetryCase {
  const char* name;
  const char* fault;
  const char* generation;
  size_t requests;
  const char* slept;
};

class GenerationRetry : public ::testing::TestWithParam<RetryCase> {};

// A pause follows the last failed attempt too: four time-outs cost 4000 ms, not 3000.
TEST_P(GenerationRetry, TimeOutsAreAskedFourTimesOneSecondApartOtherFailuresOnce) {
  const RetryCase& c = GetParam();
  qortest::TempDir sim("sim");
  qorsim::State(sim.path()).write(qorsim::kFaultsFile, c.fault);
  auto r = RunDriver({"fwcoreinit", "geninfo", "fwcoreuninit"}, "hxl", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("generation=") + c.generation + " slept=" + c.slept + "ms\n"), std::string::npos) << r.out;
  EXPECT_EQ(qorsim::ReadLedger(sim.path(), "hxl.HXLIPMGetSystemInfoParameter").size(), c.requests);
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerationRetry,
    ::testing::Values(RetryCase{"FourTimeOuts", "hxl.HXLIPMGetSystemInfoParameter 1.. timeout\n", "255", 4, "4000"},
                      RetryCase{"FourIpmiTimeOuts", "hxl.HXLIPMGetSystemInfoParameter 1.. timeout 3\n", "255", 4, "4000"},
                      // Three time-outs, then the answer: set 0 after 3 s, then sets 1-3.
                      RetryCase{"ThreeTimeOutsThenAnswer", "hxl.HXLIPMGetSystemInfoParameter 1x3 timeout\n", "14", 7, "3000"},
                      // A completion code is not retried.
                      RetryCase{"CompletionCode", "hxl.HXLIPMGetSystemInfoParameter 1 cc 0xc1\n", "255", 1, "0"},
                      // Set 2 fails: the generation is unknown.
                      RetryCase{"LaterSetFails", "hxl.HXLIPMGetSystemInfoParameter 3 cc 0xcc\n", "255", 3, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Request 1 (channel 1) is answered and requests 2 to 5 all time out on channel 2, so the ledger
// holds five entries and the lookup gives up with 11.
TEST(ChannelLookup, FourTimeOutsFailAfterFourSleepsAndLaterChannelsAreNotAsked) {
  qortest::TempDir sim("sim");
  qorsim::State(sim.path()).write(qorsim::kFaultsFile, "hxl.HXLIPMGetChannelInfo 2x4 timeout\n");
  auto r = RunDriver({"fwcoreinit", "chan", "fwcoreuninit"}, "hxl", sim.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("rc=11 lan=0 serial=0 slept=4000ms\n"), std::string::npos) << r.out;
  std::vector<std::string> asked;
  for (const auto& rec : qorsim::ReadLedger(sim.path(), "hxl.HXLIPMGetChannelInfo")) asked.push_back(rec.args);
  EXPECT_EQ(asked, (std::vector<std::string>{"channel=1", "channel=2", "channel=2", "channel=2", "channel=2"}));
  EXPECT_EQ(qorsim::ReadViolations(sim.path()), std::vector<std::string>{});  // each timed-out reply released
}

}  // namespace

// The stand-in library is built as a closed vendor library is, so that the floor it gives a local
// run is a vendor library's: its dynamic section needs libc alone (and the loader, for its thread
// storage), and it defines the entry points (plus the tests' probe of the replies held) and
// nothing else. Read from the file's own dynamic section and symbol table.
#ifdef QORSIM_HXL_OWN_RUNTIME
TEST(StandInLibrary, NeedsLibcAloneAndExportsTheEntryPointsAlone) {
  for (const char* folder : {"hxl", "hxl-noretry"}) {
    SCOPED_TRACE(folder);
    const std::string image = qortest::ReadFile(qortest::BuildPath(std::string("lib/") + folder + "/redavuzor.uz.10"));
    // The header is read straight from these bytes, so an image no larger than the header ends the
    // test here.
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    const char* base = image.data();
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
    std::vector<std::string> needed;
    std::vector<std::string> defined;
    for (int i = 0; i < header->e_shnum; ++i) {
      const Elf64_Shdr& s = sections[i];
      // For the two section types handled below, sh_link is the index of the string table that
      // holds their names. For other sections the pointer is computed but not used.
      const char* strings = base + sections[s.sh_link].sh_offset;
      if (s.sh_type == SHT_DYNAMIC) {
        // The dynamic array is ended by a DT_NULL entry, so the walk needs no count.
        for (const auto* d = reinterpret_cast<const Elf64_Dyn*>(base + s.sh_offset); d->d_tag != DT_NULL; ++d) {
          if (d->d_tag == DT_NEEDED) needed.push_back(strings + d->d_un.d_val);
        }
      } else if (s.sh_type == SHT_DYNSYM) {
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + s.sh_offset);
        for (size_t n = 0; n < s.sh_size / sizeof(Elf64_Sym); ++n) {
          // Undefined symbols are imports, and local ones can't be linked against from outside.
          // Weak definitions still count as exported. Entry 0 of the table is undefined by the ELF
          // format and drops out here as well.
          if (symbols[n].st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbols[n].st_info) != STB_LOCAL) {
            defined.push_back(strings + symbols[n].st_name);
          }
        }
      }
    }
    // The comparison covers order and duplicates too, so the entries must stand in the file in
    // this sequence.
    EXPECT_EQ(needed, (std::vector<std::string>{"libc.so.6", "ld-linux-x86-64.so.2"}));
    size_t entryPoints = 0;
    for (const std::string& name : defined) {
      if (name.rfind("HXL", 0) == 0) {
        ++entryPoints;
      } else {
        EXPECT_EQ(name, "QorsimHxlLiveReplies");
      }
    }
    // The "hxl-noretry" build has one entry point fewer, which is what the loader test for a
    // refused library relies on. A change to the set of entry points must update both numbers.
    EXPECT_EQ(entryPoints, std::string(folder) == "hxl" ? 54u : 53u);
  }
}
#endif
