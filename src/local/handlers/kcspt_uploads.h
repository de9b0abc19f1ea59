// Host-side handlers of the key and certificate uploads: "sshpkauth" (an SSH authentication key,
// file type 5, then the whole command line), "krbkeytabupload" (a Kerberos keytab, file type 1,
// then "qorctl krbkeytabupload -f krbkeytabfile") and "usercertupload" (a user certificate, file
// type 0, then "qorctl usercertupload -f usercertfile -t T -i I"). The host path never reaches the
// controller in the last two; the lines name placeholder files. Their proxy forms are in
// proxy/kcspt_proxy_uploads.h and build the same option tables for keytab and certificate.
#pragma once
#include <cstddef>
#include <cstdint>

#include "input_check.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;
struct arg_str;
struct arg_int;
struct arg_end;

QorctlStatus KcsPtPKSSHAuthKeyFileUpload(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtKrbkeytabupload(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtUsercertupload(QorctlExecutionContext* context, int count, char** words);

// Limits of the key file.
inline constexpr unsigned KCSPT_PKSSHAUTH_MAX_LOCAL = QORCTL_INPUT_LOCAL_SSH_KEY_MAX;
inline constexpr unsigned KCSPT_PKSSHAUTH_MAX_PROXY = QORCTL_INPUT_PROXY_SSH_KEY_MAX;
// A keytab or certificate: the most one pass-through file carries.
inline constexpr unsigned KCSPT_UPLOAD_MAX = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;

// "sshpkauth" (local): -v, -d, -i, -k, -p, -t, -f, the end marker (8 entries).
extern arg_lit* kcspt_pksshauth_v;
extern arg_lit* kcspt_pksshauth_d;
extern arg_str* kcspt_pksshauth_i;
extern arg_str* kcspt_pksshauth_k;
extern arg_str* kcspt_pksshauth_p;
extern arg_str* kcspt_pksshauth_t;
extern arg_str* kcspt_pksshauth_f;
extern struct arg_end* kcspt_pksshauth_end;
extern int kcspt_pksshauth_numopt;
void** KcsPtPKSSHAuthKeyFileUploadInit();
// The seven option entries of "sshpkauth" (-v -d -i -k -p -t -f), made into the given variables.
void KcsPtPKSSHAuthEntries(arg_lit** v, arg_lit** d, arg_str** i, arg_str** k, arg_str** p, arg_str** t,
                           arg_str** f);
void KcsPtPKSSHAuthKeyFileUploadUninit(void** table);

// "krbkeytabupload": -f, "--proxy", the end marker (3 entries).
extern arg_str* kcspt_krbkeytabupload_f;
extern arg_lit* rr_krbkeytabupload_proxy;
extern struct arg_end* kcspt_krbkeytabupload_end;
extern int kcspt_krbkeytabupload_numopt;
void** KcsPtKrbkeytabuploadInit();
void KcsPtKrbkeytabuploadUninit(void** table);

// "usercertupload": -f, -t, -i (integers, 0 when not given), "--proxy", the end marker (5 entries).
extern arg_str* kcspt_usercertupload_f;
extern arg_int* kcspt_usercertupload_t;
extern arg_int* kcspt_usercertupload_i;
extern arg_lit* kcspt_usercertupload_proxy;
extern struct arg_end* kcspt_usercertupload_end;
extern int kcspt_usercertupload_numopt;
void** KcsPtUsercertuploadInit();
void KcsPtUsercertuploadUninit(void** table);

// Parses an upload's table over `count` words (`usable`: the caller's context and words are there)
// and checks that -f was given. False after the syntax message or "Invalid syntax. -f must be
// specified." (both status 2).
bool KcsPtParseUploadOptions(void** table, bool usable, int count, char** words, const arg_str* file);

// Reads the host file (at most max bytes) and sends it with `fileType`. 0; the status after its
// message ("Specified file %s does not exist." or "Unable to open specified file for reading.":
// `unreadable`; too big: tooBig and 1); or the status of the send.
uint32_t KcsPtSendHostFile(const char* path, size_t max, const char* tooBig, uint8_t fileType,
                           QorctlStatus unreadable);

// The integer of -t or -i: 0 when the option was not given.
int KcsPtUsercertValue(const arg_int* option);
