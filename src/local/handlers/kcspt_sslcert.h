// Host side of the SSL certificate commands:
// - "sslcertdownload -f <host file> -t <type> [-i <instance>]": the controller's command names the
//   file only as "sslcertfile"; the certificate comes back as pass-through file 0 (type 11, the KVX
//   factory inventory certificate: through a "QORCTL" partition).
// - "sslcertupload -f <cert> [-k <key>] -t <type> [-i] [-p <pin>] [-d]" and "sslkeyupload -f <key>
//   -t <type>": the certificate goes up as file 0, the key as file 2 (type 38 of sslcertupload is
//   staged on a "QORCTL" partition and moved in by a follow-up command), then the command.
// - "sslcsrgen -s | -g and/or -f <host file> [-t <type>]": status, generation, download (file 6;
//   type 38 through a partition).
// The proxy forms are in proxy/kcspt_proxy_ssl.h.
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

QorctlStatus KcsPtSslcertdownload(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSslcertupload(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSslkeyupload(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSslcsrgen(QorctlExecutionContext* context, int count, char** words);
// A second CSR download command ("sslcscgen -g -f"); no row leads to it.
QorctlStatus KcsPtSslcscgen(QorctlExecutionContext* context, int count, char** words);
// "qorctl help sslcertdownload" / "qorctl help sslcsrgen" printed; 0 or 1. No row leads to them.
int KcsPtSslcertdownloadHelp();
int KcsPtSslcsrgenHelp();

// Buffer of a received certificate or CSR (a larger file is refused unread).
inline constexpr size_t KCSPT_SSLCERT_BUFFER = 32768;
// The largest certificate or key file one pass-through file carries.
inline constexpr size_t KCSPT_SSLCERT_UPLOAD_MAX = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;

inline constexpr char KCSPT_SSLCERT_RESET_TEXT[] =
    "Certificate successfully uploaded to the QOR. The QOR will now reset to enable\nthe new certificate and may be "
    "offline temporarily.";
inline constexpr char KCSPT_SSLCERT_UPLOADED_TEXT[] = "Certificate successfully uploaded to the QOR.";
inline constexpr char KCSPT_SSLCERT_NO_TYPE[] = "Invalid syntax. Certificate type (-t) must be specified.";
inline constexpr char KCSPT_SSLKEY_NO_TYPE[] = "Invalid syntax. SSL key type (-t) must be specified.";
inline constexpr char KCSPT_SSLCERT_PIN_REFUSED[] =
    "The -p option is not required for any certificate other than type 3 and 16.";
inline constexpr char KCSPT_SSLCERT_DOWNLOAD_NO_TYPE[] = "Subcommand requires certificate type to be specified (-t)";
inline constexpr char KCSPT_SSLCERT_DOWNLOAD_NO_FILE[] = "Invalid syntax. Both -f and -t must be specified.";
inline constexpr char KCSPT_SSLKEY_UPLOADED_TEXT[] = "SSL key successfully uploaded to the QOR.";
inline constexpr char KCSPT_CSR_GENERATED_TEXT[] = "CSR generated and downloaded from QOR successfully";
inline constexpr char KCSPT_CSR_DOWNLOADED_TEXT[] = "CSR file downloaded from QOR successfully";
inline constexpr char KCSPT_CSR_WAIT_TEXT[] = "Generating CSR. Please wait...";

// "sslcertdownload": -f, -t, -i, "--proxy", the end marker (5 entries).
extern arg_str* kcstpt_sslcertdownload_f;
extern arg_int* kcstpt_sslcertdownload_t;
extern arg_int* kcstpt_sslcertdownload_i;
extern arg_lit* rr_sslcert_proxy;
extern struct arg_end* kcstpt_sslcertdownload_end;
extern int kcstpt_sslcertdownload_numopt;
void** KcsPtSslcertdownloadInit();
void KcsPtSslcertdownloadUninit(void** table);

// "sslcertupload" and "sslkeyupload": -f, -k, -t, -i, -d, -e (accepted, unused), -p, "--proxy", the
// end marker (9 entries).
extern arg_str* kcspt_sslcertupload_f;
extern arg_str* kcspt_sslcertupload_k;
extern arg_int* kcspt_sslcertupload_t;
extern arg_int* kcspt_sslcertupload_i;
extern arg_lit* kcspt_sslcertupload_d;
extern arg_int* kcspt_sslcertupload_e;
extern arg_str* kcspt_sslcertupload_p;
extern struct arg_end* kcspt_sslcertupload_end;
extern int kcspt_sslcertupload_numopt;
void** KcsPtSslcertuploadInit();
void KcsPtSslcertuploadUninit(void** table);

// "sslcsrgen": -g, -f, -s, -t, "--proxy", the end marker (6 entries); "sslcscgen": -g, -f, the end
// marker (3 entries, the same globals).
extern arg_lit* kcspt_sslcsrgen_g;
extern arg_str* kcspt_sslcsrgen_f;
extern arg_lit* kcspt_sslcsrgen_s;
extern arg_int* kcspt_sslcsrgen_t;
extern arg_lit* kcspt_sslcsrgen_PROXY;
extern struct arg_end* kcspt_sslcsrgen_end;
extern int kcspt_sslcsrgen_numopt;
void** KcsPtSslcsrgenInit();
void KcsPtSslcsrgenUninit(void** table);
void** KcsPtSslcscgenInit();
void KcsPtSslcscgenUninit(void** table);

// True when the table was built and parses count words (context and words present).
bool KcsPtSslParses(void** table, const QorctlExecutionContext* context, int count, char** words);

// The syntax message (with the assertion trace); 2.
QorctlStatus KcsPtSslSyntax();
// The first checks of an upload once its table was parsed (`parsed` false: the syntax message, 2):
// no -f: 22 (the line goes to the controller unchanged); no -t: the missing-type message of a
// certificate (204) or key (2). QORCTL_SUCCESS when both are there.
QorctlStatus KcsPtSslUploadOptions(bool parsed, bool key);

// The command texts of an upload by type (the host-side rules of the types; see the .cpp).
// pin and instance may be null / negative when not given. False when the text does not fit.
bool KcsPtSslcertuploadText(int type, bool keySent, const char* pin, int instance, bool inventory, char* out,
                            size_t size);
// The sslcsrgen operation a parsed option set asks for; false for a syntax error.
struct KcsPtCsrRequest {
  bool status = false;    // -s
  bool generate = false;  // -g
  const char* file = nullptr;  // -f
  bool typeGiven = false;
  uint8_t type = 1;       // the low byte of -t
};
bool KcsPtCsrOptions(KcsPtCsrRequest* request);
// "qorctl sslcsrgen <op>[ -t T]" (op: "-s", "-g", "-f csrfile"), with -t only when given.
void KcsPtCsrLine(const KcsPtCsrRequest& request, const char* op, char* out, size_t size);
