/*
 * Keeps ini text as a tree: a root with a linked list of sections, each with a linked list of
 * keys, all heap records that stay the root's until inifileClose frees them. Opening a file reads
 * it whole into memory and passes it line by line to ParseLine, which appends to the tree; saving
 * walks the same lists into a replacement file. Handles are checked by a magic number before use.
 * Each list also remembers the record last found by index, so even a read by index changes the
 * tree, and removing a key has to reset that position.
 */
#include "inifile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "inputfile.h"
#include "replacefile.h"
#include "tracelog.h"

namespace {

bool RootValid(const IniFile* ini) { return ini != nullptr && ini->magic == INIFILE_MAGIC; }
bool SectionValid(const IniSection* s) { return s != nullptr && s->magic == INISECTION_MAGIC; }
bool KeyValid(const IniKey* k) { return k != nullptr && k->magic == INIKEY_MAGIC; }

// Copies the terminator too and checks no length: the caller must already have held the text to
// the limit of the field, as the INIFILE_MAX_ tests in this file do.
void CopyText(char* field, const char* text) {
  size_t n = strlen(text);
  memcpy(field, text, n + 1);
}

// Appends a zeroed record with magic and name after the list's last record and counts it.
template <typename Record>
Record* AppendRecord(Record** head, Record** last, uint32_t* count, uint32_t magic, const char* name) {
  // Zeroed memory gives a null next pointer, empty texts, an unset cursor and line number 0, so
  // only the magic and the name remain to be filled in.
  auto* record = static_cast<Record*>(calloc(1, sizeof(Record)));
  if (record == nullptr) return nullptr;
  record->magic = magic;
  CopyText(record->name, name);
  *(*last != nullptr ? &(*last)->next : head) = record;
  *last = record;
  ++*count;
  return record;
}

IniSection* AppendSection(IniFile* ini, const char* name) {
  return AppendRecord(&ini->firstSection, &ini->lastSection, &ini->sectionCount, INISECTION_MAGIC, name);
}

IniKey* AppendKey(IniSection* section, const char* name) {
  return AppendRecord(&section->firstKey, &section->lastKey, &section->keyCount, INIKEY_MAGIC, name);
}

// The n-th record of a list, walked from the one found last when it lies at or before n, so
// that reading a list by index in order is linear.
template <typename Record>
Record* NthRecord(Record* first, uint32_t n, Record** cursor, uint32_t* cursorIndex) {
  Record* record = first;
  uint32_t i = 0;
  // After record 4 was found, asking for 5 takes one step, while asking for 2 starts again at the
  // head. Appending does not disturb the cursor, since earlier records keep their index.
  if (*cursor != nullptr && *cursorIndex <= n) {
    record = *cursor;
    i = *cursorIndex;
  }
  for (; record != nullptr && i < n; ++i) record = record->next;
  // An index past the end leaves the old cursor standing, so a null record is never remembered.
  if (record != nullptr) {
    *cursor = record;
    *cursorIndex = n;
  }
  return record;
}

// Finds or appends the key and sets its value; the lengths are checked by the callers.
uint32_t SetKeyValue(IniSection* section, const char* keyName, const char* value) {
  // With duplicate key names the first one is changed, which is also the one a lookup by name
  // reads back. A result of 3 means that no record could be allocated.
  IniKey* key = inifileGetKeyByName(section, keyName);
  if (key == nullptr) key = AppendKey(section, keyName);
  if (key == nullptr) return 3;
  CopyText(key->value, value);
  return 0;
}

}  // namespace

uint32_t inifileClose(IniFile* ini) {
  if (ini == nullptr) return 2;
  if (ini->magic != INIFILE_MAGIC) return 4;
  IniSection* section = ini->firstSection;
  while (section != nullptr) {
    IniKey* key = section->firstKey;
    while (key != nullptr) {
      // The next pointer is saved first, because the wipe zeroes it and the record is then freed.
      IniKey* nextKey = key->next;
      explicit_bzero(key, sizeof *key);  // values may be passwords or keys
      free(key);
      key = nextKey;
    }
    IniSection* nextSection = section->next;
    section->magic = 0;
    free(section);
    section = nextSection;
  }
  ini->magic = 0;
  free(ini);
  return 0;
}

IniSection* inifileGetSection(IniFile* ini, uint32_t n) {
  if (!RootValid(ini)) return nullptr;
  // Indexes start at 0, and one past the end gives null, so a caller can count up until null comes
  // back.
  return NthRecord(ini->firstSection, n, &ini->cursorSection, &ini->cursorIndex);
}

IniSection* inifileGetSectionByName(IniFile* ini, const char* name) {
  if (!RootValid(ini) || name == nullptr) return nullptr;
  for (IniSection* s = ini->firstSection; s != nullptr; s = s->next) {
    // The match is exact, upper and lower case included, and the first of several equal names
    // wins.
    if (strcmp(s->name, name) == 0) return s;
  }
  return nullptr;
}

const char* inifileGetSectionName(IniSection* section) { return SectionValid(section) ? section->name : nullptr; }

uint32_t inifileGetNumKeys(IniSection* section) { return SectionValid(section) ? section->keyCount : 0; }

uint32_t inifileGetSectionLineNumber(IniSection* section) {
  return SectionValid(section) ? section->lineNumber : INIFILE_NO_LINE;
}

IniKey* inifileGetKey(IniSection* section, uint32_t n) {
  if (!SectionValid(section)) return nullptr;
  return NthRecord(section->firstKey, n, &section->cursorKey, &section->cursorIndex);
}

const char* inifileGetKeyName(IniKey* key) { return KeyValid(key) ? key->name : nullptr; }

// The pointer leads into the key record itself: it shows later changes of the value and dies with
// the key.
const char* inifileGetKeyValue(IniKey* key) { return KeyValid(key) ? key->value : nullptr; }

uint32_t inifileGetKeyLineNumber(IniKey* key) { return KeyValid(key) ? key->lineNumber : INIFILE_NO_LINE; }

// These names forward unchanged, so a handle from one set works with the other.
uint32_t QorctlinifileClose(IniFile* ini) { return inifileClose(ini); }
IniSection* QorctlinifileGetSection(IniFile* ini, uint32_t n) { return inifileGetSection(ini, n); }
IniSection* QorctlinifileGetSectionByName(IniFile* ini, const char* name) {
  return inifileGetSectionByName(ini, name);
}
const char* QorctlinifileGetSectionName(IniSection* section) { return inifileGetSectionName(section); }
uint32_t QorctlinifileGetNumKeys(IniSection* section) { return inifileGetNumKeys(section); }
uint32_t QorctlinifileGetSectionLineNumber(IniSection* section) { return inifileGetSectionLineNumber(section); }
IniKey* QorctlinifileGetKey(IniSection* section, uint32_t n) { return inifileGetKey(section, n); }
const char* QorctlinifileGetKeyName(IniKey* key) { return inifileGetKeyName(key); }
const char* QorctlinifileGetKeyValue(IniKey* key) { return inifileGetKeyValue(key); }
uint32_t QorctlinifileGetKeyLineNumber(IniKey* key) { return inifileGetKeyLineNumber(key); }

IniKey* inifileGetKeyByName(IniSection* section, const char* name) {
  if (!SectionValid(section) || name == nullptr) return nullptr;
  for (IniKey* k = section->firstKey; k != nullptr; k = k->next) {
    if (strcmp(k->name, name) == 0) return k;
  }
  return nullptr;
}

const char* inifileGetKeyValueByName(IniFile* ini, const char* sectionName, const char* keyName) {
  // A missing section or key needs no test here: each step turns a null handle into null again,
  // and that becomes the result.
  return inifileGetKeyValue(inifileGetKeyByName(inifileGetSectionByName(ini, sectionName), keyName));
}

IniFile* inifileCreate() {
  auto* ini = static_cast<IniFile*>(calloc(1, sizeof(IniFile)));
  if (ini != nullptr) ini->magic = INIFILE_MAGIC;
  return ini;
}

IniSection* inifileAddNewSection(IniFile* ini, const char* name) {
  if (!RootValid(ini) || name == nullptr || strlen(name) > INIFILE_MAX_NAME) return nullptr;
  // Appends without looking for the name first, so adding the same name twice gives two sections,
  // and lookups by name find only the earlier one.
  IniSection* section = AppendSection(ini, name);
  // When no record can be allocated, a section that already has this name is returned instead;
  // null then means that there is neither.
  return section != nullptr ? section : inifileGetSectionByName(ini, name);
}

uint32_t inifileSetKeyValueByName(IniFile* ini, const char* sectionName, const char* keyName, const char* value) {
  if (ini == nullptr || sectionName == nullptr || keyName == nullptr || value == nullptr) return 2;
  if (strlen(sectionName) > INIFILE_MAX_NAME) return 8;
  if (strlen(keyName) > INIFILE_MAX_NAME) return 9;
  if (ini->magic != INIFILE_MAGIC) return 4;
  // The last limit is tested before anything is appended, so refused arguments leave the tree as
  // it was. A failed allocation of the key, in contrast, can leave a new empty section behind.
  if (strlen(value) > INIFILE_MAX_VALUE) return 10;
  IniSection* section = inifileGetSectionByName(ini, sectionName);
  if (section == nullptr) section = AppendSection(ini, sectionName);
  if (section == nullptr) return 3;
  return SetKeyValue(section, keyName, value);
}

uint32_t inifileSetKeyValueByHandle(IniSection* section, const char* keyName, const char* value) {
  // A null section counts as an invalid handle here and gives 4, whereas inifileSetKeyValueByName
  // answers a null root with 2.
  if (!SectionValid(section)) return 4;
  if (keyName == nullptr || value == nullptr) return 2;
  if (strlen(keyName) > INIFILE_MAX_NAME) return 9;
  if (strlen(value) > INIFILE_MAX_VALUE) return 10;
  return SetKeyValue(section, keyName, value);
}

uint32_t inifileRemoveKey(IniSection* section, IniKey* key) {
  if (!SectionValid(section) || !KeyValid(key) || section->firstKey == nullptr) return 1;
  // link points at the pointer that leads to the current key, so removing the first key is the
  // same assignment as removing a later one. A key of another section is not found and gives 1.
  IniKey** link = &section->firstKey;
  IniKey* before = nullptr;
  while (*link != nullptr && *link != key) {
    before = *link;
    link = &(*link)->next;
  }
  if (*link == nullptr) return 1;
  *link = key->next;
  // When the only key goes, before is null and so lastKey becomes null; the next append then
  // starts from firstKey again.
  if (section->lastKey == key) section->lastKey = before;
  section->cursorKey = nullptr;  // the indexes after the removed key moved
  key->magic = 0;
  free(key);
  if (section->keyCount > 0) --section->keyCount;
  return 0;
}

uint32_t inifileSave(IniFile* ini, const char* path) {
  if (ini == nullptr) return 2;
  if (ini->magic != INIFILE_MAGIC) return 4;
  if (path == nullptr) return 11;
  // The file replaces the old one only when written whole (replacefile.h).
  OSReplaceFile out;
  FILE* f = OSReplaceFileBegin(&out, path) == OS_REPLACE_OK ? OSReplaceFileStream(&out) : nullptr;
  if (f == nullptr) return 11;
  // Only named sections and keys are written, as "[Net]" followed by lines such as "Port=80".
  // Comments of a file that was read are not in the tree and so do not come back.
  for (IniSection* s = ini->firstSection; s != nullptr; s = s->next) {
    if (s != ini->firstSection) fputs("\n", f);
    // A section without a name is left out together with its keys.
    if (s->name[0] == '\0') continue;
    fprintf(f, "[%s]\n", s->name);
    for (IniKey* k = s->firstKey; k != nullptr; k = k->next) {
      if (k->name[0] != '\0') fprintf(f, "%s=%s\n", k->name, k->value);
    }
  }
  // A write that did not reach the file is no success.
  return OSReplaceFileCommit(&out) == OS_REPLACE_OK ? 0 : 11;
}

void inifileStripChar(char* text, char ch) {
  if (text == nullptr) return;
  char* out = text;
  // Works in place: out never runs ahead of in, so no character is overwritten before it is read.
  // "a\tb" without tabs becomes "ab".
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in != ch) *out++ = *in;
  }
  *out = '\0';
}

namespace {
void TrimLeading(char* text, const char* set) {
  if (text == nullptr) return;
  size_t skip = strspn(text, set);
  // The ranges overlap, which memmove allows and memcpy does not; the extra byte moves the
  // terminator along.
  if (skip > 0) memmove(text, text + skip, strlen(text + skip) + 1);
}
}  // namespace

void inifileTrimLeft(char* text) { TrimLeading(text, " #"); }

void QorIniFileTrimLeft(char* text) { TrimLeading(text, " #"); }

// Leaves '#' in place, because ParseLine must still see it to recognise a comment under the Live
// rule.
void KcsPtinifileTrimLeft(char* text) { TrimLeading(text, " "); }

void inifileTrimRight(char* text) {
  if (text == nullptr) return;
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

namespace {

// The line "#Port=80" shows the difference: Live drops it, Legacy reads it as the key Port.
enum class CommentRule {
  Live,    // '#' lines are comments unless they hold one of the keywords
  Legacy,  // leading '#' characters are trimmed like blanks
};

// A key with exactly this text as its value is skipped in ParseLine, so the placeholder is not
// taken for a real password.
constexpr const char* kWriteOnlyValue = "******** (Write-Only)";

// A '#' line that holds one of these is read as a key (a commented-out password or index).
bool HoldsLiveKeyword(const char* line) {
  // The word may stand anywhere in the line, so "# Index of users" passes too, but it is then
  // dropped for want of a '='.
  return strstr(line, "Index") != nullptr || strstr(line, "cfgUserAdminPassword") != nullptr ||
         strstr(line, "cfgLdapBindPassword") != nullptr;
}

void CutAt(char* line, const char* what) {
  char* p = strstr(line, what);
  if (p != nullptr) *p = '\0';
}

// Copies n characters into out (room for INIFILE_LINE_BUFFER bytes) and trims blanks at both ends.
void CopyTrimmed(char* out, const char* text, size_t n) {
  // n must be below INIFILE_LINE_BUFFER to leave room for the terminator; pieces of a line read
  // with fgets into a buffer of that size are.
  memcpy(out, text, n);
  out[n] = '\0';
  KcsPtinifileTrimLeft(out);
  inifileTrimRight(out);
}

// Reads one line piece into the tree. False when the reading stops here.
bool ParseLine(IniFile* ini, IniSection** current, char* line, uint32_t lineNo, CommentRule rule,
               const char* assertModule) {
  if (rule == CommentRule::Live) {
    KcsPtinifileTrimLeft(line);
    if (line[0] == '#') {
      if (!HoldsLiveKeyword(line)) return true;
      TrimLeading(line, "# ");
    }
  } else {
    QorIniFileTrimLeft(line);
  }
  if (line[0] == ';') return true;
  // The pair is cut before the single "\n": the other way round, a '\r' would stay at the end of
  // the value.
  CutAt(line, "\r\n");
  CutAt(line, "\n");
  // The cut applies inside values as well: "Path=a;b" keeps only "a". Tabs are then removed
  // wherever they stand, not only at the ends.
  CutAt(line, ";");
  inifileStripChar(line, '\t');

  char text[INIFILE_LINE_BUFFER];
  // The value copies may hold passwords or keys: wiped on every way out.
  struct Wipe {
    char* area;
    ~Wipe() { explicit_bzero(area, INIFILE_LINE_BUFFER); }
  } wipeText{text};
  // A '[' without a closing ']' is no section header; the line goes on to be read as a key if it
  // holds a '='.
  const char* close = line[0] == '[' ? strchr(line, ']') : nullptr;
  if (close != nullptr) {
    CopyTrimmed(text, line + 1, static_cast<size_t>(close - (line + 1)));
    // An over-long section name ends the reading like an over-long key name.
    if (strlen(text) > INIFILE_MAX_NAME) return false;
    IniSection* section = AppendSection(ini, text);
    if (section == nullptr) return false;
    section->lineNumber = lineNo;
    *current = section;
    return true;
  }
  // The first '=' divides the line, so "a=b=c" gives the name "a" and the value "b=c".
  const char* eq = strchr(line, '=');
  if (eq == nullptr) return true;
  size_t nameLength = static_cast<size_t>(eq - line);
  // The length is taken before trimming, so blanks around the name count towards the limit; the
  // value below is measured the same way.
  if (nameLength > INIFILE_MAX_NAME) return false;
  if (strlen(eq + 1) > INIFILE_MAX_VALUE) {
    if (assertModule != nullptr) {
      TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: ** ASSERT FAILED\n", assertModule, __LINE__);
    }
    return false;
  }
  char name[INIFILE_LINE_BUFFER];
  Wipe wipeName{name};
  CopyTrimmed(name, line, nameLength);
  CopyTrimmed(text, eq + 1, strlen(eq + 1));
  // Keys that come before the first section header have no section to go to and are dropped here.
  if (strcmp(text, kWriteOnlyValue) == 0 || *current == nullptr) return true;
  IniKey* key = AppendKey(*current, name);
  if (key == nullptr) return false;
  CopyText(key->value, text);
  key->lineNumber = lineNo;
  return true;
}

// Gives 1 for bad arguments or a file that cannot be opened or read, and 3 when memory runs out.
// On 0 the caller owns the tree and releases it with inifileClose.
uint32_t ReadIniFile(const char* path, IniFile** out, CommentRule rule, const char* assertModule) {
  if (out == nullptr) return 1;
  *out = nullptr;
  if (path == nullptr || strlen(path) > INIFILE_MAX_PATH) return 1;
  // A regular file only, read up to the size it had when opened: a pipe or a device never ends.
  InputFile input;
  if (input.Open(path) != InputFileState::Ok) return 1;
  std::string content(static_cast<size_t>(input.size()), '\0');
  bool failed = false;
  // Cut to the bytes really read, so that a short read leaves no zero bytes to be parsed as text.
  content.resize(input.Read(content.data(), content.size(), &failed));
  input.Close();
  struct WipeContent {
    std::string& text;
    ~WipeContent() { explicit_bzero(text.data(), text.size()); }
  } wipeContent{content};
  if (failed) return 1;
  // An empty file is read as an empty stream ("/dev/null" stands in for it).
  FILE* f = content.empty() ? fopen("/dev/null", "r") : fmemopen(content.data(), content.size(), "r");
  if (f == nullptr) return 1;
  auto* line = static_cast<char*>(malloc(INIFILE_LINE_BUFFER));
  IniFile* ini = line != nullptr ? inifileCreate() : nullptr;
  // One test covers both allocations, since ini stays null when line could not be had; free
  // accepts the null pointer.
  if (ini == nullptr) {
    free(line);
    fclose(f);
    return 3;
  }
  CopyText(ini->path, path);
  IniSection* current = nullptr;
  uint32_t lineNo = 0;
  while (true) {
    memset(line, 0, INIFILE_LINE_BUFFER);
    if (fgets(line, INIFILE_LINE_BUFFER, f) == nullptr) break;
    // Counts pieces returned by fgets: a line too long for the buffer arrives in several and adds
    // one for each.
    ++lineNo;
    // Stopping early still counts as a successful open: the caller gets 0 and the tree built up to
    // that line.
    if (!ParseLine(ini, &current, line, lineNo, rule, assertModule)) break;
  }
  // The last line may hold a password, so the wipe has to come before the memory is given back.
  explicit_bzero(line, INIFILE_LINE_BUFFER);
  free(line);
  fclose(f);
  *out = ini;
  return 0;
}

}  // namespace

uint32_t KcsPtIniFileOpen(const char* path, IniFile** out) {
  // The module name serves only the trace message for an over-long value; it does not change how
  // the file is read.
  return ReadIniFile(path, out, CommentRule::Live, "kcspt_config.cpp");
}

uint32_t RemoteQorctlIniFileOpen(const char* path, IniFile** out) {
  return ReadIniFile(path, out, CommentRule::Live, "kcspt_config.cpp");
}

uint32_t QorctlIniFileOpen(const char* path, IniFile** out) {
  return ReadIniFile(path, out, CommentRule::Legacy, "config.cpp");
}

// Without a module name an over-long value ends the reading with no trace message.
uint32_t inifileOpen(const char* path, IniFile** out) { return ReadIniFile(path, out, CommentRule::Legacy, nullptr); }
