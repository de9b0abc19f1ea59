// File uploads: a local certificate, key, keytab, SSH key, boot-block image or EDID file goes to the
// controller under a fixed remote name, then the controller command runs naming a placeholder in
// place of the local path. The members differ only where the table below says; forms without a file
// answer 19 and reach the controller unchanged.
#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "remote_commands.h"
#include "inputfile.h"
#include "remote_exec.h"
#include "shared_option_tables.h"
#include "strlib.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kReplySize = 270336;
constexpr uint32_t kSmallReplySize = 256;
// Room for the commands composed here, terminator included. A PIN has no bounded length, which is
// why sslcertupload is the composed command that is checked for fit.
constexpr size_t kCommandRoom = 256;
constexpr size_t kLineSize = 32768;
constexpr size_t kMaxBootblockPath = 200;
// A maxArgs of 0 switches the upper test off in CheckArgCount; it does not mean that no words are
// allowed.
constexpr int kNoUpperBound = 0;
constexpr QorctlStatus kNotChecked = kUploadNotChecked;

// Report recognises this marker by address, not by content, so a table row has to name kQor917Text
// itself; a separate literal with the same letters would be printed as it stands.
constexpr const char kQor917Text[] = "QOR917";  // marker: the member reports KCSPT_SYNTAX_SEE_HELP

constexpr const char kCertTransfer[] = "Unable to transfer certificate to the QOR.";
constexpr const char kKeyTransfer[] = "Unable to transfer key to the QOR.";
constexpr const char kBootblockTransfer[] = "Unable to transfer bootblock image file to the QOR.";
constexpr const char kEdidTransfer[] = "Unable to transfer EDID file to the QOR.";

// Used as an index into kMembers, so the order here and the order of the rows must stay the same.
enum Member { SslCert, SslKey, UserCert, KrbKeytab, PkSshAuth, Bootblock, Edid };
// The rows are filled by position: each starts with the subcommand word, the least and greatest
// argc and the text for a wrong count, and ends with the reply room. argc counts the subcommand,
// so bootblock with 1 to 3 takes the bare word or -u with a file.
const UploadMember kMembers[] = {
    {"sslcertupload", 2, kNoUpperBound, kQor917Text, 2, 3, 21, 207, 65536, "Certificate file is too big.", 1,
     "QORSSLCERT1", kRemotePrivilegesText, 205, kRemoteQor1260, 211, kCertTransfer, 201, kReplySize},
    {"sslkeyupload", 2, kNoUpperBound, kQor917Text, 204, 207, 207, 207, 65536, "Key file is too big.", 1,
     "QORSSLCERT1", kKeyTransfer, 1, kRemoteQor1260, 1, kKeyTransfer, 1, kReplySize},
    {"usercertupload", 3, kNoUpperBound, kQor917Text, 204, 207, 207, 207, 65536, "Certificate file is too big.", 217,
     "QORSSLCERT1", kRemotePrivilegesText, 205, kRemoteQor1260, 211, kCertTransfer, 1, kReplySize},
    {"krbkeytabupload", 3, kNoUpperBound, "Invalid syntax. -f must be specified.", 2, 3, 207, 207, 65536,
     "Kerberos keytab file is too big.", 202, "QORKRBKEYTAB1", kRemotePrivilegesText, 205, kRemoteQor1260, 1,
     "Unable to transfer kerberos keytab to the QOR.", 1, kReplySize},
    {"sshpkauth", 3, kNoUpperBound, "Subcommand requires parameters", 204, 3, 3, 3, 4096,
     "SSH PK auth key file is too big.", 217, "QORPKSSHAUTHKEY1", kRemotePrivilegesText, 1, kRemoteQor1260, 1,
     "Unable to transfer SSH PK Auth key file to the QOR.", 1, kReplySize},
    {"bootblock", 1, 3, kQor917Text, 2, 3, 2, kNotChecked, 0, nullptr, 0, "QORBOOTBLOCK", kBootblockTransfer, 2,
     kBootblockTransfer, 2, kBootblockTransfer, 2, kSmallReplySize},
    {"edid", 2, kNoUpperBound, kQor917Text, 2, 3, 2, kNotChecked, 0, nullptr, 0, "QOREDID", kEdidTransfer, 2,
     kEdidTransfer, 2, kEdidTransfer, 2, kSmallReplySize},
};
// The private key of sslcertupload -k: the certificate's checks with its own texts.
constexpr const char kPrivateKeyTransfer[] = "Unable to transfer private key to the QOR.";
// Its remote name differs from the certificate's, so the two uploads of one command do not replace
// each other. Only the file check and the upload use this entry; the argument count is judged by
// the SslCert row.
const UploadMember kPrivateKey = {"sslcertupload", 2, kNoUpperBound, kQor917Text, 2, 3, 21, 207, 65536,
                                  "Private Key file is too big.", 1, "QORSSLPVTKEY1", kPrivateKeyTransfer, 1,
                                  kRemoteQor1260, 1, kPrivateKeyTransfer, 1, kReplySize};

void Report(const char* text) { QorctlError("%s", text == kQor917Text ? KCSPT_SYNTAX_SEE_HELP : text); }

bool Claimed(const UploadMember& m, int argc, char** argv) {
  return argv != nullptr && argc > 0 && StrEqual(argv[0], m.word);
}

// 0, or the member's status after its message.
QorctlStatus CheckArgCount(const UploadMember& m, int argc) {
  if (argc >= m.minArgs && (m.maxArgs == kNoUpperBound || argc <= m.maxArgs)) return QORCTL_SUCCESS;
  Report(m.argCountText);
  return m.argCount;
}

// The command after an upload for the certificate, key, keytab and SSH key members: 1 when not sent,
// the controller's status after its reply, else 0 after `success` (null: nothing; "": the reply).
QorctlStatus SendAndConfirm(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
                            const char* success) {
  RemoteExecResult r = RemoteExecChecked(session, command, reply, replySize);
  if (!r.sent) return RemoteExecFailed(r.failure);
  if (r.commandStatus != 0) return static_cast<QorctlStatus>(r.commandStatus);
  if (success != nullptr) QorctlPrint("%s", success[0] != '\0' ? success : reply);
  return QORCTL_SUCCESS;
}

// The boot-block and EDID commands: the reply on success (0); otherwise the reply, or `emptyText`
// reported when there is none, and 1.
QorctlStatus SendShort(XmlHttpSession* session, const char* command, const char* emptyText) {
  // Zeroed so that the test of reply[0] below has a defined value even when the command was not
  // sent and nothing was written.
  char reply[kSmallReplySize] = {};
  RemoteExecResult r = RemoteExec(session, command, reply, sizeof reply);
  if (r.sent && r.commandStatus == 0) {
    QorctlPrint("%s", reply);
    return QORCTL_SUCCESS;
  }
  if (reply[0] != '\0')
    QorctlPrint("%s", reply);
  else
    QorctlError("%s", emptyText);
  return QORCTL_FAILED;
}

// The sslcertupload command for a type: true with the text in out; false when -i is given with a
// type other than 8 (QOR917) or, with *tooLong set, when the PIN does not fit.
bool SslCertCommand(int type, const int* instance, const char* pin, bool keyUploaded, char* out, size_t size,
                    bool* tooLong) {
  *tooLong = false;
  // Types 8, 3 and 16 have forms of their own: an uploaded key is named only for the others.
  const bool ownForm = type == 8 || type == 3 || type == 16;
  // snprintf returns the length the whole text needs, so n >= size shows a cut: with 256 bytes,
  // 255 characters fit and 256 do not. A branch that does not return must set n.
  int n;
  // The order of the branches matters. Once type 8 with -i is taken, a remaining -i means a wrong
  // type and is refused before PIN or key is looked at. Type 3 with PIN 1234 gives -t 3 -p "1234",
  // type 1 with a key gives -k pvtkeyfile -t 1, and type 3 without a PIN takes the plain form even
  // with a key.
  if (type == 8 && instance != nullptr)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d -i %d", type, *instance);
  else if (instance != nullptr)
    return false;
  else if ((type == 3 || type == 16) && pin != nullptr)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d -p \"%s\"", type, pin);
  else if (keyUploaded && !ownForm)
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t %d", type);
  else
    n = snprintf(out, size, "qorctl sslcertupload -f sslcertfile -t %d", type);
  *tooLong = n < 0 || static_cast<size_t>(n) >= size;
  return !*tooLong;
}

struct SslCertOptions {
  arg_str* f = arg_str0("f", nullptr, "<file>", "certificate file");
  arg_str* k = arg_str0("k", nullptr, "<file>", "private key file");
  arg_int* t = arg_int0("t", nullptr, "<type>", "certificate type");
  arg_int* i = arg_int0("i", nullptr, "<instance>", "instance");
  arg_int* e = arg_int0("e", nullptr, "<n>", "accepted, not used");
  arg_str* p = arg_str0("p", nullptr, "<PIN>", "PKCS PIN");
  struct arg_end* end = arg_end(20);
};

// The option table of sslcertupload and sslkeyupload.
class SslCertTable {
 public:
  SslCertOptions o;
  // Must stay below o: members are initialised in the order of their declaration, and the table
  // takes its pointers from o.
  RemoteArgTable table{o.f, o.k, o.t, o.i, o.e, o.p, o.end};
};

// Parses the member's words: false (answer 19) on a parse failure or without -f.
bool ParseWithFile(RemoteArgTable& table, int argc, char** argv, arg_str* file) {
  return table.ok() && arg_parse(argc, argv, table.get()) == 0 && file->count > 0;
}

// The head of sslcertupload and sslkeyupload: 19 when the form is not the member's, a status after
// its message, or 0 with the words parsed.
int ParseSslCertForm(const UploadMember& m, int argc, char** argv, SslCertTable& t, const char* noTypeText) {
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  // The count is judged before the options, so too few words give a message and a status, while a
  // line with enough words but no -f is passed on with 19.
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  if (!ParseWithFile(t.table, argc, argv, t.o.f)) return kRemoteNotMine;
  // When this returns 0, both -f and -t are known to be present, which lets the callers read
  // sval[0] and ival[0] without a test.
  if (t.o.t->count > 0) return QORCTL_SUCCESS;
  QorctlError("%s", noTypeText);
  return QORCTL_SYNTAX;
}

}  // namespace

int RemoteQorctlSslcertupload(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[SslCert];
  SslCertTable t;
  SslCertOptions& o = t.o;
  if (int s = ParseSslCertForm(m, argc, argv, t, "Invalid syntax. Certificate type (-t) must be specified."); s != 0)
    return s;
  const int type = o.t->ival[0];
  // Null stands for an option that was not given, so -i 0 is still told apart from no -i at all.
  const int* instance = o.i->count > 0 ? &o.i->ival[0] : nullptr;
  const char* pin = o.p->count > 0 ? o.p->sval[0] : nullptr;
  // Allocated before any upload, so running out of memory leaves nothing new on the controller.
  ScannedHeapBuffer reply(m.replySize);
  ScannedHeapBuffer command(kCommandRoom);  // may hold the PIN: wiped when released
  if (!reply || !command) {
    QorctlError("%s", kRemoteNoMemoryText);
    return m.noMemory;
  }
  // A command cut to its buffer would run what the user did not type: refuse it before any upload.
  bool tooLong = false;
  // A trial run for the length only. The instance is left out so that a failure can only mean too
  // long, and tooLong alone is read; the PIN is the one part of the text without a bounded length.
  SslCertCommand(type, nullptr, pin, o.k->count > 0, command.get(), kCommandRoom, &tooLong);
  if (tooLong) {
    QorctlError("Command line too long");
    return 104;
  }
  // Both files are checked before either is uploaded.
  if (QorctlStatus s = RemoteCheckUploadFile(m, o.f->sval[0]); s != QORCTL_SUCCESS) return s;
  if (o.k->count > 0) {
    if (QorctlStatus s = RemoteCheckUploadFile(kPrivateKey, o.k->sval[0]); s != QORCTL_SUCCESS) return s;
  }
  if (QorctlStatus s = RemoteUploadFile(m, *slot, o.f->sval[0]); s != QORCTL_SUCCESS) return s;
  // The certificate stays on the controller when the key fails.
  if (o.k->count > 0) {
    if (QorctlStatus s = RemoteUploadFile(kPrivateKey, *slot, o.k->sval[0]); s != QORCTL_SUCCESS) return s;
  }
  uint32_t endpointType = 0;
  RemoteQorctlDiscoverEp(*slot, &endpointType);
  // Built again, now with the instance. The length was settled above and -i adds just a number to
  // the short type 8 form, so false here means -i with another type.
  if (!SslCertCommand(type, instance, pin, o.k->count > 0, command.get(), kCommandRoom, &tooLong)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // For these types the controller's own reply is shown; the empty string asks SendAndConfirm for
  // that.
  const bool showReply = type == 1 || type == 3 || type == 16;
  return SendAndConfirm(*slot, command.get(), reply.get(), m.replySize,
                        showReply ? "" : "Certificate successfully uploaded to the QOR.");
}

int RemoteQorctlSslkeyupload(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[SslKey];
  SslCertTable t;
  SslCertOptions& o = t.o;
  if (int s = ParseSslCertForm(m, argc, argv, t, "Invalid syntax. SSL key type (-t) must be specified."); s != 0)
    return s;
  const int type = o.t->ival[0];
  ScannedHeapBuffer reply(m.replySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return m.noMemory;
  }
  if (QorctlStatus s = RemoteUploadFile(m, *slot, o.f->sval[0]); s != QORCTL_SUCCESS) return s;
  char command[kCommandRoom];
  // Fixed text and one int come to 49 characters at most, so the buffer needs no check for a cut.
  snprintf(command, sizeof command, "qorctl sslkeyupload -f sslcertfile -t %d", type);
  return SendAndConfirm(*slot, command, reply.get(), m.replySize,
                        type == 1 ? "SSL key successfully uploaded to the QOR." : nullptr);
}

int RemoteQorctlUsercertupload(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[UserCert];
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  arg_str* f = arg_str0("f", nullptr, "<file>", "certificate file");
  arg_int* t = arg_int0("t", nullptr, "<type>", "certificate type");
  arg_int* i = arg_int0("i", nullptr, "<index>", "user index");
  RemoteArgTable table{f, t, i, arg_end(20)};
  if (!ParseWithFile(table, argc, argv, f)) return kRemoteNotMine;
  // From here on the line is this member's, so a missing or wrong -t or -i is answered with a
  // message and not with 19, and before the file is uploaded.
  if (t->count == 0) {
    QorctlError("Invalid syntax. Certificate type (-t) must be specified.");
    return 204;
  }
  if (t->ival[0] != 1 && t->ival[0] != 2) {
    QorctlError("Invalid certificate type specified with -t option.");
    return 202;
  }
  if (i->count == 0) {
    QorctlError("Invalid syntax. User index (-i) must be specified.");
    return 204;
  }
  if (i->ival[0] < 1 || i->ival[0] > 16) {
    QorctlError("Invalid index value. Only index values 1 - 16 are permitted.");
    return 202;
  }
  ScannedHeapBuffer reply(m.replySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return m.noMemory;
  }
  if (QorctlStatus s = RemoteUploadFile(m, *slot, f->sval[0]); s != QORCTL_SUCCESS) return s;
  char command[kCommandRoom];
  snprintf(command, sizeof command, "qorctl usercertupload -f usercertfile -t %d -i %d", t->ival[0], i->ival[0]);
  return SendAndConfirm(*slot, command, reply.get(), m.replySize,
                        t->ival[0] == 1 ? "User certificate successfully uploaded to the QOR."
                                        : "User CA certificate successfully uploaded to the QOR.");
}

int RemoteQorctlKrbkeytabupload(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[KrbKeytab];
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  arg_str* f = arg_str0("f", nullptr, "<file>", "keytab file");
  RemoteArgTable table{f, arg_end(20)};
  if (!ParseWithFile(table, argc, argv, f)) return kRemoteNotMine;
  ScannedHeapBuffer reply(m.replySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return m.noMemory;
  }
  // The local path is used only for the upload. The command that follows names krbkeytabfile
  // instead, so it is a constant and needs no length check.
  if (QorctlStatus s = RemoteUploadFile(m, *slot, f->sval[0]); s != QORCTL_SUCCESS) return s;
  return SendAndConfirm(*slot, "qorctl krbkeytabupload -f krbkeytabfile", reply.get(), m.replySize,
                        "Kerberos Keytab successfully uploaded to the QOR.");
}

// Builds the table in globals, so one table can be in use at a time: a second call before the
// Uninit would overwrite the named pointers to the first entries. The caller owns the returned
// array with its entries and gives both back through the Uninit. Null means the array could not be
// allocated; entries that failed are left for arg_nullcheck to find.
void** RemoteQorctlPKSSHAuthKeyFileUploadInit() {
  pksshauth_v = arg_lit0("v", nullptr, "view");
  pksshauth_d = arg_lit0("d", nullptr, "delete");
  pksshauth_i = arg_str0("i", nullptr, "<index>", "index");
  pksshauth_k = arg_str0("k", nullptr, "<keyindex>", "keyindex");
  pksshauth_p = arg_str0("p", nullptr, "<privilege>", "privilege");
  pksshauth_t = arg_str0("t", nullptr, "<text>", "text");
  pksshauth_f = arg_str0("f", nullptr, "<file>", "file");
  pksshauth_end = arg_end(20);
  // Seven options and the end entry. The same number sizes the array here and tells the Uninit how
  // many entries to free, so an option added above has to raise it, and the literal 8 below too.
  pksshauth_numopt = 8;
  void** table = static_cast<void**>(calloc(static_cast<size_t>(pksshauth_numopt), sizeof(void*)));
  void* entries[] = {pksshauth_v, pksshauth_d, pksshauth_i, pksshauth_k,
                     pksshauth_p, pksshauth_t, pksshauth_f, pksshauth_end};
  if (table == nullptr) {
    arg_freetable(entries, 8);
    return nullptr;
  }
  // Copies the pointers, not the entries: the array and the globals then refer to the same
  // objects, which is why a parse through the table shows in pksshauth_f->count.
  memcpy(table, entries, sizeof entries);
  return table;
}

void RemoteQorctlPKSSHAuthKeyFileUploadUninit(void** table) {
  if (table == nullptr) return;
  // The entries go before the array, because arg_freetable reads their pointers out of table.
  arg_freetable(table, static_cast<size_t>(pksshauth_numopt));
  free(table);
  pksshauth_v = pksshauth_d = nullptr;
  pksshauth_i = pksshauth_k = pksshauth_p = pksshauth_t = pksshauth_f = nullptr;
  pksshauth_end = nullptr;
}

int RemoteQorctlPKSSHAuthKeyFileUpload(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[PkSshAuth];
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  // The deleter releases the table on each way out. pksshauth_f and the others can be read only as
  // long as it lives, which covers the upload and the send.
  std::unique_ptr<void*, void (*)(void**)> table(RemoteQorctlPKSSHAuthKeyFileUploadInit(),
                                                 RemoteQorctlPKSSHAuthKeyFileUploadUninit);
  // Only the forms that carry a file are this handler's; viewing, deleting and key text go as they are.
  if (!table || arg_nullcheck(table.get()) != 0 || arg_parse(argc, argv, table.get()) > 0 ||
      pksshauth_f->count == 0 || pksshauth_v->count > 0 || pksshauth_d->count > 0 || pksshauth_t->count > 0)
    return kRemoteNotMine;
  // Tested after the forms are sorted out, unlike in the other members: "sshpkauth -v" has two
  // words, below the minimum of 3, and still has to be passed on with 19.
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  ScannedHeapBuffer reply(m.replySize);
  if (!reply) {
    QorctlError("%s", kRemoteNoMemoryText);
    return m.noMemory;
  }
  // The user's own line, quoted as the front end quotes it; built before the upload so that a line
  // that cannot be sent leaves nothing on the controller.
  ScannedHeapBuffer line(kLineSize);
  if (!line) {
    QorctlError("Failed to allocate memory");
    return QORCTL_FILE_UNREADABLE;
  }
  snprintf(line.get(), kLineSize, "qorctl");
  if (QorctlStatus s = RemoteBuildCommandLine(argc, argv, line.get(), kLineSize); s != QORCTL_SUCCESS) return s;
  if (QorctlStatus s = RemoteUploadFile(m, *slot, pksshauth_f->sval[0]); s != QORCTL_SUCCESS) return s;
  return SendAndConfirm(*slot, line.get(), reply.get(), m.replySize,
                        "PK SSH Authentication Key file successfully uploaded to the QOR");
}

int RemoteQorctlBootblock(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[Bootblock];
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  if (argc == 1) return SendShort(*slot, "qorctl bootblock", "Unable to retrieve bootblock information.");
  arg_str* u = arg_str0("u", nullptr, "<file>", "image file or the directory that holds bootblock.k5");
  RemoteArgTable table{u, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return kRemoteNotMine;
  if (u->count == 0) {
    QorctlError("A file must be specified to use for the update (-u <filename>).");
    return QORCTL_SYNTAX;
  }
  const char* path = u->sval[0];
  // 200 characters pass and 201 are refused. The limit is on what the user typed; the name added
  // below is not counted.
  if (strlen(path) > kMaxBootblockPath) {
    QorctlError("Specified path/filename is too long.");
    return QORCTL_SYNTAX;
  }
  // A directory is recognised by what it holds: for -u /tmp/img the file /tmp/img/bootblock.k5 is
  // tried, and if that check fails /tmp/img itself is taken as the image. path may point into
  // inDirectory afterwards, so the string has to live until the upload returns.
  std::string inDirectory = std::string(path) + "/bootblock.k5";
  if (InputFileCheck(inDirectory.c_str()) == InputFileState::Ok) path = inDirectory.c_str();
  if (QorctlStatus s = RemoteUploadFile(m, *slot, path); s != QORCTL_SUCCESS) return s;
  return SendShort(*slot, "qorctl bootblock -u", "Bootblock update failed.");
}

int RemoteQorctlEdid(XmlHttpSession** slot, int argc, char** argv) {
  const UploadMember& m = kMembers[Edid];
  if (!Claimed(m, argc, argv)) return kRemoteNotMine;
  if (QorctlStatus s = CheckArgCount(m, argc); s != QORCTL_SUCCESS) return s;
  // A positional word of any text parses here; its value is tested afterwards, so a wrong action
  // gets the syntax message instead of 19.
  arg_str* action = arg_str1(nullptr, nullptr, "<action>", "update");
  arg_str* f = arg_str0("f", nullptr, "<file>", "EDID file");
  RemoteArgTable table{action, f, arg_end(20)};
  if (!table.ok() || arg_parse(argc, argv, table.get()) > 0) return kRemoteNotMine;
  if (!StrEqual(action->sval[0], "update")) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  if (f->count == 0) {
    QorctlError("A file must be specified to use for the update (-f <filename>).");
    return QORCTL_SYNTAX;
  }
  if (QorctlStatus s = RemoteUploadFile(m, *slot, f->sval[0]); s != QORCTL_SUCCESS) return s;
  // The command names no file: the upload has already put the data under the fixed remote name of
  // the Edid row, so this must not be sent before the upload has succeeded.
  return SendShort(*slot, "qorctl edid update", "EDID update failed.");
}
