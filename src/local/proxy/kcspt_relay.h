// The relay operations to the chassis controller, shared by the generic relay and every proxy
// handler. A relayed subcommand is one conversation of command lines sent as text through the
// pass-through's proxy form (QorMwProcessCmd_Proxy):
//   1. login   "<line> --hostID <host address> --proxy"      (KcsPtPostLoginRequest; <SID> of the reply)
//   2. command "<line> --sid <id> --export"                    (one or more)
//   3. pieces  "qorctl getfile <i> --sid <id> --export" until a piece says "Complete", then
//              "qorctl getfile remove --sid <id> --export"    (QorctlTransferOutputByChunks_PROXY)
//   4. logout  "<line> --sid <id> --logout"
// Every reply is a small tagged text: <RC> (hex, low 16 bits: 0 or a login code), <SID>,
// <CAPABILITY> (1: the output is fetched in pieces), <CMDOUTPUT> (entity-escaped output; the word
// "Complete" ends a sequence of pieces) and <CMDRC> (the chassis-side exit code).
#pragma once
#include <cstddef>
#include <cstdint>

#include "input_check.h"

// Buffers of the relay. Every reply buffer handed to the pass-through holds at least
// KCSPT_PROXY_MIN_REPLY bytes (the longest output and its terminator).
inline constexpr size_t KCSPT_PROXY_LINE = 1024;        // a login line, with "--hostID" and "--proxy"
inline constexpr size_t KCSPT_PROXY_SID = 1024;         // session id and its terminator
inline constexpr size_t KCSPT_PROXY_FIELD = 1024;       // "<RC>", "<CAPABILITY>", the host address
inline constexpr size_t KCSPT_PROXY_OUTPUT = 65536;     // "<CMDOUTPUT>" and its terminator
inline constexpr size_t KCSPT_PROXY_MIN_REPLY = 65536;
inline constexpr size_t KCSPT_PROXY_REPLY = 270336;     // a command's reply (and its resolved copy)
inline constexpr size_t KCSPT_PROXY_PIECE = 262144;     // a piece's reply (and its resolved copy)
inline constexpr size_t KCSPT_PROXY_UPLOAD_MAX = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;

// Pass-through file type of a proxy upload (the chassis side imports it under a name).
inline constexpr uint8_t KCSPT_FILE_PROXY_UPLOAD = 16;

inline constexpr char KCSPT_PROXY_NO_RESPONSE[] = "Unable to obtain response for proxy command from EMX\n";
inline constexpr char KCSPT_LINE_TOO_LONG[] = "Command line too long";

// Set while the output of the relayed command is to be fetched in pieces (chassislog view -i
// sets it before the generic relay runs; the relay clears it after a fetch in pieces).
extern uint32_t gProxy_Cmd_Chassislog_View_i;

// The low 16 bits of a hexadecimal field ("0x000F", "10000"); 0 for empty text.
uint32_t KcsPtRelayCode(const char* hex);

// Sends one relay line and takes its result and session id. `line` (at least KCSPT_PROXY_LINE
// bytes) is rewritten in place: a line with "--proxy" gets " --hostID <address>" before it.
// Returns 0; 1 when the pass-through failed (a non-empty reply is shown); 194 without "<RC>"
// (message); the code of a non-zero "<RC>" (its login message); 24 for an empty "<SID>"
// (message); 2 when the line with the address would not fit (message, nothing sent).
// A readable "<SID>" replaces the id in `sid`; a reply without one keeps the id it had (an import
// reply must not lose the session that is still to be closed). `reply`: KCSPT_PROXY_MIN_REPLY bytes.
uint32_t KcsPtPostLoginRequest(char* line, char* reply, uint32_t unused, char* sid);

// Prints the message of a login code through QorctlError.
void KcsPt_Login_Error_Handler_PROXY(uint32_t code);

// Reads "<RC>" and "<CMDOUTPUT>" of a reply: 0 without "<RC>" (nothing shown), the code of a
// non-zero "<RC>" (nothing shown), 0 without a readable output. With an output the reply buffer is
// overwritten with the plain output text (callers read it so afterwards), it is printed when
// `print` is set, and *done becomes 1 when it is "Complete" (ignoring case). 3: no memory.
uint32_t KcsPtGenericDisplayContent(char* reply, bool print, uint32_t* done);

// Sends a line (its status is not looked at) and shows its reply.
uint32_t KcsPtPostexecRequest(const char* line, char* reply);

// Appends a reply's output: to the file at `destination` ("a+") when `length` is 0, else to the
// text buffer of that length (kept terminated). 0 without "<RC>" or output (nothing written); a
// non-zero "<RC>" prints its login message and returns the code; 1 when the file cannot be opened;
// KCSPT_DUMP_NOT_WRITTEN when it opened but did not take the bytes (nothing said).
// "Complete" is appended like any output and sets *done.
inline constexpr uint32_t KCSPT_DUMP_NOT_WRITTEN = 0xFFFFFFFFu;
uint32_t KcsPtGenericDumptoDestBuffer_File(char* reply, char* destination, uint32_t length, uint32_t* done);

// Fetches the last relayed command's output in pieces and prints them, then removes what is left on
// the chassis side. 0; 1 after a failed piece, a piece with "ERROR:" or a piece that holds no output
// (the chassis would otherwise be asked for ever); 3 no memory.
uint32_t QorctlTransferOutputByChunks_PROXY(const char* sid);

// Sends a host file of at most KCSPT_PROXY_UPLOAD_MAX bytes as a proxy upload; `buffer` holds that
// many bytes. 1 after a message (missing, unreadable, too big), else the status of the send.
uint32_t KCSPtSendFile(const char* path, uint8_t* buffer);

// The host's IPv4 address (eth0, wlan0, em1, the first that has one) as text, else "LocalHost"
// (mode 1) or "RemoteHost"; `destination` holds at least 100 bytes. Returns 0.
uint32_t KcsPtGetHostIP(char* destination, uint32_t mode);

// The file-name part of a path (see LgetFNfromPATH).
const char* LgetFNfromPATH_Proxy(const char* path);

// The generic relay's option table: -f "file", -k "privatekeyfile", the end marker.
struct arg_str;
struct arg_end;
extern arg_str* kcspt_Genericupload_f;
extern arg_str* kcspt_GenericSecondfile_k;
extern struct arg_end* kcspt_Genericupload_end;
extern int kcspt_Genericupload_numopt;
void** KcsPtGenericuploadInit();
void KcsPtGenericuploadUninit(void** table);

// Shared pieces of the proxy handlers.
// The low 16 bits of the "<RC>" of a reply; false when it has none.
bool KcsPtReplyCode(const char* reply, uint32_t* code);
// Resolves the entities of a non-empty reply into `resolved` (same size); an empty reply leaves it empty.
void KcsPtResolveReply(const char* reply, char* resolved);
// Appends `word` to `text` (capacity bytes, terminated) by the word rule of the relay: a word with
// a blank is enclosed in double quotes, an empty word becomes two double quotes; `blank` adds one
// blank after it. False (text unchanged) unless text, word and 4 more characters fit.
bool KcsPtAppendWord(char* text, size_t capacity, const char* word, bool blank);
