/*
 * Carries out a subcommand on a remote controller and returns its status. RemoteQorctlMain filters
 * the words, parses the leading options and settles host and port; RunSession then connects,
 * discovers the endpoint, gets credentials, builds the command text and logs in. After login the
 * handlers of remoteQorctlCommandTable are offered the words in turn, and RemoteGenericExec sends
 * the text when none takes them. The login hint needs both the finished line and the discovered
 * endpoint, so discovery and line building come before login. RemoteQorctlMain owns the session
 * teardown, whatever RunSession returns.
 */
#include "remote.h"

#include <cstring>
#include <string>
#include <vector>

#include "chunked_output.h"
#include "command_text.h"
#include "commands/remote_views.h"
#include "commands/remote_commands.h"
#include "commands/remote_config.h"
#include "commands/remote_exports.h"
#include "commands/remote_exec.h"
#include "commands/remote_logs.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote_usage.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "version.h"
#include "zerofill.h"

// The first carriage return goes back to the line start, the blanks overwrite a progress text, and
// the second return leaves the cursor ready for the next output.
const char kRemoteClearText[] =
    "\r                                                                             \r";

// Tried in this order; a subcommand that none claims goes to the controller as text.
const RemoteQorctlCommandHandler remoteQorctlCommandTable[] = {
    RemoteQorctlGetconfig,
    RemoteQorctlGetHostNetInterfaces,
    RemoteQorctlConfig,
    RemoteQorctlGetsel,
    RemoteQorctlGetqorlog,
    RemoteQorctlGettracelog,
    RemoteQorctlSslcertupload,
    RemoteQorctlSslcertdownload,
    RemoteQorctlSslkeyupload,
    RemoteQorctlSslcsrgen,
    RemoteQorctlEdid,
    RemoteQorctlFwupdate,
    RemoteQorctlBootblock,
    RemoteQorctlUsercertupload,
    RemoteQorctlKrbkeytabupload,
    RemoteQorctlPKSSHAuthKeyFileUpload,
    RemoteQorctlTestKmsConnectivity,
    RemoteQorctlSslCertReset,
    RemoteQorctlQvlog,
    RemoteQorctlTSR,
    RemoteQorctlCareTrace,
    RemoteEMXQorctlQordump,
    RemoteQorctlInletTemp,
    RemoteQorctlSerialCapture,
    RemoteQorctlHwInv,
    RemoteQorctlUpdate,
    RemoteQorctlDebug,
    RemoteQorctlRaid,
    RemoteQorctlChassislog,
    RemoteQorctlswinv,
    RemoteQorctlBioscert,
    RemoteQorctlBiosHttpscert,
    RemoteQorctlJobQueue,
    RemoteQorctlQordump,
    RemoteQorctlFaultList,
    RemoteQorctlDiagExport,
    nullptr,
};

namespace {

// A colon after a letter means that it takes an argument, joined ("-rhost") or as the next word
// ("-r host"); i, S and d are plain flags.
constexpr const char kOptionString[] = "v:l:L:t:iSu:p:r:P:d";
constexpr uint16_t kDefaultPort = 443;
constexpr int kConnectTimeoutMs = 1000;
constexpr uint32_t kRetryWaitMs = 2000;
constexpr size_t kCommandLineSize = 32768;
constexpr uint32_t kReplySize = 0x42000;  // 270336
constexpr size_t kCredentialRoom = 256;
constexpr int kBackspace = 8;

constexpr const char kUnableToConnect[] = "Unable to connect to QOR at specified IP address.";
constexpr const char kQor1170[] =
    "QOR1170: Unable to find the SSL library in the default path.\n       If a SSL library is not installed, "
    "install one and retry the \n       operation. If a SSL library is installed, create a soft-link of the \n"
    "       installed SSL library to \"libssl.so\" using the linux \"ln\" command \n       and retry the "
    "operation.";
// This text and kQor987 are format strings whose single %s is the update file; ReportUpdateJob
// picks this one when "--reboot" was given.
constexpr const char kQor1172[] =
    "QOR1172: Firmware update job for %s is initiated.\nThis firmware update job may take several minutes to "
    "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
    "\n\"qorctl jobqueue view\" command. After the job is scheduled, the system will automatically reboot.";
constexpr const char kQor987[] =
    "QOR987: Firmware update job for %s is initiated.\nThis firmware update job may take several minutes to "
    "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
    "\n\"qorctl jobqueue view\" command. If the job is scheduled, the system will require a manual reboot.\nTo "
    "reboot the system  manually, use the \"qorctl serveraction powercycle\" command.";

// Port text check shared by -P and the port part of -r: a 16-bit number other than 0.
bool ValidPort(const char* text, uint16_t* port) {
  if (StrIsUINT16(text) == 0) return false;
  uint16_t value = StrToUINT16(text);
  if (value == 0) return false;
  *port = value;
  return true;
}

// One colon marks "host:port"; two or more mean an unbracketed IPv6 address, which must not be
// split.
size_t CountColons(const char* text) {
  size_t n = 0;
  for (; *text != '\0'; ++text) n += *text == ':' ? 1 : 0;
  return n;
}

// The login result table: message and status.
struct LoginFailureRow {
  int result;
  const char* message;
  QorctlStatus status;
};
// Searched by RemoteLoginFailure for the result of xmlHttpLogin. A result without a row here gets
// a general message and 112.
constexpr LoginFailureRow kLoginFailures[] = {
    {25, kRemoteQor1260, 211},
    {8, "Login failed.", 112},
    {9, kRemotePrivilegesText, 105},
    {21, "Logins are disabled for this user temporarily. Try again later.", 111},
    {15, "Login failed - invalid username or password", 112},
    {16, "Login failed - invalid username or password", 112},
    {17, "Login failed - maximum session entries reached", 115},
    {22, "BTM Capability is not enabled in EMX", 111},
    {23, "Corvane Chassis Management and Monitoring is disabled", 111},
    {24, "Unable to login to QOR using the specified address or Maximum session entries reached.", 115},
};

// The login document as the session builds it, with the password masked, for the -d trace.
void TraceLoginDocument(const char* user, const char* hint) {
  if (!TraceLogEnabled(TRACE_DEBUG)) return;
  if (gGetUnittag != 0) {
    QOR_TRACE_DEBUG("Login request: <?xml version='1.0'?><LOGIN><REQ><USERNAME>getsysinfo</USERNAME><PASSWORD>"
                    "********</PASSWORD><CMDINPUT>getsysinfo -d</CMDINPUT></REQ></LOGIN>\n");
    return;
  }
  QOR_TRACE_DEBUG("Login request: <?xml version='1.0'?><LOGIN><REQ><USERNAME>%s</USERNAME><PASSWORD>********"
                  "</PASSWORD><CMDINPUT>%s</CMDINPUT></REQ></LOGIN>\n",
                  user != nullptr ? user : "", hint);
}

void PrintBanner() {
  const std::string equals(79, '=');
  const std::string dashes(79, '-');
  QorctlPrint("%s", "");
  QorctlPrint("%s", equals.c_str());
  QorctlShowVersionInfo();
  QorctlPrint("%s", equals.c_str());
  QorctlPrint("%s", "");
  RemoteQorctlUsage();
  QorctlPrint("%s", "");
  QorctlPrint("%s", dashes.c_str());
  QorctlPrint("%s", "");
}

// Connects with the certificate policy: the first attempt verifies, a refused certificate is
// announced (or stops the run with -S), then one more attempt after a pause. 0 or 112.
QorctlStatus Connect(XmlHttpSession* session, const char* host, uint16_t port, bool stopOnCertError,
                     bool certWarning) {
  sslCertificateConfig(0, 0);
  if (xmlHttpConnect(session, host, port, kConnectTimeoutMs) == 0) return QORCTL_SUCCESS;
  // Null when the failure had another cause than the certificate; the code then goes straight to
  // the pause and the last attempt, with verification unchanged.
  const char* certText = sslCertificateError(1, 0) == 0xFFFF ? xmlSslCertErrStr() : nullptr;
  if (certText != nullptr) {
    if (certWarning) QorctlPrint("Security Alert: Certificate is invalid - %s", certText);
    // Independent of certWarning: with --nocertwarn the alert stays silent, but -S still ends the
    // run here.
    if (stopOnCertError) {
      QorctlPrint("Qorctl not continuing execution of the command.");
      QorctlError("%s", kUnableToConnect);
      return 112;
    }
    if (certWarning)
      QorctlPrint("Continuing execution. Use -S option for qorctl to stop execution on certificate-related errors.");
    // Changes the certificate setting for the attempts that follow. If the immediate retry fails
    // too, control falls through to the pause below, so a refused certificate can lead to three
    // attempts, other failures to two.
    sslCertificateConfig(0, 1);
    int rc = xmlHttpConnect(session, host, port, kConnectTimeoutMs);
    QorctlPrintNoNewline("%s", kRemoteClearText);
    if (rc == 0) return QORCTL_SUCCESS;
  }
  OSSleep(kRetryWaitMs);
  if (xmlHttpConnect(session, host, port, kConnectTimeoutMs) == 0) return QORCTL_SUCCESS;
  QorctlError("%s", kUnableToConnect);
  return 112;
}

// The job text of an update whose exec got no answer: the file of "-f" (none: no text) and "--reboot".
void ReportUpdateJob(int count, char* const* words) {
  bool reboot = false;
  const char* file = nullptr;
  // Starts at 1 because word 0 is the subcommand. The first "-f" that has a word after it names
  // the file: "update -f a.bin --reboot" prints kQor1172 with a.bin.
  for (int i = 1; i < count; ++i) {
    if (StrEqual(words[i], "--reboot")) reboot = true;
    if (file == nullptr && StrEqual(words[i], "-f") && i + 1 < count) file = words[i + 1];
  }
  if (file != nullptr) QorctlPrint(reboot ? kQor1172 : kQor987, file);
}


// Zeroes a credential buffer before it is released.
struct SecretBuffer {
  // A destructor does the wiping so that each early return of RunSession is covered too.
  // explicit_bzero is used because a plain memset of a dying buffer may be optimised away.
  char text[kCredentialRoom] = {};
  ~SecretBuffer() { explicit_bzero(text, sizeof text); }
};

// The discovery's endpoint texts are visible to the handlers while the run lasts.
struct EndpointGuard {
  // Keeps pointers into the caller's array, not copies, so the array must outlive the guard.
  // RunSession declares the array first for that reason, and the destructor resets the globals
  // before the array goes.
  explicit EndpointGuard(char (*fields)[64]) {
    remoteEndpoint = fields[0];
    remoteEndpointVersion = fields[1];
  }
  ~EndpointGuard() {
    remoteEndpoint = nullptr;
    remoteEndpointVersion = nullptr;
  }
};

}  // namespace

// Steps through the options, keeping its place in s between calls. Position 1 means the start of a
// new word, just after its '-'; a higher position is inside a cluster such as "-iS". Returns -1 at
// the first word that is not an option, at a lone "-" or after skipping "--", which leaves optind
// on the subcommand: for "-r host getsel", on "getsel".
int getopt2(Getopt2State* s, int argc, char** argv, const char* optstring) {
  if (s->position == 1) {
    if (s->optind >= argc || argv[s->optind] == nullptr || argv[s->optind][0] != '-' || argv[s->optind][1] == '\0')
      return -1;
    if (strcmp(argv[s->optind], "--") == 0) {
      ++s->optind;
      return -1;
    }
  }
  const char* word = argv[s->optind];
  // Read as unsigned, so that byte 0xFF gives 255 and not -1, which would look like the end of the
  // options.
  int c = static_cast<unsigned char>(word[s->position]);
  s->optopt = c;
  // A ':' in the word must not be looked up, because it would match the argument marks in
  // optstring.
  const char* optDef = c != ':' ? strchr(optstring, c) : nullptr;
  if (optDef != nullptr && optDef[1] == ':') {
    if (word[s->position + 1] != '\0') {
      s->optarg = argv[s->optind] + s->position + 1;
      ++s->optind;
    } else {
      ++s->optind;
      // Stays null when the option is the last word; callers have to check optarg before using it.
      s->optarg = nullptr;
      if (s->optind < argc && argv[s->optind] != nullptr) s->optarg = argv[s->optind++];
    }
    s->position = 1;
    return c;
  }
  // A flag, an unknown letter or ':': step to the next character, or the next word at the end.
  if (word[++s->position] == '\0') {
    // The cluster is used up. Position goes back to 1 so that the next call checks the new word
    // for a leading '-'.
    ++s->optind;
    s->position = 1;
  }
  s->optarg = nullptr;
  return c;
}

// Copies the word pointers into room without the first "--proxy" and the first "--nocertwarn",
// wherever they stand; a repeat is kept as an ordinary word. "--more" is noted but also kept, so
// it still reaches the handlers and the command text. room needs argc + 1 entries, one for the
// closing null.
void RemoteScanWords(int argc, char* const* argv, char** room, RemoteWords* out) {
  *out = RemoteWords{};
  out->words = room;
  int n = 0;
  for (int i = 0; i < argc; ++i) {
    if (StrEqualNoCase(argv[i], "--more")) out->more = true;
    if (!out->proxy && StrEqualNoCase(argv[i], "--proxy")) {
      out->proxy = true;
      continue;
    }
    if (out->certWarning && StrEqualNoCase(argv[i], "--nocertwarn")) {
      out->certWarning = false;
      continue;
    }
    room[n++] = argv[i];
  }
  room[n] = nullptr;
  out->count = n;
}

QorctlStatus RemoteParseOptions(int argc, char** argv, RemoteOptions* o) {
  Getopt2State scan;
  for (int c; (c = getopt2(&scan, argc, argv, kOptionString)) != -1;) {
    switch (c) {
      case 'v':
      case 'l':
      case 'L':
      case 'd':
        // Accepted without effect in this function; getopt2 has already consumed the argument of
        // v, l and L, so it is not mistaken for the subcommand.
        break;
      case 'r':
        o->r = true;
        if (scan.optarg == nullptr) break;
        if (strlen(scan.optarg) >= sizeof o->host - 1) {
          QorctlError("Invalid IP Address");
          break;
        }
        snprintf(o->host, sizeof o->host, "%s", scan.optarg);
        break;
      case 'u':
        o->u = true;
        // Points into the argument words, not a copy, and is null when -u was the last word.
        o->user = scan.optarg;
        break;
      case 'p':
        o->p = true;
        o->password = scan.optarg;
        break;
      case 'i':
        o->i = true;
        break;
      case 'S':
        o->S = true;
        break;
      case 'P':
        o->P = true;
        if (scan.optarg == nullptr) break;
        if (strlen(scan.optarg) >= sizeof o->portText) {
          QorctlError("Invalid Port Number");
          break;
        }
        snprintf(o->portText, sizeof o->portText, "%s", scan.optarg);
        break;
      default:
        QorctlError("Invalid option -%c specified", c);
        return 104;
    }
  }
  // Index of the first word after the options, in the filtered list. It equals the word count when
  // no subcommand follows, and then refers to the closing null.
  o->firstWord = scan.optind;
  return QORCTL_SUCCESS;
}

// Splits the host text in place and chooses the port. With -P the port comes from there and a port
// inside the host text is not looked for; otherwise "[address]:port" and "host:port" are
// recognised, and without a port 443 stays.
QorctlStatus RemoteResolveHostPort(RemoteOptions* o, uint16_t* port) {
  *port = kDefaultPort;
  char* host = o->host;
  size_t length = strlen(host);
  if (o->P) {
    if (!ValidPort(o->portText, port)) {
      QorctlError("-P port number specified is invalid");
      return 104;
    }
    // A bracketed address cannot be connected to with its brackets: take off one enclosing pair.
    if (length >= 2 && host[0] == '[' && host[length - 1] == ']') {
      // For "[::1]", length 5, three characters move down and the terminator goes to index 3,
      // leaving "::1".
      memmove(host, host + 1, length - 2);
      host[length - 2] = '\0';
    }
    return QORCTL_SUCCESS;
  }
  if (host[0] == '[') {
    char* close = strchr(host, ']');
    if (close == nullptr) {
      QorctlError("Invalid IP address specified");
      return 104;
    }
    // "[::1]:8443" gives port text "8443" and host "::1"; "[::1]" alone keeps the default port.
    bool hasPort = close[1] == ':';
    if (hasPort) snprintf(o->portText, sizeof o->portText, "%s", close + 2);
    *close = '\0';
    // The closing bracket is already a terminator here, so this moves the bare address together
    // with its end mark. The regions overlap, hence memmove.
    memmove(host, host + 1, strlen(host + 1) + 1);
    if (hasPort && !ValidPort(o->portText, port)) {
      QorctlError("-r port number specified is invalid");
      return 104;
    }
    return QORCTL_SUCCESS;
  }
  if (CountColons(host) == 1) {
    char* colon = strchr(host, ':');
    snprintf(o->portText, sizeof o->portText, "%s", colon + 1);
    *colon = '\0';
    if (!ValidPort(o->portText, port)) {
      QorctlError("-r port number specified is invalid");
      return 104;
    }
  }
  return QORCTL_SUCCESS;
}

namespace {
// quoteAfter is a list closed by a null entry; the word following one of its flags is quoted even
// when it holds no blank.
bool QuotedByFlag(const RemoteWordRules& rules, const char* previous) {
  if (rules.quoteAfter == nullptr || previous == nullptr) return false;
  for (const char* const* flag = rules.quoteAfter; *flag != nullptr; ++flag)
    if (StrEqualNoCase(previous, *flag)) return true;
  return false;
}
}  // namespace

QorctlStatus RemoteBuildCommandLine(int count, char* const* words, char* line, size_t size,
                                    const RemoteWordRules& rules) {
  // Appends to whatever line already holds, so the buffer must contain a terminated string on
  // entry. On overflow the added part is zeroed and the earlier text stays.
  const size_t start = strlen(line);
  size_t used = start;
  for (int i = 0; i < count; ++i) {
    const char* word = words[i];
    size_t length = strlen(word);
    // The 4 covers a leading blank, two quotes and the terminator, whether or not they are needed.
    // In an empty buffer of 32768 bytes a first word of 32764 characters still fits. This also
    // means the snprintf below cannot cut the word, so its result can be added to used.
    if (used + length + 4 > size) {
      memset(line + start, 0, size - start);
      QorctlError("Command line too long");
      return 104;
    }
    if (used > 0) line[used++] = ' ';
    // With quoteBlank an empty word becomes "" instead of vanishing between two blanks, and a word
    // with a blank stays one argument.
    const bool quote = QuotedByFlag(rules, i > 0 ? words[i - 1] : nullptr) ||
                       (rules.quoteBlank && (length == 0 || strchr(word, ' ') != nullptr));
    used += static_cast<size_t>(snprintf(line + used, size - used, quote ? "\"%s\"" : "%s", word));
  }
  return QORCTL_SUCCESS;
}

// The hint is normally the first word: "getsel -i 5" gives "getsel". The whole line is used when
// it has no blank, or when it is "getsysinfo -d" and the endpoint is neither QVM nor EMX.
void RemoteLoginHint(const char* line, const char* endpoint, char* hint, size_t size) {
  const char* blank = strchr(line, ' ');
  bool wholeLine = blank == nullptr ||
                   (StrEqualNoCase(line, "getsysinfo -d") && !StrEqual(endpoint, "QVM") && !StrEqual(endpoint, "EMX"));
  size_t length = wholeLine ? strlen(line) : static_cast<size_t>(blank - line);
  snprintf(hint, size, "%.*s", static_cast<int>(length), line);
}

QorctlStatus RemoteCheckCredentialLessCommand(const char* line) {
  if (strstr(line, "getsysinfo -d") == nullptr) {
    QorctlPrint("-r requires -u and -p or -i to be specified");
    return 104;
  }
  const char* second = strchr(line, ' ');
  std::string word = second == nullptr ? "" : std::string(second + 1, strcspn(second + 1, " "));
  // The search above also matches longer words, as in "getsysinfo -dx"; comparing the complete
  // second word turns those down with the syntax message.
  if (word != "-d") {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return 104;
  }
  // Has to be set before the login step, since TraceLoginDocument chooses its document by this
  // flag.
  gGetUnittag = 1;
  return QORCTL_SUCCESS;
}

QorctlStatus RemoteReadCredentials(char user[256], char password[256]) {
  QorctlPrintNoNewline("UserName: ");
  user[0] = '\0';
  if (scanf("%255s", user) != 1) user[0] = '\0';
  // scanf stores up to 255 characters, one more than is allowed, so a name that is too long shows
  // up as length 255. The longest accepted name has 254.
  if (strlen(user) > 254) {
    QorctlError("Specified username is too long");
    return 104;
  }
  getchar();  // the line end after the name
  QorctlPrintNoNewline("Password: ");
  size_t n = 0;
  for (int c; (c = getch()) != EOF && c != '\0' && c != '\n' && c != '\r';) {
    if (c == kBackspace) {
      // A backspace on an empty password does nothing; otherwise it removes the last stored
      // character.
      if (n > 0) password[--n] = '\0';
      continue;
    }
    if (n < 255) password[n++] = static_cast<char>(c);  // further characters are dropped
  }
  password[n] = '\0';
  QorctlPrint("%s", "");
  // Storing stops at 255, so 300 typed characters leave n at 255 and are refused here instead of
  // being accepted in cut form.
  if (n > 254) {
    QorctlError("Specified password is too long");
    return 104;
  }
  return QORCTL_SUCCESS;
}

QorctlStatus RemoteLoginFailure(int loginResult) {
  for (const LoginFailureRow& row : kLoginFailures) {
    if (row.result == loginResult) {
      QorctlError("%s", row.message);
      return row.status;
    }
  }
  QorctlError("Unable to login to QOR using the specified address.");
  return 112;
}

// Sends the command text and turns the outcome into output and a status. words[0] is read without
// a check, so count must be at least 1; RemoteQorctlMain ensures this by returning early when no
// subcommand was given.
QorctlStatus RemoteGenericExec(XmlHttpSession* session, int count, char* const* words, const char* commandText,
                               char* reply, uint32_t replySize, bool more) {
  uint32_t commandStatus = 1;
  const int rc = RemoteExecFailure(session, xmlHttpSendCommand(session, commandText, reply, replySize, &commandStatus));
  if (rc != 0) {
    if (rc == kRemoteExecTooLong) return RemoteExecFailed(rc);  // nothing went to the controller
    if (StrEqualNoCase(words[0], "update")) {
      // The controller may go away as the update starts: no answer is the expected outcome.
      ReportUpdateJob(count, words);
      return QORCTL_SUCCESS;
    }
    // A reply that holds text rules this case out, and the failure is then reported like that of
    // other commands.
    if (StrEqualNoCase(words[0], "serveraction") && reply[0] == '\0' && count >= 2) {
      for (int i = 1; i < count; ++i) {
        if (StrEqual(words[i], "reseat")) {
          // The controller restarts at once: no answer is the expected outcome.
          QorctlPrint("The reseat operation is initiated and the Corvane will be reboot");
          return QORCTL_FAILED;
        }
      }
    }
    return RemoteExecFailed(rc);
  }
  // The exchange worked but the controller refused or failed the command: its reply is shown and
  // its status becomes that of the run.
  if (commandStatus != 0) {
    if (reply[0] != '\0') QorctlPrint("%s", reply);
    return static_cast<QorctlStatus>(commandStatus);
  }
  // With this capability bit the output is fetched in chunks, paged if "--more" was given, and the
  // reply buffer is not printed.
  if ((RemoteEndpointCapabilityBit & 1) != 0) {
    return QorctlTransferOutputByChunks(session, more ? 1 : 0);
  }
  if (reply[0] != '\0') QorctlPrint("%s", reply);
  return QORCTL_SUCCESS;
}

namespace {

// Everything after the session exists: connect, discover, credentials, command line, login,
// handlers, generic exec. The caller tears the session down.
QorctlStatus RunSession(XmlHttpSession** slot, RemoteOptions& o, const RemoteWords& w, uint16_t port) {
  XmlHttpSession* session = *slot;
  QorctlStatus status = Connect(session, o.host, port, o.S, w.certWarning);
  if (status != QORCTL_SUCCESS) return status;

  char fields[4][64];
  int rc = xmlHttpDiscover(session, fields);
  if (rc != 0) {
    QorctlError(rc == 13 ? "A proxy error occurred.  Please make sure your proxy is configured\ncorrectly and try "
                           "again."
                         : kUnableToConnect);
    return 112;
  }
  EndpointGuard endpoint(fields);

  // Declared at function level because user and password may point into these buffers until the
  // login; both are wiped when the function returns.
  SecretBuffer typedUser, typedPassword;
  const char* user = o.user;
  const char* password = o.password;
  if (o.i) {
    if (o.u || o.p) {
      QorctlError("-i may not be specified with -u or -p");
      return 104;
    }
    status = RemoteReadCredentials(typedUser.text, typedPassword.text);
    if (status != QORCTL_SUCCESS) return status;
    user = typedUser.text;
    password = typedPassword.text;
  }

  ScannedHeapBuffer line(kCommandLineSize), reply(kReplySize);
  if (!line || !reply) {
    QorctlError("Failed to allocate memory");
    return 107;
  }
  // Both values skip the options, so the handlers and the command text see the subcommand as word
  // 0.
  const int count = w.count - o.firstWord;
  char* const* words = w.words + o.firstWord;
  status = RemoteBuildCommandLine(count, words, line.get(), kCommandLineSize);
  if (status != QORCTL_SUCCESS) return status;
  std::string commandText = std::string("qorctl ") + line.get();
  // The hint is never longer than the line, so this room is enough. For "getsel -i 5" 12 bytes are
  // reserved, and the resize below cuts the string to the 6 characters of "getsel".
  std::string hint(strlen(line.get()) + 1, '\0');
  RemoteLoginHint(line.get(), remoteEndpoint, hint.data(), hint.size());
  hint.resize(strlen(hint.c_str()));

  // Giving just one of -u and -p counts as having no credentials. The check reads the finished
  // line, so it cannot come before RemoteBuildCommandLine.
  if (!o.i && !(o.u && o.p)) {
    status = RemoteCheckCredentialLessCommand(line.get());
    if (status != QORCTL_SUCCESS) return status;
  }

  if (user != nullptr && strpbrk(user, "\\/@") != nullptr)
    QorctlPrintNoNewline("User authentication in progress.  Please wait...");
  TraceLoginDocument(user, hint.c_str());
  rc = xmlHttpLogin(session, user, password, hint.c_str());
  // Wipes the wait text, if one was printed, before a login error or command output appears on the
  // same line.
  QorctlPrintNoNewline("%s", kRemoteClearText);
  if (rc != 0) return RemoteLoginFailure(rc);

  // The first handler that returns something other than kRemoteNotMine ends the run with that
  // value, so table order decides if two could claim the same words.
  for (const RemoteQorctlCommandHandler* h = remoteQorctlCommandTable; *h != nullptr; ++h) {
    int result = (*h)(slot, count, const_cast<char**>(words));
    if (result != kRemoteNotMine) return result;
  }
  // Reads the session through slot again because the handlers received its address and could have
  // replaced the pointer.
  return RemoteGenericExec(*slot, count, words, commandText.c_str(), reply.get(), kReplySize, w.more);
}

}  // namespace

QorctlStatus RemoteQorctlMain(int argc, char** argv) {
  // One entry more than argc, for the null that RemoteScanWords writes after the last kept word.
  std::vector<char*> room(static_cast<size_t>(argc) + 1);
  RemoteWords w;
  RemoteScanWords(argc, argv, room.data(), &w);
  // Set before the session is created and connected, so that it is in place for both.
  if (w.proxy) gProxyFlag = 1;

  RemoteOptions o;
  QorctlStatus status = RemoteParseOptions(w.count, w.words, &o);
  if (status != QORCTL_SUCCESS) return status;
  if (!o.r) return QORCTL_NOT_REMOTE;
  // Relies on the closing null of the word list: for "-r host" firstWord equals the count and this
  // entry is null.
  if (w.words[o.firstWord] == nullptr) {
    PrintBanner();
    return QORCTL_SUCCESS;
  }
  // Answered locally, before host and port are checked or a session exists. The comparison
  // respects case, so "Version" goes on to the controller.
  if (strcmp(w.words[o.firstWord], "version") == 0) {
    QorctlPrint("%s", "");
    QorctlShowVersionInfo();
    QorctlPrint("%s", "");
    return QORCTL_SUCCESS;
  }

  uint16_t port = kDefaultPort;
  status = RemoteResolveHostPort(&o, &port);
  if (status != QORCTL_SUCCESS) return status;

  XmlHttpSession* session = xmlHttpInit();
  if (session == nullptr) {
    QorctlError("%s", kQor1170);
    return 112;
  }
  // Passes the address of session, so the teardown below acts on whichever session the pointer
  // holds at the end.
  status = RunSession(&session, o, w, port);
  // Runs after every outcome of RunSession, including a failed connect or login. Uninit comes last
  // because the two calls before it still use the session.
  xmlHttpLogout(session);
  xmlHttpDisconnect(session);
  xmlHttpUninit(session);
  return status;
}
