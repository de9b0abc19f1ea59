// The remote session with the controller's web server: one HTTPS request per operation to the
// /cgi-bin/ endpoints, each carrying a small XML document (or, for uploads, a binary chunk).
#pragma once
#include <cstdint>

#include "transport/sslsocket.h"

struct XmlHttpSession {
  char host[256];     // host text as connected
  uint32_t port;      // only the low 16 bits are used
  SSLSocket* socket;  // null when not connected
  char sid[256];      // session id of the login; empty when not logged in
  uint32_t privilege;  // USERPRIV of the login, sent back in every exec
  bool commandTooLong;  // the last exec's command text did not fit its document: nothing was sent
};

// Front-end switches read by the session (set by the remote front end).
extern uint8_t gProxyFlag;          // "--proxy": every path carries "?MODE=PROXY", no login poll
extern uint8_t gGetUnittag;         // the credential-less "getsysinfo -d" query: fixed documents
extern char* remoteEndpoint;        // endpoint type of the discovery ("Corvane9", "EMX", ...)
extern char* remoteEndpointVersion;  // endpoint version of the discovery

extern uint16_t RemoteQorctlCapabilityBit;    // announced in every exec (initially 1)
extern uint16_t RemoteEndpointCapabilityBit;  // CAPABILITY of the last exec reply
// Password of the fixed login document of the credential-less query; the controller requires it.
extern const char* gUnittagLoginPassword;

constexpr uint32_t kPutFileHeaderSize = 40;
constexpr uint32_t kPutFileChunkData = 0x1FC00;  // 130048 data bytes per chunk
constexpr uint32_t kLargeReplySize = 71680;

XmlHttpSession* xmlHttpInit();
int xmlHttpConnect(XmlHttpSession* session, const char* host, int port, int timeoutMs);
int xmlHttpDisconnect(XmlHttpSession* session);
int xmlHttpUninit(XmlHttpSession* session);
int xmlHttpDiscover(XmlHttpSession* session, char fields[4][64]);
int xmlHttpLogin(XmlHttpSession* session, const char* user, const char* password, const char* loginHint);
int xmlHttpLogout(XmlHttpSession* session);
// A reply without <RC>, or with a tag opened and never closed (a cut answer), fails like a lost
// one: 1, command status 1, the reply empty.
int xmlHttpSendCommand(XmlHttpSession* session, const char* command, char* reply, uint32_t replySize,
                       uint32_t* commandStatus);
// The large form: the reply may carry raw bytes (compressed form); delivered, when given, receives
// how many bytes of reply the controller's answer filled.
int xmlHttpSendCommandForLargeBuffer(XmlHttpSession* session, const char* command, char* reply,
                                     uint32_t replySize, uint32_t* commandStatus, uint32_t* delivered = nullptr);
int xmlHttpPutFile(XmlHttpSession* session, const char* localPath, const char* remoteName);

// XML escape of < > & " '; stops when fewer than 7 bytes of out remain. 0 done, 1 bad arguments.
int xmlHttpConvertSpecialCharacters(const char* in, char* out, uint32_t outSize);
int xmlHttpConvertEncodedCharacters(const char* in, char* out, int outSize);
int xmlHttpExtractXmlCompressedData(const char* reply, char* out, int outSize, uint32_t length,
                                    const char* startTag, const char* endTag);

const char* xmlSslCertErrStr();

// One HTTP/1.1 exchange over the session's connection, up to three attempts (http.cpp).
int xmlHttpSendMessage(XmlHttpSession* session, const char* method, const char* path, const char* sessionId,
                       const void* body, uint32_t bodyLength, void* reply, uint32_t* replyLength);
// The status and Content-Length of a response header block (pure): header length plus 1, or 0 for a
// 200 without a usable Content-Length.
uint32_t xmlParseHttpHeaders(const char* headers, uint32_t* contentLength, uint32_t* status);
uint32_t xmlReadHttpHeaders(SSLSocket* socket, char* buffer, uint32_t size, uint32_t* contentLength,
                            uint32_t timeoutMs, uint32_t* status);
int xmlHttpRedirection(XmlHttpSession* session, const char* responseHeaders);
