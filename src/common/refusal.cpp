#include "refusal.h"

#include <cstring>

namespace {

// Leading blanks and line ends do not hide the syntax error's mark.
bool BeginsWithSyntaxMark(const char* p, size_t length) {
  while (length > 0 && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
    ++p;
    --length;
  }
  const size_t mark = sizeof QOR_SYNTAX_REFUSAL_MARK - 1;
  return length >= mark && memcmp(p, QOR_SYNTAX_REFUSAL_MARK, mark) == 0;
}

}  // namespace

bool QorctlReplyRefused(const char* reply, const char* errorMark) {
  if (reply == nullptr) return false;
  return QorctlReplyRefusedBytes(reply, strlen(reply), errorMark);
}

bool QorctlReplyRefusedBytes(const void* reply, size_t length, const char* errorMark) {
  if (reply == nullptr) return false;
  const char* p = static_cast<const char*>(reply);
  if (errorMark != nullptr && *errorMark != '\0' && memmem(p, length, errorMark, strlen(errorMark)) != nullptr)
    return true;
  if (BeginsWithSyntaxMark(p, length)) return true;
  // A reply relayed from the chassis controller carries the command's output in a tag of its own.
  constexpr char kOutputTag[] = "<CMDOUTPUT>";
  const void* tag = memmem(p, length, kOutputTag, sizeof kOutputTag - 1);
  if (tag == nullptr) return false;
  const size_t skip = static_cast<size_t>(static_cast<const char*>(tag) - p) + sizeof kOutputTag - 1;
  return BeginsWithSyntaxMark(p + skip, length - skip);
}
