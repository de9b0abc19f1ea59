// Values cut out of small XML replies, and the five XML character entities.
#pragma once
#include <cstdint>

// The text between the first startTag and the next endTag after it (tags given whole, "<SID>").
// 0 when found and it fits in outLen - 1 characters (out zero-filled first), else 1.
int xmlHttpExtractXmlData(const char* text, char* out, int32_t outLen, const char* startTag, const char* endTag);

// The value of <tagName>...</tagName> in text: 1 when found and it fits with its NUL, else 0.
int XmlParseTag(const char* tagName, const char* text, char* out, uint32_t outLen);

// Copies in to out translating &lt; &gt; &amp; &quot; &apos; (one pass; any other '&' stays).
// The output is never longer than the input.
void xmlHttpCleanupSpecialCharacters(const char* in, char* out);
