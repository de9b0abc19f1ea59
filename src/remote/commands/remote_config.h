// Configuration files of remote mode: getconfig and get into ini, XML and JSON files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qorctl_status.h"
#include "transport/xmlhttp.h"

// Set once a file export has printed its own success text.
extern uint8_t g_successdisplayed;

// 1 when the controller runs `command` (status 0 and no QOR1281 in the reply), else 0 with the
// reply printed (nothing printed when it could not be sent).
int checkCommandSupport(XmlHttpSession** slot, const char* command);

// Results of the XML/JSON export.
enum : int {
  kFileOpDone = 0,
  kFileOpFailed = 1,       // reported
  kFileOpNotMine = 3,      // not a file-type form
  kFileOpIni = 4,          // -t ini: the ini export runs (*iniFile set)
  kFileOpIniDropped = 217,
  kFileOpStatus = -1,      // end with *status (the controller's status, or 104 for a line too long)
};
int EnumerateFileOperationType(int argc, char** argv, XmlHttpSession** slot, QorctlStatus* status,
                               std::string* iniFile);

// The group names of a list reply: lines ended by CR LF, a name at most 253 characters (the walk
// ends at a longer one); firstWord keeps each line's text before its first blank.
std::vector<std::string> RemoteConfigGroupNames(const char* list, bool firstWord);

// getconfig and get (exact case): the file exports; every other form answers 19.
int RemoteQorctlGetconfig(XmlHttpSession** slot, int argc, char** argv);

struct IniSection;
// The join test of the grouped set push: current's text after its last '.' is a non-zero index,
// not a multiple of 30 when next is an alert entry ("corvane.alert").
bool RemoteConfigSetJoins(const char* current, const char* next);
// One command for one section ("Configuring: [name]", "Verifying: [name]" for config without
// apply): 0, 1 (not sent) or 25097 (monitor mode or missing privilege; the push stops). A refused
// or unsent section sets *refused (its status, 1 for an "ERROR:" reply with status 0).
int configSection(XmlHttpSession** slot, IniSection** section, int apply, const char* subcommand,
                  QorctlStatus* refused);
// The file-type import of set: the results of EnumerateFileOperationType (207 as a status).
int RemoteEnumerateSetFileOperationType(XmlHttpSession** slot, int argc, char** argv, QorctlStatus* status);
int RemoteQorctlSet(XmlHttpSession** slot, int argc, char** argv);
// config and set (any case): from ini, XML and JSON files; every other form answers 19.
int RemoteQorctlConfig(XmlHttpSession** slot, int argc, char** argv);
