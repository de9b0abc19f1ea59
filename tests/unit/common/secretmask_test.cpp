#include "secretmask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MaskCase {
  const char* text;
  const char* masked;
  bool sensitive;
};

TEST(SecretMask, Table) {
  const MaskCase cases[] = {
      // Nothing secret: the text comes back as it is.
      {"qorctl getniccfg", "qorctl getniccfg", false},
      {"qorctl set corvane.NIC.Enable 1", "qorctl set corvane.NIC.Enable 1", false},
      {"", "", false},
      // set <attribute> <value>, the attribute naming a secret in any case; a value of several words.
      {"qorctl set corvane.Users.2.Password s3cr3t", "qorctl set corvane.Users.2.Password ********", true},
      {"qorctl set corvane.users.2.PASSWORD my pass phrase", "qorctl set corvane.users.2.PASSWORD ********", true},
      {"qorctl set corvane.SNMP.AgentCommunity public --proxy", "qorctl set corvane.SNMP.AgentCommunity ******** --proxy",
       true},
      {"qorctl set corvane.IPMILan.EncryptionKey 00AB", "qorctl set corvane.IPMILan.EncryptionKey ********", true},
      {"qorctl set corvane.SSL.Passphrase x", "qorctl set corvane.SSL.Passphrase ********", true},
      {"qorctl set corvane.Radius.Secret x", "qorctl set corvane.Radius.Secret ********", true},
      {"qorctl set Corvane.LDAP.BindPwd x", "qorctl set Corvane.LDAP.BindPwd ********", true},
      {"qorctl remoteimage -c -u me --passwd x -l //s/i", "qorctl remoteimage -c -u me --passwd ******** -l //s/i", true},
      // A value that begins with '-' is still the value.
      {"qorctl set corvane.Users.2.Password -x-", "qorctl set corvane.Users.2.Password ********", true},
      // Named without a value: nothing to mask, but the output may be the secret.
      {"qorctl get corvane.Users.2.Password", "qorctl get corvane.Users.2.Password", true},
      // config builds the value in apostrophes; a quoted value with blanks is one word.
      {"qorctl config -g cfgUserAdmin -i 2 -o cfgUserAdminPassword 'a b c'",
       "qorctl config -g cfgUserAdmin -i 2 -o cfgUserAdminPassword ********", true},
      {"qorctl config -g cfgUserAdmin -o cfgUserAdminUserName 'key'",
       "qorctl config -g cfgUserAdmin -o cfgUserAdminUserName 'key'", false},
      // fwupdate -f <address> <user> <password>: the plain words after the address.
      {"qorctl fwupdate -f 10.0.0.2 bob pw -d /fw/img.d9", "qorctl fwupdate -f 10.0.0.2 ******** -d /fw/img.d9", true},
      {"qorctl fwupdate -f 10.0.0.2 -d /fw", "qorctl fwupdate -f 10.0.0.2 -d /fw", true},
      {"qorctl update -f 10.0.0.2 bob", "qorctl update -f 10.0.0.2 bob", false},
      // -p and --sid take the next word; -p also a value written onto it. Other words go on.
      {"qorctl diagnostics export -f d.zip -l //srv/share -u me -p pw -t 1",
       "qorctl diagnostics export -f d.zip -l //srv/share -u me -p ******** -t 1", true},
      {"qorctl sslcertupload -f sslcertfile -t 3 -p \"1 2 3\" --sid 0A1B --export",
       "qorctl sslcertupload -f sslcertfile -t 3 -p ******** --sid ******** --export", true},
      {"qorctl diagnostics export -ppw -u me", "qorctl diagnostics export -p******** -u me", true},
      {"qorctl config -f a.ini -p", "qorctl config -f a.ini -p", true},
      // name=value forms, options included; "--proxy" is no "-p".
      {"qorctl set corvane.Users.2.Password=s3cr3t", "qorctl set corvane.Users.2.Password=********", true},
      {"qorctl remoteimage -c --password=pw -u me", "qorctl remoteimage -c --password=******** -u me", true},
      {"qorctl getconfig --proxy -g cfgLanNetworking", "qorctl getconfig --proxy -g cfgLanNetworking", false},
      // The subcommand word never names a secret.
      {"qorctl sslkeyupload -t 1 -f c.pem", "qorctl sslkeyupload -t 1 -f c.pem", false},
      // Any other word is judged by its text: a file name with "key" in it errs towards masking.
      {"qorctl krbkeytabupload -f my.keytab -x y", "qorctl krbkeytabupload -f my.keytab ********", true},
      // A pushed section: group line, then key lines, every value masked; joined section names stay.
      {"qorctl set -f -g corvane.Users.2\nUserName=root\nPassword=a b\nEnable=1\n[corvane.Users.3]\nx=\n",
       "qorctl set -f -g corvane.Users.2\nUserName=********\nPassword=********\nEnable=********\n[corvane.Users.3]\n"
       "x=\n",
       true},
      {"qorctl config -f -g cfgLanNetworking\ncfgNicEnable=1\n", "qorctl config -f -g cfgLanNetworking\ncfgNicEnable=********\n",
       true},
      {"qorctl getniccfg\n", "qorctl getniccfg\n", false},  // one line with its line end
      // An unclosed quote runs to the end of the line; a later line without '=' is read as words.
      {"qorctl set x.Password 'a b\nnext", "qorctl set x.Password ********\nnext", true},
      {"qorctl set x.y 'a b\nnext -p pw", "qorctl set x.y 'a b\nnext -p ********", true},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SecretMaskCommand(c.text), c.masked);
    EXPECT_EQ(SecretMaskIsSensitive(c.text), c.sensitive);
  }
}

// Argument words blanked in place: the words of a command line, '#' standing for a zeroed byte.
TEST(SecretMask, BlankArgumentsZeroesOnlyTheSecretBytes) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> blanked;
  };
  const Case cases[] = {
      {{"/usr/bin/qorctl", "-r", "h", "-u", "root", "-p", "pw", "getniccfg"},
       {"/usr/bin/qorctl", "-r", "h", "-u", "root", "-p", "##", "#########"}},  // a value of several words
      {{"q", "-r", "h", "-p", "pw", "-u", "root"}, {"q", "-r", "h", "-p", "##", "-u", "root"}},
      {{"q", "set", "X.Password=ab", "cd", "-x"}, {"q", "set", "X.Password=##", "##", "-x"}},
      {{"q", "sslcertupload", "-t", "3", "-pPIN"}, {"q", "sslcertupload", "-t", "3", "-p###"}},
      {{"q", "fwupdate", "-f", "10.0.0.1", "user", "pass"}, {"q", "fwupdate", "-f", "10.0.0.1", "####", "####"}},
      {{"q", "getniccfg", "", "-p", "", "s"}, {"q", "getniccfg", "", "-p", "", "#"}},
      {{"q", "getniccfg", "-x", "plain"}, {"q", "getniccfg", "-x", "plain"}},
      {{"q", "-p"}, {"q", "-p"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = c.words;
    std::vector<char*> argv;
    for (auto& w : storage) argv.push_back(w.data());
    SecretMaskBlankArguments(static_cast<int>(argv.size()), argv.data());
    for (size_t i = 0; i < storage.size(); ++i) {
      std::string shown = storage[i];
      for (char& ch : shown) ch = ch == '\0' ? '#' : ch;
      EXPECT_EQ(shown, c.blanked[i]) << c.words[i];
    }
  }
  SecretMaskBlankArguments(0, nullptr);
}

TEST(SecretMask, Null) {
  EXPECT_EQ(SecretMaskCommand(nullptr), "");
  EXPECT_FALSE(SecretMaskIsSensitive(nullptr));
}

}  // namespace
