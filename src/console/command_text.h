// The command texts every front end builds and the messages they share: the joined "qorctl ..."
// text with its quoting, the syntax messages, and the status a storage report's last piece gives.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"

// The syntax message of the file-based commands.
extern const char KCSPT_SYNTAX_SEE_HELP[];
// The syntax message of the configuration commands (config, set, get, getconfig).
extern const char KCSPT_SYNTAX_CONFIG[];

// How KcsPtBuildCommand writes the words (flags, may be combined).
enum KcsPtQuoteMode : uint32_t {
  KCSPT_QUOTE_NONE = 0,           // every word as it stands
  KCSPT_QUOTE_OPTION_VALUES = 1,  // the word after one of the named options (exact, case-sensitive) in
                                  // double quotes: -f a b -> -f "a b"
  KCSPT_QUOTE_BLANKS = 2,         // a word holding a blank in double quotes, an empty word as ""
};
// The option list of the joined file commands: only the value of "-f" is quoted.
extern const char* const KCSPT_QUOTE_FILE_OPTION[];

// Builds the command text "qorctl" + " prefix" (when given) + " word" for each of the count words
// (stopping at a null word) into out, quoting as mode says; options is the null-terminated list of
// option words whose next word KCSPT_QUOTE_OPTION_VALUES quotes (null: none). size is the capacity
// of out, terminator included. A text that does not fit, or a word to be quoted that holds a double
// quote itself (it would end the quotes early), is refused: false, out left empty, nothing cut.
bool KcsPtBuildCommand(const char* prefix, int count, char* const* words, char* out, size_t size,
                       uint32_t mode = KCSPT_QUOTE_NONE, const char* const* options = nullptr);

// The status of a raid or storage report whose last piece contains "ERROR": the first group of
// storage message ids found in it (217, 202, 208, 211), else 201.
QorctlStatus KcsPtStorStatus(const char* lastPiece);
