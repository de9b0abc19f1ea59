// Masked copies of command texts for the trace log (the rule is described in secretmask.h).
#include "secretmask.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Option words whose value is a secret. `attached`: the value may also be written onto the
// option ("-ps3cr3t"), as the option parser accepts.
struct SecretOption {
  std::string_view word;
  bool attached;
};
constexpr SecretOption kSecretOptions[] = {
    {"-p", true},      // password of a remote share, PIN of a certificate
    {"--sid", false},  // session id of the chassis relay
};

// A word whose name contains one of these (ignoring case) names a secret: X.Password,
// cfgUserAdminPassword, --passphrase, AgentCommunity, EncryptionKey, BindPwd, --passwd, ...
constexpr std::string_view kSecretFragments[] = {"password", "passphrase", "community", "secret", "key",
                                                 "pwd",      "passwd"};

constexpr std::string_view kMask = "********";

struct Span {
  size_t begin;
  size_t end;
};

struct Scan {
  bool sensitive = false;
  std::vector<Span> masked;  // in text order, not overlapping
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

bool NamesSecret(std::string_view name) {
  // One lower-case copy of the word, then a plain search per fragment (the fragments are lower case).
  char small[128];
  std::string large;
  char* lower = small;
  if (name.size() > sizeof small) {
    large.resize(name.size());
    lower = large.data();
  }
  for (size_t i = 0; i < name.size(); ++i) lower[i] = static_cast<char>(tolower(static_cast<unsigned char>(name[i])));
  std::string_view folded(lower, name.size());
  for (std::string_view fragment : kSecretFragments) {
    if (folded.find(fragment) != std::string_view::npos) return true;
  }
  return false;
}

// End of the word that starts at pos: the next blank outside quotes, or the end of the line.
size_t WordEnd(std::string_view text, size_t pos, size_t lineEnd) {
  while (pos < lineEnd && !IsBlank(text[pos])) {
    if (IsQuote(text[pos])) {
      size_t close = text.find(text[pos], pos + 1);
      if (close == std::string_view::npos || close >= lineEnd) return lineEnd;
      pos = close + 1;
    } else {
      ++pos;
    }
  }
  return pos;
}

// What a word that may name a secret asks of the words after it.
enum class Next { Nothing, MaskWord, ContinueRun, SkipThenMask, MaskPlain };

// Classifies the word at `at`; a value within the word itself is added to scan->masked.
Next Classify(std::string_view word, size_t at, Scan* scan) {
  if (IsQuote(word[0])) return Next::Nothing;
  for (const SecretOption& option : kSecretOptions) {
    if (word == option.word) {
      scan->sensitive = true;
      return Next::MaskWord;
    }
    if (option.attached && word.size() > option.word.size() && word.substr(0, option.word.size()) == option.word) {
      scan->sensitive = true;
      scan->masked.push_back({at + option.word.size(), at + word.size()});
      return Next::ContinueRun;
    }
  }
  size_t dashes = word.find_first_not_of('-');
  if (dashes == std::string_view::npos) return Next::Nothing;
  std::string_view name = word.substr(dashes);
  size_t equals = name.find('=');
  if (!NamesSecret(name.substr(0, equals))) return Next::Nothing;
  scan->sensitive = true;
  if (equals == std::string_view::npos || equals + 1 == name.size()) return Next::MaskWord;
  scan->masked.push_back({at + dashes + equals + 1, at + word.size()});
  return Next::ContinueRun;
}

// The words of one line in order, each at its offset: what masking a word asks of the next ones.
class WordScanner {
 public:
  explicit WordScanner(Scan* scan) : scan_(scan) {}
  void Word(std::string_view word, size_t pos) {
    const size_t end = pos + word.size();
    if (next_ == Next::SkipThenMask) {
      next_ = Next::MaskPlain;  // the address itself is no secret
    } else if (next_ == Next::MaskPlain && word[0] != '-') {
      scan_->masked.push_back({pos, end});
      next_ = Next::ContinueRun;
    } else if (next_ == Next::MaskWord) {
      scan_->masked.push_back({pos, end});
      next_ = Next::ContinueRun;
    } else if (next_ == Next::ContinueRun && word[0] != '-') {
      scan_->masked.back().end = end;
    } else if (fwupdate_ && word == "-f") {
      scan_->sensitive = true;
      next_ = Next::SkipThenMask;
    } else {
      next_ = subcommand_ ? Next::Nothing : Classify(word, pos, scan_);
    }
    if (subcommand_) fwupdate_ = strcasecmp(std::string(word).c_str(), "fwupdate") == 0;
    subcommand_ = first_ && word == "qorctl";
    first_ = false;
  }

 private:
  Scan* scan_;
  bool first_ = true;
  bool subcommand_ = false;  // this word follows a leading "qorctl"
  bool fwupdate_ = false;    // the subcommand is "fwupdate": its -f address is followed by the FTP
                             // user name and password as plain words
  Next next_ = Next::Nothing;
};

void ScanLine(std::string_view text, size_t pos, size_t lineEnd, Scan* scan) {
  WordScanner words(scan);
  for (;;) {
    while (pos < lineEnd && IsBlank(text[pos])) ++pos;
    if (pos >= lineEnd) return;
    const size_t end = WordEnd(text, pos, lineEnd);
    words.Word(text.substr(pos, end - pos), pos);
    pos = end;
  }
}

// A key line of a pushed section: its value, whatever the key is called, is masked.
bool MaskKeyLine(std::string_view text, size_t pos, size_t lineEnd, Scan* scan) {
  if (pos < lineEnd && text[pos] == '[') return true;  // the name of a joined section
  const size_t equals = text.find('=', pos);
  if (equals == std::string_view::npos || equals >= lineEnd) return false;
  if (equals + 1 < lineEnd) scan->masked.push_back({equals + 1, lineEnd});
  return true;
}

Scan ScanText(std::string_view text) {
  Scan scan;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    // A text of more than one line is a pushed section: sensitive as a whole.
    const bool keyLine = pos > 0 && pos < text.size();
    if (keyLine) scan.sensitive = true;
    if (!keyLine || !MaskKeyLine(text, pos, lineEnd, &scan)) ScanLine(text, pos, lineEnd, &scan);
    pos = lineEnd + 1;
  }
  return scan;
}

}  // namespace

bool SecretMaskIsSensitive(const char* text) { return text != nullptr && ScanText(text).sensitive; }

std::string SecretMaskCommand(const char* text) {
  if (text == nullptr) return "";
  const std::string_view whole(text);
  const Scan scan = ScanText(whole);
  std::string out;
  out.reserve(whole.size());
  size_t copied = 0;
  for (const Span& span : scan.masked) {
    out.append(whole.substr(copied, span.begin - copied));
    out.append(kMask);
    copied = span.end;
  }
  out.append(whole.substr(copied));
  return out;
}

void SecretMaskBlankArguments(int count, char** words) {
  if (words == nullptr || count <= 0) return;
  // Offsets run over the words as if each were followed by one byte, so spans map back to words.
  Scan scan;
  WordScanner scanner(&scan);
  std::vector<size_t> starts(static_cast<size_t>(count));
  std::vector<size_t> lengths(static_cast<size_t>(count));
  size_t at = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    std::string_view word = i == 0 ? std::string_view("qorctl") : std::string_view(words[i] != nullptr ? words[i] : "");
    starts[i] = at;
    lengths[i] = word.size();
    if (!word.empty()) scanner.Word(word, at);
    at += word.size() + 1;
  }
  size_t word = 0;
  for (const Span& span : scan.masked) {
    for (size_t begin = span.begin; begin < span.end;) {
      while (word + 1 < starts.size() && starts[word + 1] <= begin) ++word;
      const size_t wordEnd = starts[word] + lengths[word];
      const size_t stop = span.end < wordEnd ? span.end : wordEnd;
      if (word > 0 && stop > begin) memset(words[word] + (begin - starts[word]), 0, stop - begin);
      begin = stop < wordEnd ? stop : wordEnd + 1;
    }
  }
}
