// Log accessors. Log type 1 is the trace log, 2 the controller's own log; the slots hide that the
// link names the logs otherwise. Every parse step is bounded by the line's end.
#include "logs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "qoripmi.h"
#include "tracelog.h"

namespace {
// Counts, clears and reads two logs, and splits their raw lines into timestamp, severity, source
// and description. LogGetRecords drives the reading: it asks for the line count, fetches lines by
// number, gives each to LogParseLine and keeps those whose fields are filled. ValidType has to
// accept the log type before ReadCount or ReadLine picks the link call. The Tracelog and Qorlog
// functions only fix the type, and all exchanges go through the shared g_pQorIpmi.
constexpr const char* kAccessorUnit = "logs";
// Bounds both the buffer for a fetched line and the parser's search for its end, so at most 1023
// characters are parsed.
constexpr size_t kLineBuffer = 1024;

bool ValidType(uint8_t logType) {
  if (logType == LOG_TYPE_QOR) {
    QOR_TRACE_DEBUG("LogType = QORLOG [%d]\n", logType);
    return true;
  }
  if (logType == LOG_TYPE_TRACE) {
    QOR_TRACE_DEBUG("LogType = TRACELOG [%d]\n", logType);
    return true;
  }
  QOR_TRACE_ERROR("Invalid LogType: %u\n", logType);
  return false;
}

// Any type other than LOG_TYPE_QOR falls through to the trace log, so the type must have been
// checked before.
QorIpmiStatus ReadCount(uint8_t logType, uint16_t* count) {
  return logType == LOG_TYPE_QOR
             ? QorIpmiCall<&QorIpmi::getQorlogRecordCount>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, count)
             : QorIpmiCall<&QorIpmi::getQorTracelogRecordCount>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, count);
}

// No buffer size is passed along; the caller in this file supplies kLineBuffer bytes.
QorIpmiStatus ReadLine(uint8_t logType, uint32_t number, char* line) {
  return logType == LOG_TYPE_QOR
             ? QorIpmiCall<&QorIpmi::getQorlogRecord>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, number, line)
             : QorIpmiCall<&QorIpmi::getQorTracelogRecord>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, number, line);
}

// Copies at most room - 1 characters and terminates; a longer text is cut with the failure log.
void PutField(std::string_view text, char* field, size_t room) {
  // room must be at least 1, since room - 1 would wrap round for 0. Callers pass the size of the
  // field.
  if (text.size() > room - 1) {
    ACCESSOR_FAIL(ACCESSOR_INVALID);
    text = text.substr(0, room - 1);
  }
  memcpy(field, text.data(), text.size());
  field[text.size()] = '\0';
}

// Takes off one newline at most; the empty test is needed because back() on an empty view is
// undefined.
std::string_view WithoutNewline(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace

// On false the record may be partly filled, for example with the timestamp and severity only, so
// the caller must discard it.
bool LogParseLine(uint8_t logType, const char* line, LogRecordText* record) {
  // Makes every field an empty string, which the tests before the returns rely on.
  memset(record, 0, sizeof *record);
  const std::string_view all(line, strnlen(line, kLineBuffer - 1));
  size_t at = 0;
  auto skipWord = [&] {
    while (at < all.size() && all[at] != ' ') ++at;
  };
  auto skipBlanks = [&] {  // false when no blank follows (the line ends)
    const size_t start = at;
    while (at < all.size() && all[at] == ' ') ++at;
    return at > start && at < all.size();
  };
  // Three words and the blanks between them; the last blank of the third run ends the stamp.
  bool words = true;
  // For "Jan  5 10:20:30 host app: text" the loop stops at the h of host, position 16. The stamp
  // is then the first 15 characters with its inner blanks kept, which leaves the clock at position
  // 7.
  for (int i = 0; i < 3 && words; ++i) {
    skipWord();
    words = skipBlanks();
  }
  if (words) {
    PutField(all.substr(0, at - 1), record->timestamp, sizeof record->timestamp);
    skipWord();  // the host
    words = skipBlanks();
  }
  // A line carries no severity that is parsed, so each record gets this fixed text; the fourth
  // byte is the NUL.
  memcpy(record->severity, "255", 4);
  if (!words) return false;
  const std::string_view rest = all.substr(at);
  constexpr std::string_view kRepeat = "last message repeated";
  if (rest.substr(0, kRepeat.size()) == kRepeat) {
    memcpy(record->source, "logger", 7);
    // A repeat line over 255 characters is not cut: its description stays empty, and the test
    // below rejects the record.
    if (rest.size() <= 255) PutField(WithoutNewline(rest), record->description, sizeof record->description);
    return record->timestamp[0] != '\0' && record->description[0] != '\0';
  }
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  PutField(rest.substr(0, colon), record->source, sizeof record->source);
  // Steps over the colon and the character after it: in "app: text" the colon is at 3 and the
  // description starts at 5. For "app:" position 5 lies past the end, and substr would throw, so
  // the start is held at the size.
  std::string_view description = rest.substr(colon + 2 <= rest.size() ? colon + 2 : rest.size());
  // The cut comes before the year is removed, so the year and its blank count towards the limit.
  if (description.size() > sizeof record->description - 1) {
    ACCESSOR_FAIL(ACCESSOR_INVALID);
    description = description.substr(0, sizeof record->description - 1);
  }
  if (logType == LOG_TYPE_QOR) {
    QOR_TRACE_DEBUG("QOR Log Description with year: %.*s\n", static_cast<int>(description.size()), description.data());
    // The fifth byte stays zero and terminates the four copied characters for atoi.
    char year[5] = {};
    memcpy(year, description.data(), description.size() < 4 ? description.size() : 4);
    // Text that is no number gives 0 and counts as an early year. With "1970 text" and the stamp
    // "Jan  1 00:00:12", the timestamp becomes "System Boot 00:00:12".
    if (atoi(year) < 1988) {
      const std::string_view stamp(record->timestamp);
      std::string_view clock = stamp.size() > 7 ? stamp.substr(7, 8) : std::string_view();
      char boot[64];
      const int n = snprintf(boot, sizeof boot, "System Boot %.*s", static_cast<int>(clock.size()), clock.data());
      PutField(std::string_view(boot, n > 0 ? static_cast<size_t>(n) : 0), record->timestamp, sizeof record->timestamp);
    }
    // Drops the year and the blank behind it, so "2015 Fan" becomes "Fan". Removing more than the
    // view holds is undefined, hence the smaller of the two lengths.
    description.remove_prefix(description.size() < 5 ? description.size() : 5);
  }
  PutField(WithoutNewline(description), record->description, sizeof record->description);
  return record->timestamp[0] != '\0' && record->source[0] != '\0' && record->description[0] != '\0';
}

AccessorStatus LogClear(uint8_t logType) {
  // The trace log is a valid type, but it cannot be cleared.
  if (!ValidType(logType) || logType == LOG_TYPE_TRACE) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (QorIpmiCall<&QorIpmi::qorClearQorlog>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus LogGetNumRecords(uint8_t logType, uint16_t* count) {
  if (count == nullptr || !ValidType(logType)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // The count goes into a local first, so *count is untouched when the link call fails.
  uint16_t lines = 0;
  if (ReadCount(logType, &lines) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  *count = lines;
  return ACCESSOR_OK;
}

AccessorStatus LogGetRecords(uint8_t logType, uint16_t first, uint16_t* count, LogRecordText* records) {
  // Lines are numbered from 1: line 0 is refused like a missing argument.
  if (count == nullptr || records == nullptr || *count == 0 || first == 0) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidType(logType)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint16_t lines = 0;
  if (ReadCount(logType, &lines) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // Starting past the last line is an ordinary end, not a failure, so nothing is logged. An empty
  // log also ends here, as first is at least 1.
  if (first > lines) return ACCESSOR_NOT_DONE;
  uint16_t wanted = *count;
  if (wanted > lines) *count = wanted = lines;
  uint16_t kept = 0;
  char line[kLineBuffer];
  // Counts in 32 bits because the end may be 65536, which a uint16_t could not hold: with first =
  // 65535 and wanted = 1 the loop still runs once.
  for (uint32_t number = first; number < static_cast<uint32_t>(first) + wanted; ++number) {
    memset(line, 0, sizeof line);
    // One failed read ends the whole call, and *count does not then tell how many records were
    // filled.
    if (ReadLine(logType, number, line) != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
    line[sizeof line - 1] = '\0';
    QOR_TRACE_DEBUG("LOG Buffer:\n%s\n", line);
    // A refused line leaves kept unchanged, so the next line reuses the slot and the results have
    // no gaps. The caller's array needs room for the *count it asked for.
    if (LogParseLine(logType, line, &records[kept])) {
      ++kept;
    } else {
      QOR_TRACE_DEBUG("Blank fields exist, skipping this record...\n");
      // Clears what the parser had already filled in, so no half-parsed record stays behind the
      // last one kept.
      memset(&records[kept], 0, sizeof records[kept]);
    }
  }
  *count = kept;
  return ACCESSOR_OK;
}

// Ends in ACCESSOR_INVALID, because LogClear refuses this type.
AccessorStatus TracelogClear() { return LogClear(LOG_TYPE_TRACE); }
AccessorStatus TracelogGetNumRecords(uint16_t* count) { return LogGetNumRecords(LOG_TYPE_TRACE, count); }
AccessorStatus TracelogGetRecords(uint16_t first, uint16_t* count, LogRecordText* records) {
  return LogGetRecords(LOG_TYPE_TRACE, first, count, records);
}
AccessorStatus QorlogClear() { return LogClear(LOG_TYPE_QOR); }
AccessorStatus QorlogGetNumRecords(uint16_t* count) { return LogGetNumRecords(LOG_TYPE_QOR, count); }
AccessorStatus QorlogGetRecords(uint16_t first, uint16_t* count, LogRecordText* records) {
  return LogGetRecords(LOG_TYPE_QOR, first, count, records);
}
// Does no work and reports that with ACCESSOR_NOT_DONE, without the failure log.
AccessorStatus LogUpdateLogInfo() { return ACCESSOR_NOT_DONE; }
// Nothing is held between calls, so there is nothing to release.
AccessorStatus LogCleanup() { return ACCESSOR_OK; }
