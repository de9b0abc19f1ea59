// Local firmware update (row "fwupdate"): the option checks, the update state read from the
// controller's answer to "qorctl fwupdate -s", the rollback, the TFTP update followed on one console
// line, and the flash of a local image with the external flash tool "bmcfwu.so". An FTP update is
// left to the controller (the handler returns 22 after its checks).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"

struct QorctlExecutionContext;
struct arg_lit;
struct arg_str;
struct arg_end;

// Update states, as read from the controller's answer.
enum : uint32_t {
  FWUPDATE_PREPARING = 0,
  FWUPDATE_IN_PROGRESS = 4,
  FWUPDATE_COMPLETED = 5,
  FWUPDATE_FAILED = 6,
  FWUPDATE_NOT_IN_PROGRESS = 7,
  FWUPDATE_UNKNOWN = 8,
  FWUPDATE_RESETTING = 9,
  FWUPDATE_INVALID_IMAGE = 10,
  FWUPDATE_READY = 11,
  FWUPDATE_HOST_UNREACHABLE = 12,
};
// States 0, 4, 9 and 11.
bool FwupdateStateInProgress(uint32_t state);

// Option mask bits of the options present.
enum : uint32_t {
  FWUPDATE_MASK_P = 0x1,
  FWUPDATE_MASK_U = 0x2,
  FWUPDATE_MASK_D = 0x4,
  FWUPDATE_MASK_G = 0x8,
  FWUPDATE_MASK_A = 0x10,
  FWUPDATE_MASK_S = 0x20,
  FWUPDATE_MASK_R = 0x40,
  FWUPDATE_MASK_F = 0x100,
  FWUPDATE_MASK_CLEARCFG = 0x200,
};

inline constexpr size_t FWUPDATE_STATE_TEXT = 256;
inline constexpr size_t FWUPDATE_MAX_D = 64;           // -d value
inline constexpr size_t FWUPDATE_MAX_IMAGE_PATH = 128;  // local image path of -p

// The option table, in this order: -p -u -g -s -a -d -r -f, username, password, --clearcfg, end.
extern arg_lit* fwupdate_option_p;
extern arg_lit* fwupdate_option_u;
extern arg_lit* fwupdate_option_g;
extern arg_lit* fwupdate_option_s;
extern arg_str* fwupdate_option_a;
extern arg_str* fwupdate_option_d;
extern arg_lit* fwupdate_option_r;
extern arg_str* fwupdate_option_f;
extern arg_str* fwupdate_option_username;
extern arg_str* fwupdate_option_password;
extern arg_lit* fwupdate_option_clearcfg;
extern struct arg_end* fwupdate_option_end;
extern int fwupdate_numopt;  // 12

void** QorctlFwupdateInit();
void QorctlFwupdateUninit(void** table);

// The handler of the "fwupdate" row; words[0] is "fwupdate".
QorctlStatus QorctlFwupdate(QorctlExecutionContext* context, int count, char** words);

// Sends "qorctl fwupdate -s" and classifies the answer into *state (left as it was when no known text
// stands in it) and text (the answer without its closing character, at most textSize - 1). 0, the
// pass-through status, or 7 when the buffers cannot be had.
QorctlStatus QorctlFwupdateGetStatus(QorctlExecutionContext* context, uint32_t* state, uint8_t* unused, char* text,
                                     uint32_t textSize);
// The state classification of an answer alone (the table of QorctlFwupdateGetStatus).
void QorctlFwupdateClassify(const char* answer, uint32_t* state);
QorctlStatus QorctlFwupdateStatus(QorctlExecutionContext* context);
QorctlStatus QorctlFwupdateTftpUpdate(QorctlExecutionContext* context, const char* address, const char* path,
                                      uint32_t mask);
// The controller-side FTP update; no row leads here. Its command text holds a password and is never traced.
QorctlStatus QorctlFwupdateFtpUpdate(QorctlExecutionContext* context, const char* address, const char* user,
                                     const char* password, const char* path, uint32_t mask);
QorctlStatus QorctlFwupdateRollback(QorctlExecutionContext* context);
QorctlStatus QorctlFwupdateClientUpdate(QorctlExecutionContext* context, const char* path, uint32_t mask);

// The decimal digits of the whole text (at most nine, later ones ignored) as one number; 0 without digits.
int QorctlFwupdatePercentageCompleted(const char* text);
// The image file a -p path names (out: 256 bytes): an image path as given ("./" before a bare name),
// else the directory joined with the image name of the controller generation. Returns 0.
int extractk7(const char* path, char* out);

// The texts the TFTP update builds ("qorctl fwupdate -g -u " ...) and the FTP one; false when it does
// not fit size bytes.
bool FwupdateTftpCommand(const char* address, const char* path, uint32_t mask, char* out, size_t size);
bool FwupdateFtpCommand(const char* address, const char* user, const char* password, const char* path,
                        uint32_t mask, char* out, size_t size);
