// Host side of the configuration commands "config" and "set" (rows of Kcs_Pt_CommandTable), and the
// operations other configuration handlers share: the support probe, the section push of an ini
// file, the XML/JSON import and the password removal.
//
// Forms: a single setting (config -g G [-i I] [-o O] <value>; set <attribute> <value>) becomes one
// command text; an ini file (-f) is pushed section by section, each section one multi-line text; an
// XML or JSON file (set -f F -t xml|json) is staged on a partition (or sent in pass-through chunks)
// and imported by the controller's own set command. Forms the handlers do not take go back to the
// dispatcher with 22 and travel unchanged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "configfile.h"
#include "qorctl_status.h"

struct QorctlExecutionContext;
struct IniFile;
struct IniSection;
struct arg_str;
struct arg_lit;
struct arg_int;
struct arg_end;

// Runs text on the controller to learn whether it knows the command: 1 when the exchange succeeded
// and the reply does not hold "QOR1281: Unable to run the command because an invalid command is
// entered."; else 0, after the reply (when there is one) was printed. The command really runs.
// status (optional) receives the exchange status (0 when the text was never sent), so a caller can
// tell a failed exchange from an unknown command.
int isCommandSupported(const char* text, uint32_t* status = nullptr);

// The row handlers. words[0] is the subcommand word; count includes it.
QorctlStatus KcsPtConfig(QorctlExecutionContext* context, int count, char** words);
QorctlStatus KcsPtSet(QorctlExecutionContext* context, int count, char** words);

// Option tables (argtable2). Each builder stores its entries in the globals below, sets the count
// global and returns a table of that many entries; null when an entry could not be made. The
// releasers free the entries (over the count global) and the table; null is accepted.
// config: -f, -p, -c, -g, -o, -i, <value>, --continue, --proxy, end (kcspt_config_numopt 10).
// set: -f, -c <FQDD>, <value>, <value1>, --continue, --proxy, --savecustomdefaults, end (8).
extern arg_str* kcspt_config_f;
extern arg_lit* kcspt_config_p;
extern arg_lit* kcspt_config_c;
extern arg_str* kcspt_set_c;  // set's -c takes an FQDD (config's -c is a flag)
extern arg_str* kcspt_config_g;
extern arg_str* kcspt_config_o;
extern arg_str* kcspt_config_i;
extern arg_str* kcspt_config_value;
extern arg_str* kcspt_config_value1;
extern arg_lit* kcspt_continue;
extern arg_lit* kcspt_config_proxy;
extern arg_lit* kcspt_Set_proxy;
extern arg_lit* kcspt_saveCustomDefaults;
extern struct arg_end* kcspt_config_end;
extern int kcspt_config_numopt;
void** KcsPtConfigInit();
void** KcsPtSetInit();
void KcsPtConfigUninit(void** table);

// The set file-type check's table: -f, -l, -u, -p, -t, -b, -w, -s, -c, --preview, --customdefaults,
// --proxy, end (xmlset_numopt 13).
extern arg_str* xmlset_f;
extern arg_str* xmlset_l;
extern arg_str* xmlset_u;
extern arg_str* xmlset_p;
extern arg_str* xmlset_t;
extern arg_str* xmlset_rt;
extern arg_int* xmlset_wt;
extern arg_str* xmlset_es;
extern arg_str* xmlset_fqdd;
extern arg_lit* xmlset_pview;
extern arg_lit* xmlset_customDefaults;
extern arg_lit* xmlset_proxy;
extern struct arg_end* xmlset_end;
extern int xmlset_numopt;
void** QorctlXMLSetconfigInit();
void QorctlXMLSetUninit(void** table);

// Set by the section push when it printed a controller reply that reports an error; the file forms
// of config and set then print no success text. Only goes from 0 to 1.
extern uint32_t IsErrorAlredayPrinted;

// The negative-value rule: before parsing (and only without -f), the first word that begins with
// '-', is '-' and a number or not exactly two characters long, and does not directly follow a word
// beginning with `exempt` ("-i" for config, "-f" for set) would be taken for an option. Its slot is
// pointed past the '-' while the guard lives; the destructor puts the word back, so a line handed
// back to the dispatcher goes out as the user typed it.
class KcsPtNegativeValue {
 public:
  KcsPtNegativeValue(int count, char** words, const char* exempt);
  ~KcsPtNegativeValue();
  KcsPtNegativeValue(const KcsPtNegativeValue&) = delete;
  KcsPtNegativeValue& operator=(const KcsPtNegativeValue&) = delete;
  void Restore();
  // How the command text opens the quoted value: " '-" when value is the word whose '-' was taken,
  // else " '" (the value and "'" follow). Null when such a negative value is longer than 254
  // characters.
  const char* Opening(const char* value) const;

 private:
  char** slot_ = nullptr;
  char* word_ = nullptr;  // the word as typed
};

// One multi-line command text of a section push: a section and those joined to it.
struct KcsPtSectionCommand {
  IniSection* first;     // its first section; the others follow it in the tree
  uint32_t sections;     // how many sections the text carries
  std::string progress;  // the name its progress line shows
  size_t length;         // characters of the text
};
// The commands of a push, planned before anything is sent: apply 1 applies, 0 only checks (config
// mode only); mode "config" or "set". 0 and the commands; 17 the tree has no section; 2 a section
// name of 128 characters or more, or a text over 65535 characters (nothing is sent then).
QorctlStatus KcsPtPlanSections(IniFile* tree, uint32_t apply, const char* mode,
                               std::vector<KcsPtSectionCommand>* commands);
// The text of one planned command ("" when it cannot be made).
std::string KcsPtRenderSection(uint32_t apply, const char* mode, const KcsPtSectionCommand& command);
// The merge test of set mode: the section named next joins the command of prev.
bool KcsPtSectionsMerge(const char* prev, const char* next);

// Pushes every section of the tree (local mode), showing a progress line per command. continue 1
// goes on after a rejected section. 0 done (also after a printed "ERROR: " reply when not
// continuing; IsErrorAlredayPrinted is then set); 17 no section (message printed); 2 a text that
// does not fit (message printed); 7 no memory; otherwise the exchange status of the first section
// whose exchange failed (without continue the push stops there).
//
// Relay mode (proxy 1, for the chassis controller): each command gets a login of its own with
// "qorctl set --proxy" into `sid` (KCSPT_PROXY_SID bytes), goes as "<command> --sid S --export" and
// is followed by "qorctl set --sid S --logout". A failed login ends the push with its status; a
// failed exchange, a non-zero "<RC>" or an output with "ERROR: " shows the output and rejects the
// section (the exchange status, else 1): without continue the push stops there. `unused` is not read.
QorctlStatus KcsPtConfigSection(QorctlExecutionContext* context, IniFile* tree, uint32_t apply, const char* mode,
                                uint32_t continueOnError, uint32_t proxy = 0, void* unused = nullptr,
                                char* sid = nullptr);

// config without the support probe: the words (count includes the subcommand, never "--proxy")
// parsed as config parses them. relay: the file form pushes in relay mode (its own session id) and
// prints its success texts whatever an earlier push printed; the setting form runs on this
// controller either way.
QorctlStatus KcsPtConfigForm(QorctlExecutionContext* context, int count, char** words, bool relay);

// The set forms the set table cannot parse (-t, -l, -u, ...). 0 the import ran and its reply was
// printed; 1 an error was reported; 2 the joined command does not fit (message printed); 3 no
// memory; 4 an ini file: set goes on with its ini form; 22 not handled here (the line is passed
// through); 207 the file cannot be read; 217 the controller takes no ini file; otherwise the status
// of XMLImportOverKCSPT. The staging partition is released on every return.
QorctlStatus LocalEnumerateSetFileOperationType(QorctlExecutionContext* context, int count, char** words);
// The -u/-p/-l rule of a set import: false after its message.
bool KcsPtSetShareCredentialsOk(bool share, bool user, bool password);
// Sends the whole file as pass-through file type 15 and runs the joined import command. Files over
// 65535 bytes, which the pass-through cannot carry, are refused before anything is sent (1).
QorctlStatus XMLImportOverKCSPT(const char* path, int count, char** words);
// The joined command: "qorctl" and the words, the word after "-f" in double quotes; false (message
// printed) when it does not fit size bytes.
bool KcsPtJoinedCommand(int count, char* const* words, char* out, size_t size);
