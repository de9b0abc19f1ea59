// MaskWait (the removal of the host-only "--wait" from the word array) and the command-text builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/kcspt_generichandler.h"

namespace {

std::vector<std::string> Words(char** words, uint32_t count) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(words[i]);
  return out;
}

TEST(MaskWait, RemovesOneWordAndNullsTheFreedSlot) {
  struct Case {
    std::vector<std::string> words;
    uint32_t index;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"qorreset", "--wait"}, 1, {"qorreset"}},
      {{"qorreset", "--wait", "-x", "1"}, 1, {"qorreset", "-x", "1"}},
      {{"a"}, 0, {}},
      {{"a", "b"}, 2, {"a", "b"}},  // an index beyond the count changes nothing
  };
  for (const Case& c : cases) {
    std::vector<std::string> storage = c.words;
    std::vector<char*> array;
    for (auto& w : storage) array.push_back(w.data());
    array.push_back(nullptr);
    uint32_t count = static_cast<uint32_t>(c.words.size());
    MaskWait(&count, array.data(), c.index);
    EXPECT_EQ(Words(array.data(), count), c.left);
    EXPECT_EQ(array[count], nullptr);
  }
}

struct BuildCase {
  std::vector<std::string> words;
  uint32_t mode;
  const char* const* options;
  const char* text;  // null: refused
};

std::string Build(const BuildCase& c, size_t size, const char* prefix = nullptr) {
  std::vector<std::string> storage = c.words;
  std::vector<char*> array;
  for (auto& w : storage) array.push_back(w.data());
  array.push_back(nullptr);
  std::string out(size, 'x');
  bool ok = KcsPtBuildCommand(prefix, static_cast<int>(c.words.size()), array.data(), out.data(), size, c.mode,
                              c.options);
  EXPECT_EQ(ok, out[0] != '\0');  // a refusal leaves the text empty
  return ok ? std::string(out.c_str()) : std::string("<refused>");
}

TEST(BuildCommand, QuotingModes) {
  static const char* const kLoc[] = {"-f", "-l", nullptr};
  const BuildCase cases[] = {
      {{"set", "-f", "a b.xml", "-t", "xml"}, KCSPT_QUOTE_NONE, nullptr, "qorctl set -f a b.xml -t xml"},
      {{"set", "-f", "a b.xml", "-t", "xml"}, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION,
       "qorctl set -f \"a b.xml\" -t xml"},
      // Only the exact option word; its value is a value even when it looks like the option.
      {{"set", "-F", "a", "-f", "-f", "x"}, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION,
       "qorctl set -F a -f \"-f\" x"},
      {{"set", "-t", "xml", "-f"}, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION, "qorctl set -t xml -f"},
      {{"get", "-f", "", "-l", "//s/x", "-u", "me"}, KCSPT_QUOTE_OPTION_VALUES, kLoc,
       "qorctl get -f \"\" -l \"//s/x\" -u me"},
      {{"x", "a b", "", "c"}, KCSPT_QUOTE_BLANKS, nullptr, "qorctl x \"a b\" \"\" c"},
      {{"x", "-f", "a b", "c d"}, KCSPT_QUOTE_OPTION_VALUES | KCSPT_QUOTE_BLANKS, KCSPT_QUOTE_FILE_OPTION,
       "qorctl x -f \"a b\" \"c d\""},
      // A quoted word with a double quote of its own would end the quotes early.
      {{"set", "-f", "a\" -t \"b"}, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION, nullptr},
      {{"x", "a\" b"}, KCSPT_QUOTE_BLANKS, nullptr, nullptr},
      {{"x", "a\"b"}, KCSPT_QUOTE_BLANKS, nullptr, "qorctl x a\"b"},  // not quoted: left as it is
  };
  for (const BuildCase& c : cases) {
    EXPECT_EQ(Build(c, 128), c.text != nullptr ? c.text : "<refused>") << c.words[0] << " " << c.words.size();
  }
  EXPECT_EQ(Build({{"getniccfg"}, KCSPT_QUOTE_NONE, nullptr, nullptr}, 64, "help"), "qorctl help getniccfg");
}

TEST(BuildCommand, ATextThatDoesNotFitIsRefusedNotCut) {
  // "qorctl set -f "ab"" is 18 characters: it needs 19 bytes with the terminator.
  const BuildCase c{{"set", "-f", "ab"}, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION, nullptr};
  EXPECT_EQ(Build(c, 19), "qorctl set -f \"ab\"");
  EXPECT_EQ(Build(c, 18), "<refused>");
  EXPECT_EQ(Build(c, 1), "<refused>");
}

}  // namespace
