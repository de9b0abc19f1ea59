/*
 * Carries out the certificate, signing request, Kerberos keytab and SSH key commands: checks the
 * options, turns them into a name=value text for a controller method, and prints the outcome. A
 * handler gives QorctlOptionFrame a builder and releaser pair plus a body; the builder stores the
 * parsed options in file-scope pointers that the body reads, so a body depends on the builder of
 * its own command. Bodies refuse bad options before anything is sent, then call through Invoke,
 * where the call status and the method status are separate and both must be good. The usage
 * printers stand apart and send nothing.
 */
#include "certcmds.h"

#include <argtable2.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "replacefile.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

// Searched by PkMethodStatus to turn the method status of an SSH key call into its error text. The
// size is fixed at five, so a new row needs the bound changed here and in any declaration that
// repeats it.
const QorctlPkSshAuthError arrstPkSshAuthError[5] = {
    {129, "The key upload failed"},
    {130, "Invalid syntax. Missing key text or key file option."},
    {131, "Key is too long."},
    {132, "Key text appears to be corrupt."},
    {133, "Failed to save key file."},
};

namespace {

constexpr char kCertClass[] = "OEM_ZELKOR_Certificate";
constexpr char kCsrClass[] = "OEM_ZELKOR_CSR";
constexpr char kPkSshClass[] = "OEM_ZELKOR_PKSSH";
constexpr char kQorClass[] = "OEM_ZELKOR_QOR";

// The names handed to the controller when the caller captures the output (interface word 2).
constexpr char kCertUploadStage[] = "/fwupd/sslcertupload.tmp";
constexpr char kCsrStage[] = "/fwupd/sslcsrgen.tmp";
constexpr char kKeytabStage[] = "/fwupd/krbkeytabupload.tmp";

// 65536 is one more than a 16-bit size can hold, so this room and the outputSize parameter of
// Invoke have to stay 32 bits wide.
constexpr uint32_t kViewRoom = 65536;
constexpr uint32_t kCsrRoom = 65536;
// One buffer of this size serves CsrGenerate twice, first for the CommonName property and then for
// each status text.
constexpr uint16_t kCsrTextRoom = 512;
constexpr uint32_t kKeyViewRoom = 5125;
constexpr size_t kKeyTextLongest = 1025;
// The methods read a parameter value of at most 1024 characters.
constexpr size_t kFileNameLongest = 1024;
// The 64 spare bytes hold the item names, the numbers and the final NUL. The fullest user upload
// is "FileName=" (9), a name of 1024, ",Type=2" (7) and ",Index=16" (9), which makes 1049
// characters plus the NUL, within 1088.
constexpr size_t kInputRoom = kFileNameLongest + 64;
// Room for the longest accepted key text and its items: "UserIndex=16,KeyIndex=4,KeyText=" is 32
// characters, so 1025 characters of text need 1058 bytes with the NUL, out of 1089. An item added
// to the key inputs must fit in what remains.
constexpr size_t kKeyInputRoom = kKeyTextLongest + 64;
// Together with the pause below this bounds the wait for a request: 60 pauses of 1000 ms are one
// minute, plus the time the calls themselves take.
constexpr int kCsrReadings = 60;
constexpr uint32_t kCsrReadingPauseMs = 1000;
constexpr uint32_t kDirectoryCertificateAbsent = 27;

constexpr char kInvalidType[] = "Invalid certificate type specified with -t option.";
constexpr char kBothOptions[] = "Invalid syntax. Both -f and -t must be specified.";
constexpr char kNoType[] = "Invalid syntax. Certificate type (-t) must be specified.";
constexpr char kInvalidUser[] = "Invalid index value. Only index values 1 - 16 are permitted.";
constexpr char kKeyTooLong[] = "Key is too long";
constexpr char kCsrFailed[] = "Unable to generate CSR.";

// Prints the message and hands the status back, so a caller can report and leave in a single
// return. The message goes through "%s" as data, so a percent sign in it is not read as a format.
QorctlLegacyStatus Fail(const char* message, QorctlLegacyStatus status) {
  QorctlError("%s", message);
  return status;
}
QorctlLegacyStatus Syntax() { return Fail(kQorctlSyntaxMessage, LEGACY_SYNTAX); }

// A method input; false (nothing sent) when the text would not fit its buffer.
__attribute__((format(printf, 3, 4))) bool FormatInput(char* buffer, size_t room, const char* format, ...) {
  va_list args;
  // vsnprintf returns the length the whole text would have had, not the length it stored. A result
  // equal to room therefore already means a cut: 64 characters in a 64-byte buffer keep only 63
  // and the NUL. Hence the strict comparison below.
  va_start(args, format);
  const int n = vsnprintf(buffer, room, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < room) return true;
  QOR_TRACE_ERROR("method input does not fit %zu bytes\n", room);
  return false;
}

// A file name spliced into a name=value input: a "," or "=" would name another item, and a name
// longer than a parameter value would be cut by the method.
bool SplicableFileName(const char* name) {
  // A null name is refused as well. The fixed stage names pass through this same test, and the
  // callers answer a refusal with the syntax message, before any method is called.
  if (name != nullptr && strlen(name) <= kFileNameLongest && strpbrk(name, ",=") == nullptr) return true;
  QOR_TRACE_ERROR("file name refused: it holds \",\" or \"=\" or is too long\n");
  return false;
}

// Sends one method call and gives back two results: the return value says whether the call itself
// worked, *methodStatus what the method reported. Success needs CIM_SUCCESS and a method status of
// 0, so callers test both. The status is cleared first, so that a call which fails without setting
// it does not leave an old value to be read.
CimStatus Invoke(QorctlExecutionContext* context, const char* path, const char* method, char* input,
                 uint32_t outputSize, char* output, uint32_t* methodStatus) {
  *methodStatus = 0;
  const CimStatus rc =
      context->objMgr->InvokeMethod(context->handle, path, method, input, outputSize, output, methodStatus);
  if (rc != CIM_SUCCESS || *methodStatus != 0)
    QOR_TRACE_ERROR("%s %s: call status %d, method status %u\n", path, method, static_cast<int>(rc), *methodStatus);
  // A failure is only traced here; printing an error for the user is left to the caller, since the
  // wording differs between commands.
  return rc;
}

// A zeroed buffer freed on every way out.
class Zeroed {
 public:
  // calloc may fail, and the constructor does not report it, so an owner that uses the buffer must
  // test get() for null first. Zero filling makes the buffer read as an empty string when a method
  // writes nothing.
  explicit Zeroed(size_t size) : data_(static_cast<char*>(calloc(size, 1))) {}
  ~Zeroed() { free(data_); }
  // A copy would hold the same pointer and the memory would be freed twice, so copying is ruled
  // out.
  Zeroed(const Zeroed&) = delete;
  Zeroed& operator=(const Zeroed&) = delete;
  char* get() const { return data_; }

 private:
  char* data_;
};

// The statuses of a certificate method that returns nothing to print.
QorctlLegacyStatus CertResult(CimStatus rc, uint32_t methodStatus) {
  if (rc == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (rc != CIM_SUCCESS || methodStatus != 0) return Fail(kQorctlUnableMessage, LEGACY_SYNTAX);
  return LEGACY_SUCCESS;
}

// Compares the whole interface word, whereas WithoutFiles below tests a mask within it. A word
// with further bits set is therefore not captured here, though it may still count as being without
// files.
bool Captured(const QorctlExecutionContext* context) { return context->interfaceType == QORCTL_IFACE_CAPTURED; }
bool WithoutFiles(const QorctlExecutionContext* context) {
  return (context->interfaceType & QORCTL_IFACE_NO_FILES) != 0;
}

// The first line "<name> -- <description>", then one line per item.
QorctlLegacyStatus PrintUsage(const char* name, const char* description, std::initializer_list<const char*> items) {
  QorctlPrint("%s -- %s", name, description);
  // QorctlPrint ends the line itself, so a "\n" at the start or end of an item shows up as a blank
  // line around it.
  for (const char* item : items) QorctlPrint("%s", item);
  return LEGACY_SUCCESS;
}

// ---- option tables ----

struct arg_int* certview_t;
// Filled by the builder of the command and read by its body, as are the other option pointers
// below. They are shared by the whole process, so two runs of the same command must not overlap.
struct arg_lit* certview_A;
struct arg_end* certview_end;
// One slot for each option and one for the arg_end entry, which argtable2 requires as the last
// element. A new option needs a larger array as well as a new argument in the builder.
void* certview_table[3];

struct arg_str* certup_f;
struct arg_int* certup_t;
struct arg_end* certup_end;
// Shared by sslcertupload and sslkeyupload, so a change to these options alters both commands.
void* certup_table[3];

struct arg_str* certdown_f;
struct arg_int* certdown_t;
struct arg_end* certdown_end;
void* certdown_table[3];

struct arg_lit* csrgen_g;
struct arg_str* csrgen_f;
struct arg_lit* csrgen_s;
struct arg_end* csrgen_end;
void* csrgen_table[4];

struct arg_str* usercertup_f;
struct arg_int* usercertup_t;
struct arg_int* usercertup_i;
struct arg_end* usercertup_end;
void* usercertup_table[4];

struct arg_int* usercertview_t;
struct arg_int* usercertview_i;
struct arg_lit* usercertview_A;
struct arg_end* usercertview_end;
void* usercertview_table[4];

struct arg_str* keytab_f;
struct arg_end* keytab_end;
void* keytab_table[2];

struct arg_lit* pkauth_v;
struct arg_lit* pkauth_d;
struct arg_int* pkauth_i;
struct arg_str* pkauth_k;
struct arg_str* pkauth_t;
struct arg_str* pkauth_f;
struct arg_end* pkauth_end;
void* pkauth_table[7];

// ---- certificate commands ----

// sslcertupload and sslkeyupload: one option table, one road.
QorctlLegacyStatus Upload(QorctlExecutionContext* context, int32_t argc, bool key) {
  // argc counts the command word, so 1 means that no option was given.
  if (argc == 1) return Syntax();
  // For a key the missing -f is reported by itself; with -f present, a missing -t falls through to
  // the message that names both options.
  if (key && certup_f->count == 0) return Fail("Invalid syntax. -f must be specified.", LEGACY_SYNTAX);
  if (certup_f->count == 0 || certup_t->count == 0) return Fail(kBothOptions, LEGACY_SYNTAX);
  // The type travels in 8 bits: a value outside them would act on another type.
  const int type = certup_t->ival[0];
  // Only the width is checked here; which types exist is left to the method. For example, 257
  // would reach it as 1, the server certificate, while the restart test further down would still
  // see 257 and skip the restart.
  if (type < 0 || type > 255) return Fail(kInvalidType, LEGACY_SYNTAX);
  // With captured output a certificate is taken from the fixed stage name and the value of -f is
  // ignored, although -f must still be given. A key upload keeps the caller's name in either case.
  const char* file = !key && Captured(context) ? kCertUploadStage : certup_f->sval[0];
  char input[kInputRoom];
  if (!SplicableFileName(file) || !FormatInput(input, sizeof input, "FileName=%s,Type=%d", file, type)) return Syntax();
  uint32_t methodStatus = 0;
  const CimStatus rc = Invoke(context, kCertClass, key ? "KeyUpload" : "Upload", input, 0, nullptr, &methodStatus);
  // Leaves on any nonzero status, so the restart below is requested only after an upload that
  // succeeded.
  if (QorctlLegacyStatus status = CertResult(rc, methodStatus)) return status;
  if (key) {
    if (type != 0) QorctlPrint("SSL key successfully uploaded to the QOR.");
    return LEGACY_SUCCESS;
  }
  if (type == 1) {
    // The new server certificate takes effect when the controller restarts; the result of the
    // restart request is not examined (the controller goes away).
    uint32_t resetStatus = 0;
    Invoke(context, kQorClass, "Reset", nullptr, 0, nullptr, &resetStatus);
    QorctlPrint(
        "Certificate successfully uploaded to the QOR. The QOR will now reset to enable\n"
        "the new certificate and may be offline temporarily.");
  } else {
    QorctlPrint("Certificate successfully uploaded to the QOR.");
  }
  return LEGACY_SUCCESS;
}

// sslcertview and usercertview: the readable report into 65536 zeroed bytes, printed as it is.
QorctlLegacyStatus View(QorctlExecutionContext* context, const char* method, char* input, bool userView) {
  Zeroed out(kViewRoom);
  if (out.get() == nullptr) return Fail(kQorctlNoMemoryMessage, LEGACY_NO_MEMORY);
  uint32_t methodStatus = 0;
  const CimStatus rc = Invoke(context, kCertClass, method, input, kViewRoom, out.get(), &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (rc == CIM_SUCCESS && methodStatus == 0) {
    QorctlPrint("%s", out.get());
    return LEGACY_SUCCESS;
  }
  // The call status is not consulted here, which works because Invoke clears the method status
  // before the call: 27 can only come from this call. The test must stay ahead of the general
  // message, which would otherwise hide it.
  if (!userView && methodStatus == kDirectoryCertificateAbsent)
    return Fail("No valid directory service certificate exists", LEGACY_SYNTAX);
  return Fail(kQorctlUnableMessage, LEGACY_SYNTAX);
}

// ---- sslcsrgen ----

// Wipes the "Please wait" line when it stands, then prints the error.
QorctlLegacyStatus CsrFail(bool waiting, const char* message, QorctlLegacyStatus status) {
  if (waiting) QorctlPrintNoNewline("%s", kQorctlLineWipe);
  return Fail(message, status);
}

// Serves the -s option: one reading of the status text, without starting or waiting for anything.
QorctlLegacyStatus CsrStatusOnly(QorctlExecutionContext* context) {
  Zeroed text(kCsrRoom);
  if (text.get() == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_NO_MEMORY;
  }
  uint32_t methodStatus = 0;
  const CimStatus rc = Invoke(context, kCsrClass, "GetStatusMessage", nullptr, kCsrRoom, text.get(), &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (rc != CIM_SUCCESS || methodStatus != 0) return Fail(kQorctlUnableMessage, LEGACY_FAILED);
  // An empty status text prints nothing, not even a blank line, and still counts as success.
  if (text.get()[0] != '\0') QorctlPrint("%s", text.get());
  return LEGACY_SUCCESS;
}

// Generates the request and waits for it: at most 60 status readings one second apart. The
// "Please wait" line stands when this returns 0.
QorctlLegacyStatus CsrGenerate(QorctlExecutionContext* context) {
  // Zeroed so that a property which leaves the buffer untouched reads as empty and is refused by
  // the Common Name test.
  char text[kCsrTextRoom] = {};
  // The Common Name is read before the method is asked to generate, so a missing one is reported
  // at once. The waiting line is not on the screen yet, which is why these errors use Fail and not
  // CsrFail.
  const CimStatus got = context->objMgr->GetProperty(context->handle, kCsrClass, "CommonName", sizeof text, text);
  if (got == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (got != CIM_SUCCESS) {
    QOR_TRACE_ERROR("CommonName of %s: status %d\n", kCsrClass, static_cast<int>(got));
    return Fail(kQorctlUnableMessage, LEGACY_FAILED);
  }
  if (text[0] == '\0')
    return Fail(
        "The Common Name (CN) field of the CSR Security group must be configured before a CSR can be generated.",
        LEGACY_FAILED);
  // From here on the cursor stands behind this unfinished line. An error must go through CsrFail,
  // which wipes it; on success the handler does the wiping.
  QorctlPrintNoNewline("Generating CSR. Please wait...");
  uint32_t methodStatus = 0;
  CimStatus rc = Invoke(context, kCsrClass, "Generate", nullptr, 0, nullptr, &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return CsrFail(true, kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (rc != CIM_SUCCESS || methodStatus != 0) return CsrFail(true, kCsrFailed, LEGACY_FAILED);
  for (int reading = 1; reading <= kCsrReadings; ++reading) {
    // The pause comes before the reading, so the first status is asked for one second after
    // Generate returned.
    OSSleep(kCsrReadingPauseMs);
    // Clears the previous text, so that a shorter or missing answer cannot leave an old "in
    // progress" behind and prolong the wait.
    memset(text, 0, sizeof text);
    rc = Invoke(context, kCsrClass, "GetStatusMessage", nullptr, sizeof text, text, &methodStatus);
    if (rc == CIM_ACCESS_DENIED) return CsrFail(true, kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
    if (rc != CIM_SUCCESS || methodStatus != 0) return CsrFail(true, kQorctlUnableMessage, LEGACY_FAILED);
    // The wait ends at the first text without these words, an empty text included. The text itself
    // is not printed; the -s option shows it.
    if (strstr(text, "in progress") == nullptr) return LEGACY_SUCCESS;
  }
  // Still in progress after the last reading: there is no request to report or download.
  QOR_TRACE_ERROR("the CSR is still being generated after %d readings\n", kCsrReadings);
  return CsrFail(true, kCsrFailed, LEGACY_FAILED);
}

// Fetches the request into memory and only then touches the file, so a refused or failed call
// leaves an existing file as it was. generated changes nothing but the closing message.
QorctlLegacyStatus CsrDownload(QorctlExecutionContext* context, const char* file, bool generated) {
  Zeroed request(kCsrRoom);
  if (request.get() == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_NO_MEMORY;
  }
  uint32_t methodStatus = 0;
  const CimStatus rc = Invoke(context, kCsrClass, "Download", nullptr, kCsrRoom, request.get(), &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  if (rc != CIM_SUCCESS || methodStatus != 0) return Fail("Unable to download CSR file.", LEGACY_FAILED);
  // The request replaces the file only when written whole; one that did not reach the file is not
  // reported as downloaded.
  switch (OSReplaceFileAll(file, request.get(), strnlen(request.get(), kCsrRoom))) {
    case OS_REPLACE_OK:
      break;
    case OS_REPLACE_WRITE:
      return Fail("Unable to download CSR file.", LEGACY_FAILED);
    // Takes every result other than success and a failed write, and reports it as a file that
    // could not be opened.
    default:
      QOR_TRACE_ERROR("cannot open %s for writing\n", file);
      return Fail("Unable to open file for writing.", LEGACY_FAILED);
  }
  QorctlPrint(generated ? "CSR generated and downloaded from QOR successfully"
                        : "CSR file downloaded from QOR successfully");
  return LEGACY_SUCCESS;
}

// ---- sshpkauth ----

enum class KeyMode { Text, File, View, Delete };

// Requires -i and -k together with exactly one of -t, -f, -v and -d. For example, "-i 3 -k 1 -v"
// gives View, while adding -d to it matches no branch and returns false. *mode is written only
// when the result is true.
bool PkModeOf(KeyMode* mode) {
  const bool i = pkauth_i->count > 0, k = pkauth_k->count > 0, t = pkauth_t->count > 0;
  const bool f = pkauth_f->count > 0, v = pkauth_v->count > 0, d = pkauth_d->count > 0;
  if (!i || !k) return false;
  if (t && !f && !v && !d) *mode = KeyMode::Text;
  else if (f && !t && !v && !d) *mode = KeyMode::File;
  else if (v && !t && !f && !d) *mode = KeyMode::View;
  else if (d && !t && !f && !v) *mode = KeyMode::Delete;
  else return false;
  return true;
}

// Called only with a nonzero status, so it returns a failure even when no row matches. In that
// case nothing is printed here; Invoke has already traced the number.
QorctlLegacyStatus PkMethodStatus(uint32_t methodStatus) {
  for (const QorctlPkSshAuthError& row : arrstPkSshAuthError)
    if (row.status == methodStatus) return Fail(row.message, LEGACY_SYNTAX);
  return LEGACY_SYNTAX;
}

QorctlLegacyStatus PkAuth(QorctlExecutionContext* context, int32_t argc) {
  // The shortest valid form, "sshpkauth -i 3 -k 1 -v", is six words with the command. Joined forms
  // such as "-i3 -k1" fall below that and get the syntax message.
  if (argc < 6) return Syntax();
  KeyMode mode = KeyMode::Text;
  if (!PkModeOf(&mode)) return Syntax();
  if (mode == KeyMode::File && WithoutFiles(context)) {
    QorctlPrint("%s", kQorctlNotSupportedMessage);
    return LEGACY_NOT_SUPPORTED;
  }
  // Checked ahead of the index ranges, so that an oversized text gets its own message. Without
  // this test it could fail to fit the input buffer and be answered as a syntax error.
  if (mode == KeyMode::Text && strlen(pkauth_t->sval[0]) > kKeyTextLongest) return Fail(kKeyTooLong, LEGACY_SYNTAX);
  const int user = pkauth_i->ival[0];
  // Index 1 is refused for SSH keys, although the user certificate commands accept it.
  if (user < 2 || user > 16)
    return Fail("Invalid user index value. Only index values 2 - 16 are permitted.", LEGACY_SYNTAX);
  const char* keyWord = pkauth_k->sval[0];
  // This value is sent only along with "all"; any other key word replaces it below.
  int key = 4;
  int all = 0;
  if (strcmp(keyWord, "all") == 0) {
    // "all" makes sense for viewing and deleting only, since an upload has to name the one key it
    // fills.
    if (mode == KeyMode::Text || mode == KeyMode::File) return Syntax();
    all = 1;
  } else {
    // A word that StrIsUINT8 refuses becomes 0, so text that is not a number ends in the same
    // range error as a number outside 1 to 4.
    key = StrIsUINT8(keyWord) != 0 ? StrToUINT8(keyWord) : 0;
    if (key < 1 || key > 4)
      return Fail("Invalid user key index value. Only index values 1 - 4 or \"all \" are permitted.", LEGACY_SYNTAX);
  }

  char input[kKeyInputRoom];
  const char* method = nullptr;
  // Stays true unless an input did not fit or a file name was refused; the one test after the
  // switch then stops the command before anything is sent.
  bool formed = true;
  switch (mode) {
    case KeyMode::Text:  // the key text is the last item and read to its end: it may hold "," and "="
      method = "PKSSHKeyTextUpload";
      formed = FormatInput(input, sizeof input, "UserIndex=%d,KeyIndex=%d,KeyText=%s", user, key, pkauth_t->sval[0]);
      break;
    case KeyMode::File:
      method = "PKSSHKeyFileUpload";
      formed = SplicableFileName(pkauth_f->sval[0]) &&
               FormatInput(input, sizeof input, "FileName=%s,UserIndex=%d,KeyIndex=%d", pkauth_f->sval[0], user, key);
      break;
    case KeyMode::View:
    case KeyMode::Delete:
      method = mode == KeyMode::View ? "PKSSHKeyView" : "PKSSHKeyDelete";
      // "-v -i 3 -k all" becomes "UserIndex=3,KeyIndex=4,OptionAll=1", and "-d -i 3 -k 2" becomes
      // "UserIndex=3,KeyIndex=2,OptionAll=0".
      formed = FormatInput(input, sizeof input, "UserIndex=%d,KeyIndex=%d,OptionAll=%d", user, key, all);
      break;
  }
  if (!formed) return Syntax();

  const bool viewing = mode == KeyMode::View;
  Zeroed view(viewing ? kKeyViewRoom : 1);  // only the view has an output
  // The null test matters only for a view; in the other modes the one-byte buffer is never handed
  // out, so its failure is harmless.
  if (viewing && view.get() == nullptr) return Fail(kQorctlNoMemoryMessage, LEGACY_NO_MEMORY);
  uint32_t methodStatus = 0;
  const CimStatus rc = Invoke(context, kPkSshClass, method, input, viewing ? kKeyViewRoom : 0,
                              viewing ? view.get() : nullptr, &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return Fail(kQorctlPrivilegeMessage, LEGACY_PRIVILEGE);
  // Has to come before the next test, which would answer this call status with the general
  // message.
  if (rc == 9) return Fail(kKeyTooLong, LEGACY_SYNTAX);
  if (rc != CIM_SUCCESS) return Fail(kQorctlUnableMessage, LEGACY_SYNTAX);
  // The method status is looked at only once the call itself is known to have worked, so a table
  // message always belongs to an answer from the method.
  if (methodStatus != 0) return PkMethodStatus(methodStatus);
  switch (mode) {
    case KeyMode::View:
      QorctlPrint("%s", view.get());
      break;
    case KeyMode::Delete:
      QorctlPrint(all != 0 ? "All keys successfully deleted" : "Key successfully deleted");
      break;
    case KeyMode::File:
      QorctlPrint("Key file successfully uploaded");
      break;
    case KeyMode::Text:
      QorctlPrint("Key text successfully uploaded");
      break;
  }
  return LEGACY_SUCCESS;
}

}  // namespace

// ---- builders and releasers ----

void** QorctlSslcertviewInit(int* count) {
  // The "0" constructors of argtable2 allow an option to be absent, so a missing -t passes the
  // parser and the body finds it through count and prints its own message. A second -t is a parse
  // error, because at most one is allowed.
  certview_t = arg_int0("t", nullptr, "type", nullptr);
  certview_A = arg_lit0("A", nullptr, nullptr);
  certview_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(certview_table, count, certview_t, certview_A, certview_end);
}
// Leaves the file-scope pointers unchanged, so they can be relied on only between the builder and
// this call.
void QorctlSslcertviewUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlSslcertuploadInit(int* count) {
  certup_f = arg_str0("f", nullptr, "file", nullptr);
  certup_t = arg_int0("t", nullptr, "type", nullptr);
  certup_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(certup_table, count, certup_f, certup_t, certup_end);
}
void QorctlSslcertuploadUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlSslcertdownloadInit(int* count) {
  certdown_f = arg_str0("f", nullptr, "file", "file to download certificate to");
  certdown_t = arg_int0("t", nullptr, "type", "certificate type [1=Server, 2=CA/Active Directory]");
  certdown_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(certdown_table, count, certdown_f, certdown_t, certdown_end);
}
void QorctlSslcertdownloadUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

// All three options are optional to the parser. Which combinations are allowed, and what none at
// all means, is decided in the handler.
void** QorctlSslcsrgenInit(int* count) {
  csrgen_g = arg_lit0("g", nullptr, nullptr);
  csrgen_f = arg_str0("f", nullptr, "file", nullptr);
  csrgen_s = arg_lit0("s", nullptr, nullptr);
  csrgen_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(csrgen_table, count, csrgen_g, csrgen_f, csrgen_s, csrgen_end);
}
void QorctlSslcsrgenUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlUsercertuploadInit(int* count) {
  usercertup_f = arg_str0("f", nullptr, "file", nullptr);
  usercertup_t = arg_int0("t", nullptr, "type", nullptr);
  usercertup_i = arg_int0("i", nullptr, "index", nullptr);
  usercertup_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(usercertup_table, count, usercertup_f, usercertup_t, usercertup_i, usercertup_end);
}
void QorctlUsercertuploadUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlUsercertviewInit(int* count) {
  usercertview_t = arg_int0("t", nullptr, "type", nullptr);
  usercertview_i = arg_int0("i", nullptr, "index", nullptr);
  usercertview_A = arg_lit0("A", nullptr, nullptr);
  usercertview_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(usercertview_table, count, usercertview_t, usercertview_i, usercertview_A,
                               usercertview_end);
}
void QorctlUsercertviewUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlKrbkeytabuploadInit(int* count) {
  keytab_f = arg_str0("f", nullptr, "file", nullptr);
  keytab_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(keytab_table, count, keytab_f, keytab_end);
}
void QorctlKrbkeytabuploadUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

void** QorctlSSHPKAuthInit(int* count) {
  // The last argument of arg_lit0 is the help text and the second is the long name. There is thus
  // a -v but no "--view", and likewise for -d.
  pkauth_v = arg_lit0("v", nullptr, "view");
  pkauth_d = arg_lit0("d", nullptr, "delete");
  pkauth_i = arg_int0("i", nullptr, "userindex", nullptr);
  // A string rather than an integer option, because PkAuth also accepts the word "all".
  pkauth_k = arg_str0("k", nullptr, "keyindex", nullptr);
  pkauth_t = arg_str0("t", nullptr, "text", nullptr);
  pkauth_f = arg_str0("f", nullptr, "file", nullptr);
  pkauth_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(pkauth_table, count, pkauth_v, pkauth_d, pkauth_i, pkauth_k, pkauth_t, pkauth_f,
                               pkauth_end);
}
void QorctlSSHPKAuthUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

// ---- handlers ----

QorctlLegacyStatus QorctlSslcertview(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSslcertviewInit, QorctlSslcertviewUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    if (argc == 1) return Syntax();
    if (certview_t->count == 0) return Fail(kNoType, LEGACY_SYNTAX);
    const int type = certview_t->ival[0];
    // Both accepted types are one digit, so the unchecked snprintf below cannot overflow: the
    // longest input, "Type=2,ShowHeaders=FALSE", is 24 characters in 64 bytes.
    if (type != 1 && type != 2) return Fail(kInvalidType, LEGACY_SYNTAX);
    char input[64];
    snprintf(input, sizeof input, "Type=%d%s", type, certview_A->count > 0 ? ",ShowHeaders=FALSE" : "");
    return View(c, "View", input, false);
  });
}

QorctlLegacyStatus QorctlSslcertupload(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSslcertuploadInit, QorctlSslcertuploadUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv,
                           [&](QorctlExecutionContext* c) -> QorctlLegacyStatus { return Upload(c, argc, false); });
}

QorctlLegacyStatus QorctlSslkeyupload(QorctlExecutionContext* context, int32_t argc, char** argv) {
  // The same builder and releaser as for the certificate upload; the last argument of Upload is
  // what tells the two commands apart.
  static constexpr QorctlOptionTable kOptions = {QorctlSslcertuploadInit, QorctlSslcertuploadUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv,
                           [&](QorctlExecutionContext* c) -> QorctlLegacyStatus { return Upload(c, argc, true); });
}

QorctlLegacyStatus QorctlSslcertdownload(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSslcertdownloadInit, QorctlSslcertdownloadUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    if (argc == 1) return Syntax();
    if (certdown_f->count == 0 || certdown_t->count == 0) return Fail(kBothOptions, LEGACY_SYNTAX);
    const char* file = certdown_f->sval[0];
    char input[kInputRoom];
    if (!SplicableFileName(file) ||
        !FormatInput(input, sizeof input, "FileName=%s,Type=%d", file, certdown_t->ival[0]))
      return Syntax();
    uint32_t methodStatus = 0;
    // The file name travels in the input and no output buffer is passed, so this body writes no
    // file itself, unlike the request download, which receives the text and stores it.
    const CimStatus rc = Invoke(c, kCertClass, "Download", input, 0, nullptr, &methodStatus);
    if (QorctlLegacyStatus status = CertResult(rc, methodStatus)) return status;
    QorctlPrint("Certificate successfully downloaded from the QOR");
    return LEGACY_SUCCESS;
  });
}

QorctlLegacyStatus QorctlUsercertupload(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlUsercertuploadInit, QorctlUsercertuploadUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    // -f, -t and -i each as two words.
    if (argc <= 6 || usercertup_f->count == 0 || usercertup_t->count == 0 || usercertup_i->count == 0)
      return Syntax();
    const int type = usercertup_t->ival[0];
    if (type != 1 && type != 2) return Fail(kInvalidType, LEGACY_SYNTAX);
    const int user = usercertup_i->ival[0];
    if (user < 1 || user > 16) return Fail(kInvalidUser, LEGACY_SYNTAX);
    // With captured output the stage name replaces the value of -f, yet -f is still demanded by
    // the test above.
    const char* file = Captured(c) ? kCertUploadStage : usercertup_f->sval[0];
    char input[kInputRoom];
    if (!SplicableFileName(file) ||
        !FormatInput(input, sizeof input, "FileName=%s,Type=%d,Index=%d", file, type, user))
      return Syntax();
    uint32_t methodStatus = 0;
    const CimStatus rc = Invoke(c, kCertClass, "UserUpload", input, 0, nullptr, &methodStatus);
    if (QorctlLegacyStatus status = CertResult(rc, methodStatus)) return status;
    QorctlPrint(type == 1 ? "User certificate successfully uploaded to the QOR."
                          : "User CA certificate successfully uploaded to the QOR.");
    return LEGACY_SUCCESS;
  });
}

QorctlLegacyStatus QorctlUsercertview(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlUsercertviewInit, QorctlUsercertviewUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    if (argc == 1) return Syntax();
    const bool typed = usercertview_t->count > 0;
    // 0 stands for "not given" and is never sent, because the missing type is refused before the
    // input is formed.
    const int type = typed ? usercertview_t->ival[0] : 0;
    if (typed && type != 1 && type != 2) return Fail(kInvalidType, LEGACY_SYNTAX);
    if (usercertview_i->count == 0) return Fail("Invalid syntax. User index (-i) must be specified.", LEGACY_SYNTAX);
    const int user = usercertview_i->ival[0];
    if (user < 1 || user > 16) return Fail(kInvalidUser, LEGACY_SYNTAX);
    // Reported last on purpose of the order above: "usercertview -i 20" complains about the index,
    // and "-i 3" alone about the type. Moving this test up would change which message appears.
    if (!typed) return Fail(kNoType, LEGACY_SYNTAX);
    char input[64];
    // The longest input, "Type=2,Index=16,ShowHeaders=FALSE", is 33 characters, so the result
    // needs no check as long as both ranges above hold.
    snprintf(input, sizeof input, "Type=%d,Index=%d%s", type, user,
             usercertview_A->count > 0 ? ",ShowHeaders=FALSE" : "");
    return View(c, "UserView", input, true);
  });
}

QorctlLegacyStatus QorctlKrbkeytabupload(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlKrbkeytabuploadInit, QorctlKrbkeytabuploadUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    // Three words are the command, -f and its value, so the file name has to be a separate word.
    if (argc < 3 || keytab_f->count == 0) return Syntax();
    const char* file = Captured(c) ? kKeytabStage : keytab_f->sval[0];
    char input[kInputRoom];
    if (!SplicableFileName(file) || !FormatInput(input, sizeof input, "FileName=%s", file)) return Syntax();
    uint32_t methodStatus = 0;
    const CimStatus rc = Invoke(c, kCertClass, "KrbKeytabUpload", input, 0, nullptr, &methodStatus);
    if (QorctlLegacyStatus status = CertResult(rc, methodStatus)) return status;
    QorctlPrint("Kerberos Keytab successfully uploaded to the QOR.");
    return LEGACY_SUCCESS;
  });
}

QorctlLegacyStatus QorctlSslcsrgen(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSslcsrgenInit, QorctlSslcsrgenUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    const bool show = csrgen_s->count > 0;
    const bool download = csrgen_f->count > 0;
    // The bare command acts like -g. With -f alone this is false, and the request the controller
    // already holds is downloaded without generating a new one.
    const bool generate = csrgen_g->count > 0 || (!show && !download);
    // Refused before generating, so that no request is made that could not be stored. With -s the
    // test is skipped, which lets "-s -f" get the message about combined options instead.
    if (download && !show && WithoutFiles(c)) {
      QorctlPrint("%s", kQorctlNotSupportedMessage);
      return LEGACY_NOT_SUPPORTED;
    }
    if (show) {
      if (csrgen_g->count > 0 || download) return Fail("The -s option is not valid with any other options.", LEGACY_SYNTAX);
      return CsrStatusOnly(c);
    }
    if (generate) {
      // On failure CsrGenerate has already wiped its waiting line, so the wipe below is needed
      // only for success.
      if (QorctlLegacyStatus status = CsrGenerate(c)) return status;
      QorctlPrintNoNewline("%s", kQorctlLineWipe);
      if (!download) {
        QorctlPrint("A CSR was generated successfully");
        return LEGACY_SUCCESS;
      }
    }
    // Reached only with -f: without it the command has either shown the status or returned after
    // generating. The value of -f is therefore present whenever it is used here.
    return CsrDownload(c, Captured(c) ? kCsrStage : csrgen_f->sval[0], generate);
  });
}

QorctlLegacyStatus QorctlSSHPKAuth(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlSSHPKAuthInit, QorctlSSHPKAuthUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv,
                           [&](QorctlExecutionContext* c) -> QorctlLegacyStatus { return PkAuth(c, argc); });
}

// ---- usage printers ----

QorctlLegacyStatus QorctlSslcertviewHelp(QorctlExecutionContext* /*context*/) {
  // The context is left unnamed because usage text needs nothing from the controller; the other
  // usage printers do the same and return the success status of PrintUsage.
  return PrintUsage("sslcertview", "view SSL certificate information",
                    {"\nUsage:\n", "qorctl sslcertview -t <type> [-A]\n",
                     "-t : type of certificate to view [1=server,2=CA certificate for Directory Service]",
                     "-A : do not display headers/labels\n"});
}

QorctlLegacyStatus QorctlSslcertuploadHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("sslcertupload", "upload an SSL certificate to the QOR",
                    {"\nUsage:\n", "qorctl sslcertupload -f <filename> -t <type>\n",
                     "-f : source filename on local filesystem to upload from",
                     "-t : type of certificate [1=server,2=CA certificate for Directory Service]\n"});
}

QorctlLegacyStatus QorctlSslkeyuploadHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("sslkeyupload", "upload an SSL key to the QOR",
                    {"\nUsage:\n", "qorctl sslkeyupload -f <filename> -t <type>\n",
                     "-f : source filename on local filesystem to upload from", "-t : type of key should be 1\n"});
}

QorctlLegacyStatus QorctlSslcertdownloadHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("sslcertdownload", "download an SSL certificate from the QOR",
                    {"\nUsage:\n", "qorctl sslcertdownload -f <filename> -t <type>\n",
                     "-f : target filename on local filesystem to download to",
                     "-t : type of certificate [1=server,2=CA certificate for Directory Service]\n"});
}

QorctlLegacyStatus QorctlSslcsrgenHelp(QorctlExecutionContext* /*context*/) {
  // Lists the usual forms only; the handler also accepts the bare command, and -f without -g.
  return PrintUsage("sslcsrgen", "generate a certificate CSR from the QOR",
                    {"\nUsage:\n", "qorctl sslcsrgen -g", "qorctl sslcsrgen -g -f <filename>", "qorctl sslcsrgen -s\n",
                     "-f : download generated CSR file to local filesystem",
                     "-g : generate new certificate signing request (CSR)",
                     "-s : display current status of CSR operation"});
}

QorctlLegacyStatus QorctlUsercertuploadHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("usercertupload", "upload an user certificate to the Corvex",
                    {"\nUsage:\n", "qorctl usercertupload -f <filename> -t <type> -i<index>\n",
                     "-f : source filename on local filesystem to upload from", "-t : type of certificate [1=user,2=CA]",
                     "-i : index number of user [1-16]\n"});
}

QorctlLegacyStatus QorctlUsercertviewHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("usercertview", "view user certificate information",
                    {"\nUsage:\n", "qorctl usercertview -t <type> -i  <index> [-A]\n",
                     "-t : type of certificate to view [1=user,2=CA]", "-i : index number of user [1-16]",
                     "-A : do not display headers/labels\n"});
}

QorctlLegacyStatus QorctlKrbkeytabuploadHelp(QorctlExecutionContext* /*context*/) {
  return PrintUsage("krbkeytabupload", "upload kerberose keytab file to the QOR",
                    {"\nUsage:\n", "qorctl krbkeytabupload -f <filename>\n",
                     "-f : source filename on local filesystem to upload from"});
}

QorctlLegacyStatus QorctlSSHPKAuthHelp(QorctlExecutionContext* /*context*/) {
  // The key index described here may also be the word "all" when viewing or deleting.
  return PrintUsage("sshpkauth", "manage SSH PK authentication keys on the QOR",
                    {"\nUsage:\n", "qorctl sshpkauth -i <user index> -k <key index> -t <PK key text>\n",
                     "qorctl sshpkauth -i <user index> -k <key index> -f <PK key file>\n",
                     "qorctl sshpkauth -v -i <user index> -k <key index>\n",
                     "qorctl sshpkauth -d -i <user index> -k <key index>\n", "-i : index for the user",
                     "-k : index to assign the PK key being uploaded", "-t : key text for PKA key",
                     "-f : file containing key text to upload", "-v : view key text for index provided",
                     "-d : delete key for index provided"});
}
