// The legacy certificate and key commands: the controller's SSL certificate and key, the
// certificate signing request, the users' certificates, the Kerberos keytab and the users' SSH
// login keys. Every one works through the methods of the certificate, CSR and SSH-key classes.
#pragma once
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

QorctlLegacyStatus QorctlSslcertview(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlSslcertupload(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlSslkeyupload(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlSslcertdownload(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlSslcsrgen(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlUsercertupload(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlUsercertview(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlKrbkeytabupload(QorctlExecutionContext* context, int32_t argc, char** argv);
QorctlLegacyStatus QorctlSSHPKAuth(QorctlExecutionContext* context, int32_t argc, char** argv);

QorctlLegacyStatus QorctlSslcertviewHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSslcertuploadHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSslkeyuploadHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSslcertdownloadHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSslcsrgenHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlUsercertuploadHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlUsercertviewHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlKrbkeytabuploadHelp(QorctlExecutionContext* context);
QorctlLegacyStatus QorctlSSHPKAuthHelp(QorctlExecutionContext* context);

// The messages of the SSH-key methods' statuses, searched in order.
struct QorctlPkSshAuthError {
  uint32_t status;
  const char* message;
};
extern const QorctlPkSshAuthError arrstPkSshAuthError[5];

// Option tables (builders and releasers); sslkeyupload shares sslcertupload's.
void** QorctlSslcertviewInit(int* count);
void QorctlSslcertviewUninit(void** table, int count);
void** QorctlSslcertuploadInit(int* count);
void QorctlSslcertuploadUninit(void** table, int count);
void** QorctlSslcertdownloadInit(int* count);
void QorctlSslcertdownloadUninit(void** table, int count);
void** QorctlSslcsrgenInit(int* count);
void QorctlSslcsrgenUninit(void** table, int count);
void** QorctlUsercertuploadInit(int* count);
void QorctlUsercertuploadUninit(void** table, int count);
void** QorctlUsercertviewInit(int* count);
void QorctlUsercertviewUninit(void** table, int count);
void** QorctlKrbkeytabuploadInit(int* count);
void QorctlKrbkeytabuploadUninit(void** table, int count);
void** QorctlSSHPKAuthInit(int* count);
void QorctlSSHPKAuthUninit(void** table, int count);
