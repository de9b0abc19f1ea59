/*
 * Cuts values out of XML text by plain substring search, without parsing the document, and
 * translates character entities. Both extractors go through FindValue, which yields a pointer into
 * the caller's text, and then check the size before they copy. Their results are opposite:
 * xmlHttpExtractXmlData returns 0 on success, XmlParseTag returns 1. Entities in an extracted
 * value stay as they are until xmlHttpCleanupSpecialCharacters is run on it.
 */
#include "xml.h"

#include <cstring>
#include <string>

#include "tracelog.h"
#include "zerofill.h"

namespace {

// Finds the value between startTag and the next endTag. Returns false (with the reason in
// missingStart) when either tag is absent.
bool FindValue(const char* text, const char* startTag, const char* endTag, const char** value, size_t* length,
               bool* missingStart) {
  const char* start = strstr(text, startTag);
  *missingStart = start == nullptr;
  if (start == nullptr) return false;
  start += strlen(startTag);
  // The search begins behind the start tag and takes the nearest end tag, so a nested element of
  // the same name ends the value early: <A><A>x</A></A> gives "<A>x".
  const char* end = strstr(start, endTag);
  if (end == nullptr) return false;
  *value = start;
  *length = static_cast<size_t>(end - start);
  return true;
}

struct Entity {
  const char* text;
  size_t length;
  char ch;
};

// No entity text is the beginning of another, so the order of the rows does not matter. Each
// length leaves out the NUL.
constexpr Entity kEntities[] = {
    {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

}  // namespace

int xmlHttpExtractXmlData(const char* text, char* out, int32_t outLen, const char* startTag, const char* endTag) {
  if (text == nullptr || out == nullptr || startTag == nullptr || endTag == nullptr || outLen <= 0) return 1;
  const char* value = nullptr;
  size_t length = 0;
  bool missingStart = false;
  if (!FindValue(text, startTag, endTag, &value, &length, &missingStart)) {
    if (missingStart) {
      QOR_TRACE_DEBUG("Failed to find XML start tag: %s\n", startTag);
    } else {
      QOR_TRACE_DEBUG("Failed to find XML end tag: %s\n", endTag);
    }
    return 1;
  }
  // Equal lengths are refused too, because the NUL needs a byte: outLen 8 takes 7 characters. The
  // cast is sound since outLen <= 0 was turned away above.
  if (length >= static_cast<size_t>(outLen)) {
    QOR_TRACE_ERROR("buffer for XML data is too small!\n");
    return 1;
  }
  // Filling comes after the last check, so a failed call leaves out unchanged. It also supplies
  // the NUL that memcpy does not copy.
  ZeroFill(out, static_cast<size_t>(outLen));
  memcpy(out, value, length);
  return 0;
}

int XmlParseTag(const char* tagName, const char* text, char* out, uint32_t outLen) {
  if (tagName == nullptr || text == nullptr || out == nullptr || outLen == 0 || strlen(tagName) > 253) {
    QOR_TRACE_ASSERT();
    return 0;
  }
  // The tag must match to the letter: a start tag with attributes or a blank before '>' is not
  // found.
  std::string startTag = std::string("<") + tagName + ">";
  std::string endTag = std::string("</") + tagName + ">";
  const char* value = nullptr;
  size_t length = 0;
  bool missingStart = false;
  if (!FindValue(text, startTag.c_str(), endTag.c_str(), &value, &length, &missingStart)) {
    if (missingStart) {
      QOR_TRACE_DEBUG("Failed to find XML start tag: %s : %s\n", startTag.c_str(), text);
    } else {
      QOR_TRACE_DEBUG("Failed to find XML end tag: %s : %s\n", tagName, text);
    }
    return 0;
  }
  if (length + 1 > outLen) {
    QOR_TRACE_ERROR("buffer for XML data is too small to hold XML data value!\n");
    return 0;
  }
  memcpy(out, value, length);
  out[length] = '\0';
  return 1;
}

// The write position never passes the read position, so in and out may be the same buffer. A
// translated character is not looked at again: "&amp;lt;" becomes "&lt;", not '<'.
void xmlHttpCleanupSpecialCharacters(const char* in, char* out) {
  if (in == nullptr || out == nullptr) return;
  while (*in != '\0') {
    char ch = *in;
    size_t step = 1;
    if (ch == '&') {
      for (const Entity& e : kEntities) {
        if (strncmp(in, e.text, e.length) == 0) {
          ch = e.ch;
          step = e.length;
          break;
        }
      }
    }
    *out++ = ch;
    in += step;
  }
  *out = '\0';
}
