// Host side of "bioscert" and "httpsbootcert" (see kcspt_bioscert.h).
#include "kcspt_bioscert.h"

#include <argtable2.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base64.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "kcspt_update.h"
#include "output.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "system.h"
#include "tavor_session.h"
#include "tracelog.h"

// The values are matched to the fields of QorctlLinuxCopyPolicy by position, so a change in that
// struct's order silently changes their meaning. CopyFileToTavor_BiosCert takes a copy and sets
// its own label; this record stays constant.
const QorctlLinuxCopyPolicy QORCTL_COPY_BIOSCERT_UPLOAD = {
    SYSCORE_LABEL_SECUPD, nullptr, QORCTL_COPY_UPLOAD, CopyFileWithStatus_SECUPD, QorctlCopyOutput::File,
    0, false, true, false, FindTavorMountedPath, 2000};

namespace {

constexpr size_t kTextSize = 2048;
constexpr uint8_t kFileCertificate = 0;
constexpr uint32_t kAfterCommandMs = 1000;
constexpr QorctlStatus kNotBase64 = 3;
// Names used in the command texts in place of the host path given with -f, which stays on this
// side and is used only to read or write the local file.
constexpr char kExportName[] = "bioscertexportfile";
constexpr char kImportName[] = "bioscertimportfile";
constexpr char kImportHashName[] = "bioscertimportfile.hsh";
constexpr char kHttpsExportName[] = "httpsbootcertexportfile";
constexpr char kLineTooLong[] = "The specified command line is too long.";
constexpr char kCannotWriteCert[] = "Unable to open specified certificate file for writing";

constexpr char kImportUsbError[] = "Error in Update Operation\n\t For this feature to function USB ports must be enabled";

using Table = std::unique_ptr<void*, void (*)(void**)>;

// A command text in a fixed buffer; an append that does not fit marks it cut (it is then not sent).
struct CommandText {
  // The size includes the terminator, so a command has at most 2047 characters.
  char text[kTextSize] = {};
  size_t used = 0;
  bool cut = false;
  // Appends at used and relies on vsnprintf returning the length it needed. With used at 2040
  // there are 8 bytes left: 7 characters fit, while 8 would lose the terminator and so set cut.
  // The cut-off part is removed again, but a later, shorter append can still succeed, so cut must
  // be tested before the text is sent.
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, format);
    const int n = vsnprintf(text + used, sizeof text - used, format, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= sizeof text - used) {
      cut = true;
      text[used] = '\0';
      return;
    }
    used += static_cast<size_t>(n);
  }
};

bool Contains(const char* text, const char* what) { return text != nullptr && strstr(text, what) != nullptr; }

// A refused export command: the transport's status, or else the refused status (never a success).
QorctlStatus RefusedStatus(uint32_t sent) { return sent != 0 ? static_cast<QorctlStatus>(sent) : KcsPtRefusedStatus(); }

// ---- bioscert ----

// The options of either direction; the entries are file-scope records as the tables are built.
struct BiosCertOptions {
  arg_int* t = nullptr;
  arg_int* k = nullptr;
  arg_str* v = nullptr;  // export only
  arg_str* f = nullptr;
  arg_str* l = nullptr;
  arg_str* u = nullptr;
  arg_str* p = nullptr;
  arg_str* verb = nullptr;
  struct arg_end* end = nullptr;
  // Filled by KcsPtMakeOptionTable and needed again by FreeBiosCertTable, since the table's
  // deleter receives no count.
  int numopt = 0;
};
BiosCertOptions bioscert_opts;

void FreeBiosCertTable(void** table) { KcsPtFreeOptionTable(table, bioscert_opts.numopt); }

void** BiosCertTable(bool exportForm) {
  BiosCertOptions& o = bioscert_opts;
  // Clears what an earlier call left, so v is null for an import instead of pointing to a freed
  // entry.
  o = BiosCertOptions{};
  o.t = arg_int0("t", nullptr, "Key Value", nullptr);
  o.k = arg_int0("k", nullptr, "Certificate type/Hash type", nullptr);
  if (exportForm) o.v = arg_str0("v", nullptr, "ThumbPrint value/Hash value", nullptr);
  o.f = arg_str0("f", nullptr, "Filename", nullptr);
  o.l = arg_str0("l", nullptr, "Location", nullptr);
  o.u = arg_str0("u", nullptr, "Username", nullptr);
  o.p = arg_str0("p", nullptr, "Password", nullptr);
  // The verb is a required positional entry: it takes up the word "export" or "import", which
  // arg_parse would otherwise count as an unexpected argument.
  o.verb = arg_str1(nullptr, nullptr, exportForm ? "export" : "import", exportForm ? "export" : "import");
  o.end = arg_end(20);
  if (exportForm)
    return KcsPtMakeOptionTable({o.t, o.k, o.v, o.f, o.l, o.u, o.p, o.verb, o.end}, &o.numopt);
  return KcsPtMakeOptionTable({o.t, o.k, o.f, o.l, o.u, o.p, o.verb, o.end}, &o.numopt);
}

struct BiosCertBuffers {
  // All three are zeroed and of the same size; ok() has to be checked before any of them is used.
  HeapBuffer received = HeapBufferZeroed(KCSPT_BIOSCERT_BUFFER);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_BIOSCERT_BUFFER);
  HeapBuffer decoded = HeapBufferZeroed(KCSPT_BIOSCERT_BUFFER);
  bool ok() const { return received && reply && decoded; }
};

// Asks for the certificate, fetches it, decodes it and writes it to the host. A refusal can arrive
// in three places, namely the command's reply, the raw text of the file, or its decoded form, and
// each is tested before anything is written.
QorctlStatus BiosCertExport(CommandText& command, BiosCertBuffers& b) {
  const BiosCertOptions& o = bioscert_opts;
  if (o.f->count > 0) command.Add(" -f %s", kExportName);
  if (command.cut) {
    QorctlError("%s", kLineTooLong);
    return QORCTL_SYNTAX;
  }
  const uint32_t sent = QorMwProcessCmd(command.text, b.reply.get(), KCSPT_BIOSCERT_BUFFER);
  if (QorctlReplyRefused(b.reply.get(), "ERROR:")) {
    QorctlPrint("%s", b.reply.get());
    return RefusedStatus(sent);
  }
  uint8_t* received = reinterpret_cast<uint8_t*>(b.received.get());
  // Receiving one byte less than the zeroed buffer holds keeps a terminator at its end, which the
  // strlen below depends on.
  const uint32_t got = KcsPtReceiveFile(received, kFileCertificate, KCSPT_BIOSCERT_BUFFER - 1);
  if (got != 0) return static_cast<QorctlStatus>(got);
  if (QorctlReplyRefused(b.received.get(), "ERROR:")) {  // a refusal in place of the certificate
    QorctlPrint("%s", b.received.get());
    return KcsPtRefusedStatus();
  }
  uint8_t* decoded = reinterpret_cast<uint8_t*>(b.decoded.get());
  size_t length = 0;
  // Base64 turns 4 characters into at most 3 bytes, so the decoded data is shorter than the
  // received text and fits a buffer of the same size.
  if (base64_decode(b.received.get(), strlen(b.received.get()), decoded, KCSPT_BIOSCERT_BUFFER, &length) != 0) {
    QorctlError("%s", KCSPT_WRITE_FAILED_TEXT);
    return kNotBase64;
  }
  // The decoded bytes may contain zeros and have no promised terminator, so this test and the
  // print below go by length.
  if (QorctlReplyRefusedBytes(decoded, length, "ERROR:")) {
    QorctlPrint("%.*s", static_cast<int>(length), b.decoded.get());
    return KcsPtRefusedStatus();
  }
  QorctlStatus written = KcsPtWriteHostFile(o.f->count > 0 ? o.f->sval[0] : nullptr, decoded, length, kCannotWriteCert);
  if (written != QORCTL_SUCCESS) return written;
  // The controller's reply is shown after the file has been written, so a failed write is not
  // preceded by a success text.
  if (b.reply.get()[0] != '\0') QorctlPrint("%s", b.reply.get());
  return QORCTL_SUCCESS;
}

// Gives the copy the two-argument form that KcsPtSecupdStaging::Copy calls, with the label fixed
// to the update partition.
int BiosCertLinuxUpload(const char* hostPath, const char* name) {
  return CopyFileToTavor_BiosCert(SYSCORE_LABEL_SECUPD, hostPath, name);
}

QorctlStatus BiosCertImport(CommandText& command, BiosCertBuffers& b) {
  const BiosCertOptions& o = bioscert_opts;
  const char* path = o.f->count > 0 ? o.f->sval[0] : nullptr;
  // The same name goes into the command and onto the partition; if the two differed, the command
  // would name a file that was not staged.
  const char* name = KcsPtBiosCertImportName(path);
  if (path != nullptr) command.Add(" -f %s", name);
  // Tested before the partition is touched, so a command that cannot be sent stages nothing.
  if (command.cut) {
    QorctlError("%s", kLineTooLong);
    return QORCTL_SYNTAX;
  }
  KcsPtSecupdStaging staging;
  bool partitionFailure = false;
  if (path != nullptr) {
    QorctlStatus checked = QorctlCheckInputFile(QORCTL_ROAD_BIOSCERT_IMPORT, path);
    if (checked != QORCTL_SUCCESS) return checked;
    TavorRegisterExitHook(updateCloseTAVORSession);
    if (QorctlDisplayUsbarbitrarNote() == 0 && !staging.Open()) {
      // A partition step that failed is the failed exchange, for the dispatcher to say.
      staging.CleanUp();
      return QORCTL_PT_TIMEOUT;
    }
    // The chain stops at the first step that fails: Copy runs only when begun is 0, Detach only
    // after a copy that returned 0, and End only after a Detach that succeeded.
    partitionFailure = staging.begun != 0 || staging.Copy(path, name, BiosCertLinuxUpload) != 0 ||
                       !staging.Detach() || !staging.End();
  }
  QorctlStatus status = QORCTL_SUCCESS;
  // Reached with the staging ended, or without any staging when -f was not given. After a
  // partition failure the command is not sent, as its file would be missing.
  if (!partitionFailure) {
    status = static_cast<QorctlStatus>(QorMwProcessCmd(command.text, b.reply.get(), KCSPT_BIOSCERT_BUFFER));
    // One second passes between the command and the CleanUp below.
    OSSleep(kAfterCommandMs);
    if (b.reply.get()[0] != '\0') QorctlPrint("%s", b.reply.get());
  } else {
    QorctlError("%s", kImportUsbError);
    status = QORCTL_FAILED;
  }
  staging.CleanUp();
  return status;
}

// ---- httpsbootcert ----

QorctlStatus HttpsCertExport(const char* path, uint8_t device, HeapBuffer& file, HeapBuffer& reply) {
  char command[kTextSize];
  snprintf(command, sizeof command, "qorctl httpsbootcert export -i %d -f %s", device, kHttpsExportName);
  const uint32_t sent = QorMwProcessCmd(command, reply.get(), KCSPT_BIOSCERT_BUFFER);
  if (QorctlReplyRefused(reply.get(), "ERROR:")) {
    QorctlPrint("%s", reply.get());
    return RefusedStatus(sent);  // refused: no file is fetched or written
  }
  if (sent != 0) return static_cast<QorctlStatus>(sent);
  // The last byte of the zeroed buffer stays free as the terminator for the strlen that measures
  // the certificate.
  const uint32_t got = KcsPtReceiveFile(reinterpret_cast<uint8_t*>(file.get()), kFileCertificate,
                                        KCSPT_BIOSCERT_BUFFER - 1);
  const bool refused = QorctlReplyRefused(file.get(), "ERROR:");  // a refusal in place of the certificate
  if (refused) QorctlPrint("%s", file.get());
  // A transfer status takes precedence over the refused status, but a refusal text that did arrive
  // has been printed by then.
  if (got != 0) return static_cast<QorctlStatus>(got);
  if (refused) return KcsPtRefusedStatus();
  QorctlStatus written = KcsPtWriteHostFile(path, reinterpret_cast<const uint8_t*>(file.get()), strlen(file.get()),
                                       kCannotWriteCert);
  if (written != QORCTL_SUCCESS) return written;
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  return QORCTL_SUCCESS;
}

// Sends the file into pass-through slot 0 first and then runs the command that imports it; the
// command would have nothing to work on in the other order.
QorctlStatus HttpsCertImport(const char* path, uint8_t device, HeapBuffer& file, HeapBuffer& reply) {
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_HTTPSBOOTCERT_IMPORT, path); bad != QORCTL_SUCCESS)
    return bad;
  size_t size = 0;
  switch (KcsPtReadHostFile(path, reinterpret_cast<uint8_t*>(file.get()), KCSPT_HTTPSBOOTCERT_MAX, &size)) {
    case KcsPtHostFile::Ok:
      break;
    case KcsPtHostFile::Missing:
      QorctlError("Specified file %s does not exist.", path);
      return 21;
    case KcsPtHostFile::Unreadable:
      QorctlError("Unable to open specified file for reading.");
      return QORCTL_FAILED;
    case KcsPtHostFile::TooBig:
      QorctlError("Certificate file is too big.");
      return QORCTL_FAILED;
  }
  if (KcsPtSendFile(reinterpret_cast<uint8_t*>(file.get()), kFileCertificate, static_cast<uint32_t>(size), nullptr) !=
      0)
    return QORCTL_FAILED;
  char command[kTextSize];
  snprintf(command, sizeof command, "qorctl httpsbootcert import -i %d -f %s", device, kImportName);
  const uint32_t sent = QorMwProcessCmd(command, reply.get(), KCSPT_BIOSCERT_BUFFER);
  // The reply is shown whether or not the exchange succeeded, since it may hold the controller's
  // explanation.
  if (reply.get()[0] != '\0') QorctlPrint("%s", reply.get());
  return static_cast<QorctlStatus>(sent);
}

}  // namespace

const char* KcsPtBiosCertImportName(const char* hostPath) {
  // A null path gives the plain name, because Contains answers false for null.
  return Contains(hostPath, ".hsh") ? kImportHashName : kImportName;
}

// Reads the label field from each sd* entry and stops at the first match. The caller's path buffer
// doubles as the work buffer for each candidate.
int FindTavorMountedPathIn(const char* directory, const char* label, char* path, size_t room) {
  if (directory == nullptr || label == nullptr || path == nullptr || room == 0) return 0;
  DIR* dir = opendir(directory);
  if (dir == nullptr) return 0;
  int found = 0;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // Three characters are the least for a disk such as "sda"; partitions such as "sda1" are
    // examined too.
    if (strlen(name) < 3 || strncmp(name, "sd", 2) != 0) continue;
    const int n = snprintf(path, room, "%s/%s", directory, name);
    if (n < 0 || static_cast<size_t>(n) >= room) continue;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // The extra zero byte terminates the field, so strcmp compares the whole label and not just a
    // prefix.
    char field[SYSCORE_LABEL_LENGTH + 1] = {};
    const bool seeked = lseek(fd, SYSCORE_LABEL_OFFSET, SEEK_SET) == static_cast<off_t>(SYSCORE_LABEL_OFFSET);
    const bool read6 = seeked && read(fd, field, SYSCORE_LABEL_LENGTH) == static_cast<ssize_t>(SYSCORE_LABEL_LENGTH);
    close(fd);
    if (read6 && strcmp(field, label) == 0) {
      found = 1;
      break;
    }
  }
  closedir(dir);
  // Without a match the buffer still holds the last candidate, which must not be taken for a
  // result.
  if (found == 0) path[0] = '\0';
  return found;
}

int FindTavorMountedPath(const char* label, char* path, size_t room) {
  return FindTavorMountedPathIn(SYSCORE_DEVICE_DIR, label, path, room);
}

int CopyFileToTavor_BiosCert(const char* label, const char* hostPath, const char* name) {
  if (label == nullptr || hostPath == nullptr || name == nullptr) return 1;
  // A copy, so that the caller's label does not alter the shared policy.
  QorctlLinuxCopyPolicy policy = QORCTL_COPY_BIOSCERT_UPLOAD;
  policy.label = label;
  // Lives on this stack frame and is lent to the target, so the target must not outlive this call.
  char command[SYSCORE_COMMAND_ROOM] = {};
  QorctlLinuxCopyTarget target;
  target.name = name;
  target.hostPath = hostPath;
  target.command = command;
  return QorctlLinuxPartitionCopy(policy, target);
}

QorctlStatus KcsPtBiosCert(QorctlExecutionContext* /*context*/, int count, char** words) {
  if (words == nullptr || count < 1 || strcasecmp(words[0], "bioscert") != 0) return QORCTL_PASS_THROUGH;
  if (count < 2) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  BiosCertBuffers buffers;
  if (!buffers.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  const bool exportForm = strcasecmp(words[1], "export") == 0;
  if (!exportForm && strcasecmp(words[1], "import") != 0) return QORCTL_PASS_THROUGH;
  Table table(BiosCertTable(exportForm), FreeBiosCertTable);
  // The table pointer is tested first because the two argtable calls read through it. arg_parse
  // skips words[0] as the program name, which here is the command word.
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count, words, table.get()) != 0) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  const BiosCertOptions& o = bioscert_opts;
  if (o.l->count > 0 || o.u->count > 0 || o.p->count > 0) return QORCTL_PASS_THROUGH;
  CommandText command;
  command.Add("qorctl bioscert %s", exportForm ? "export" : "import");
  // The controller takes the key value and the type as bytes.
  if (o.t->count > 0) command.Add(" -t %d", o.t->ival[0] & 0xFF);
  // For example, -k 257 is sent as 1 and -k -1 as 255.
  if (o.k->count > 0) command.Add(" -k %d", o.k->ival[0] & 0xFF);
  // exportForm has to be tested first: for an import o.v is null.
  if (exportForm && o.v->count > 0) command.Add(" -v %s", o.v->sval[0]);
  return exportForm ? BiosCertExport(command, buffers) : BiosCertImport(command, buffers);
}

// Scans the words by hand instead of building an option table. Conditions that pass the line
// through are collected in passThrough and acted on after the scan.
QorctlStatus KcsPtBiosHttpsCert(QorctlExecutionContext* /*context*/, int count, char** words) {
  bool passThrough = words == nullptr || count < 1 || strcasecmp(words[0], "httpsbootcert") != 0;
  if (!passThrough && count < 2) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    passThrough = true;
  }
  HeapBuffer file = HeapBufferZeroed(KCSPT_BIOSCERT_BUFFER);
  HeapBuffer reply = file ? HeapBufferZeroed(KCSPT_BIOSCERT_BUFFER) : nullptr;
  if (!file || !reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    passThrough = true;
  }
  const char* path = nullptr;
  uint8_t device = 0;
  // Starts behind the command and the verb. Words that are not one of the known options are
  // skipped, and when an option is repeated its last value counts.
  for (int i = 2; words != nullptr && i < count; ++i) {
    if (strcasecmp(words[i], "-l") == 0 || strcasecmp(words[i], "-u") == 0 || strcasecmp(words[i], "-p") == 0)
      return QORCTL_PASS_THROUGH;
    const bool fileOption = strcasecmp(words[i], "-f") == 0;
    if (!fileOption && strcasecmp(words[i], "-i") != 0) continue;
    if (i + 1 >= count) return QORCTL_PASS_THROUGH;
    // Advancing i takes the next word as the value whatever it looks like, so after -f even "-i"
    // is a path.
    if (fileOption) path = words[++i];
    else device = static_cast<uint8_t>(atoi(words[++i]));  // the controller takes the index as a byte
  }
  if (passThrough) return QORCTL_PASS_THROUGH;
  const bool exportForm = strcasecmp(words[1], "export") == 0;
  if (!exportForm && strcasecmp(words[1], "import") != 0) return QORCTL_PASS_THROUGH;
  if (path == nullptr) return QORCTL_SUCCESS;
  return exportForm ? HttpsCertExport(path, device, file, reply) : HttpsCertImport(path, device, file, reply);
}
