// The pieces of the program entry: the exit-code map, the host file-name check, the argument copy
// that keeps typed passwords out of the process list, and the -d notice.
#pragma once
#include <cstdint>

#include "qorctl_status.h"

// The process exit code of a final status (the process sees its low 8 bits).
int QorctlExitCode(QorctlStatus status);

// 1 when every character is an ASCII letter, digit or one of - . / : \ _ (null or empty: 1), else 0.
int QorctlValidateFileName(const char* fileName);

// A private copy of the argument vector: `copy` has count + 2 entries (null behind the last
// argument), each of the first count a duplicate; `keep` holds the same duplicates for the restore.
// The front ends may move or remove pointers in `copy`, never in `keep`.
struct QorctlArgCopy {
  int count = 0;
  char** copy = nullptr;
  char** keep = nullptr;
};

// Duplicates argv into *args and overwrites the texts of argv[1..] with zero bytes. False when the
// arrays cannot be allocated (nothing is blanked then).
bool QorctlArgsTake(int argc, char** argv, QorctlArgCopy* args);
// Writes the kept texts back over argv, secret values (the words the trace masks) left blank, and
// frees the copy.
void QorctlArgsRestore(char** argv, QorctlArgCopy* args);

// Number of entries of a null-terminated array before its first null.
int QorctlArgCount(char* const* array);

// Removes from the array the first word equal (ignoring case) to `word` that is not the last word,
// moving the later entries down and nulling the freed last entry; returns the new count.
int QorctlRemoveInnerWord(int count, char** array, const char* word);

// The notice around a run with -d: second = false before the command, true after it.
void QorctlPrintDebugNotice(bool second);
