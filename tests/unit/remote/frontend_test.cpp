// The remote front end's own parsing: the option scanner, the word scan, host and port forms, the
// command line, the login hint, the credential-less query, the -i prompts and the login results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_capture.h"
#include "remote.h"

namespace {

// An argv built from texts; the texts live as long as the record.
struct Argv {
  // The record owns its texts and points into them, so a copied Argv would carry pointers into the
  // texts of its source. The tests build each one in place and never copy it.
  explicit Argv(std::vector<std::string> words) : texts(std::move(words)) {
    // Pointers are taken after the vector has its final size. Short strings keep their characters
    // inside the string object, so adding a text later could move them and leave the earlier
    // pointers dangling.
    for (auto& t : texts) ptrs.push_back(t.data());
    // Like a real argv, the array ends with a null that argc() does not count, so ptrs holds one
    // entry more than texts.
    ptrs.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts.size()); }
  char** argv() { return ptrs.data(); }
  std::vector<std::string> texts;
  std::vector<char*> ptrs;
};

using remotetest::Capture;
using remotetest::Captured;

// Every scan is flattened to one string, so a wrong letter, value, position or stopping point
// shows in a single comparison. The position moves on when the last letter of a word is used:
// "-iS" as word 2 gives i@2, then S@3.
TEST(Getopt2, ScansLikeTheClassicScannerWithItsOwnState) {
  // The rows fix the edge cases. A "--" is consumed and ends the scan, a lone "-" ends it
  // unconsumed, and so does the first plain word. An unlisted letter comes back as itself, without
  // a question mark. A value missing at the end leaves optarg null, while "-P -r" takes "-r" as
  // the value.
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // "c=value@optind" per option, then "end@optind"
  } cases[] = {
      {{"q", "-r", "h", "-u", "root", "getsysinfo"}, "r=h@3 u=root@5 end@5"},
      {{"q", "-rhost:99", "-iS", "x"}, "r=host:99@2 i@2 S@3 end@3"},
      {{"q", "-d", "--", "-r", "h"}, "d@2 end@3"},
      {{"q", "-", "-r"}, "end@1"},
      {{"q", "-t", "5", "x"}, "t=5@3 end@3"},
      {{"q", "-x:", "y"}, "x@1 :@2 end@2"},
      {{"q", "-r"}, "r=(null)@2 end@2"},
      {{"q", "-P", "-r", "h"}, "P=-r@3 end@3"},
      {{"q", "getniccfg", "-r", "h"}, "end@1"},
  };
  for (auto& c : cases) {
    Argv a(c.args);
    // Fresh state per case: the position lives in this record, so one scan cannot start where the
    // last one stopped.
    Getopt2State s;
    std::string got;
    // A colon after a letter means that it takes a value. The result is kept as int, so that the
    // -1 at the end stays distinct from every letter.
    for (int ch; (ch = getopt2(&s, a.argc(), a.argv(), "v:l:L:t:iSu:p:r:P:d")) != -1;) {
      got += static_cast<char>(ch);
      // These are the letters with a colon in the option string above, and the two lists must
      // change together. Flags such as i, S and d are written without a value, so their optarg is
      // not looked at.
      if (strchr("vlLtupPr", ch) != nullptr) got += std::string("=") + (s.optarg ? s.optarg : "(null)");
      got += "@" + std::to_string(s.optind) + " ";
    }
    got += "end@" + std::to_string(s.optind);
    EXPECT_EQ(got, c.expected) << c.args[1];
  }
  EXPECT_EQ(optind, 1);  // getopt's own position is untouched
}

// Matching ignores case and removes just the first of each kind: of nine words, "--NoCertWarn" and
// "--Proxy" go, the later "--proxy" and "--nocertwarn" stay. "--more" sets its flag but remains in
// the list, because it is also part of the command.
TEST(RemoteScanWords, TakesOutFirstProxyAndNocertwarnFromItsOwnCopyOnly) {
  Argv a({"qorctl", "--NoCertWarn", "-r", "h", "getsysinfo", "--more", "--Proxy", "--proxy", "--nocertwarn"});
  std::vector<std::string> before = a.texts;
  // The pointers are compared as addresses, so even a swap of two equal words in the caller's argv
  // would be noticed.
  std::vector<char*> ptrsBefore = a.ptrs;
  // Room for every word plus the closing null, the size needed when nothing is taken out.
  std::vector<char*> room(a.texts.size() + 1);
  RemoteWords w;
  RemoteScanWords(a.argc(), a.argv(), room.data(), &w);
  EXPECT_TRUE(w.more);
  EXPECT_TRUE(w.proxy);
  EXPECT_FALSE(w.certWarning);
  std::vector<std::string> got(w.words, w.words + w.count);
  EXPECT_EQ(got, (std::vector<std::string>{"qorctl", "-r", "h", "getsysinfo", "--more", "--proxy", "--nocertwarn"}));
  EXPECT_EQ(w.words[w.count], nullptr);
  EXPECT_EQ(a.ptrs, ptrsBefore);
  EXPECT_EQ(a.texts, before);

  // The same record and room are used again while more and proxy are still true and certWarning
  // false from the first call. The checks therefore also prove that the scan sets every flag
  // afresh.
  Argv plain({"qorctl", "getniccfg"});
  RemoteScanWords(plain.argc(), plain.argv(), room.data(), &w);
  EXPECT_FALSE(w.more || w.proxy);
  EXPECT_TRUE(w.certWarning);
  EXPECT_EQ(w.count, 2);
}

TEST(RemoteParseOptions, IgnoredInvalidAndOverlongOptions) {
  {
    // The options -v, -l, -L and -d are accepted together with their values but leave no mark in
    // the flags checked here. Their words still count: "getsysinfo" has index 11 in this argv, and
    // that is what firstWord must hold.
    Argv a({"q", "-v", "1", "-l", "x", "-L", "y", "-d", "-r", "h", "-S", "getsysinfo"});
    RemoteOptions o;
    EXPECT_EQ(RemoteParseOptions(a.argc(), a.argv(), &o), 0);
    EXPECT_TRUE(o.r && o.S);
    EXPECT_FALSE(o.u || o.p || o.i || o.P);
    EXPECT_STREQ(o.host, "h");
    EXPECT_EQ(o.firstWord, 11);
  }
  // The scanner knows -t as an option with a value, yet the parser refuses it with the same
  // message as the unknown -x. Both end parsing with 104.
  for (const char* letter : {"-t", "-x"}) {
    Argv a({"q", "-r", "h", letter, "5", "getsysinfo"});
    RemoteOptions o;
    Captured c = Capture([&] { EXPECT_EQ(RemoteParseOptions(a.argc(), a.argv(), &o), 104); });
    EXPECT_EQ(c.err, std::string("ERROR: Invalid option -") + letter[1] + " specified\n");
  }
  {
    // One character too many in the host and in the port prints an error for each, but parsing
    // goes on to -u and returns 0.
    Argv a({"q", "-r", std::string(255, 'h'), "-P", std::string(16, '1'), "-u", "root", "getsysinfo"});
    RemoteOptions o;
    Captured c = Capture([&] { EXPECT_EQ(RemoteParseOptions(a.argc(), a.argv(), &o), 0); });
    EXPECT_EQ(c.err, "ERROR: Invalid IP Address\nERROR: Invalid Port Number\n");
    // The text stays empty while its flag is set, so r or P alone does not tell a caller that host
    // or portText holds anything.
    EXPECT_STREQ(o.host, "");
    EXPECT_STREQ(o.portText, "");
    EXPECT_TRUE(o.r && o.P && o.u);
  }
  {
    // The longest texts that are kept: 254 characters for the host and 15 for the port, each one
    // below the refused lengths above.
    Argv a({"q", "-r", std::string(254, 'h'), "-P", std::string(15, '1'), "x"});
    RemoteOptions o;
    EXPECT_EQ(RemoteParseOptions(a.argc(), a.argv(), &o), 0);
    EXPECT_EQ(strlen(o.host), 254u);
    EXPECT_EQ(strlen(o.portText), 15u);
  }
}

// A port after the host may be given in hex, "0x20" being 32, and must lie in 1 to 65535. More
// than one colon without brackets means a bare IPv6 address, so "fe80::1:2" keeps its last group
// and gets port 443. With brackets the port follows the closing one.
TEST(RemoteResolveHostPort, HostAndPortForms) {
  struct Case {
    const char* host;
    const char* portOption;  // null: no -P
    QorctlStatus status;
    // Null in the failing rows, where neither host nor port is compared.
    const char* bareHost;
    uint16_t port;
    const char* error;
  } cases[] = {
      {"[::1]:8443", nullptr, 0, "::1", 8443, ""},
      {"[fe80::1]", nullptr, 0, "fe80::1", 443, ""},
      {"::1", nullptr, 0, "::1", 443, ""},
      {"fe80::1:2", nullptr, 0, "fe80::1:2", 443, ""},
      {"10.0.0.7", nullptr, 0, "10.0.0.7", 443, ""},
      {"10.0.0.7:0x20", nullptr, 0, "10.0.0.7", 32, ""},
      {"10.0.0.7:", nullptr, 104, nullptr, 0, "ERROR: -r port number specified is invalid\n"},
      {"10.0.0.7:0", nullptr, 104, nullptr, 0, "ERROR: -r port number specified is invalid\n"},
      {"10.0.0.7:65536", nullptr, 104, nullptr, 0, "ERROR: -r port number specified is invalid\n"},
      {"[::1]:0", nullptr, 104, nullptr, 0, "ERROR: -r port number specified is invalid\n"},
      {"[::1]:", nullptr, 104, nullptr, 0, "ERROR: -r port number specified is invalid\n"},
      {"[::1", nullptr, 104, nullptr, 0, "ERROR: Invalid IP address specified\n"},
      {"[::1]", "8443", 0, "::1", 8443, ""},
      {"[::1]:99", "8443", 0, "[::1]:99", 8443, ""},
      {"10.0.0.7:99", "8443", 0, "10.0.0.7:99", 8443, ""},
      {"10.0.0.7", "0", 104, nullptr, 0, "ERROR: -P port number specified is invalid\n"},
      {"10.0.0.7", "84a3", 104, nullptr, 0, "ERROR: -P port number specified is invalid\n"},
      {"10.0.0.7", "", 104, nullptr, 0, "ERROR: -P port number specified is invalid\n"},
  };
  for (const Case& c : cases) {
    RemoteOptions o;
    // The fields are filled by hand as the parser would leave them, which keeps this test
    // independent of option parsing.
    o.r = true;
    snprintf(o.host, sizeof o.host, "%s", c.host);
    if (c.portOption != nullptr) {
      o.P = true;
      snprintf(o.portText, sizeof o.portText, "%s", c.portOption);
    }
    // Zero is no valid port, so a default of 443 has to come from the call itself.
    uint16_t port = 0;
    QorctlStatus status = 0;
    Captured out = Capture([&] { status = RemoteResolveHostPort(&o, &port); });
    EXPECT_EQ(status, c.status) << c.host;
    EXPECT_EQ(out.err, c.error) << c.host;
    if (c.status == 0) {
      EXPECT_STREQ(o.host, c.bareHost) << c.host;
      EXPECT_EQ(port, c.port) << c.host;
    }
  }
}

// Without rules, a word is quoted when it is empty or holds a blank. A quote inside a word is not
// escaped, and markup characters pass unchanged, so a line built here is not yet fit to be put
// into an XML document.
TEST(RemoteBuildCommandLine, QuotesBlanksAndEmptyWordsAndKeepsTheLimit) {
  struct Case {
    std::vector<std::string> words;
    const char* line;
  } cases[] = {
      {{"getsysinfo"}, "getsysinfo"},
      {{"set", "Corvane.Info.Name", "my host", "--more"}, "set Corvane.Info.Name \"my host\" --more"},
      {{"config", "", "x"}, "config \"\" x"},
      {{"a\"b", "<&>"}, "a\"b <&>"},
  };
  for (auto& c : cases) {
    Argv a(c.words);
    std::vector<char> line(32768, '\0');
    EXPECT_EQ(RemoteBuildCommandLine(a.argc(), a.argv(), line.data(), line.size()), 0);
    EXPECT_STREQ(line.data(), c.line);
  }
  // "a" + " " + word fits while 1 + strlen(word) + 4 <= 32768.
  for (size_t wordLength : {32763u, 32764u}) {
    // The 4 in the limit covers the blank before a word, two possible quotes and the NUL. It is
    // reserved even for a word that needs no quotes: 1 + 32763 + 4 is exactly 32768, and one more
    // letter is refused.
    Argv a({"a", std::string(wordLength, 'w')});
    std::vector<char> line(32768, '\0');
    QorctlStatus status = 0;
    Captured out = Capture([&] { status = RemoteBuildCommandLine(a.argc(), a.argv(), line.data(), line.size()); });
    if (wordLength == 32763u) {
      EXPECT_EQ(status, 0);
      // One letter, one blank and 32763 letters make 32765, so the two places kept for quotes stay
      // unused.
      EXPECT_EQ(strlen(line.data()), 32765u);
      EXPECT_EQ(out.err, "");
    } else {
      EXPECT_EQ(status, 104);
      EXPECT_EQ(out.err, "ERROR: Command line too long\n");
    }
  }
  {  // a quoted word at the limit still fits with its quotes and the NUL
    Argv a({std::string(32762, 'w') + " "});
    std::vector<char> line(32768, '\0');
    EXPECT_EQ(RemoteBuildCommandLine(a.argc(), a.argv(), line.data(), line.size()), 0);
    // The word has 32763 characters with its trailing blank, and the quotes make it 32765. The
    // closing quote is thus at index 32764 and the NUL right behind it.
    EXPECT_EQ(strlen(line.data()), 32765u);
    EXPECT_EQ(line[32764], '"');
  }
}

// Explicit rules replace the quoting by content. Plain words are joined as they are, so "a b" gets
// no quotes and an empty word leaves just its blank at the end of the line.
TEST(RemoteBuildCommandLine, PlainAndFlagQuotedWordsInTheCallersRoom) {
  // The flags whose next word is quoted, ended by a null. They match in either case: "-F" and "-E"
  // in the rows quote their values too.
  static const char* const kAfter[] = {"-f", "-l", "-e", "-r", nullptr};
  const RemoteWordRules quoted{false, kAfter};
  // The word after a listed flag is its value, whatever it looks like: in "-r -f" the "-f" is
  // quoted and does not act as a flag. An empty value becomes two quotes, and the word after a
  // value is plain again.
  struct Case {
    std::vector<std::string> words;
    RemoteWordRules rules;
    const char* line;
  } cases[] = {
      {{"raid", "get", "vdisks", "-o", "-p", "name,size"}, kRemoteWordsPlain,
       "qorctl raid get vdisks -o -p name,size"},
      {{"a b", ""}, kRemoteWordsPlain, "qorctl a b "},
      {{"raid", "exportlog", "-F", "my log.txt", "-f", "", "x"}, quoted,
       "qorctl raid exportlog -F \"my log.txt\" -f \"\" x"},
      {{"export", "-l", "//share/d", "-E", "k", "-r", "-f"}, quoted, "qorctl export -l \"//share/d\" -E \"k\" -r \"-f\""},
  };
  for (auto& c : cases) {
    Argv a(c.words);
    std::vector<char> line(1024, '\0');
    // The words are appended behind text already in the buffer, with a blank between. The builder
    // looks for the end of that text, so the buffer must hold a terminated string before the call.
    snprintf(line.data(), line.size(), "qorctl");
    EXPECT_EQ(RemoteBuildCommandLine(a.argc(), a.argv(), line.data(), line.size(), c.rules), 0);
    EXPECT_STREQ(line.data(), c.line);
  }
  // Past the room the line is refused whole: nothing of the words stays behind the prefix.
  Argv a({"raid", "exportlog", "-f", std::string(1100, 'x')});
  std::vector<char> line(1024, '\0');
  snprintf(line.data(), line.size(), "qorctl");
  QorctlStatus status = 0;
  Captured out = Capture([&] { status = RemoteBuildCommandLine(a.argc(), a.argv(), line.data(), line.size(), quoted); });
  EXPECT_EQ(status, 104);
  EXPECT_EQ(out.err, "ERROR: Command line too long\n");
  // The first three words would have fitted by themselves. A shortened command must never be left
  // in the buffer, as it could still be a valid one.
  EXPECT_STREQ(line.data(), "qorctl");
}

// The hint is the first word of the line, except that "getsysinfo -d" in any case is kept whole.
// The exception fails when a further word follows or when the endpoint is one of the two other
// types in the rows; an empty endpoint still allows it.
TEST(RemoteLoginHint, WholeLineOrFirstWord) {
  struct Case {
    const char* line;
    const char* endpoint;
    const char* hint;
  } cases[] = {
      {"getniccfg", "Corvane9", "getniccfg"},
      {"getconfig -g cfgLanNetworking", "Corvane9", "getconfig"},
      {"GetSysInfo -D", "Corvane9", "GetSysInfo -D"},
      {"getsysinfo -d", "EMX", "getsysinfo"},
      {"getsysinfo -d", "QVM", "getsysinfo"},
      {"getsysinfo -d", "", "getsysinfo -d"},
      {"getsysinfo -d -x", "Corvane9", "getsysinfo"},
  };
  for (const Case& c : cases) {
    char hint[64];
    RemoteLoginHint(c.line, c.endpoint, hint, sizeof hint);
    EXPECT_STREQ(hint, c.hint) << c.line;
  }
}

// Here "-d" must match in case, unlike in the login hint, while further words after it are
// allowed.
TEST(RemoteCheckCredentialLessCommand, OnlyGetsysinfoDashD) {
  const std::string qor917 =
      "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
      "the help text, run\n       \"qorctl help <subcommand>\".\n";
  // The two failures differ in text and stream. Lines without "getsysinfo -d" in them get the
  // credentials message on standard output. Lines that contain it in another form, as in "-dx" or
  // behind "help", get the syntax error on standard error.
  struct Case {
    const char* line;
    QorctlStatus status;
    const char* out;
    std::string err;
  } cases[] = {
      {"getsysinfo -d", 0, "", ""},
      {"getsysinfo -d -x", 0, "", ""},
      {"getsysinfo", 104, "-r requires -u and -p or -i to be specified\n", ""},
      {"getsysinfo -D", 104, "-r requires -u and -p or -i to be specified\n", ""},
      {"getsysinfo -dx", 104, "", qor917},
      {"help getsysinfo -d", 104, "", qor917},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so a 1 afterwards comes from this call and not from an earlier
    // success.
    gGetUnittag = 0;
    QorctlStatus status = 0;
    Captured out = Capture([&] { status = RemoteCheckCredentialLessCommand(c.line); });
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_EQ(out.out, c.out) << c.line;
    EXPECT_EQ(out.err, c.err) << c.line;
    EXPECT_EQ(gGetUnittag, c.status == 0 ? 1 : 0) << c.line;
  }
  // The flag is global and switches login and exec to their fixed documents, so it must not stay
  // set after the test.
  gGetUnittag = 0;
}

// Standard input replaced by a text for one call.
class PipedStdin {
 public:
  // The stream reads straight from text_, so the text is copied into the object and lives as long
  // as the stream. Its size leaves out the NUL, which makes end of file follow the last character.
  explicit PipedStdin(const std::string& text) : saved_(stdin), text_(text) {
    stdin = fmemopen(text_.data(), text_.size(), "r");
  }
  // The memory stream is closed while stdin still names it. Swapping first would close the real
  // standard input.
  ~PipedStdin() {
    fclose(stdin);
    stdin = saved_;
  }

 private:
  FILE* saved_;
  std::string text_;
};

// A backspace takes back one character and does nothing on an empty password: "pas", backspace,
// "ss" gives "pass". End of file ends a password as a line feed does.
TEST(RemoteReadCredentials, PromptsReadNameAndPasswordWithBackspace) {
  // Both texts may have 254 characters. Input past 255 is dropped but the length stays at 255,
  // which is how the overflow is recognised. Two backspaces after 300 letters therefore leave 253,
  // and the password is accepted.
  struct Case {
    std::string input;
    QorctlStatus status;
    std::string user, password, err;
  } cases[] = {
      {"root\npas\bss\n", 0, "root", "pass", ""},
      {"root\n\b\bx\n", 0, "root", "x", ""},
      {"root\nplrn58e3", 0, "root", "plrn58e3", ""},
      {"root\r\nab\rcd", 0, "root", "", ""},  // the discarded character is the CR: LF ends the password
      {"u\n" + std::string(254, 'p') + "\n", 0, "u", std::string(254, 'p'), ""},
      {"u\n" + std::string(300, 'p') + "\n", 104, "u", "", "ERROR: Specified password is too long\n"},
      {"u\n" + std::string(300, 'p') + "\b\b\n", 0, "u", std::string(253, 'p'), ""},
      {std::string(255, 'u') + "\npw\n", 104, "", "", "ERROR: Specified username is too long\n"},
  };
  for (const Case& c : cases) {
    // No size goes with these arrays, so they must have the 256 bytes the reader counts on: up to
    // 255 characters and the NUL.
    char user[256] = {}, password[256] = {};
    QorctlStatus status = 0;
    Captured out = Capture([&] {
      // Built inside the lambda, so the real standard input is back before the capture ends.
      PipedStdin in(c.input);
      status = RemoteReadCredentials(user, password);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.err, c.err);
    // After a failure the buffers are not compared, because callers get no promise about their
    // contents.
    if (c.status != 0) continue;
    EXPECT_EQ(out.out, "UserName: Password: \n");
    EXPECT_EQ(user, c.user);
    EXPECT_EQ(password, c.password);
  }
}

// Login results and exit statuses are separate sets of numbers: result 25 gives status 211, while
// a result of 211 has no text of its own and falls to the general message with 112.
TEST(RemoteLoginFailure, MessageAndStatusOfEveryResult) {
  struct Case {
    int result;
    QorctlStatus status;
    std::string message;
  } cases[] = {
      {25, 211,
       "QOR1260: Unable to complete the operation because the default password is still\n       in use and must be "
       "changed.\n       To change the default password, run the following qorctl command:\n       \"qorctl set "
       "Corvane.Users.<index>.Password <new Password string>\"\n"},
      {8, 112, "Login failed."},
      {9, 105, "Insufficient user privileges to perform operation."},
      {21, 111, "Logins are disabled for this user temporarily. Try again later."},
      {15, 112, "Login failed - invalid username or password"},
      {16, 112, "Login failed - invalid username or password"},
      {17, 115, "Login failed - maximum session entries reached"},
      {22, 111, "BTM Capability is not enabled in EMX"},
      {23, 111, "Corvane Chassis Management and Monitoring is disabled"},
      {24, 115, "Unable to login to QOR using the specified address or Maximum session entries reached."},
      {7, 112, "Unable to login to QOR using the specified address."},
      {211, 112, "Unable to login to QOR using the specified address."},
      {0x140006, 112, "Unable to login to QOR using the specified address."},
  };
  for (const Case& c : cases) {
    QorctlStatus status = 0;
    Captured out = Capture([&] { status = RemoteLoginFailure(c.result); });
    EXPECT_EQ(status, c.status) << c.result;
    // The message for 25 already ends in a line feed, so its output closes with an empty line.
    EXPECT_EQ(out.err, "ERROR: " + c.message + "\n") << c.result;
    EXPECT_EQ(out.out, "");
  }
}

}  // namespace
