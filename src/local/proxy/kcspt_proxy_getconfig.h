// Proxy handler of "get -f" and "getconfig -f": the configuration export and save of the chassis
// controller, one relay session per run (kcspt_relay.h):
//   login   "qorctl getconfig --proxy" (for get as well)
//   get save        "qorctl eventfilters get -c dummy -f --sid S --export": the event-filter section
//   getconfig save  "qorctl getconfig -h --sid S --export", then per listed group
//                   "qorctl getconfig -f config -g G --sid S --export"; each text + CR LF CR LF
//   export  the export analysis of the local form (no ini-support probe), the job poll over
//           "qorctl get xmlstatus J -v --sid S --export", the size line and the pieces
//           "qorctl getxmlconfig N --sid S --export" appended to the host file until "Complete"
//   logout  "qorctl getconfig --sid S --logout", on every path after the login attempt.
// A line without "-f" before "--proxy" goes to the generic relay (22). The handler returns the first
// failure (after the logout), else the logout's status.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "qorctl_status.h"

struct QorctlExecutionContext;

// The longest group name of the getconfig save.
inline constexpr size_t KCSPT_PROXY_GROUP_NAME_MAX = 254;
// The bytes one export piece advances the progress by.
inline constexpr uint32_t KCSPT_PROXY_PIECE_STEP = 71680;

QorctlStatus QorctlGetCmdFileOp_PROXY(QorctlExecutionContext* context, int count, char** words);

// The export analysis of the proxy form; count excludes "--proxy". The results of the local
// analysis (0 done, 1 failed, 3 not an export, 4 legacy save) or the status of a failed piece request.
int LocalEnumerateFileOperationType_PROXY(QorctlExecutionContext* context, int count, char** words, const char* sid);

// The partition road of the export for the chassis controller: "qorctl get copytotavor" goes
// through the relay (without a session id) and the file is copied the Linux way. No command row
// leads here. 0 delivered (success text printed), 1 not.
int ProcessXMLConfigOverTAVOR_PROXY(const char* hostPath);

// The next group name of a getconfig -h list, from *pos: the text of a line ended by CR LF or a
// lone LF. Returns false at the end of the list: no more text, or text without a line end (that
// rest is not a group). *tooLong: a line of more than KCSPT_PROXY_GROUP_NAME_MAX characters.
bool KcsPtProxyNextGroup(const char** pos, std::string* name, bool* tooLong);

// The progress of a piece download in percent: shown * 100 / size in single precision, truncated;
// 0 for an unknown (zero) size.
long KcsPtProxyPieceProgress(uint32_t shown, uint32_t size);
