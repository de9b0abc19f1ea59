// Proxy forms of the key and certificate uploads: login to the chassis controller, the host file
// sent as a proxy upload (file type 16), imported there under a fixed name, the command line, and
// the logout on every path once the buffers are had.
//
//   subcommand       base line (login / import / logout)             import name
//   sshpkauth        "qorctl sshpkauth"                              "QORPKSSHAUTHKEY1"
//   krbkeytabupload  "qorctl krbkeytabupload -f krbkeytabfile"       "QORKRBKEYTAB1"
//   usercertupload   "qorctl usercertupload -f usercertfile -t T -i I" "QORSSLCERT1"
// Login "<base> --proxy", import "<base> --sid S --putfilename NAME --importfile", logout
// "<base> --sid S --logout"; the export is "<base> --sid S --export", for sshpkauth the user's
// words (each followed by a blank) in place of the base.
// A handler returns the logout line's status, except: 1 after a host-side message (file missing,
// unreadable or too big, "Unable To Login", a refused export), the status of a failed send, import
// (not for the keytab, whose import is not examined) or export, 2 after "Command line too long"
// (nothing sent), 22 for sshpkauth without -f (the generic relay takes the line).
#pragma once
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;

QorctlStatus QorctlPKSSHAuthKeyFileUpload_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlKrbkeytabupload_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlUsercertupload_PROXY(QorctlExecutionContext* context, int count, char** words);

// The proxy "sshpkauth" table: the shared pksshauth_* entries (shared_option_tables.h), "--proxy"
// in rr_pksshauth_proxy and the end marker (9 entries, count in pksshauth_numopt_Proxy).
extern arg_lit* rr_pksshauth_proxy;
extern int pksshauth_numopt_Proxy;
void** QorctlPKSSHAuthKeyFileUploadInit_PROXY();
void QorctlPKSSHAuthKeyuploadUninit_PROXY(void** table);
