// The certificate provider: upload and download of the server and CA certificates, the server key
// and the keytab, the users' certificates, and the readable report of a certificate.
#include <cstdlib>
#include <cstring>

#include "cert.h"
#include "cert_provider.h"
#include "cert_report.h"
#include "keyed_provider.h"
#include "nvpair.h"
#include "tracelog.h"

namespace {

constexpr uint32_t kReportWork = 65536;

// A parameter of up to 1024 characters; false when absent or longer.
bool Parameter(const char* input, const char* name, char (&value)[1025]) {
  // The reference to an array keeps sizeof at 1025, room for 1024 characters and the NUL; with a
  // plain pointer it would be the pointer's size.
  return NvPairListGetValue(input, name, sizeof value, value) == 0;
}

// Logs the text and supplies the status, so that callers can refuse in one return statement.
CimStatus Missing(const char* what) {
  QOR_TRACE_ERROR("%s\n", what);
  return CIM_INVALID_PARAMETER;
}

// "View" and "UserView": the controller's report into a work buffer, then its readable form.
CimStatus View(const char* input, uint8_t type, const uint8_t* user, uint32_t outputSize, char* output,
               uint32_t* methodStatus) {
  char value[1025];
  // Headers are on by default; only the exact text FALSE turns them off. When the parameter is
  // absent the test stops early and never reads the unset buffer.
  const bool headers = !Parameter(input, "ShowHeaders", value) || strcmp(value, "FALSE") != 0;
  if (output == nullptr || outputSize == 0) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // Zeroed, so that the report is an empty string if nothing gets written into it.
  char* work = static_cast<char*>(calloc(kReportWork, 1));
  if (work == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  *methodStatus = user == nullptr ? CertView(work, kReportWork, type, headers ? 1 : 0)
                                  : UserCertView(work, kReportWork, type, *user);
  // Guarantees an end for the text even if the report fills the whole buffer.
  work[kReportWork - 1] = '\0';
  // Runs whatever *methodStatus says. The CIM_SUCCESS below means that the request was carried
  // out; the outcome of the view itself is in *methodStatus.
  CertWriteReport(work, headers, output, outputSize);
  free(work);
  return CIM_SUCCESS;
}

}  // namespace

uint8_t CertByteParameter(const char* text) {
  const uint32_t n = KeyedLeadingNumber(text);
  // The range is tested before the cast, which alone would turn 300 into 44.
  return n > 255 ? 0 : static_cast<uint8_t>(n);
}

// Two results: the return value judges the request, *methodStatus carries the answer of the
// certificate call and stays 0 if none is made. The method must not be null, and access rights are
// not checked here, so callers do both first.
CimStatus MeCertDispatchMethod(const char* method, const char* input, uint32_t outputSize, char* output,
                               uint32_t* methodStatus) {
  *methodStatus = 0;
  if (input == nullptr) return Missing("Input parameters required for certificate methods!");
  // This is the one method that takes no "Type".
  const bool keytab = strcmp(method, "KrbKeytabUpload") == 0;
  char value[1025], file[1025];
  uint8_t type = 0;
  // The type is read before the method is known, so an unknown method without it gives 4 too.
  if (!keytab) {
    if (!Parameter(input, "Type", value)) return Missing("Certificate 'Type' parameter not specified, but required");
    type = CertByteParameter(value);
  }
  // Read once for all methods but demanded in the branches, because the two view methods work
  // without a file.
  const bool haveFile = Parameter(input, "FileName", file);
  constexpr const char* kNoFile = "Certificate 'FileName' parameter not specified";
  if (strcmp(method, "KeyUpload") == 0) {
    if (!haveFile) return Missing(" 'FileName' parameter not specified");
    *methodStatus = KeyUpload(type, file);
    return CIM_SUCCESS;
  }
  if (strcmp(method, "Upload") == 0) {
    if (!haveFile) return Missing(kNoFile);
    // Without "Reset" the upload passes 0. Anything but exactly 0 or 1 is refused before the
    // upload starts, so the first character is enough to tell them apart below.
    uint8_t reset = 0;
    if (Parameter(input, "Reset", value)) {
      if (strcmp(value, "0") != 0 && strcmp(value, "1") != 0) {
        QOR_TRACE_DEBUG("Invalid parameter for Reset: %s\n", value);
        return CIM_INVALID_PARAMETER;
      }
      reset = value[0] == '1' ? 1 : 0;
    }
    *methodStatus = CertUpload(type, file, reset);
    return CIM_SUCCESS;
  }
  const bool user = strcmp(method, "UserUpload") == 0 || strcmp(method, "UserView") == 0;
  uint8_t index = 0;
  // Both user methods need the index, so it is read before they part.
  if (user) {
    if (!Parameter(input, "Index", value)) return Missing("'Index' parameter not specified, but required");
    index = CertByteParameter(value);
  }
  if (strcmp(method, "UserUpload") == 0) {
    if (!haveFile) return Missing(kNoFile);
    *methodStatus = UserCertUpload(type, file, index);
    return CIM_SUCCESS;
  }
  if (strcmp(method, "Download") == 0) {
    if (!haveFile) return Missing(kNoFile);
    *methodStatus = CertDownload(type, file);
    return CIM_SUCCESS;
  }
  if (strcmp(method, "View") == 0) return View(input, type, nullptr, outputSize, output, methodStatus);
  // The non-null index pointer is what makes View ask for a user's certificate; "View" passes
  // null.
  if (strcmp(method, "UserView") == 0) return View(input, type, &index, outputSize, output, methodStatus);
  if (keytab) {
    if (!haveFile) return Missing(kNoFile);
    *methodStatus = KrbKeytabUpload(file);
    return CIM_SUCCESS;
  }
  // Reached by unknown methods that did supply a "Type".
  return CIM_NOT_SUPPORTED;
}

CimStatus MeCertInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                             uint32_t outputSize, char* output, uint32_t* methodStatus) {
  (void)path;
  QOR_TRACE_DEBUG("Right In MeCertInvokeMethod %s\n", method != nullptr ? method : "(null)");
  // Comes first because the privilege check needs p and the dispatch writes *methodStatus and
  // compares method.
  if (p == nullptr || methodStatus == nullptr || method == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  // The configure privilege is needed for each method, the read-only views and the download
  // included. On refusal *methodStatus is left untouched.
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  return MeCertDispatchMethod(method, input, outputSize, output, methodStatus);
}
