/*
 * Runs the config and set commands and the XML or JSON configuration import. An INI file is parsed
 * into a section tree, planned into commands of limited length and pushed one by one, directly or
 * through chassis sessions, while a single setting becomes one quoted command. When set cannot
 * parse a line with its own options, it asks the import's check, which finishes the import,
 * reports an INI file for set to push, or passes the line through. A host file to import goes over
 * a staging partition, or as a pass-through file when that does not work. Parsed options live in
 * file-scope pointers tied to their table's lifetime.
 */
#include "kcspt_config.h"

#include <argtable2.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "cfgmessages.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "inputfile.h"
#include "inifile.h"
#include "kcspt_generichandler.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "proxy/kcspt_relay.h"
#include "refusal.h"
#include "strlib.h"
#include "syscore_copy.h"
#include "tracelog.h"

// These point to the entries of the table that KcsPtConfigInit or KcsPtSetInit built last.
// KcsPtConfigUninit frees the entries but does not reset the pointers, so read them only while
// that table is alive, and do not keep a config table and a set table at the same time.
arg_str* kcspt_config_f = nullptr;
arg_lit* kcspt_config_p = nullptr;
arg_lit* kcspt_config_c = nullptr;
arg_str* kcspt_set_c = nullptr;
arg_str* kcspt_config_g = nullptr;
arg_str* kcspt_config_o = nullptr;
arg_str* kcspt_config_i = nullptr;
arg_str* kcspt_config_value = nullptr;
arg_str* kcspt_config_value1 = nullptr;
arg_lit* kcspt_continue = nullptr;
arg_lit* kcspt_config_proxy = nullptr;
arg_lit* kcspt_Set_proxy = nullptr;
arg_lit* kcspt_saveCustomDefaults = nullptr;
struct arg_end* kcspt_config_end = nullptr;
// Entry count of the table built last. KcsPtConfigUninit hands it to arg_freetable, so it has to
// belong to the table being freed.
int kcspt_config_numopt = 0;

// Separate from the entries above because LocalEnumerateSetFileOperationType builds its table
// while the one of KcsPtSet is still in use; KcsPtSet reads kcspt_config_f again after that call.
arg_str* xmlset_f = nullptr;
arg_str* xmlset_l = nullptr;
arg_str* xmlset_u = nullptr;
arg_str* xmlset_p = nullptr;
arg_str* xmlset_t = nullptr;
arg_str* xmlset_rt = nullptr;
arg_int* xmlset_wt = nullptr;
arg_str* xmlset_es = nullptr;
arg_str* xmlset_fqdd = nullptr;
arg_lit* xmlset_pview = nullptr;
arg_lit* xmlset_customDefaults = nullptr;
arg_lit* xmlset_proxy = nullptr;
struct arg_end* xmlset_end = nullptr;
int xmlset_numopt = 0;

// Set by KcsPtConfigSection after it printed an error reply in a direct push. Such a reply can
// come with an exchange status of 0, so the direct callers test this mark as well as the status
// before they print a success text.
uint32_t IsErrorAlredayPrinted = 0;

namespace {

constexpr char kUnsupported[] = "QOR1281: Unable to run the command because an invalid command is entered.";
constexpr char kIniNotSupported[] = "ININOTSUPPORTED";
constexpr char kIniSupportProbe[] = "qorctl get inisupport";
constexpr char kFirstNoIniVersion[] = "4.40.00.00";
constexpr char kNoValidData[] = "The specified configuration file does not seem to contain valid data.";
constexpr char kCannotTransfer[] = "Could not transfer the file over KCSPT.";
constexpr char kRevertReply[] = "Tavor failed revert.";
constexpr char kStagedName[] = "_xmlimport";
constexpr uint8_t kXmlImportFileType = 15;

constexpr size_t kCommandSize = 32768;           // config and set texts: 32767 characters
constexpr size_t kSectionCommandSize = 65536;    // a pushed section: 65535 characters
constexpr size_t kJoinedSize = 1024;             // the joined import command: 1023 characters
constexpr size_t kPassThroughReply = 65536 + 1;  // the longest pass-through output and a terminator
constexpr size_t kSectionNameRoom = 128;         // section names stay below 128 characters
// Counts the characters after the '-', so the longest negative value has 255 with its sign.
constexpr size_t kNegativeValueMax = 254;
constexpr uint32_t kMaxFileTransfer = 65535;     // the most one pass-through file carries

using OptionTable = std::unique_ptr<void*, void (*)(void**)>;

// Fills a table from the entries; null (entries freed) when one of them could not be made.
void** MakeTable(std::initializer_list<void*> entries, int* numopt) {
  *numopt = static_cast<int>(entries.size());
  void** table = static_cast<void**>(calloc(entries.size(), sizeof(void*)));
  if (table != nullptr) {
    size_t i = 0;
    for (void* e : entries) table[i++] = e;
    // arg_nullcheck reports an entry that could not be allocated; from here on the table owns all
    // entries.
    if (arg_nullcheck(table) == 0) return table;
  }
  // Each argtable2 entry is a single heap block, so free releases it whole, and free accepts the
  // null of an entry that was not made.
  for (void* e : entries) free(e);
  free(table);
  return nullptr;
}

// Looks for the word as typed, ignoring case, and also checks the command word itself. arg_parse
// is looser in one way: it accepts a unique abbreviation of a long option. Callers compare the two
// results to detect that.
bool HasWord(int count, char* const* words, const char* word) {
  for (int i = 0; i < count && words[i] != nullptr; ++i) {
    if (strcasecmp(words[i], word) == 0) return true;
  }
  return false;
}

bool Given(const arg_str* option) { return option != nullptr && option->count > 0; }
bool Given(const arg_lit* option) { return option != nullptr && option->count > 0; }
bool Given(const arg_int* option) { return option != nullptr && option->count > 0; }

void SyntaxError() { QorctlError("%s", KCSPT_SYNTAX_CONFIG); }
void NoMemory() { QorctlError("%s", KCSPT_NO_MEMORY); }

void PrintIfAny(const char* reply) {
  if (reply[0] != '\0') QorctlPrint("%s", reply);
}

uint32_t Run(const char* text, const HeapBuffer& reply, size_t capacity) {
  // Emptying the reply first means that a failed exchange cannot leave the text of an earlier
  // command to be printed or tested.
  reply.get()[0] = '\0';
  return QorMwProcessCmd(text, reply.get(), static_cast<uint32_t>(capacity));
}

// True when the controller answers the ini-support probe with "ININOTSUPPORTED".
bool IniNotSupported(const HeapBuffer& reply, size_t capacity) {
  Run(kIniSupportProbe, reply, capacity);  // the exchange status is not looked at
  return strstr(reply.get(), kIniNotSupported) != nullptr;
}

// A bounded text in a wiping heap buffer: values may be passwords.
class Text {
 public:
  // The allocation may fail; ok() has to be checked before Add, which writes to the buffer without
  // testing it.
  explicit Text(size_t size) : buffer_(HeapBufferZeroed(size)), size_(size) {}
  bool ok() const { return buffer_ != nullptr; }
  // False (and the text stays refused) once something does not fit.
  bool Add(const char* part) {
    const size_t n = strlen(part);
    // Keeps room for the terminator: with a size of 32768 and 32760 characters present, 7 more fit
    // and 8 do not. A refusal is permanent, so a shorter part added later cannot produce a text
    // with a gap, and callers may ignore single results and test fits() at the end.
    if (!fits_ || length_ + n >= size_) {
      fits_ = false;
      return false;
    }
    memcpy(buffer_.get() + length_, part, n + 1);
    length_ += n;
    return true;
  }
  bool fits() const { return fits_; }
  const char* c_str() const { return buffer_.get(); }

 private:
  HeapBuffer buffer_;
  size_t size_;
  size_t length_ = 0;
  bool fits_ = true;
};

}  // namespace

// Runs the text and returns 1 when the exchange succeeded and the reply lacks the "invalid
// command" message. On 0 the reply has already been printed, and status tells a failed exchange
// (not 0) from an answer that refused the command or from a lack of memory (both 0).
int isCommandSupported(const char* text, uint32_t* status) {
  if (status != nullptr) *status = 0;
  if (text == nullptr) return 0;
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    NoMemory();
    return 0;
  }
  uint32_t result = QorMwProcessCmd(text, reply.get(), static_cast<uint32_t>(KCSPT_REPLY_SIZE));
  if (status != nullptr) *status = result;
  if (result == 0 && strstr(reply.get(), kUnsupported) == nullptr) return 1;
  PrintIfAny(reply.get());
  return 0;
}

// ---- option tables

void** KcsPtConfigInit() {
  kcspt_config_f = arg_str0("f", nullptr, nullptr, nullptr);
  kcspt_config_p = arg_lit0("p", nullptr, nullptr);
  kcspt_config_c = arg_lit0("c", nullptr, nullptr);
  kcspt_config_g = arg_str0("g", nullptr, nullptr, nullptr);
  kcspt_config_o = arg_str0("o", nullptr, nullptr, nullptr);
  kcspt_config_i = arg_str0("i", nullptr, nullptr, nullptr);
  kcspt_config_value = arg_str0(nullptr, nullptr, "value", nullptr);
  kcspt_continue = arg_lit0(nullptr, "continue", nullptr);
  kcspt_config_proxy = arg_lit0("NULL", "proxy", nullptr);
  // The end marker stores up to 20 parse errors.
  kcspt_config_end = arg_end(20);
  return MakeTable({kcspt_config_f, kcspt_config_p, kcspt_config_c, kcspt_config_g, kcspt_config_o, kcspt_config_i,
                    kcspt_config_value, kcspt_continue, kcspt_config_proxy, kcspt_config_end},
                   &kcspt_config_numopt);
}

void** KcsPtSetInit() {
  kcspt_config_f = arg_str0("f", nullptr, nullptr, nullptr);
  // In set, -c takes a value, while in config it is a flag, hence the separate variable.
  kcspt_set_c = arg_str0("c", nullptr, "FQDD", "FQDD for selective import.");
  // Positional words are assigned in table order: the first is the attribute, the second its new
  // value.
  kcspt_config_value = arg_str0(nullptr, nullptr, "value", nullptr);
  kcspt_config_value1 = arg_str0(nullptr, nullptr, "value1", nullptr);
  kcspt_continue = arg_lit0(nullptr, "continue", nullptr);
  kcspt_Set_proxy = arg_lit0("NULL", "proxy", nullptr);
  kcspt_saveCustomDefaults = arg_lit0("NULL", "savecustomdefaults", nullptr);
  kcspt_config_end = arg_end(20);
  return MakeTable({kcspt_config_f, kcspt_set_c, kcspt_config_value, kcspt_config_value1, kcspt_continue,
                    kcspt_Set_proxy, kcspt_saveCustomDefaults, kcspt_config_end},
                   &kcspt_config_numopt);
}

void KcsPtConfigUninit(void** table) {
  // The init functions return null when they fail, in which case they have already freed the
  // entries.
  if (table == nullptr) return;
  arg_freetable(table, static_cast<size_t>(kcspt_config_numopt));
  free(table);
}

void** QorctlXMLSetconfigInit() {
  xmlset_f = arg_str0("f", nullptr, "file", "save QOR configuration to file");
  xmlset_l = arg_str0("l", nullptr, "location", "Remote share");
  xmlset_u = arg_str0("u", nullptr, "username", "Username for remote share");
  xmlset_p = arg_str0("p", nullptr, "password", "Password for remote share");
  xmlset_t = arg_str0("t", nullptr, "type", "Type of file");
  xmlset_rt = arg_str0("b", nullptr, "reboot type", "reboot type");
  xmlset_wt = arg_int0("w", nullptr, "wait time", "wait time");
  xmlset_es = arg_str0("s", nullptr, "end state", "end state");
  xmlset_fqdd = arg_str0("c", nullptr, "FQDD", "FQDD for selective import.");
  xmlset_pview = arg_lit0("NULL", "preview", nullptr);
  xmlset_customDefaults = arg_lit0("NULL", "customdefaults", nullptr);
  xmlset_proxy = arg_lit0("NULL", "proxy", nullptr);
  xmlset_end = arg_end(20);
  return MakeTable({xmlset_f, xmlset_l, xmlset_u, xmlset_p, xmlset_t, xmlset_rt, xmlset_wt, xmlset_es, xmlset_fqdd,
                    xmlset_pview, xmlset_customDefaults, xmlset_proxy, xmlset_end},
                   &xmlset_numopt);
}

void QorctlXMLSetUninit(void** table) {
  if (table == nullptr) return;
  arg_freetable(table, static_cast<size_t>(xmlset_numopt));
  free(table);
}

// ---- negative values

KcsPtNegativeValue::KcsPtNegativeValue(int count, char** words, const char* exempt) {
  const size_t exemptLength = strlen(exempt);
  // Starts at 1 because the word before is examined as well, and word 0 is the command.
  for (int i = 1; i < count && words[i] != nullptr; ++i) {
    char* word = words[i];
    if (word[0] != '-') continue;
    // Two characters with a non-digit after the '-' form a short option and are left alone.
    if (StrIsNumeric(word + 1) == 0 && strlen(word) == 2) continue;  // an option such as -g
    if (strncmp(words[i - 1], exempt, exemptLength) == 0) continue;  // the value of -i / -f
    // Remembers both the slot and the original word, then moves the slot one character on. "-12"
    // is thus parsed as the positional value "12" instead of as options. Only the first such word
    // is treated; the string itself is not modified.
    slot_ = &words[i];
    word_ = word;
    words[i] = word + 1;
    return;
  }
}

// Puts the word back on every way out of the caller, so that a line passed through carries its
// '-'.
KcsPtNegativeValue::~KcsPtNegativeValue() { Restore(); }

void KcsPtNegativeValue::Restore() {
  if (slot_ != nullptr) *slot_ = word_;
  // Makes a second call harmless. word_ is kept, so Opening still recognises the value after a
  // restore.
  slot_ = nullptr;
}

// Returns the text that goes before the value, with the '-' put back when it was taken: "-12" was
// parsed as "12" and ends up as '-12'. The test compares pointers, which works because argtable2
// stores pointers into the words, so an equal text elsewhere on the line is not mistaken for it.
const char* KcsPtNegativeValue::Opening(const char* value) const {
  // Only the word whose '-' was taken gets it back; an option value the rule touched is not the value.
  const bool negative = word_ != nullptr && value == word_ + 1 && value[0] != '-';
  // Null tells the caller to refuse the value; values without a removed '-' are not limited here.
  if (negative && strlen(value) > kNegativeValueMax) return nullptr;
  return negative ? " '-" : " '";
}

// ---- section push

bool KcsPtSectionsMerge(const char* prev, const char* next) {
  // Decides whether next may travel in the same command as prev. The part after the last dot of
  // prev must be a non-zero number, and next must contain the part before that dot: after "a.1",
  // "a.2" merges and "b.2" does not.
  const char* dot = strrchr(prev, '.');
  if (dot == nullptr) return false;
  const char* digits = dot + 1;
  // A sign is skipped just for the digit test; strtoll reads it again below.
  if (*digits == '+' || *digits == '-') ++digits;
  if (!isdigit(static_cast<unsigned char>(*digits))) return false;
  const long long number = strtoll(dot + 1, nullptr, 10);
  if (number == 0) return false;
  // Ends an alert command after each index divisible by 40: "corvane.alert.39" still merges with
  // number 40, but 40 does not merge with 41. This keeps long alert lists from growing into one
  // command.
  if (strstr(next, "corvane.alert") != nullptr && number % 40 == 0) return false;
  const std::string prefix(prev, static_cast<size_t>(dot - prev));
  // The prefix is found anywhere in next and case matters.
  return strstr(next, prefix.c_str()) != nullptr;
}

namespace {

// The prefix ends with a space because the section name follows directly; progress is a format
// with one string argument; set allows numbered sections to be merged.
struct PushMode {
  const char* prefix;
  const char* progress;
  bool set;
};

PushMode ModeOf(uint32_t apply, const char* mode) {
  // Tested first, so apply has no influence in set mode. In config mode an apply of 0 adds -c,
  // which asks for a check instead of a change.
  if (StrEqual(mode, "set")) return {"qorctl set -f -g ", "Configuring: [%s]", true};
  if (apply == 0) return {"qorctl config -f -c -g ", "Verifying: [%s]", false};
  return {"qorctl config -f -g ", "Configuring: [%s]", false};
}

size_t KeysLength(IniSection* section) {
  size_t n = 0;
  // The 2 covers the '=' and the line feed that AddKeys writes, so the two functions have to be
  // changed together.
  for (IniKey* key = section->firstKey; key != nullptr; key = key->next) n += strlen(key->name) + strlen(key->value) + 2;
  return n;
}

bool AddKeys(Text* text, IniSection* section) {
  for (IniKey* key = section->firstKey; key != nullptr; key = key->next) {
    text->Add(key->name);
    text->Add("=");
    text->Add(key->value);
    text->Add("\n");
  }
  // Results of the single Add calls need no test, since Text remembers a refusal.
  return text->fits();
}

QorctlStatus Plan(IniFile* tree, uint32_t apply, const char* mode, std::vector<KcsPtSectionCommand>* commands);

// The text of one planned command, rendered into text.
bool Render(const PushMode& mode, const KcsPtSectionCommand& command, Text* text) {
  // Walks the tree itself, starting at command.first, so the tree must still be open and unchanged
  // since the plan was made.
  IniSection* section = command.first;
  text->Add(mode.prefix);
  text->Add(section->name);
  text->Add("\n");
  AddKeys(text, section);
  // The first section's name follows -g without brackets; later ones are written as "[name]" lines
  // so that the receiver can tell them apart.
  for (uint32_t i = 1; i < command.sections; ++i) {
    section = section->next;
    text->Add("[");
    text->Add(section->name);
    text->Add("]\n");
    AddKeys(text, section);
  }
  return text->fits();
}

}  // namespace

QorctlStatus KcsPtPlanSections(IniFile* tree, uint32_t apply, const char* mode,
                               std::vector<KcsPtSectionCommand>* commands) {
  const QorctlStatus status = Plan(tree, apply, mode, commands);
  // A file that fails halfway must not leave a partial plan that could be pushed.
  if (status != QORCTL_SUCCESS) commands->clear();
  return status;
}

namespace {

// Groups neighbouring sections into commands and measures each one without rendering it. Because
// the whole file is planned first, a section that is too long is found before anything has been
// sent.
QorctlStatus Plan(IniFile* tree, uint32_t apply, const char* mode, std::vector<KcsPtSectionCommand>* commands) {
  commands->clear();
  const PushMode m = ModeOf(apply, mode);
  IniSection* s = QorctlinifileGetSection(tree, 0);
  if (s == nullptr || QorctlinifileGetSectionName(s) == nullptr) return 17;
  while (s != nullptr) {
    if (strlen(s->name) >= kSectionNameRoom) return QORCTL_SYNTAX;
    // Measures prefix, name, line feed and keys. For set with section "a.1" and key x=1 that is 17
    // + 3 + 1 + 4 = 25 characters, the length of the text Render produces.
    KcsPtSectionCommand command{s, 1, "", strlen(m.prefix) + strlen(s->name) + 1 + KeysLength(s)};
    std::string runPrefix;
    uint32_t run = 0;
    // s moves on to each section taken into the command, so the merge test compares neighbours and
    // not the first section with the rest.
    for (IniSection* n = s->next; n != nullptr; n = s->next) {
      if (strlen(n->name) >= kSectionNameRoom) return QORCTL_SYNTAX;
      if (m.set && KcsPtSectionsMerge(s->name, n->name)) {
        // Taken at the first numbered merge, for the progress text; strrchr finds a dot here
        // because KcsPtSectionsMerge required one.
        if (run++ == 0) runPrefix.assign(s->name, static_cast<size_t>(strrchr(s->name, '.') - s->name));
      } else if (strcmp(n->name, s->name) != 0) {
        break;  // two sections of one name travel in one command, in either mode
      }
      // The 3 stands for the brackets and the line feed: adding "a.2" with x=1 costs 3 + 3 + 4 =
      // 10 characters and brings the example above to 35.
      command.length += strlen(n->name) + 3 + KeysLength(n);
      ++command.sections;
      s = n;
    }
    // Matches the limit in Text, which needs one byte for the terminator, so 65535 characters pass
    // and 65536 are refused.
    if (command.length >= kSectionCommandSize) return QORCTL_SYNTAX;
    // A merged run shows the common prefix, such as "a" for "a.1" and "a.2"; otherwise the
    // section's own name is shown.
    command.progress = !m.set ? command.first->name : run > 0 ? runPrefix : s->name;
    commands->push_back(std::move(command));
    s = s->next;
  }
  return QORCTL_SUCCESS;
}

}  // namespace

std::string KcsPtRenderSection(uint32_t apply, const char* mode, const KcsPtSectionCommand& command) {
  Text text(kSectionCommandSize);
  // An empty string stands for both lack of memory and a text that does not fit.
  if (!text.ok() || !Render(ModeOf(apply, mode), command, &text)) return "";
  return text.c_str();
}

namespace {

// Relay mode: one command in a chassis session of its own (login, command, logout). The login's
// status when it failed (*rejected untouched), else 0 with *rejected: 0 accepted, otherwise the
// exchange status or 1 (its output or code shown).
uint32_t SendInSession(const char* text, const HeapBuffer& reply, char* sid, uint32_t* rejected) {
  char login[KCSPT_PROXY_LINE] = "qorctl set --proxy";
  explicit_bzero(sid, KCSPT_PROXY_SID);  // a failed login must not log out the previous session
  const uint32_t status = KcsPtPostLoginRequest(login, reply.get(), 0, sid);
  if (status == 0) {
    // " --sid " and " --export" take 16 characters and the terminator one, so the 32 spare bytes
    // are enough and snprintf cannot cut the line.
    const size_t size = kSectionCommandSize + KCSPT_PROXY_SID + 32;
    HeapBuffer line = HeapBufferZeroed(size);  // key values and the session id; wiped when released
    HeapBuffer resolved = HeapBufferZeroed(kPassThroughReply);
    if (!line || !resolved) {
      NoMemory();
      *rejected = QORCTL_PT_FAILED;
    } else {
      snprintf(line.get(), size, "%s --sid %s --export", text, sid);
      reply.get()[0] = '\0';
      const uint32_t rc = QorMwProcessCmd_Proxy(line.get(), reply.get(), static_cast<uint32_t>(kPassThroughReply));
      // The answer is turned into its resolved text first; the display code and the error test
      // below work on that copy.
      KcsPtResolveReply(reply.get(), resolved.get());
      const uint32_t code = KcsPtGenericDisplayContent(resolved.get(), false, nullptr);
      // The text is tested for an error only when the display step found no code, so one failure
      // is not reported twice.
      const bool error = code == 0 && QorctlReplyRefused(resolved.get(), "ERROR: ");
      // Any one of the three signs rejects the section: a failed exchange, a code in the answer,
      // or an error text.
      if (rc != 0 || code != 0 || error) {
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        if (code != 0) {
          KcsPt_Login_Error_Handler_PROXY(code);
        } else if (resolved.get()[0] != '\0' && strstr(resolved.get(), "<RC>") == nullptr) {
          QorctlPrint("%s", resolved.get());
        }
        *rejected = rc != 0 ? rc : static_cast<uint32_t>(QORCTL_FAILED);
      }
    }
  }
  // Sent on every path, also after a failed login or when memory ran out, so that no session stays
  // open. After a failed login sid may be empty, which is why it was wiped at the start.
  char logout[KCSPT_PROXY_LINE + KCSPT_PROXY_SID];
  snprintf(logout, sizeof logout, "qorctl set --sid %s --logout", sid);
  char answer[KCSPT_PROXY_FIELD];  // its status and answer are not used
  QorMwProcessCmd_Proxy(logout, answer, sizeof answer);
  // The line holds the session id, so it is wiped before the stack is reused.
  explicit_bzero(logout, sizeof logout);
  return status;
}

}  // namespace

QorctlStatus KcsPtConfigSection(QorctlExecutionContext* /*context*/, IniFile* tree, uint32_t apply, const char* mode,
                                uint32_t continueOnError, uint32_t proxy, void* /*unused*/, char* sid) {
  // Relay mode writes the session id into the caller's buffer, so it cannot work without one.
  if (proxy != 0 && sid == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  std::vector<KcsPtSectionCommand> plan;
  // The complete plan comes first: a malformed or oversized section ends the push here, with
  // nothing sent yet.
  QorctlStatus status = KcsPtPlanSections(tree, apply, mode, &plan);
  if (status == 17) QorctlError("%s", kNoValidData);
  if (status == QORCTL_SYNTAX) SyntaxError();
  if (status != QORCTL_SUCCESS) return status;
  const PushMode m = ModeOf(apply, mode);
  HeapBuffer reply = HeapBufferZeroed(kPassThroughReply);
  if (!reply) {
    NoMemory();
    return QORCTL_PT_FAILED;
  }
  // With continueOnError the loop goes on to the last section, and the first failing status is
  // what the caller gets.
  QorctlStatus firstFailure = QORCTL_SUCCESS;
  for (const KcsPtSectionCommand& command : plan) {
    // A new text for every command, because Text has no way to be emptied.
    Text text(kSectionCommandSize);
    if (!text.ok()) {
      NoMemory();
      return QORCTL_PT_FAILED;
    }
    Render(m, command, &text);  // fits: the plan measured it
    QorctlPrintNoNewline(m.progress, command.progress.c_str());
    if (proxy != 0) {
      uint32_t rejected = 0;
      // A failed login ends the push even with continueOnError, since that option covers rejected
      // sections and not a missing session.
      if (const uint32_t login = SendInSession(text.c_str(), reply, sid, &rejected); login != 0) {
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        return static_cast<QorctlStatus>(login);
      }
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      if (rejected != 0) {
        if (continueOnError == 0) return static_cast<QorctlStatus>(rejected);
        if (firstFailure == QORCTL_SUCCESS) firstFailure = static_cast<QorctlStatus>(rejected);
      }
      continue;
    }
    const uint32_t rc = Run(text.c_str(), reply, kPassThroughReply);
    // The refusal is tested apart from rc, as the controller can answer with an error text in an
    // exchange that itself succeeded.
    if (QorctlReplyRefused(reply.get(), "ERROR: ")) {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrint("%s", reply.get());
      IsErrorAlredayPrinted = 1;  // no success text after a printed error, continued or not
      if (continueOnError == 0) return static_cast<QorctlStatus>(rc);
    }
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    // A failed exchange rejects the section as well: the controller may not have applied it.
    if (rc != 0) {
      if (continueOnError == 0) return static_cast<QorctlStatus>(rc);
      if (firstFailure == QORCTL_SUCCESS) firstFailure = static_cast<QorctlStatus>(rc);
    }
  }
  return firstFailure;
}

// ---- config and set

namespace {

// The quoted value of a single setting; false for a negative value over 254 characters (no message).
bool AddValue(const KcsPtNegativeValue& negative, const char* value, Text* text) {
  // Has to be asked before anything is added, so that a refused value leaves the text as it was.
  const char* opening = negative.Opening(value);
  if (opening == nullptr) return false;
  text->Add(opening);
  text->Add(value);
  text->Add("'");
  return true;
}

// Runs a single setting's text and prints the reply; a text that did not fit is refused.
QorctlStatus RunSetting(const Text& text, const HeapBuffer& reply) {
  // Covers all the Add calls made before, whose results were ignored; a cut command could set a
  // wrong value.
  if (!text.fits()) {
    SyntaxError();
    return QORCTL_SYNTAX;
  }
  const uint32_t rc = Run(text.c_str(), reply, KCSPT_REPLY_SIZE);
  // On a failed exchange the status alone is returned, and the reply is not printed.
  if (rc == 0) QorctlPrint("%s", reply.get());
  return static_cast<QorctlStatus>(rc);
}

}  // namespace

QorctlStatus KcsPtConfig(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 1) return QORCTL_PASS_THROUGH;
  // A file to push is checked before anything is asked of the controller.
  if (HasWord(count, words, "-f")) {
    // This table lives only inside the block. KcsPtConfigForm builds its own in the same
    // file-scope pointers, so this one has to be freed before that. A line that does not parse is
    // not judged here; KcsPtConfigForm decides about it.
    OptionTable table(KcsPtConfigInit(), KcsPtConfigUninit);
    if (table && arg_parse(count, words, table.get()) == 0 && Given(kcspt_config_f) &&
        !(Given(kcspt_continue) && !HasWord(count, words, "--continue"))) {
      if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_CONFIG_INI, kcspt_config_f->sval[0]);
          bad != QORCTL_SUCCESS)
        return bad;
    }
  }
  uint32_t probe = 0;
  // A failed probe exchange is that failure, not an unknown command.
  if (isCommandSupported("qorctl config", &probe) == 0) return static_cast<QorctlStatus>(probe);
  return KcsPtConfigForm(context, count, words, false);
}

// Handles both forms of config: a file push with -f, or a single setting with -g, -i, -o and a
// value. relay sends the file through chassis sessions; a single setting is run directly in either
// case.
QorctlStatus KcsPtConfigForm(QorctlExecutionContext* context, int count, char** words, bool relay) {
  if (words == nullptr || count < 1) return QORCTL_PASS_THROUGH;
  OptionTable table(KcsPtConfigInit(), KcsPtConfigUninit);
  if (!table) {
    NoMemory();
    return QORCTL_PT_FAILED;
  }
  const bool continueWord = HasWord(count, words, "--continue");
  const bool fileWord = HasWord(count, words, "-f");
  if (continueWord && !fileWord) {
    SyntaxError();
    return QORCTL_SYNTAX;
  }
  // With -f there is no value to protect, and a count of 0 keeps the constructor from touching any
  // word.
  KcsPtNegativeValue negative(fileWord ? 0 : count, words, "-i");
  if (arg_parse(count, words, table.get()) > 0) return QORCTL_PASS_THROUGH;  // the guard puts the word back
  // True when the option was recognised without being written in full, for example as an
  // abbreviation such as "--cont"; that is refused.
  if (Given(kcspt_continue) && !continueWord) {
    SyntaxError();
    return QORCTL_SYNTAX;
  }
  if (Given(kcspt_config_f)) {
    const char* path = kcspt_config_f->sval[0];
    // Repeated for callers that reach this function without going through KcsPtConfig.
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_CONFIG_INI, path); bad != QORCTL_SUCCESS) return bad;
    IniFile* tree = nullptr;
    QorctlStatus status;
    HeapBuffer sid = relay ? HeapBufferZeroed(KCSPT_PROXY_SID) : HeapBuffer();
    const uint32_t proxy = relay ? 1 : 0;
    // The relay push sets no error mark: only its status counts there.
    if (relay && !sid) {
      NoMemory();
      status = QORCTL_PT_FAILED;
    } else if (KcsPtIniFileOpen(path, &tree) != 0) {
      QorctlError("Unable to open file %s \n", path);
      status = QORCTL_FILE_UNREADABLE;
    } else if (Given(kcspt_config_c)) {
      // An apply of 0 has the controller check the sections. Whatever status the check fails with,
      // the caller gets 17.
      status = KcsPtConfigSection(context, tree, 0, "config", continueWord ? 1 : 0, proxy, nullptr, sid.get());
      if (status != QORCTL_SUCCESS) {
        QorctlError("Error parsing the QOR configuration file");
        status = 17;
      } else if (relay || IsErrorAlredayPrinted == 0) {
        QorctlPrint("QOR configuration file is valid");
      }
    } else {
      status = KcsPtConfigSection(context, tree, 1, "config", continueWord ? 1 : 0, proxy, nullptr, sid.get());
      if (status == QORCTL_SUCCESS && (relay || IsErrorAlredayPrinted == 0)) {
        QorctlPrint("QOR configuration from file completed successfully");
        QorctlPrint("\n");
        QorctlPrint("%s", QOR_MSG_QOR1169);
      }
    }
    // All branches above meet here so that the tree is closed once; it is null when the file could
    // not be opened or no memory was left.
    if (tree != nullptr) QorctlinifileClose(tree);
    // Does not depend on the status: with -p the passwords are removed after a failed push too.
    if (Given(kcspt_config_p)) QorctlConfigRemovePasswordsFromFile(path);
    return status;
  }
  Text text(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!text.ok() || !reply) {
    NoMemory();
    return QORCTL_PT_FAILED;
  }
  text.Add("qorctl config");
  // The parts are added in this fixed order, not in the order typed. The words -g grp -o obj -12
  // become: qorctl config -g grp -o obj '-12'.
  const struct {
    const char* option;
    const arg_str* entry;
  } parts[] = {{" -g ", kcspt_config_g}, {" -i ", kcspt_config_i}, {" -o ", kcspt_config_o}};
  for (const auto& part : parts) {
    if (!Given(part.entry)) continue;
    text.Add(part.option);
    text.Add(part.entry->sval[0]);
  }
  // Without a value nothing is set: an empty '' would clear the object.
  if (Given(kcspt_config_value) && !AddValue(negative, kcspt_config_value->sval[0], &text)) return QORCTL_SYNTAX;
  return RunSetting(text, reply);
}

QorctlStatus KcsPtSet(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 1) return QORCTL_PASS_THROUGH;
  OptionTable table(KcsPtSetInit(), KcsPtConfigUninit);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!table || !reply) {
    NoMemory();
    return QORCTL_PT_FAILED;
  }
  const bool continueWord = HasWord(count, words, "--continue");
  const bool fileWord = HasWord(count, words, "-f");
  // Handled before the option table is used; the word has to stand alone, so count must be exactly
  // 2.
  if (HasWord(count, words, "--savecustomdefaults")) {
    if (count != 2) {
      SyntaxError();
      return QORCTL_FAILED;
    }
    const uint32_t rc = Run("qorctl set --savecustomdefaults", reply, KCSPT_REPLY_SIZE);
    PrintIfAny(reply.get());
    return rc != 0 ? 3 : QORCTL_SUCCESS;  // 3: the exchange failed
  }
  if (continueWord && !fileWord) {
    SyntaxError();
    return QORCTL_FAILED;
  }
  KcsPtNegativeValue negative(fileWord ? 0 : count, words, "-f");
  bool iniFromCheck = false;
  // Options that the set table lacks, such as -t or -l, make the parse fail and lead to the import
  // check. The counts of the options it did recognise stay set and are used below.
  if (arg_parse(count, words, table.get()) > 0) {
    negative.Restore();  // the check and the dispatcher see the words as typed
    const QorctlStatus checked = LocalEnumerateSetFileOperationType(context, count, words);
    // A status of 0 means the check has carried out the import itself, so nothing is left to do
    // here.
    if (checked == 0) return QORCTL_SUCCESS;
    if (checked == 1) return 204;
    if (checked != 4) return checked;  // 22 passes the line through; failures keep their status
    // A status of 4 means "-t ini". The check has then tested the file and asked about INI
    // support, so both steps are skipped below.
    iniFromCheck = true;
  }
  // A line without a syntax error has its file checked before anything is asked of the controller.
  const bool syntaxError = (!iniFromCheck && Given(kcspt_config_f) && Given(kcspt_set_c)) ||
                           (Given(kcspt_continue) && !continueWord);
  if (!iniFromCheck && !syntaxError && Given(kcspt_config_f)) {
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_CONFIG_INI, kcspt_config_f->sval[0]);
        bad != QORCTL_SUCCESS)
      return bad;
  }
  if (!iniFromCheck && Given(kcspt_config_f)) {
    // Asked before -c is refused, so a controller without INI support gives its own message even
    // for a line with that error.
    if (IniNotSupported(reply, KCSPT_REPLY_SIZE)) {
      QorctlError(
          "QOR1283: Unable to run the command because an invalid command is entered.\n       The command \"qorctl "
          "%s\" without specifying the (-t) file type is not\n       supported on the Corvane \"%s\" and later "
          "versions. Use an XML or JSON\n       file type and retry the operation. For more information, run the "
          "following\n       command at the Command Line Interface (CLI): \"qorctl help %s\".",
          "set", kFirstNoIniVersion, "set");
      return 203;
    }
    if (Given(kcspt_set_c)) {
      SyntaxError();
      return QORCTL_SYNTAX;
    }
  }
  if (Given(kcspt_continue) && !continueWord) {
    SyntaxError();
    return QORCTL_SYNTAX;
  }
  if (Given(kcspt_config_f)) {
    const char* path = kcspt_config_f->sval[0];
    IniFile* tree = nullptr;
    if (KcsPtIniFileOpen(path, &tree) != 0) {
      QorctlError("Unable to open file %s \n", path);
      return QORCTL_FILE_UNREADABLE;
    }
    // The trailing arguments are left to their defaults: this push does not use relay mode.
    const QorctlStatus status = KcsPtConfigSection(context, tree, 1, "set", continueWord ? 1 : 0);
    if (status == QORCTL_SUCCESS && IsErrorAlredayPrinted == 0)
      QorctlPrint("QOR configuration from file completed successfully");
    QorctlinifileClose(tree);
    return status;
  }
  // Without an attribute there is nothing to build: the controller answers the line as typed.
  if (!Given(kcspt_config_value)) return QORCTL_PASS_THROUGH;
  Text text(kCommandSize);
  if (!text.ok()) {
    NoMemory();
    return QORCTL_PT_FAILED;
  }
  text.Add("qorctl set ");
  text.Add(kcspt_config_value->sval[0]);
  // The attribute alone is a query; with a second word the quoted value is added. For a negative
  // value over 254 characters the call returns without a message.
  if (Given(kcspt_config_value1) && !AddValue(negative, kcspt_config_value1->sval[0], &text)) return QORCTL_SYNTAX;
  return RunSetting(text, reply);
}

// ---- XML and JSON import

bool KcsPtJoinedCommand(int count, char* const* words, char* out, size_t size) {
  // Rebuilds the typed line as one command and quotes option values, so that a value with spaces
  // stays one word. A line that does not fit is refused, not shortened.
  if (KcsPtBuildCommand(nullptr, count, words, out, size, KCSPT_QUOTE_OPTION_VALUES, KCSPT_QUOTE_FILE_OPTION))
    return true;
  SyntaxError();
  return false;
}

namespace {

// The staging partition of one import; released on every return.
struct Staging {
  // Step states shared with the copy and the clear-up, which both change them through pointers;
  // SYSCORE_STEP_DONE marks a step that was carried out and has not been undone.
  uint8_t begun = 2, created = 2, attached = 2;
  uint8_t session = 0, key = 0, index = 0, index2 = 0;
  int Stage(const char* path) {
    return CopyFiletoCorvaneoverTAVOR(path, kStagedName, &begun, &created, &attached, &session, &key, &index, &index2);
  }
  // What the clear-up leaves is told once.
  void Clear() {
    // Has to be read before the call below, which can reset begun. Without a begun partition there
    // is nothing to report.
    const bool held = begun == SYSCORE_STEP_DONE && !told;
    ClearTAVORPartitions(&begun, &created, &attached, session, key, index, index2);
    if (!held) return;
    // A step still marked as done after the clear-up was left behind. Remembering that it was told
    // keeps the destructor, which clears again, from repeating the message.
    told = created == SYSCORE_STEP_DONE || attached == SYSCORE_STEP_DONE || begun == SYSCORE_STEP_DONE;
    TavorTellLeftOver(created == SYSCORE_STEP_DONE || attached == SYSCORE_STEP_DONE, begun == SYSCORE_STEP_DONE);
  }
  bool told = false;
  ~Staging() { Clear(); }
};

}  // namespace

bool KcsPtSetShareCredentialsOk(bool share, bool user, bool password) {
  // Selects the message that fits: -p alone gets the first one, while -l with -p passes this test
  // and gets the second, because the user is missing.
  if ((user && !share) || (password && !user && !share)) {
    QorctlError("-u and -p cannot occur without -l.");
    return false;
  }
  if (user != password) {
    QorctlError("-u and -p must be specified together.");
    return false;
  }
  return true;
}

// Checks a set line with the import's options and, for XML and JSON, carries out the import.
// KcsPtSet acts on the result: 0 for a finished import, 4 for an INI file it shall push itself,
// pass-through for a line the controller should answer.
QorctlStatus LocalEnumerateSetFileOperationType(QorctlExecutionContext* /*context*/, int count, char** words) {
  // Declared first, so it is destroyed last and clears the partition on every return below.
  Staging staging;
  OptionTable table(QorctlXMLSetconfigInit(), QorctlXMLSetUninit);
  if (!table) {
    NoMemory();
    return QORCTL_NO_MEMORY;
  }
  // The controller's own follow-up command is not taken from the user.
  if (count > 1 && words[1] != nullptr && strcasecmp(words[1], "copyfromtavor") == 0) {
    SyntaxError();
    return QORCTL_FAILED;
  }
  if (arg_parse(count, words, table.get()) > 0) return QORCTL_PASS_THROUGH;
  if (!Given(xmlset_f)) {
    SyntaxError();
    return QORCTL_FAILED;
  }
  if (HasWord(count, words, "--customdefaults")) {
    if (Given(xmlset_pview) || Given(xmlset_fqdd)) {
      SyntaxError();
      return QORCTL_FAILED;
    }
    if (Given(xmlset_t) && strcasecmp(xmlset_t->sval[0], "xml") != 0) {
      QorctlError(
          "QOR1297: Unable to perform the requested operation.\n       The option -t takes only \"xml\" when "
          "--customdefaults is specified.\n       Make sure to specify the file type(-t) as \"xml\" and retry the "
          "operation.");
      return QORCTL_FAILED;
    }
  }
  if (HasWord(count, words, "--")) {
    SyntaxError();
    return QORCTL_FAILED;
  }
  HeapBuffer probe = HeapBufferZeroed(kPassThroughReply);
  if (!probe) {
    NoMemory();
    return QORCTL_NO_MEMORY;
  }
  const bool share = Given(xmlset_l), user = Given(xmlset_u), password = Given(xmlset_p);
  if (!Given(xmlset_t)) {
    if (share || user || Given(xmlset_es) || Given(xmlset_rt) || Given(xmlset_wt)) {
      SyntaxError();
      return QORCTL_FAILED;
    }
    return QORCTL_PASS_THROUGH;  // set passes the line through
  }
  const char* type = xmlset_t->sval[0];
  if (strcasecmp(type, "ini") == 0) {
    // Worked out before the probe but reported after it: a controller without INI support answers
    // with that message first. A line with such an error does not have its file checked.
    const bool syntaxError = user || Given(xmlset_es) || Given(xmlset_rt) || Given(xmlset_wt) || Given(xmlset_pview);
    if (!syntaxError) {
      if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_CONFIG_INI, xmlset_f->sval[0]);
          bad != QORCTL_SUCCESS)
        return bad;
    }
    if (IniNotSupported(probe, kPassThroughReply)) {
      QorctlError(
          "QOR1282: Unable to run the command because an invalid file type is specified.\n       The command "
          "entered, which has the INI file type, is not supported on the\n       Corvane \"%s\" and later versions. "
          "Use an XML or JSON file type and\n       retry the operation.For more information, run the following "
          "command at the\n       Command Line Interface (CLI): \"qorctl help %s\".",
          kFirstNoIniVersion, "set");
      return 217;
    }
    if (syntaxError) {
      SyntaxError();
      return QORCTL_FAILED;
    }
    return 4;
  }
  if (strcasecmp(type, "xml") != 0 && strcasecmp(type, "json") != 0) {
    // The probe only selects the message here; the type is refused either way, but the list of
    // valid types depends on INI support.
    if (IniNotSupported(probe, kPassThroughReply)) {
      QorctlError("%s", QOR_MSG_QOR971);
    } else {
      QorctlError("%s", QOR_MSG_T_TYPES);
    }
    return QORCTL_FAILED;
  }
  if (!KcsPtSetShareCredentialsOk(share, user, password)) return QORCTL_FAILED;
  HeapBuffer joined = HeapBufferZeroed(kJoinedSize);
  if (!joined) {
    NoMemory();
    return QORCTL_NO_MEMORY;
  }
  // Built before any transfer, so a line that is too long fails while nothing has been staged.
  if (!KcsPtJoinedCommand(count, words, joined.get(), kJoinedSize)) return QORCTL_SYNTAX;
  if (share) {  // the controller fetches the file from the share itself
    const uint32_t rc = Run(joined.get(), probe, kPassThroughReply);
    if (rc != 0) {
      PrintIfAny(probe.get());
      return QORCTL_FAILED;
    }
    QorctlPrint("%s", probe.get());
    return QORCTL_SUCCESS;
  }
  const char* path = xmlset_f->sval[0];
  if (QorctlCheckInputFile(QORCTL_ROAD_SET_XMLJSON, path) != QORCTL_SUCCESS)
    return QORCTL_FILE_UNREADABLE;
  HeapBuffer reply = HeapBufferZeroed(kPassThroughReply);
  if (!reply) {
    NoMemory();
    return QORCTL_NO_MEMORY;
  }
  // The partition is the first choice. If staging fails, or the controller answers exactly with
  // the revert text, control falls through to the pass-through transfer; other failures end the
  // import.
  if (staging.Stage(path) == 0) {
    uint32_t rc = Run("qorctl set copyfromtavor", reply, kPassThroughReply);
    if (rc != 0) {
      PrintIfAny(reply.get());
      return QORCTL_FAILED;
    }
    if (strcmp(reply.get(), kRevertReply) != 0) {
      // The controller has copied the file by now, so the partition is released before the import
      // runs and not held during it.
      staging.Clear();
      rc = Run(joined.get(), reply, kPassThroughReply);
      if (rc == 0) {
        QorctlPrint("%s", reply.get());
        return QORCTL_SUCCESS;
      }
      PrintIfAny(reply.get());
      return QORCTL_FAILED;
    }
  }
  QorctlPrint("Please wait while qorctl transfers the file. It may take a few minutes to complete this operation.");
  // path points into words and not into the table, so it stays valid after the entries are freed.
  table.reset();
  // The partition is given up before the second transfer starts.
  staging.Clear();
  return XMLImportOverKCSPT(path, count, words);
}

QorctlStatus XMLImportOverKCSPT(const char* path, int count, char** words) {
  // A checked file is read through the descriptor its check opened, to the size it saw.
  InputFile file;
  if (file.Open(path) != InputFileState::Ok) {
    QorctlError("Unable to open specified file for reading.");
    return QORCTL_FILE_UNREADABLE;
  }
  const size_t size = static_cast<size_t>(file.size());
  // Tested before the allocation and before anything is sent: 65535 bytes pass, 65536 are refused.
  if (size > kMaxFileTransfer) {  // one pass-through file carries at most 65535 bytes
    QorctlError("%s", kCannotTransfer);
    return QORCTL_FAILED;
  }
  HeapBuffer contents = HeapBufferZeroed(size + 1);
  HeapBuffer joined = HeapBufferZeroed(kJoinedSize);
  HeapBuffer reply = HeapBufferZeroed(kPassThroughReply);
  if (!contents || !joined || !reply) {
    NoMemory();
    return QORCTL_NO_MEMORY;
  }
  bool failed = false;
  // A file that became shorter since it was opened gives fewer bytes than expected and is refused,
  // so no partial configuration is sent.
  if (file.Read(contents.get(), size, &failed) != size || failed) {
    QorctlError("Unable to open specified file for reading.");
    return QORCTL_FILE_UNREADABLE;
  }
  // Comes before the transfer, so a command that cannot be built leaves no file behind on the
  // controller.
  if (!KcsPtJoinedCommand(count, words, joined.get(), kJoinedSize)) return QORCTL_SYNTAX;
  // The file has to be sent first, as the command run next imports it.
  uint32_t rc = KcsPtSendFile(reinterpret_cast<const uint8_t*>(contents.get()), kXmlImportFileType,
                              static_cast<uint32_t>(size), nullptr);
  if (rc != 0) {
    QorctlError("%s", kCannotTransfer);
    return static_cast<QorctlStatus>(rc);
  }
  rc = Run(joined.get(), reply, kPassThroughReply);
  // Without a reply there is nothing to print; with one, its text is shown even though the status
  // reports a failure.
  if (rc != 0 && reply.get()[0] == '\0') return static_cast<QorctlStatus>(rc);
  QorctlPrint("%s", reply.get());
  return static_cast<QorctlStatus>(rc);
}
