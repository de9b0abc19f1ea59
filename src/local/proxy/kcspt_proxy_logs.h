// Proxy handlers of the chassis controller's logs and dump and of the proxy firmware update. Each
// runs its own relay session (login "... --proxy", lines "... --sid S --export", pieces, a remove
// line, the logout) over the relay operations of kcspt_relay.h.
//
//   chassislog  "clear", "view -i" and "export -l" go to the generic relay (22). "view" shows the
//               log piece by piece ("qorctl gimmelog N --sid S --export"), with "--more" collected
//               first and paged (QorctlPageText); "export -f FILE" appends the pieces to FILE under
//               the "Exporting log" animation. "qorctl gimmelog remove ..." and the logout
//               "qorctl chassislog --sid S --logout" follow on every path once the command is known.
//   qordump     "qorctl qordump --proxy", "qorctl getqordump N ..." pieces printed as they come.
//   getqorlog   a probe session ("qorctl getqorlog -i"): a reply with "<CAPABILITY>" hands the line
//               to the generic relay (22); without it nothing is shown (0).
//   fwupdate    only "-p" is refused (1, message); every other form goes to the generic relay.
//
// Results (the dispatcher prints nothing for them; QorctlMain keeps a non-zero controller exit
// status): the logout line's status when all went well; else the status of what failed: the
// login's code, 7 or 11 for a failed exchange, 1 after a host-side message, 2 after the syntax
// message of export -u/-p, 19 for a refused chassislog form.
#pragma once
#include <cstddef>

#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;
struct arg_str;
struct arg_int;
struct arg_end;

// The collected text of chassislog view --more, terminator included; output beyond it is dropped.
inline constexpr size_t KCSPT_CHASSISLOG_PAGE_TEXT = 8388608;
// The reply and the resolved reply of one chassis log or dump piece.
inline constexpr size_t KCSPT_CHASSISLOG_PIECE = 71680;

QorctlStatus Qorctlchassislog_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlQorDump_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlGetQorLog_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlFwupdate_PROXY(QorctlExecutionContext* context, int count, char** words);

// The option tables (argtable entries in process-wide variables; each table ends with an end
// marker of 20 errors and holds "--proxy").
extern arg_lit* proxy_rr_chassislog_i;
extern arg_str* proxy_rr_chassislog_a;
extern arg_str* proxy_rr_chassislog_b;
extern arg_str* proxy_rr_chassislog_c;
extern arg_str* proxy_rr_chassislog_e;
extern arg_str* proxy_rr_chassislog_n;
extern arg_int* proxy_rr_chassislog_q;
extern arg_str* proxy_rr_chassislog_r;
extern arg_str* proxy_rr_chassislog_s;
extern arg_lit* proxy_rr_chassislog_m;
extern arg_str* proxy_rr_chassislog_f;
extern arg_str* proxy_rr_chassislog_l;
extern arg_str* proxy_rr_chassislog_u;
extern arg_str* proxy_rr_chassislog_p;
extern arg_lit* proxy_rr_chassislog_proxy;
extern arg_str* proxy_rr_chassislog_z;
extern struct arg_end* proxy_rr_chassislog_end;
extern int proxy_rr_chassislog_numopt;
void** ProxyQorctlChassislogViewInit();    // 13 entries
void** ProxyQorctlChassislogExportInit();  // 7 entries
void ProxyQorctlChassislogUninit(void** table);

extern arg_int* proxy_rr_getqorlog_c;
extern arg_int* proxy_rr_getqorlog_s;
extern arg_lit* proxy_rr_getqorlog_m;
extern arg_lit* proxy_rr_getqorlog_proxy;
extern struct arg_end* proxy_rr_getqorlog_end;
extern int proxy_rr_getqorlog_numopt;
void** ProxyQorctlGetqorlogInit();  // 5 entries
void ProxyQorctlGetqorlogUninit(void** table);

extern arg_lit* proxy_rr_fwupdate_option_p;
extern arg_lit* proxy_rr_fwupdate_option_u;
extern arg_lit* proxy_rr_fwupdate_option_g;
extern arg_lit* proxy_rr_fwupdate_option_f;
extern arg_str* proxy_rr_fwupdate_option_v;
extern arg_lit* proxy_rr_fwupdate_option_s;
extern arg_str* proxy_rr_fwupdate_option_a;
extern arg_str* proxy_rr_fwupdate_option_d;
extern arg_lit* proxy_rr_fwupdate_proxy;
extern arg_str* proxy_rr_fwupdate_option_m;
extern arg_lit* proxy_rr_fwupdate_option_dcfg;
extern struct arg_end* proxy_rr_fwupdate_end;
extern int proxy_rr_fwupdate_numopt;
void** ProxyQorctlFwupdateInit();  // 12 entries
void ProxyQorctlFwupdateUninit(void** table);
