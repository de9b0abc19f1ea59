// Long flags that count only when typed whole, against what argtable2 itself accepts.
#include <argtable2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "long_option.h"

namespace {

struct Case {
  std::vector<std::string> words;
  RemoteLongFlag form;
};

// argtable2 takes any unambiguous prefix of a long option, so --comp and --c raise the count of
// complete just as --complete does. The count alone can't separate the forms; RemoteLongFlagForm
// also needs the words as typed.
TEST(RemoteLongOption, AbbreviationsParseButAreNotWrittenOut) {
  const Case cases[] = {
      {{"qvlog", "export", "-f", "o"}, RemoteLongFlag::Absent},
      {{"qvlog", "export", "-f", "o", "--complete"}, RemoteLongFlag::WrittenOut},
      {{"qvlog", "export", "--complete", "-f", "o"}, RemoteLongFlag::WrittenOut},
      {{"qvlog", "export", "-f", "o", "--comp"}, RemoteLongFlag::Abbreviated},
      {{"qvlog", "export", "-f", "o", "--c"}, RemoteLongFlag::Abbreviated},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The cast only satisfies the char** interface. The pointers borrow from the case's strings,
    // which live for the whole loop.
    for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const int argc = static_cast<int>(c.words.size());
    arg_lit* complete = arg_lit0(nullptr, "complete", "");
    arg_str* file = arg_str1("f", nullptr, "<file>", "");
    arg_str* word = arg_str1(nullptr, nullptr, "export", "");
    // Collects up to 20 parse errors and must stay the last table entry, since argtable2 finds the
    // end of the table by it.
    struct arg_end* errors = arg_end(20);
    void* table[] = {complete, file, word, errors};
    // argtable2 skips the first word, the subcommand.
    EXPECT_EQ(arg_parse(argc, argv.data(), table), 0) << c.words.back();
    // Reads complete->count, so it has to run before the table is freed.
    EXPECT_EQ(RemoteLongFlagForm(complete->count, argc, argv.data(), "--complete"), c.form) << c.words.back();
    arg_freetable(table, 4);
  }
}

// Case is ignored, as --Clone satisfies --clone. argc bounds the search: with 1 only "get" is
// seen. A null vector gives false even with a count of 3.
TEST(RemoteLongOption, WrittenOutLooksAtEveryWordAndToleratesNulls) {
  char a[] = "get", b[] = "--Clone", c[] = "--clo";
  char* words[] = {a, b, c, nullptr};
  EXPECT_TRUE(RemoteLongOptionWrittenOut(3, words, "--clone"));
  EXPECT_FALSE(RemoteLongOptionWrittenOut(1, words, "--clone"));
  EXPECT_FALSE(RemoteLongOptionWrittenOut(3, words, "--replace"));
  EXPECT_FALSE(RemoteLongOptionWrittenOut(3, nullptr, "--clone"));
}

}  // namespace
