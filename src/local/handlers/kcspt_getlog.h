// Log retrieval: "getsel" (the system event log) and "gettracelog" (the controller's trace log)
// run their line on the controller and fetch the prepared log as a large pass-through file
// (file type 11), printed in pieces or paged with "--more". "getqorlog" (the controller's log) is
// the audit view of the provisioning log. A record viewer that reads a log in batches of ten
// records is kept for log subcommands that count records; no row reaches it.
#pragma once
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_int;
struct arg_lit;
struct arg_end;

QorctlStatus KcsPtGetsel(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtGettracelog(QorctlExecutionContext* context, int count, char** words);
// The shared body: an exact "-i" word gives 22 (the line is passed through); an exact "--more"
// pages the log and is not sent; every other word is sent as typed. A line over 1023 characters is
// refused with the syntax message, 2, nothing sent.
QorctlStatus KcsPtGetlogExt(QorctlExecutionContext* context, int count, char** words);

// "getqorlog [-c N] [-s N] [--more] ...": at most 6 words, each under 64 characters (else the syntax
// message, 2, nothing sent), rewritten into the provisioning log's audit view: "getqorlog" becomes
// "qvlog view -c audit", "-c" becomes "-n", "-s" becomes "-q", every other word stays; then
// KcsPtQvlog runs them.
QorctlStatus KcsPtGetqorlog(QorctlExecutionContext* context, int count, char** words);

// The record viewer's option table: -c/--count, -s/--start, --more, -i, -A, -d/--delay, -E, -R, -o
// and the end marker (kcspt_getqorlog_numopt entries).
extern arg_int* kcspt_getqorlog_c;
extern arg_int* kcspt_getqorlog_s;
extern arg_lit* kcspt_getqorlog_M;
extern arg_lit* kcspt_getqorlog_i;
extern arg_lit* kcspt_getqorlog_A;
extern arg_int* kcspt_getqorlog_d;
extern arg_lit* kcspt_getqorlog_E;
extern arg_lit* kcspt_getqorlog_R;
extern arg_lit* kcspt_getqorlog_o;
extern struct arg_end* kcspt_getqorlog_end;
extern int kcspt_getqorlog_numopt;
void** KcsPtGetlogInit();
void KcsPtGetlogUninit(void** table);
// The record viewer over the log subcommand `log`: "qorctl <log> -i" gives the record count (after
// the first ':' of the reply); with -i it is printed as "Record Count = N"; else the records from -s
// (default 1), -c of them (default all), are read in batches of ten with "qorctl <log> -c N -s
// FIRST" (and " -A", " -d D", " -E", " -R", " -o" when given), printed as they come or paged
// across the batches with --more (q ends the command with 0).
QorctlStatus KcsPtGetlog(QorctlExecutionContext* context, int count, char** words, const char* log);

// Replaces text by its part from the first underscore on (underscore included); a text without
// one becomes empty.
void KcsPtFileNameTrimLeft(char* text);
