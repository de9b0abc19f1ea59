/*
 * Joins command words into one "qorctl ..." line and maps storage message ids to a status.
 * KcsPtBuildCommand collects the line in a string and copies it to the caller's buffer only when
 * it fits whole, so a refused command leaves that buffer empty. KcsPtStorStatus is independent of
 * it and searches a constant table.
 */
#include "command_text.h"

#include <cstring>
#include <string>

#include "tracelog.h"

const char KCSPT_SYNTAX_SEE_HELP[] =
    "QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see the "
    "help text, run\n       \"qorctl help <subcommand>\".";

const char KCSPT_SYNTAX_CONFIG[] =
    "QOR917 : The syntax of the specified command is not correct.\n       See the command help text. To see the "
    "help text, run\n       \"qorctl help <subcommand>\"";

const char* const KCSPT_QUOTE_FILE_OPTION[] = {"-f", nullptr};

namespace {

bool IsNamedOption(const char* word, const char* const* options) {
  for (; options != nullptr && *options != nullptr; ++options) {
    if (strcmp(word, *options) == 0) return true;
  }
  return false;
}

// Storage message ids and the status they give; the first group with a match wins.
struct StorGroup {
  // The first group fills all 12 places, 11 ids and the null; one more id there needs a larger
  // array, as the search stops only at the null.
  QorctlStatus status;
  const char* ids[12];  // null-terminated
};
// The order of the groups decides, not the position in the report: a text with STOR031 before
// STOR009 gives 217. Ids match as substrings, so a longer id that begins with a listed one matches
// as well.
constexpr StorGroup kStorGroups[] = {
    {217, {"STOR0110", "STOR009", "STOR012", "STOR0111", "STOR017", "STOR019", "STOR038", "STOR090", "STOR098",
           "STOR099", "STOR320", nullptr}},
    {202, {"STOR010", "STOR015", "STOR318", "STOR317", nullptr}},
    {208, {"STOR013", "STOR020", "STOR024", "STOR025", "STOR026", "STOR032", "STOR076", "STOR084", nullptr}},
    {211, {"STOR031", "STOR072", "STOR075", "STOR319", nullptr}},
};
constexpr QorctlStatus kStorOther = 201;

}  // namespace

bool KcsPtBuildCommand(const char* prefix, int count, char* const* words, char* out, size_t size, uint32_t mode,
                       const char* const* options) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  std::string text = "qorctl";
  if (prefix != nullptr) text.append(" ").append(prefix);
  bool quoteNext = false;
  for (int i = 0; i < count && words != nullptr && words[i] != nullptr; ++i) {
    const char* word = words[i];
    // Keeps a value that looks like an option from quoting the word after it: the words -f -f x
    // become -f "-f" x.
    const bool isValue = quoteNext;  // the value of a named option, never an option itself
    // An empty word is quoted under KCSPT_QUOTE_BLANKS because it would otherwise leave only a
    // blank and be lost as an argument.
    const bool quote =
        isValue || ((mode & KCSPT_QUOTE_BLANKS) != 0 && (word[0] == '\0' || strchr(word, ' ') != nullptr));
    quoteNext = !isValue && (mode & KCSPT_QUOTE_OPTION_VALUES) != 0 && IsNamedOption(word, options);
    if (quote && strchr(word, '"') != nullptr) {
      QOR_TRACE_ERROR("A word to be quoted holds a double quote; command refused\n");
      return false;
    }
    text.append(" ");
    if (quote) {
      text.append("\"").append(word).append("\"");
    } else {
      text.append(word);
    }
  }
  // The terminator needs a byte, so a text of 9 characters needs size 10. The trace gets the
  // length only, not the words.
  if (text.size() >= size) {
    QOR_TRACE_ERROR("Command line of %zu characters does not fit\n", text.size());
    explicit_bzero(text.data(), text.size());
    return false;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  // explicit_bzero is used because the compiler may drop a plain memset on a string that is about
  // to be destroyed.
  explicit_bzero(text.data(), text.size());
  return true;
}

QorctlStatus KcsPtStorStatus(const char* lastPiece) {
  if (lastPiece == nullptr) return kStorOther;
  for (const StorGroup& group : kStorGroups) {
    for (const char* const* id = group.ids; *id != nullptr; ++id) {
      if (strstr(lastPiece, *id) != nullptr) return group.status;
    }
  }
  return kStorOther;
}
