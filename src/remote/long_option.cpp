/*
 * Tells a long option typed in full from one typed in shortened form by comparing the raw words,
 * ignoring case, after the option table has counted the flag.
 */
#include "long_option.h"

#include "strlib.h"

bool RemoteLongOptionWrittenOut(int argc, char* const* argv, const char* option) {
  if (argv == nullptr || option == nullptr) return false;
  for (int i = 0; i < argc; ++i)
    if (argv[i] != nullptr && StrEqualNoCase(argv[i], option)) return true;
  return false;
}

RemoteLongFlag RemoteLongFlagForm(int parsedCount, int argc, char* const* argv, const char* option) {
  if (parsedCount <= 0) return RemoteLongFlag::Absent;
  return RemoteLongOptionWrittenOut(argc, argv, option) ? RemoteLongFlag::WrittenOut : RemoteLongFlag::Abbreviated;
}
