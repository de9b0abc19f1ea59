// The proxy dispatcher: a local command line whose last word is "--proxy" is relayed to the
// chassis controller. A subcommand with a row in Kcs_Pt_CommandTable_PROXY runs its proxy handler
// (handler(context, count, words): words[0] the subcommand word, words[count - 1] "--proxy"; 22
// hands the line to the generic relay); every other subcommand, and any line with a word "help",
// goes through the generic relay KcsPtGenericFunction. The relay operations are in kcspt_relay.h.
#pragma once
#include "kcspt_passthr.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;

// Rows join with their proxy handlers; the flags word is 0x100 and not read.
extern const KcsPtCommandTableEntry Kcs_Pt_CommandTable_PROXY[];

// proxyAt: the position of "--proxy" in argv (the whole command line); index: the subcommand word.
// 23 when the controller's command service is unavailable (QorctlMain prints its message).
QorctlStatus Qorctl_Generic_Passthr_PROXY(int proxyAt, char** argv, int index, QorctlExecutionContext* context);
QorctlStatus Qorctl_Proxy_Passthr(int proxyAt, char** argv, int index, QorctlExecutionContext* context);

// The generic relay of words[0 .. count - 1] (the program name and the words before "--proxy"):
// login, the command, its output (shown, or fetched in pieces), logout. The status of the logout
// line, or of a failed login (the login messages are printed); 2 after "Command line too long"
// (nothing sent).
QorctlStatus KcsPtGenericFunction(QorctlExecutionContext* context, int count, char** words);

// Rebuilds the relay command from words[0 .. count - 1]: "qorctl", a "-d" at position 1 dropped,
// words with a blank in double quotes, empty words as two double quotes. False when it does not fit
// `size` bytes. *mac: a word "getmacaddress" (ignoring case) was seen.
bool KcsPtRebuildRelayCommand(int count, char* const* words, char* out, size_t size, bool* mac);

// The dispatcher's message of a status (192, 193, 194, 254, 255; others have none).
void KcsPtProxyReportStatus(QorctlStatus status);

// The proxy form of the controller reset (nothing in the program calls it): the reset over the
// relay, waiting for the controller when "--wait" was given. 0, or 1 after a message. It sends no
// logout line.
QorctlStatus QorctlQorReset_PROXY(QorctlExecutionContext* context, int count, char** words);
