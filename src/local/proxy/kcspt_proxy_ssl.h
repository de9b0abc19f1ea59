// Proxy forms of the SSL certificate commands, each one relay session to the chassis controller:
//   sslcertdownload  login "qorctl sslcertdownload -f sslcertfile -t T --proxy", then
//                    "... --sid S --exportfile"; the output is appended to the host file.
//   sslcertupload    the certificate (and key) sent as proxy uploads and imported as "QORSSLCERT1"
//                    (and "QORSSLPVTKEY1"), then the command by type with "--export".
//   sslkeyupload     the key sent and imported as "QORSSLCERT1", then the command.
//   sslcsrgen        "qorctl sslcsrgen --proxy", then -s, -g and/or -f with "--export" (the CSR
//                    appended to the host file), logout "qorctl sslcsrgen -f csrfile --sid S --logout".
// Every session ends with its logout line once the buffers were had. A handler returns the logout
// line's status, or 1 when it printed a host-side error (a missing, unreadable or too big file,
// "Unable To Login", a host file that cannot be written); 2 and 204 for option errors before any
// relay line, 22 without -f for the uploads (the generic relay takes the line).
#pragma once
#include "qorctl_status.h"

struct QorctlExecutionContext;

QorctlStatus QorctlSslcertdownload_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlSslcertupload_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSslkeyupload_PROXY(QorctlExecutionContext* context, int count, char** words);
QorctlStatus QorctlSslcsrgen_PROXY(QorctlExecutionContext* context, int count, char** words);
