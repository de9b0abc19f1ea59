// Proxy handler of "config -f" and "set -f": an ini file pushed to the chassis controller section by
// section through one relay session (kcspt_relay.h), one relayed line per section:
//   "qorctl config -f -g G\nk=v\n --sid S --export"   (set: "qorctl set -f -g G\n...")
// config logs in with "qorctl config --proxy", checks the session with
// "qorctl getconfig -g corvaneinfo --sid S --export" and logs out with "qorctl config --sid S --logout";
// set logs in with "qorctl set --proxy" and logs out with "qorctl set --sid S --logout". A section
// answered with "<CMDRC>" 0x6209 (monitor mode) stops the push. Lines without "-f" go to the generic
// relay (22). The handler returns the first failure, not the logout's status.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;
struct IniSection;

inline constexpr QorctlStatus KCSPT_PROXY_MONITOR_MODE = 25097;  // "<CMDRC>" 0x6209
inline constexpr size_t KCSPT_PROXY_SECTION_COMMAND = 8184;

// The entries of the proxy config table (-f, -p, -c, --continue, --proxy, end) or of the proxy set
// table (-f, --continue, --proxy, end) in the shared rr_config_* entries.
extern int rr_config_numopt_Proxy;
void** QorctlConfigInit_PROXY();
void** QorctlSetInit_PROXY();
void QorctlConfigUninit_PROXY(void** table);

QorctlStatus QorctlSet_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlSet_Function(QorctlExecutionContext* context, int count, char** words);

// config for the chassis controller (no command row leads here): config without its support probe,
// the words before the last ("--proxy") parsed. A setting runs on this controller; a file is
// pushed in the section push's relay mode, one chassis session per command.
QorctlStatus QorctlConfig_PROXY(QorctlExecutionContext* context, int count, char** words);

// Pushes one section: 0 pushed, 1 rejected (its output shown), 194 no "<CMDRC>" in the reply
// (message), 25097 monitor mode (its output shown), 2 a section text over its buffer (nothing
// sent), 7 no memory.
uint32_t configSection_PROXY(QorctlExecutionContext* context, IniSection** section, uint32_t apply, const char* mode,
                             const char* sid);

// The set forms with a file type (the set table cannot parse them); count excludes "--proxy".
// 0 done; 1 a failure (message); 3 not handled; 4 an ini file (set goes on with the ini push). The
// remote share form relays the joined command; a local XML or JSON file goes as a proxy upload
// (file type 16, at most 65535 bytes), is bound as "XMLIMPORT" and imported.
uint32_t LocalEnumerateSetFileOperationType_PROXY(QorctlExecutionContext* context, int count, char** words,
                                                  const char* sid);
