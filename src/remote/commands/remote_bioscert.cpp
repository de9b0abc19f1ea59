// BIOS certificates: "bioscert" (Secure Boot certificates and hashes) and "httpsbootcert" (the
// certificate of the BIOS HTTPS boot device). An import uploads the local file and then runs the
// controller command naming a fixed placeholder; an export runs the command and writes the reply
// into the local file, Base64-decoded for bioscert. Forms that name a remote share (-l, -u, -p) go
// to the controller unchanged.
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base64.h"
#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "remote_exec.h"
#include "strlib.h"
#include "zerofill.h"

namespace {

// Both the size the reply buffers are allocated with and the limit passed along with them to the
// exec and to the export decode chain; raising the limit without the allocation would let a reply
// run past its buffer.
constexpr uint32_t kReplySize = 65536;
// Room for a bioscert command line. The import adds only fixed words and two integers, which stay
// far below it; the export also adds the typed thumbprint, whose length has no bound, so that path
// has to test for overflow.
constexpr size_t kCommandRoom = 2048;
// Four Base64 characters carry three bytes, so a reply of at most 65535 characters decodes to less
// than 49152 bytes and fits with room to spare.
constexpr size_t kDecodedLimit = 65536;
constexpr QorctlStatus kImportTableFailed = 204;
constexpr QorctlStatus kNoPrivileges = 205;
constexpr QorctlStatus kUndecodable = 3;  // the reply breaks the Base64 rules: no message

constexpr const char kCertTransfer[] = "Unable to transfer certificate to the QOR.";
constexpr const char kExportOpenText[] = "Unable to open specified certificate file for writing";
constexpr const char* kWriteText = QORCTL_WRITE_FAILED_TEXT;

// Both imports: sizes over 65536 bytes are only traced.
const UploadMember kBiosCertUpload = {
    "bioscert", 2, 0, nullptr, 0, QORCTL_NO_MEMORY, QORCTL_FILE_UNREADABLE, QORCTL_FILE_UNREADABLE, 65536,
    nullptr, 0, "QORBIOSCERT1", kRemotePrivilegesText, kNoPrivileges, kRemoteQor1260, QORCTL_FAILED,
    kCertTransfer, QORCTL_FAILED, kReplySize};
const UploadMember kHttpsBootCertUpload = {
    "httpsbootcert", 2, 0, nullptr, 0, QORCTL_NO_MEMORY, 21, QORCTL_FILE_UNREADABLE, 65536, nullptr, 0,
    "QORHTTPSBOOTCERT1", kRemotePrivilegesText, QORCTL_FAILED, kCertTransfer, QORCTL_FAILED, kCertTransfer,
    QORCTL_FAILED, kReplySize};

// Prints the same syntax hint whatever the status, so a caller can report and leave in one return
// statement.
QorctlStatus Syntax(QorctlStatus status) {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return status;
}

// The bioscert options; -v only in the export table.
struct BiosCertOptions {
  // Without the export table v stays null, so the import must neither list it in its table nor
  // read its count; "-v" on an import is then an unknown option and ends as a syntax error.
  explicit BiosCertOptions(bool exportTable) : v(exportTable ? arg_str0("v", nullptr, "<value>", "thumbprint") : nullptr) {}
  arg_str* action = arg_str1(nullptr, nullptr, "<action>", "import or export");
  arg_int* t = arg_int0("t", nullptr, "<key type>", "key type");
  arg_int* k = arg_int0("k", nullptr, "<type>", "certificate or hash type");
  arg_str* f = arg_str0("f", nullptr, "<file>", "local file");
  arg_str* l = arg_str0("l", nullptr, "<share>", "remote share");
  arg_str* u = arg_str0("u", nullptr, "<user>", "share user");
  arg_str* p = arg_str0("p", nullptr, "<password>", "share password");
  arg_str* v;
  struct arg_end* end = arg_end(20);
  // The counts are filled in by arg_parse, so this holds only after a successful parse. One of the
  // three options is enough.
  bool share() const { return l->count > 0 || u->count > 0 || p->count > 0; }
};

// Parses, builds the command, uploads the file if one is named, then runs the command. The local
// path never enters the command: "-t 1 -k 2 -f my.hsh" becomes "qorctl bioscert import -t 1 -k 2
// -f bioscertimportfile.hsh".
QorctlStatus BiosCertImport(XmlHttpSession* session, int argc, char** argv) {
  BiosCertOptions o(false);
  RemoteArgTable table{o.action, o.t, o.k, o.f, o.l, o.u, o.p, o.end};
  if (!table.ok()) return Syntax(kImportTableFailed);
  // argv[0] counts as the program name, so the word "import" fills the required action argument.
  if (arg_parse(argc, argv, table.get()) > 0) return Syntax(QORCTL_SYNTAX);
  if (o.share()) return kRemoteNotMine;
  ScannedHeapBuffer reply(kReplySize);
  RemoteCommandText command(kCommandRoom);
  if (!reply || !command.allocated()) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  command.add("qorctl bioscert import");
  if (o.t->count > 0) command.add(" -t %d", o.t->ival[0]);
  if (o.k->count > 0) command.add(" -k %d", o.k->ival[0]);
  if (o.f->count > 0) {
    // The placeholder keeps the hash suffix when ".hsh" occurs in the local path; the search is
    // case-sensitive.
    command.add(" -f %s", strstr(o.f->sval[0], ".hsh") != nullptr ? "bioscertimportfile.hsh" : "bioscertimportfile");
    // The upload has to come before the exec, because the command refers to the uploaded file;
    // when it fails, the command is not run.
    if (QorctlStatus s = RemoteUploadFile(kBiosCertUpload, session, o.f->sval[0]); s != QORCTL_SUCCESS) return s;
  }
  if (QorctlStatus s = RemoteExecOrFail(session, command.c_str(), reply.get(), kReplySize, "ERROR", true);
      s != QORCTL_SUCCESS)
    return s;
  QorctlPrint(
      "QOR1203: The Secure Boot Certificate Import operation is successfully scheduled.\n       For the changes to "
      "become effective, restart the host server.");
  return QORCTL_SUCCESS;
}

// Same order as the import with the file step last: the command runs, its reply is decoded in
// memory, and only a fully decoded certificate reaches the local file.
QorctlStatus BiosCertExport(XmlHttpSession* session, int argc, char** argv) {
  BiosCertOptions o(true);
  RemoteArgTable table{o.action, o.t, o.k, o.v, o.f, o.l, o.u, o.p, o.end};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return Syntax(QORCTL_SYNTAX);
  if (o.share()) return kRemoteNotMine;
  ScannedHeapBuffer reply(kReplySize);
  ScannedHeapBuffer decoded(kDecodedLimit);
  RemoteCommandText command(kCommandRoom);
  if (!reply || !decoded || !command.allocated()) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_FILE_UNREADABLE;
  }
  command.add("qorctl bioscert export");
  if (o.t->count > 0) command.add(" -t %d", o.t->ival[0]);
  if (o.k->count > 0) command.add(" -k %d", o.k->ival[0]);
  if (o.v->count > 0) command.add(" -v %s", o.v->sval[0]);
  // Only the placeholder is sent; the local path is used after the reply has been decoded.
  if (o.f->count > 0) command.add(" -f bioscertexportfile");
  // A value cut to the room would ask for a thumbprint the user did not type.
  if (command.tooLong()) return RemoteCommandTooLong();
  if (QorctlStatus s = RemoteExecOrFail(session, command.c_str(), reply.get(), kReplySize, "ERROR", true);
      s != QORCTL_SUCCESS)
    return s;
  size_t length = 0;
  if (base64_decode(reply.get(), strlen(reply.get()), reinterpret_cast<uint8_t*>(decoded.get()), kDecodedLimit,
                    &length) != 0)
    return kUndecodable;
  // The decoded length is passed on because certificate bytes may contain zeros, which would end a
  // string early.
  if (QorctlStatus s = RemoteWriteFile(o.f->count > 0 ? o.f->sval[0] : nullptr, decoded.get(), length,
                                       {kExportOpenText, QORCTL_FILE_UNREADABLE, kWriteText, QORCTL_FILE_UNREADABLE});
      s != QORCTL_SUCCESS)
    return s;
  QorctlPrint("QOR1202: The Secure Boot Certificate is successfully exported.");
  return QORCTL_SUCCESS;
}

}  // namespace

// A missing action is a syntax error here, while an unknown one is handed back as not handled.
int RemoteQorctlBioscert(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || argv == nullptr || argc < 1 || !StrEqualNoCase(argv[0], "bioscert")) return kRemoteNotMine;
  if (argc < 2) return Syntax(QORCTL_SYNTAX);
  if (StrEqualNoCase(argv[1], "import")) return BiosCertImport(*slot, argc, argv);
  if (StrEqualNoCase(argv[1], "export")) return BiosCertExport(*slot, argc, argv);
  return kRemoteNotMine;
}

// Reads its options by hand, without an argtable: unknown words are skipped, the last of repeated
// options wins, and a missing or non-numeric "-i" gives index 0.
int RemoteQorctlBiosHttpscert(XmlHttpSession** slot, int argc, char** argv) {
  if (slot == nullptr || argv == nullptr || argc < 2 || !StrEqualNoCase(argv[0], "httpsbootcert"))
    return kRemoteNotMine;
  const char* file = nullptr;
  int index = 0;
  for (int i = 2; i < argc; ++i) {
    // Tested only on words in option position: in "-f -l" the "-l" has already been consumed as
    // the file name.
    if (StrEqualNoCase(argv[i], "-l") || StrEqualNoCase(argv[i], "-u") || StrEqualNoCase(argv[i], "-p"))
      return kRemoteNotMine;
    const bool isFile = StrEqualNoCase(argv[i], "-f");
    if (!isFile && !StrEqualNoCase(argv[i], "-i")) continue;
    // An option without its value is handed back rather than reported here.
    if (i + 1 >= argc) return kRemoteNotMine;
    ++i;
    if (isFile)
      file = argv[i];
    else
      index = static_cast<int>(strtol(argv[i], nullptr, 10));
  }
  const bool isImport = StrEqualNoCase(argv[1], "import");
  if (!isImport && !StrEqualNoCase(argv[1], "export")) return kRemoteNotMine;
  ScannedHeapBuffer reply(kReplySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  // The longest text, with index -2147483648, is 69 characters plus the terminator; the local path
  // is never put in, so its length does not matter.
  char command[128];
  if (isImport) {
    // Without a file there is no upload, and the bare command is sent even when "-i" was given.
    if (file == nullptr) {
      snprintf(command, sizeof command, "qorctl httpsbootcert import");
    } else {
      snprintf(command, sizeof command, "qorctl httpsbootcert import -i %d -f httpsbootcertimportfile", index);
      if (QorctlStatus s = RemoteUploadFile(kHttpsBootCertUpload, *slot, file); s != QORCTL_SUCCESS) return s;
    }
    if (QorctlStatus s = RemoteExecOrFail(*slot, command, reply.get(), kReplySize, "ERROR", false,
                                          RemoteUnsentReport::FirmwareFailed);
        s != QORCTL_SUCCESS)
      return s;
    QorctlPrint(
        "QOR1256:The HTTPS Boot certificate import operation for the BIOS Boot device is scheduled successfully.\n"
        "        For changes to become effective, restart the host server.");
    return QORCTL_SUCCESS;
  }
  if (file == nullptr) return QORCTL_SUCCESS;  // nothing to write to: nothing is asked for
  snprintf(command, sizeof command, "qorctl httpsbootcert export -i %d -f httpsbootcertexportfile", index);
  if (QorctlStatus s = RemoteExecOrFail(*slot, command, reply.get(), kReplySize, "ERROR", false,
                                        RemoteUnsentReport::FirmwareFailed);
      s != QORCTL_SUCCESS)
    return s;
  // Unlike the bioscert export, the reply is written as it came, without decoding, so its string
  // length is the file length.
  if (QorctlStatus s =
          RemoteWriteFile(file, reply.get(), strlen(reply.get()), {kExportOpenText, 21, kWriteText, QORCTL_FAILED});
      s != QORCTL_SUCCESS)
    return s;
  QorctlPrint("QOR1255:The HTTPS Boot Certificate for the BIOS Boot device is successfully exported.");
  return QORCTL_SUCCESS;
}
