/*
 * Supports the start and end of a run: it hides the typed arguments, puts them back without their
 * secrets, and turns the final status into an exit code. QorctlArgsTake must come before
 * QorctlArgsRestore, and both need the same argv, because the texts are written back into its
 * original storage. The remaining functions check file names, edit null-terminated word arrays and
 * print the debug notice.
 */
#include "entry.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "output.h"
#include "secretmask.h"

// The table is searched first; 201 to 217 then lose 200, and any other status is returned
// unchanged. So 3 and 207 both give 7, while 217 gives 17.
int QorctlExitCode(QorctlStatus status) {
  struct Row {
    QorctlStatus status;
    int exit;
  };
  static constexpr Row kMap[] = {
      {0, 0},   {1, 1},    {2, 4},    {3, 7},    {4, 17},   {5, 17},   {6, 4},   {7, 7},   {8, 17},
      {9, 5},   {10, 5},   {11, 3},   {12, 3},   {13, 17},  {14, 17},  {15, 15}, {16, 1},  {17, 17},
      {18, 8},  {19, 4},   {20, 4},   {21, 7},   {22, 4},   {23, 1},   {104, 4}, {105, 5}, {106, 6},
      {107, 7}, {111, 11}, {112, 12}, {115, 15},
  };
  for (const Row& row : kMap) {
    if (row.status == status) return row.exit;
  }
  if (status >= 201 && status <= 217) return status - 200;
  return status;
}

int QorctlValidateFileName(const char* fileName) {
  if (fileName == nullptr) return 1;
  for (const char* p = fileName; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // The loop ends before the NUL, which strchr would otherwise find as the terminator of the
    // list. Bytes above 0x7F match nothing, so a name with UTF-8 letters outside ASCII is refused.
    if (!alnum && strchr("-./:\\_", c) == nullptr) return 0;
  }
  return 1;
}

bool QorctlArgsTake(int argc, char** argv, QorctlArgCopy* args) {
  *args = QorctlArgCopy{};
  char** copy = static_cast<char**>(calloc(static_cast<size_t>(argc) + 2, sizeof(char*)));
  // At least one entry is requested because calloc may return null for a size of 0, which would
  // look like a failure here.
  char** keep = static_cast<char**>(calloc(argc > 0 ? static_cast<size_t>(argc) : 1, sizeof(char*)));
  if (copy == nullptr || keep == nullptr) {
    free(copy);
    free(keep);
    return false;
  }
  for (int i = 0; i < argc; ++i) {
    // Both arrays point to the same duplicate, so a change to a text through copy shows in keep
    // too. The text must be freed once only, through keep.
    copy[i] = keep[i] = strdup(argv[i]);
    if (copy[i] == nullptr) {
      for (int j = 0; j < i; ++j) free(keep[j]);
      free(copy);
      free(keep);
      return false;
    }
  }
  // Only once every text is saved: blank what the process list shows.
  for (int i = 1; i < argc; ++i) memset(argv[i], 0, strlen(keep[i]));
  args->count = argc;
  args->copy = copy;
  args->keep = keep;
  return true;
}

void QorctlArgsRestore(char** argv, QorctlArgCopy* args) {
  // The kept texts lose their secrets before they are written back, so the process list never
  // shows one again, not even for the moment of the copy.
  std::vector<size_t> lengths(static_cast<size_t>(args->count));
  // Lengths are taken before the masking, since a blanked text can no longer be measured with
  // strlen.
  for (int i = 0; i < args->count; ++i) lengths[static_cast<size_t>(i)] = strlen(args->keep[i]);
  SecretMaskBlankArguments(args->count, args->keep);
  for (int i = 0; i < args->count; ++i) {
    const size_t len = lengths[static_cast<size_t>(i)];
    memcpy(argv[i], args->keep[i], len);
    argv[i][len] = '\0';
    // Wiped before the release so that the argument does not linger in freed heap memory.
    explicit_bzero(args->keep[i], len);
    free(args->keep[i]);
  }
  // Only the pointer array is released here; its texts went with keep, so pointers taken from copy
  // are invalid from now on.
  free(args->copy);
  free(args->keep);
  *args = QorctlArgCopy{};
}

int QorctlArgCount(char* const* array) {
  int n = 0;
  while (array[n] != nullptr) ++n;
  return n;
}

// The first and the last word are never removed. With "-d", {qorctl, -d, get, x} becomes {qorctl,
// get, x, null} and 3 is returned; a second "-d" would stay. The removed text is not freed, so its
// owner must hold another pointer to it, as keep does.
int QorctlRemoveInnerWord(int count, char** array, const char* word) {
  for (int i = 1; i < count - 1; ++i) {
    if (strcasecmp(array[i], word) != 0) continue;
    for (int j = i; j < count - 1; ++j) array[j] = array[j + 1];
    array[count - 1] = nullptr;
    return count - 1;
  }
  return count;
}

// Both forms print the same notice except for one character: the second has a tab instead of a
// blank after "review".
void QorctlPrintDebugNotice(bool second) {
  static const char kRule[] = "\n-------------------------------------------------------------------";
  QorctlPrint("%s", kRule);
  QorctlPrint(
      "\nNOTE:\nRunning Local and Remote QORCTL commands with the -d option, prints debug information for the "
      "executed command.");
  QorctlPrint("\nOnly Technical Support or International Product Support Engineers must use this debug information.");
  QorctlPrint(
      "\nPS: The debug information printed using the -d switch may contain sensitive information such as "
      "Usernames and/or Passwords.");
  QorctlPrint("%s", second ? "\nIt is recommended to review\tand cleanup/remove the information as appropriate, before "
                             "providing it to any support teams or personnel including Zelkor's."
                           : "\nIt is recommended to review and cleanup/remove the information as appropriate, before "
                             "providing it to any support teams or personnel including Zelkor's.");
  QorctlPrint("%s", kRule);
}
