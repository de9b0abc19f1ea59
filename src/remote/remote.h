// The remote front end: "qorctl -r host -u user -p password <subcommand>". Scans its own options,
// connects to the controller's web server, logs in, offers the command to the client-side handlers
// and otherwise sends it as text, then always logs out. Returns a QorctlStatus (20: not remote).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"
#include "transport/xmlhttp.h"

QorctlStatus RemoteQorctlMain(int argc, char** argv);

// A client-side handler: 19 when the subcommand (or the form it came in) is not its own.
typedef int (*RemoteQorctlCommandHandler)(XmlHttpSession** sessionSlot, int argc, char** argv);
constexpr int kRemoteNotMine = 19;
// Handlers in the order they are offered the command; null-terminated.
extern const RemoteQorctlCommandHandler remoteQorctlCommandTable[];

// The front end's option scanner. Its position lives in the caller's record, never in getopt's
// globals, so that later option parsing in the same process starts clean.
struct Getopt2State {
  int optind = 1;
  char* optarg = nullptr;
  int optopt = 0;
  int position = 1;  // character inside argv[optind]
};
// The next option character, or -1 when the options end.
int getopt2(Getopt2State* state, int argc, char** argv, const char* optstring);

// The words of one run as the front end sees them: its own copy of the pointer list, with the first
// "--proxy" and "--nocertwarn" taken out; the caller's vector is never changed.
struct RemoteWords {
  int count = 0;
  char** words = nullptr;  // count entries, then null
  bool more = false;       // "--more" occurs (it stays among the words)
  bool proxy = false;      // "--proxy" was taken out
  bool certWarning = true;  // cleared by "--nocertwarn"
};
// Fills *out from argv; out->words must have room for argc + 1 entries.
void RemoteScanWords(int argc, char* const* argv, char** room, RemoteWords* out);

// Options of the front end, as parsed.
struct RemoteOptions {
  bool r = false, u = false, p = false, i = false, S = false, P = false;
  char host[256] = {};
  char portText[16] = {};
  const char* user = nullptr;
  const char* password = nullptr;
  int firstWord = 1;  // index of the first word after the options
};
// 0, or 104 after reporting an invalid option.
QorctlStatus RemoteParseOptions(int argc, char** argv, RemoteOptions* options);

// Cuts options->host to the bare host and sets *port (443 unless given): 0, or 104 after reporting.
QorctlStatus RemoteResolveHostPort(RemoteOptions* options, uint16_t* port);

// How a command text writes its words.
struct RemoteWordRules {
  bool quoteBlank = true;                   // a word with a blank is quoted, an empty word sent as ""
  const char* const* quoteAfter = nullptr;  // null-terminated flags ("-f", ...): the next word is
                                            // quoted (flags compared ignoring case)
};
constexpr RemoteWordRules kRemoteWordsPlain{false, nullptr};
// Appends the words to line (size bytes, zero-filled by the caller; text already in it stays in
// front, a blank between): the whole line or nothing, so what is sent is what the user typed.
// 0, or 104 after reporting "Command line too long".
QorctlStatus RemoteBuildCommandLine(int count, char* const* words, char* line, size_t size,
                                    const RemoteWordRules& rules = {});

// The CMDINPUT of the login for a command line (written into hint, size bytes).
void RemoteLoginHint(const char* line, const char* endpoint, char* hint, size_t size);

// Without full credentials only "getsysinfo -d" may run: 0 (and gGetUnittag set), or 104 after the
// message.
QorctlStatus RemoteCheckCredentialLessCommand(const char* line);

// Reads the -i credentials from standard input: "UserName: " then "Password: " without echo.
// 0, or 104 after reporting.
QorctlStatus RemoteReadCredentials(char user[256], char password[256]);

// Reports the message of a login result other than 0 and returns the run's status.
QorctlStatus RemoteLoginFailure(int loginResult);

// The generic exec: sends "qorctl <line>" and shows the reply (pieces when the controller keeps it).
QorctlStatus RemoteGenericExec(XmlHttpSession* session, int count, char* const* words, const char* commandText,
                               char* reply, uint32_t replySize, bool more);

// The clearing text that wipes a prompt or progress line.
extern const char kRemoteClearText[];
