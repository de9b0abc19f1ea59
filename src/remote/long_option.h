// argtable2 takes any unambiguous start of a long option ("--comp" for "--complete"). Some commands
// take a long flag only when it was typed whole: these helpers tell the two apart from the words.
#pragma once

// True when one of the words is `option` itself (compared without regard to case).
bool RemoteLongOptionWrittenOut(int argc, char* const* argv, const char* option);

// How a long flag came: not given, typed whole, or given in an abbreviated form.
enum class RemoteLongFlag { Absent, WrittenOut, Abbreviated };
// parsedCount: how often the option table counted the flag.
RemoteLongFlag RemoteLongFlagForm(int parsedCount, int argc, char* const* argv, const char* option);
