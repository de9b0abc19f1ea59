// The SEL text library: turns SEL records into text, walking the SDR repository through callbacks
// that the controller link registers at start-up.
//
// Lower layer (sensorstr.cpp): reads attributes and the ID string out of an SDR, cleans such a name
// into plain words, names sensor types and entities, and offers the search, number and date helpers.
// Event detail (eventdetail.cpp): the text that fills a template's "%s".
// None of these functions traces, allocates or keeps state beyond g_DecodingMethod.
#pragma once
#include <cstdint>

struct SDRRecord;

typedef SDRRecord* (*CSLFFirstSdrFn)(void* cookie);
typedef SDRRecord* (*CSLFNextSdrFn)(SDRRecord* previous, void* cookie);
// Optional: copies a record into the library's scratch area in the standard layout.
typedef void (*CSLFSdrConverterFn)(const SDRRecord* record, uint8_t* scratch);

struct CSLFCallbacks {
  CSLFFirstSdrFn getFirstSdr;
  CSLFNextSdrFn getNextSdr;
  CSLFSdrConverterFn convertSdr;
};

extern CSLFCallbacks g_CslfCallbacks;

// Copies the three callbacks (a null argument changes nothing).
void CSLFAttach(const CSLFCallbacks* callbacks);
// Changes nothing: the callbacks stay registered.
void CSLFDetach();

// ---- Sensor names, SDR attributes and text helpers ----

// Scratch sizes a converter fills: an attribute read and a name read.
constexpr unsigned kCssAttrScratchSize = 64;
constexpr unsigned kCssNameScratchSize = 72;

extern const char* const g_SensorTypesTable[45];  // sensor types 0x00-0x2C
extern const char* const g_EntityTable[67];       // entity IDs 0x00-0x42
extern const uint32_t g_EntityTableSize;
extern const char g_FanReduntant[];
extern const char g_PSReduntant[];
extern const char* const badStrings[31];
struct CSSReplaceText {
  const char* from;
  const char* to;
};
extern const CSSReplaceText replaceText[33];
extern const char* const g_WeekdayNames[7];
extern const char* const g_MonthNames[12];
extern const uint8_t g_MonthDayOffsets[12];

// Attribute codes 0-18 (record type, conversion factors, entity, types, share count, ...); an unknown
// code, or one the record type lacks, gives 0. Bytes beyond the record's stated length read as 0.
uint8_t CSSSDRGetAttribute(const SDRRecord* record, uint8_t code, CSLFSdrConverterFn converter);
// The record's cleaned ID string in out: 0, 1 (null record or out, a type without a name), 2 (does not fit).
int CSSGetProbeName(const SDRRecord* record, uint32_t unused, char* out, uint16_t outSize,
                    CSLFSdrConverterFn converter);
// Removes the badStrings words and applies replaceText in place: 0, or 2 (null text, size >= 256,
// a result that does not fit: what fitted is done).
int CSSCleanProbeName(char* text, uint16_t bufferSize);
// The name of a sensor type for an event/reading type (direction bit removed); never null.
const char* CSSGetSensorTypeStr(uint8_t sensorType, uint8_t eventType);
// The FRU device locator record (type 0x11) of the record's entity and instance, or null.
SDRRecord* CSSFindEntitySDRRecord(CSLFFirstSdrFn first, CSLFNextSdrFn next,
                                  CSLFSdrConverterFn converter, const SDRRecord* record,
                                  void* cookie);
// The first occurrence of pattern in text; an empty pattern gives text, an empty text null.
const char* FindSubString(const char* text, const char* pattern);

struct CSSLongDivResult {
  int64_t quotient;   // truncated toward zero
  int64_t remainder;  // has the sign of the dividend
};
CSSLongDivResult CSSLongDiv(int64_t dividend, int64_t divisor);
// Writes value in radix 2-36 (lower-case letters above 9), '-' first with the negative flag; returns
// the number of characters before the NUL.
int CSSlongToAscii(int64_t value, char* out, int32_t radix, int32_t negative);
// Skips blanks (spaces only), one sign, then decimal digits; no digit gives 0.
int64_t CSSAsciiToLong(const char* text);
// "YYYYMMDDhhmmss..." → "Www Mmm DD YYYY hh:mm:ss"; a text not starting with a digit is copied.
int CSLFSELUnixToCTime(const char* in, char* out);

// ---- Event detail text ----

constexpr unsigned kCslfDetailSize = 128;

// Detail flags of a template's index row.
enum : uint16_t {
  kDetailEntityName = 0x01,
  kDetailSensorName = 0x02,
  kDetailEntityInstance = 0x04,
  kDetailShareIndex = 0x08,
  kDetailMakerData = 0x10,
};

struct CSLFDecodingMethod {
  uint8_t bytes[16];
};
static_assert(sizeof(CSLFDecodingMethod) == 16);
extern CSLFDecodingMethod g_DecodingMethod;

// sel is the 16-byte SEL record; out receives at most 127 characters and the NUL.
void CSLFBuildEventDetail(const uint8_t* sel, const char* sensorName, uint8_t shareIndex,
                          const char* entityName, uint8_t entityInstance, uint16_t flags,
                          char out[kCslfDetailSize]);
void CSLFGetMemoryLocation(char* out, uint8_t data1, uint8_t data2, uint8_t data3);
void CSLFGetPciLocation(char* out, uint8_t data1, uint8_t data2, uint8_t data3);
int CSLFGetDecodingMethod(CSLFDecodingMethod* out);
int CSLFSetDecodingMethod(const CSLFDecodingMethod* in);

// ---- SEL event text ----

// The 16-byte IPMI system event log record: 0-1 record ID, 2 record type, 3-6 time stamp (u32 LE),
// 7-8 generator ID, 9 format revision, 10 sensor type, 11 sensor number, 12 direction (bit 7) and
// event/reading type, 13-15 event data 1-3 (the offset in bits 0-3 of event data 1).
struct SELEntryRecord {
  uint8_t bytes[16];
};
static_assert(sizeof(SELEntryRecord) == 16);

// Severity texts: 0 Unknown, 1 Informational, 2 Normal, 3 Warning, 4 Critical, 5 Non-Recoverable.
extern const char* const g_StatusTable[6];
extern const char g_systemboot[];        // "System Boot"
extern const char g_notApplicable[];     // "Not Applicable"
extern const char g_OemEventRecord[];    // "This is an OEM record."
extern const char g_oemEvent[];          // "An OEM diagnostic event has occurred."
extern const int8_t g_DaysPerMonth[12];

constexpr unsigned kCslfTemplateSize = 264;
constexpr unsigned kCslfNameSize = 64;
constexpr unsigned kCslfMinDateSize = 32;

// The date (21 characters, or "System Boot" / "Not Applicable"), the description and the severity of
// one SEL record; a null pointer (or size pointer) skips its text. 0, 2 (a buffer too small, a text
// that does not fit), or the status of a failed sensor or entity name read.
int CSLFSELEntryToStr(const SELEntryRecord* record, uint32_t unused, char* date, const uint16_t* dateSize,
                      char* description, const uint16_t* descriptionSize, uint8_t* severity, void* cookie);
// Fills "%s" with argument; non-zero when the whole text fitted, 0 when it was cut.
uint16_t CSSFormatString(char* out, uint16_t outSize, const char* format, const char* argument);
// The text of a POST code; the row's severity is stored when the code has a row.
const char* CSSGetPostCodeString(uint8_t code, uint8_t* severity);
// The template, detail flags and severity of a record (sdr may be null): 0, or 2 for a template
// that does not fit.
int CSLFLookupEventMessage(const uint8_t* sel, const SDRRecord* sdr, uint16_t* flags, uint8_t* severity,
                           char templ[kCslfTemplateSize]);
