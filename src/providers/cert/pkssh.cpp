// The SSH login-key provider: upload from a host file or a text, view and delete of the four key
// slots of a user. The operations' own statuses are the results; the controller's status goes to
// the method status.
#include <cstdlib>
#include <cstring>

#include "cert_provider.h"
#include "cert_report.h"
#include "keyed_provider.h"
#include "nvpair.h"
#include "user.h"
#include "tracelog.h"

namespace {

// Room for 1024 characters of key text and the NUL that View forces into the last byte.
constexpr uint16_t kKeyWork = 1025;

// Taking the array by reference keeps sizeof at 1025; with a plain pointer it would be the
// pointer's size.
bool Parameter(const char* input, const char* name, char (&value)[1025]) {
  return NvPairListGetValue(input, name, sizeof value, value) == 0;
}

// Traces the text and hands back the status, so that a caller can refuse in one return statement.
CimStatus Missing(const char* what) {
  QOR_TRACE_ERROR("%s\n", what);
  return CIM_INVALID_PARAMETER;
}

// A user or key number at full width; false above 255.
bool Number(const char* value, uint8_t* out) {
  const uint32_t n = KeyedLeadingNumber(value);
  // Tested before the cast, which would otherwise turn 257 into 1 and address another user or key.
  if (n > 255) return false;
  *out = static_cast<uint8_t>(n);
  return true;
}

// With all set, key is the last slot to show, counted from 1; otherwise it is the one slot wanted.
// The text goes through a work buffer first, so the header lines and the key share one bounded
// output.
CimStatus View(uint8_t user, uint8_t key, bool all, uint32_t outputSize, char* output, uint32_t* methodStatus) {
  if (output == nullptr || outputSize == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  char* work = static_cast<char*>(calloc(kKeyWork, 1));
  if (work == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  BoundedOutput out(output, outputSize);
  // Remains the result when all is set and key is 0, because the loop then never runs.
  CimStatus rc = CIM_INVALID_PARAMETER;
  if (all) {
    out.Append("\n******* User ID %d *******\n", user);
    // The counter is wider than key: a uint8_t would wrap from 255 to 0 and the loop would not end
    // when key is 255.
    for (uint32_t k = 1; k <= key; ++k) {
      // Cleared for each slot so that no text of the previous key shows under the next number.
      memset(work, 0, kKeyWork);
      rc = PKSSHKeyView(work, kKeyWork, user, static_cast<uint8_t>(k), methodStatus);
      work[kKeyWork - 1] = '\0';
      out.Append("Key ID %u:\n%s\n", k, work);
    }
  } else {
    rc = PKSSHKeyView(work, kKeyWork, user, key, methodStatus);
    work[kKeyWork - 1] = '\0';
    out.Append("\n******* User ID %d *******\n", user);
    out.Append("Key ID %d:\n%s\n", key, work);
  }
  free(work);
  return rc;
}

// Reads all and key as View does: key 3 with all set deletes slots 1, 2 and 3. Each pass
// overwrites rc and the method status, so the caller gets those of the last slot.
CimStatus Delete(uint8_t user, uint8_t key, bool all, uint32_t* methodStatus) {
  if (!all) return PKSSHKeyDelete(user, key, methodStatus);
  CimStatus rc = CIM_INVALID_PARAMETER;
  for (uint32_t k = 1; k <= key; ++k) rc = PKSSHKeyDelete(user, static_cast<uint8_t>(k), methodStatus);
  return rc;
}

}  // namespace

// Needs a non-null method and methodStatus, which MePKSSHInvokeMethod checks beforehand. An
// unknown method gets CIM_NOT_SUPPORTED only if both numbers could be read.
CimStatus MePKSSHDispatchMethod(const char* method, const char* input, uint32_t outputSize, char* output,
                                uint32_t* methodStatus) {
  *methodStatus = 0;
  if (input == nullptr) return Missing("Input parameters required for PK SSH methods!");
  // One buffer serves every parameter in turn, so each value must be converted or used before the
  // next one is read.
  char value[1025];
  uint8_t user = 0, key = 0;
  // Both numbers are read before the method is known.
  if (!Parameter(input, "UserIndex", value)) return Missing("'Use Index' parameter not specified, but required");
  if (!Number(value, &user)) return CIM_INVALID_PARAMETER;
  if (!Parameter(input, "KeyIndex", value))
    return Missing("'KeyIndex' for user parameter not specified, but required");
  if (!Number(value, &key)) return CIM_INVALID_PARAMETER;

  if (strcmp(method, "PKSSHKeyFileUpload") == 0) {
    if (!Parameter(input, "FileName", value)) return Missing(" 'FileName' parameter not specified");
    return PKSSHKeyFileUpload(user, key, value, methodStatus);
  }
  if (strcmp(method, "PKSSHKeyTextUpload") == 0) {
    // The key text is the rest of the input, commas and "=" included.
    if (MePkSshNvPairListGetLongValue(input, "KeyText", sizeof value, value) != 0)
      return Missing(" 'KeyText' parameter not specified");
    return PKSSHKeyTextUpload(user, key, value, methodStatus);
  }
  const bool view = strcmp(method, "PKSSHKeyView") == 0;
  if (view || strcmp(method, "PKSSHKeyDelete") == 0) {
    if (!Parameter(input, "OptionAll", value)) return Missing(" 'OptionAll' parameter not specified");
    // Just the exact text "1" selects all slots; "01" or "true" means the single key.
    const bool all = strcmp(value, "1") == 0;
    return view ? View(user, key, all, outputSize, output, methodStatus) : Delete(user, key, all, methodStatus);
  }
  return CIM_NOT_SUPPORTED;
}

// Checks pointers and the privilege before the input is parsed; a null input is left to the
// dispatcher, which reports it.
CimStatus MePKSSHInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                              uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path;
  QOR_TRACE_DEBUG("Right In MePKSSHInvokeMethod - %s\n", method != nullptr ? method : "(null)");
  if (p == nullptr || methodStatus == nullptr || method == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  return MePKSSHDispatchMethod(method, input, outputSize, output, methodStatus);
}
