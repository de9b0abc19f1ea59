// Host side of "get" and "getconfig": the XML/JSON configuration export (the controller job, its
// poll, the file moved through the partition or in IPMI chunks as file type 14), the remote-share
// export handed to the controller as one line, and the legacy save that writes every configuration
// group as ini text into a host file. Every other form is passed through (22).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kcspt_tavor.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;
struct arg_str;
struct arg_end;

// Results of the export analysis.
enum : int {
  GETCONFIG_HANDLED = 0,
  GETCONFIG_FAILED = 1,
  GETCONFIG_NOT_EXPORT = 3,
  GETCONFIG_LEGACY_SAVE = 4,
  GETCONFIG_HOST_FAILED = 5,         // the host file could not be written, or the export came empty (status 1)
  GETCONFIG_INI_REFUSED = 203,       // legacy save without -t on a controller without ini files
  GETCONFIG_INI_TYPE_REFUSED = 217,  // -t ini there
};
// The handler's status for an analysis result (4 goes on with the legacy save and is not mapped).
QorctlStatus KcsPtGetconfigResultStatus(int result);

inline constexpr uint8_t KCSPT_FILE_XMLCONFIG = 14;   // pass-through file type of the export
inline constexpr size_t KCSPT_EXPORT_LINE_ROOM = 1024;  // export command line, at most 1023 characters

// The legacy save's option table: -f <file>, --proxy, the end marker.
extern arg_str* kcspt_getconfig_f;
extern arg_lit* kcspt_getconfig_proxy;
extern struct arg_end* kcspt_getconfig_end;
extern int kcspt_getconfig_numopt;  // 3
void** KcsPtGetconfigInit();
void KcsPtGetconfigUninit(void** table);

// The export forms' option table (14 entries).
extern arg_str* xmlget_f;
extern arg_str* xmlget_l;
extern arg_str* xmlget_u;
extern arg_str* xmlget_p;
extern arg_str* xmlget_t;
extern arg_str* xmlget_fqdd;
extern arg_lit* xmlget_clone;
extern arg_lit* xmlget_include_ro;
extern arg_lit* xmlget_include_ph;
extern arg_lit* xmlget_include_cT;
extern arg_lit* xmlget_replace;
extern arg_lit* xmlget_customDefaults;
extern arg_lit* xmlget_proxy;
extern struct arg_end* xmlget_end;
extern int xmlget_numopt;  // 14
void** QorctlXMLGetconfigInit();
void QorctlXMLGetUninit(void** table);

// The handler of the rows "get" and "getconfig"; words[0] is the subcommand as typed.
QorctlStatus KcsPtGetconfig(QorctlExecutionContext* context, int count, char** words);
// The export analysis of a get line with at least one word after "get": a result above.
int LocalEnumerateFileOperationType(QorctlExecutionContext* context, int count, char** words);

// The first steps of the export analysis over the export table (built, not parsed): a result when
// the line ends there (a controller-side word, no memory, a parse error, no -f), else -1.
int KcsPtGetconfigExportParse(int count, char** words, void** table);
// The form of an export with a -t other than ini, from the parsed export table and the literal
// --clone and --replace: refused (its message printed), the remote share, or the local export.
enum class GetconfigExportForm { Refused, Share, Local };
GetconfigExportForm KcsPtGetconfigTypedForm(bool clone, bool replace);

// Proves the export's host file can be written, touching nothing there; false after the message.
bool KcsPtGetconfigProbeExportFile(const char* file);

// The partition road of the export: 0 delivered (success text printed), 1 not (use IPMI chunks),
// KCSPT_PARTITION_HOST_FAILED when the host could not take the file (told; no other road helps).
inline constexpr int KCSPT_PARTITION_HOST_FAILED = 2;
// With `relay` the copy command goes through it, and the copy is always the Linux one.
int ProcessXMLConfigOverTAVOR(const char* hostPath, QorctlCommandSender relay = nullptr);
// An export over IPMI only (no row leads here): the line as the local export builds it, the job
// poll with "Progress = N%", then file type 14. The transfer status, or the first failure.
int ProcessXMLConfigOverKCSPT(const char* hostPath, int count, char** words);
// The decimal conversion of the export (no caller): as XMLConvertSTRtoUINT32.
int32_t LocalXMLConvertSTRtoUINT32(const char* text, uint32_t* out);

// The group names of a legacy save list: the "get" list takes each line ended by a line feed (text
// after the last one is left out); the "getconfig" list takes each line's text before its first
// blank (a line without a blank is the name).
enum class GetconfigList { Get, Getconfig };
std::vector<std::string> KcsPtGetconfigGroupNames(const char* list, GetconfigList kind);
