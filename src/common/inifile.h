// Ini-file tree: a root with sections in file order, each with its keys in file order.
// Every record starts with a magic that each accessor checks; null or foreign records give
// null, 0, 0xFFFFFFFF or a status, never a fault.
#pragma once
#include <cstdint>

constexpr uint32_t INIFILE_MAGIC = 0x6378;
constexpr uint32_t INISECTION_MAGIC = 0x6532;
constexpr uint32_t INIKEY_MAGIC = 0x1235;

constexpr uint32_t INIFILE_MAX_PATH = 256;     // characters
constexpr uint32_t INIFILE_MAX_NAME = 255;     // characters of a section or key name
constexpr uint32_t INIFILE_MAX_VALUE = 1023;   // characters of a value
constexpr uint32_t INIFILE_LINE_BUFFER = 1280; // a line is read in pieces of at most 1279 characters
constexpr uint32_t INIFILE_NO_LINE = 0xFFFFFFFF;

struct IniKey {
  uint32_t magic;
  char name[INIFILE_MAX_NAME + 1];
  char value[INIFILE_MAX_VALUE + 1];
  uint32_t lineNumber;  // 1-based; 0 for keys made in memory
  IniKey* next;
};

struct IniSection {
  uint32_t magic;
  char name[INIFILE_MAX_NAME + 1];
  uint32_t keyCount;
  IniKey* firstKey;
  uint32_t lineNumber;  // 1-based line of the header; 0 for sections made in memory
  IniSection* next;
  IniKey* lastKey;      // where the next key is appended
  IniKey* cursorKey;    // the key inifileGetKey found last, and its index: reading keys
  uint32_t cursorIndex; // in order costs one step each
};

struct IniFile {
  uint32_t magic;
  char path[INIFILE_MAX_PATH + 1];
  uint32_t sectionCount;
  IniSection* firstSection;
  IniSection* lastSection;    // where the next section is appended
  IniSection* cursorSection;  // the section inifileGetSection found last, and its index
  uint32_t cursorIndex;
};

// Readers: 0 tree built (possibly partial) and *out set; 1 null path, path over 256 characters
// or file not readable; 3 out of memory. On 1 and 3 *out is null.
// The live reader (local config -f / set -f) and the remote client's reader: '#' lines are
// comments unless they name an index or one of the two password settings.
uint32_t KcsPtIniFileOpen(const char* path, IniFile** out);
uint32_t RemoteQorctlIniFileOpen(const char* path, IniFile** out);
// Legacy readers: every leading blank and '#' is removed, so no line is a '#' comment.
uint32_t QorctlIniFileOpen(const char* path, IniFile** out);
uint32_t inifileOpen(const char* path, IniFile** out);

uint32_t inifileClose(IniFile* ini);
IniSection* inifileGetSection(IniFile* ini, uint32_t n);
IniSection* inifileGetSectionByName(IniFile* ini, const char* name);
const char* inifileGetSectionName(IniSection* section);
uint32_t inifileGetNumKeys(IniSection* section);
uint32_t inifileGetSectionLineNumber(IniSection* section);
IniKey* inifileGetKey(IniSection* section, uint32_t n);
const char* inifileGetKeyName(IniKey* key);
const char* inifileGetKeyValue(IniKey* key);
uint32_t inifileGetKeyLineNumber(IniKey* key);

// The same accessors under the names the local configuration handlers use.
uint32_t QorctlinifileClose(IniFile* ini);
IniSection* QorctlinifileGetSection(IniFile* ini, uint32_t n);
IniSection* QorctlinifileGetSectionByName(IniFile* ini, const char* name);
const char* QorctlinifileGetSectionName(IniSection* section);
uint32_t QorctlinifileGetNumKeys(IniSection* section);
uint32_t QorctlinifileGetSectionLineNumber(IniSection* section);
IniKey* QorctlinifileGetKey(IniSection* section, uint32_t n);
const char* QorctlinifileGetKeyName(IniKey* key);
const char* QorctlinifileGetKeyValue(IniKey* key);
uint32_t QorctlinifileGetKeyLineNumber(IniKey* key);

IniKey* inifileGetKeyByName(IniSection* section, const char* name);
const char* inifileGetKeyValueByName(IniFile* ini, const char* sectionName, const char* keyName);

// Tree building.
IniFile* inifileCreate();
IniSection* inifileAddNewSection(IniFile* ini, const char* name);
// 2 null root (or null texts), 8 section name over 255, 9 key name over 255, 10 value over
// 1023 characters, 4 wrong magic, 3 out of memory, else 0.
uint32_t inifileSetKeyValueByName(IniFile* ini, const char* sectionName, const char* keyName, const char* value);
// 4 null section or wrong magic, 2 null name or value, 9 name over 255, 10 value over 1023
// characters, 3 out of memory, else 0.
uint32_t inifileSetKeyValueByHandle(IniSection* section, const char* keyName, const char* value);
uint32_t inifileRemoveKey(IniSection* section, IniKey* key);
// Writes the tree: 2 null root, 4 wrong magic, 11 when the file cannot be written, else 0.
uint32_t inifileSave(IniFile* ini, const char* path);

// Text operations, in place.
void inifileStripChar(char* text, char ch);
void inifileTrimLeft(char* text);   // leading blanks and '#'
void inifileTrimRight(char* text);  // trailing blanks
void KcsPtinifileTrimLeft(char* text);  // leading blanks only
void QorIniFileTrimLeft(char* text);    // leading blanks and '#'
