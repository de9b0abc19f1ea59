// sshpkauth over the SSH-key provider and the stand-in's key slots: the four modes and the option
// combinations refused, the index and length rules, the method inputs, keys stored, shown and
// deleted, and the texts of the methods' statuses.
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_cert.h"

namespace {

using legacytest::Case;
using legacytest::Driver;
using legacytest::kSyntax;
using legacytest::Options;
using legacytest::Result;

// Checks sshpkauth from its option words down to the simulator's key slots. Expect runs a command
// and compares output, error text and status with a Case, and Methods picks the provider's method
// calls out of the result, which shows whether a refusal came before them. Within the upload test
// the state carries on from step to step: stored keys are read back with SshKey, shown with -v and
// removed with -d. The last test forces statuses onto the upload method to check their texts.
const std::string kKey = "ssh-rsa AAAAB3NzaC1yc2E= admin@host";
const std::string kBadUser = "ERROR: Invalid user index value. Only index values 2 - 16 are permitted.\n";
const std::string kBadKey =
    "ERROR: Invalid user key index value. Only index values 1 - 4 or \"all \" are permitted.\n";

class LegacySshpkauth : public Driver {
 protected:
  // Other operations, such as property reads, are dropped, so an empty list means that no method
  // was invoked, not that nothing was called.
  static std::vector<std::string> Methods(const Result& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
      if (c.operation == "InvokeMethod") out.push_back(c.name);
    return out;
  }
};

TEST_F(LegacySshpkauth, RefusedBeforeAnyCall) {
  const std::string longKey(1026, 'k');
  // Fields are the words, the options, the output, the error text and the status. "all" is a
  // syntax error for an upload, while "5" is an index error. "ALL" is refused even with -d, so the
  // word is matched with its case. 257 must be checked at full width: cut to a byte it would
  // become 1 and pass. The interface refusal in the last row goes to the output, not to the error
  // text.
  const Case kCases[] = {
      {{"-i", "2", "-k", "1"}, {}, "", kSyntax, 2},  // five words
      {{"-i", "2", "-k", "1", "-v", "-d"}, {}, "", kSyntax, 2},
      {{"-i", "2", "-k", "1", "-t", "a", "-f", "b"}, {}, "", kSyntax, 2},
      {{"-v", "-i", "2", "-k", "1", "-t", "a"}, {}, "", kSyntax, 2},
      {{"-d", "-i", "2", "-k", "1", "-f", "b"}, {}, "", kSyntax, 2},
      {{"-v", "-i", "2", "-t", "a"}, {}, "", kSyntax, 2},  // no -k
      {{"-i", "2", "-k", "all", "-t", "a"}, {}, "", kSyntax, 2},
      {{"-i", "2", "-k", "all", "-f", "a.pub"}, {}, "", kSyntax, 2},
      {{"-i", "2", "-k", "1", "-t", longKey}, {}, "", "ERROR: Key is too long\n", 2},
      {{"-i", "1", "-k", "1", "-t", kKey}, {}, "", kBadUser, 2},
      {{"-v", "-i", "17", "-k", "1"}, {}, "", kBadUser, 2},
      {{"-i", "2", "-k", "5", "-t", kKey}, {}, "", kBadKey, 2},
      {{"-v", "-i", "2", "-k", "0"}, {}, "", kBadKey, 2},
      {{"-v", "-i", "2", "-k", "257"}, {}, "", kBadKey, 2},
      {{"-d", "-i", "2", "-k", "ALL"}, {}, "", kBadKey, 2},
      {{"-i", "2", "-k", "1", "-f", "a,b.pub"}, {}, "", kSyntax, 2},
      {{"-i", "2", "-k", "1", "-f", "a.pub"}, Options().Iface(16),
       "The specified option is not supported with the interface being used.\n", "", 11},
  };
  for (const Case& c : kCases) {
    Result r = Expect("sshpkauth", c);
    EXPECT_EQ(Methods(r), std::vector<std::string>{});
  }
}

TEST_F(LegacySshpkauth, KeysUploadedShownAndDeleted) {
  // The key text is the input's last item, read to its end: commas and "=" stay in it.
  const std::string text = kKey + ",from=\"10.0.0.1\"";
  Result r = Expect("sshpkauth", {{"-i", "2", "-k", "1", "-t", text}, {}, "Key text successfully uploaded\n", "", 0});
  // -t and -f use different provider methods, so the method name shows which path was taken.
  EXPECT_EQ(Methods(r), std::vector<std::string>{"PKSSHKeyTextUpload"});
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 1), text);

  qortest::WriteFile(dir.file("id.pub"), "ssh-ed25519 AAAAC3 user@b");
  r = Expect("sshpkauth", {{"-i", "2", "-k", "3", "-f", dir.file("id.pub")}, {}, "Key file successfully uploaded\n", "", 0});
  EXPECT_EQ(Methods(r), std::vector<std::string>{"PKSSHKeyFileUpload"});
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 3), "ssh-ed25519 AAAAC3 user@b");
  // The upload to slot 3 left slot 1 of the same user as it was.
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 1), text);

  Expect("sshpkauth", {{"-v", "-i", "2", "-k", "1"}, {}, "\n******* User ID 2 *******\nKey ID 1:\n" + text + "\n\n", "", 0});
  // Unused slots 2 and 4 still get their heading, followed by an empty line.
  Expect("sshpkauth", {{"-v", "-i", "2", "-k", "all"}, {},
                       "\n******* User ID 2 *******\nKey ID 1:\n" + text + "\nKey ID 2:\n\nKey ID 3:\n"
                       "ssh-ed25519 AAAAC3 user@b\nKey ID 4:\n\n\n",
                       "", 0});

  Expect("sshpkauth", {{"-d", "-i", "2", "-k", "3"}, {}, "Key successfully deleted\n", "", 0});
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 3), "");
  // Deleting one key leaves the others; the "all" form below then clears slot 1 too.
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 1), text);
  Expect("sshpkauth", {{"-d", "-i", "2", "-k", "all"}, {}, "All keys successfully deleted\n", "", 0});
  EXPECT_EQ(qorsim::SshKey(sim.state(), 2, 1), "");

  // A key the controller already holds.
  ASSERT_TRUE(qorsim::SetSshKey(sim.state(), 5, 2, "ssh-dss AAAAB3NzaC1kc3M= old@host"));
  Expect("sshpkauth", {{"-v", "-i", "5", "-k", "2"}, {},
                       "\n******* User ID 5 *******\nKey ID 2:\nssh-dss AAAAB3NzaC1kc3M= old@host\n\n", "", 0});

  // A key file longer than a key slot.
  qortest::WriteFile(dir.file("long.pub"), std::string(1100, 'k'));
  // The file's 1100 characters are refused with the same text and status as the 1026 given to -t
  // above.
  Expect("sshpkauth", {{"-i", "2", "-k", "1", "-f", dir.file("long.pub")}, {}, "", "ERROR: Key is too long\n", 2});
  // The words are valid here; the privilege value alone turns the upload into status 9.
  Expect("sshpkauth", {{"-i", "2", "-k", "1", "-t", kKey}, Options().Priv(1), "",
                       "ERROR: Insufficient user privileges to perform operation.\n", 9});
}

TEST_F(LegacySshpkauth, MethodStatusTexts) {
  // A call status other than 0 decides the text before the method status is looked at: "1,131"
  // gives the general error, not the text of 131. Status 134 has no text of its own, so the
  // command fails silently with 2. The text of 131 ends in a full stop, while the one for call
  // status 9 does not, so the two must stay distinct.
  const struct {
    std::string answer;  // call status, method status
    std::string err;
    unsigned status;
  } kCases[] = {
      {"0,129", "ERROR: The key upload failed\n", 2},
      {"0,130", "ERROR: Invalid syntax. Missing key text or key file option.\n", 2},
      {"0,131", "ERROR: Key is too long.\n", 2},
      {"0,132", "ERROR: Key text appears to be corrupt.\n", 2},
      {"0,133", "ERROR: Failed to save key file.\n", 2},
      {"0,134", "", 2},
      {"9,0", "ERROR: Key is too long\n", 2},
      {"1,131", "ERROR: Unable to perform requested operation.\n", 2},  // the call status comes first
  };
  for (const auto& c : kCases)
    Expect("sshpkauth", {{"-i", "3", "-k", "2", "-t", kKey},
                         Options().Method("OEM_ZELKOR_PKSSH|PKSSHKeyTextUpload=" + c.answer), "", c.err, c.status});
}

}  // namespace
