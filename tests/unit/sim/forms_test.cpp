// Command forms: a text matches by its options, not by their order, with the long names and the
// starts of them the tool's option parser takes; the rebuilt text puts the options in the form's order.
#include <gtest/gtest.h>

#include <string>

#include "sim_forms.h"

namespace {

TEST(CommandForms, MatchByOptionsAndRebuildInTheFormsOrder) {
  struct Case {
    const char* form;
    const char* text;
    const char* canonical;  // nullptr: no match
  } cases[] = {
      // Any order; the rebuilt text follows the form.
      {"qorctl get -t <type> -f <file>", "qorctl get -f c.xml -t xml", "qorctl get -t xml -f c.xml"},
      {"qorctl get -t <type> -f <file>", "QORCTL GET -t json -f e.json", "QORCTL GET -t json -f e.json"},
      // A required option missing, one not in the form, one given twice, a value missing.
      {"qorctl get -t <type> -f <file>", "qorctl get -f c.xml", nullptr},
      {"qorctl get -t <type> -f <file>", "qorctl get -f c.xml -t xml -v 1", nullptr},
      {"qorctl get -t <type> -f <file>", "qorctl get -f c.xml -t xml -t json", nullptr},
      {"qorctl get -t <type> -f <file>", "qorctl get -f c.xml -t", nullptr},
      // Options are case-sensitive, words are not.
      {"qorctl getsel -i [-A]", "qorctl getsel -a -i", nullptr},
      {"qorctl getsel -i [-A]", "qorctl GetSel -A -i", "qorctl GetSel -i -A"},
      // Long names, "--name=value" and unambiguous starts; an ambiguous start matches nothing.
      {"qorctl getsel [-s|--start <n>] [-c|--count <n>]", "qorctl getsel --count 2 --start=1", "qorctl getsel -s 1 -c 2"},
      {"qorctl getsel [-s|--start <n>] [-c|--count <n>]", "qorctl getsel --co 2", "qorctl getsel -c 2"},
      {"qorctl x [--clone] [--customdefaults]", "qorctl x --c", nullptr},
      {"qorctl x [--clone] [--customdefaults]", "qorctl x --cu", "qorctl x --customdefaults"},
      {"qorctl x [--clone]", "qorctl x --clone=1", nullptr},  // a flag takes no value
      // Several values; a value written in the form must be given as written (case ignored).
      {"qorctl setniccfg -s <a> <m> <g>", "qorctl setniccfg -s 10.0.0.2 255.0.0.0 10.0.0.1",
       "qorctl setniccfg -s 10.0.0.2 255.0.0.0 10.0.0.1"},
      {"qorctl setniccfg -s <a> <m> <g>", "qorctl setniccfg -s 10.0.0.2 255.0.0.0", nullptr},
      {"qorctl getconfig -g corvaneInfo", "qorctl getconfig -g CORVANEINFO", "qorctl getconfig -g CORVANEINFO"},
      {"qorctl getconfig -g corvaneInfo", "qorctl getconfig -g cfgSerial", nullptr},
      // Positional words: literal, any, optional at the end, the rest.
      {"qorctl raid get controllers", "qorctl raid get controllers", "qorctl raid get controllers"},
      {"qorctl raid get controllers", "qorctl raid get vdisks", nullptr},
      {"qorctl help [*]", "qorctl help", "qorctl help"},
      {"qorctl help [*]", "qorctl help getsel", "qorctl help getsel"},
      {"qorctl help [*]", "qorctl help getsel now", nullptr},
      {"qorctl raid get ...", "qorctl raid get controllers -o -p Name", "qorctl raid get controllers -o -p Name"},
      // Options before the words; a quoted value with blanks is one value.
      {"qorctl qvlog worknote add -m <text>", "qorctl qvlog -m \"two words\" worknote add",
       "qorctl qvlog worknote add -m \"two words\""},
      // A form that cannot be read matches nothing.
      {"qorctl x [-a <v>", "qorctl x -a 1", nullptr},
      {"qorctl x -a <key file>", "qorctl x -a k", nullptr},
      {"qorctl x [*] y", "qorctl x y", nullptr},
  };
  for (const Case& c : cases) {
    std::string canonical;
    EXPECT_EQ(qorsim::MatchForm(c.form, c.text, &canonical), c.canonical != nullptr) << c.form << " / " << c.text;
    if (c.canonical != nullptr) {
      EXPECT_EQ(canonical, c.canonical) << c.form << " / " << c.text;
    }
  }
  EXPECT_FALSE(qorsim::FormParses("qorctl x -a <key file>"));
  EXPECT_TRUE(qorsim::FormParses("qorctl x -a <keyfile> [-b|--bee <n>] ..."));
}

}  // namespace
