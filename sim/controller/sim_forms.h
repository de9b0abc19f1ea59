// Command forms: the words and options of one controller command, written the way a usage line shows
// them, and matched by reading a command text as the controller's option parser reads it (options in
// any order, long names abbreviated), not by the order of its words.
//
// A form is a line of tokens separated by blanks:
//   word            a positional word, compared ignoring case ("qorctl", "get", "controllers")
//   * or <v>        any one positional word; [*] one that may be left out (at the end only)
//   ...             any further words and options (the rest is not checked)
//   -x              a flag; "-x|--long" also answers to the long name, "--long" is a long name alone
//   -x <v>          an option with a value: each <...> after it is one value (any word); a plain
//                   word there is a value that must be given as written (compared ignoring case)
//   [ -x <v> ]      brackets around one option (written "[-x <v>]"): it may be left out
// Every option of a form may be given once. A long name answers to "--long", "--long=value" and to
// any start of it that no other long name of the form shares. A word of the text that begins with
// '"' runs to the word that ends with '"' (a quoted value with blanks is one value).
#pragma once
#include <string>
#include <string_view>

namespace qorsim {

// True when the text reads as the form. `canonical` (may be null) receives the text rebuilt in the
// form's order and first spellings, quotes kept: the positional words, then each option given
// ("qorctl get -t xml -f c.xml" for the form "qorctl get -t <type> -f <file>" and the text
// "qorctl get -f c.xml -t xml"), then what "..." took, as given.
bool MatchForm(std::string_view form, std::string_view text, std::string* canonical);

// False for a form that cannot be read (an unclosed bracket, a "<value" without its '>', a required
// positional after one that may be left out); such a form matches no text.
bool FormParses(std::string_view form);

}  // namespace qorsim
