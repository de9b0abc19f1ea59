// Masked copies of command texts for the trace log: values that may be secrets (passwords,
// passphrases, PINs, community strings, keys, session ids) are shown as "********".
//
// A command text is "qorctl <subcommand> <words...>", possibly followed by more lines (a pushed
// configuration section: one key=value line per key). Words are separated by blanks; a word that
// begins with ' or " runs to its closing quote (or the end of the line).
//
// A word names a secret when it is one of the secret options ("-p", "--sid") or when its name (the
// word without leading '-', up to any '=') contains "password", "passphrase", "community", "secret",
// "key", "pwd" or "passwd", ignoring case. The subcommand word (the one after "qorctl") and quoted words never name
// a secret. Masked:
//   - after "name=value" that names a secret: the value;
//   - after "-p<value>" (the value written onto the option): the value;
//   - otherwise the word after a word that names a secret, whatever it begins with;
// and, after each of these, the following words of the same line up to one that begins with '-'
// (a value of several words). One masked value becomes one "********". In "fwupdate" the words after
// the -f address (the FTP user name and password) are masked as one value.
// A text of more than one line (a pushed section) is sensitive as a whole, and on its later lines
// every key's value (after the first '=') is masked; "[name]" lines stay.
// Over-masking a trace is harmless; a secret in a trace is not, so the rule errs towards masking.
#pragma once
#include <string>

// True when the text names a secret anywhere, with or without a value after it ("get
// X.Password" too: its output may be the secret). Traces then show none of the text's or the
// output's bytes. Null: false.
bool SecretMaskIsSensitive(const char* text);

// The text with each masked value replaced by "********"; a text that names no secret comes back
// as it is. Null: "".
std::string SecretMaskCommand(const char* text);

// Zeroes, in place, the bytes of a command line's words that the rule above masks (words[0], the
// program, counts as "qorctl"; a value run over several words blanks each of them whole). What a
// word holds before or after its secret (an option, a "name=") stays. Null words are skipped.
void SecretMaskBlankArguments(int count, char** words);
