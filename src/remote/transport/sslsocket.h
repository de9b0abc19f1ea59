// TLS client socket over the host's TLS library, which is loaded at run time (never linked):
// LoadSSLLibrary resolves the entry points into openSslInterface and every TLS call goes through it.
#pragma once
#include <cstdint>

#include "transport/socket.h"

// Opaque library types (the library's own names, so they agree with its headers).
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_method_st SSL_METHOD;
typedef struct ssl_session_st SSL_SESSION;
typedef struct bio_st BIO;
typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct X509_VERIFY_PARAM_st X509_VERIFY_PARAM;

typedef int (*SslVerifyCallback)(int preverifyOk, X509_STORE_CTX* store);
typedef int (*SslPasswordCallback)(char* buf, int size, int rwflag, void* userdata);

// The 27 entry points in slot order, then the optional ones (absent: null).
struct OpenSslInterface {
  int (*OPENSSL_init_ssl)(uint64_t opts, const void* settings);                // 0
  void (*SSL_load_error_strings)();                                            // 1
  long (*SSL_CTX_ctrl)(SSL_CTX* ctx, int cmd, long larg, void* parg);          // 2
  int (*SSL_library_init)();                                                   // 3
  SSL_CTX* (*SSL_CTX_new)(const SSL_METHOD* method);                           // 4
  void (*SSL_CTX_free)(SSL_CTX* ctx);                                          // 5
  int (*SSL_CTX_use_certificate_chain_file)(SSL_CTX* ctx, const char* file);   // 6
  void (*SSL_CTX_set_default_passwd_cb)(SSL_CTX* ctx, SslPasswordCallback cb);  // 7
  int (*SSL_CTX_use_PrivateKey_file)(SSL_CTX* ctx, const char* file, int type);  // 8
  int (*SSL_CTX_load_verify_locations)(SSL_CTX* ctx, const char* file, const char* dir);  // 9
  SSL* (*SSL_new)(SSL_CTX* ctx);                                               // 10
  void (*SSL_free)(SSL* ssl);                                                  // 11
  void (*SSL_set_bio)(SSL* ssl, BIO* rbio, BIO* wbio);                         // 12
  int (*SSL_connect)(SSL* ssl);                                                // 13
  int (*SSL_read)(SSL* ssl, void* buf, int num);                               // 14
  int (*SSL_write)(SSL* ssl, const void* buf, int num);                        // 15
  int (*SSL_shutdown)(SSL* ssl);                                               // 16
  int (*SSL_get_error)(const SSL* ssl, int ret);                               // 17
  unsigned long (*ERR_get_error)();                                            // 18
  const SSL_METHOD* (*TLS_method)();                                           // 19 (or SSLv23_method)
  const SSL_METHOD* (*TLS_client_method)();                                    // 20 (or SSLv23_client_method)
  BIO* (*BIO_new_socket)(int sock, int closeFlag);                             // 21
  void (*SSL_CTX_set_verify)(SSL_CTX* ctx, int mode, SslVerifyCallback cb);    // 22
  void (*SSL_CTX_set_verify_depth)(SSL_CTX* ctx, int depth);                   // 23
  int (*X509_STORE_CTX_get_error)(X509_STORE_CTX* store);                      // 24
  const char* (*X509_verify_cert_error_string)(long code);                     // 25
  const char* (*X509_get_default_cert_file)();                                 // 26
  // Optional: bytes already decrypted inside the TLS layer (lets a read skip the socket wait).
  int (*SSL_pending)(const SSL* ssl);
  // Optional: the expected peer name (host name, or address) checked with the certificate.
  int (*SSL_set1_host)(SSL* ssl, const char* hostname);
  X509_VERIFY_PARAM* (*SSL_get0_param)(SSL* ssl);
  int (*X509_VERIFY_PARAM_set1_ip_asc)(X509_VERIFY_PARAM* param, const char* ipasc);
  // Optional: the default directory of trust anchors under their hashed names.
  const char* (*X509_get_default_cert_dir)();
  // Optional: the certificate policy set on each connection, so that one context serves both.
  void (*SSL_set_verify)(SSL* ssl, int mode, SslVerifyCallback cb);
  // Optional: a header block read a record at a time (looked at first, then taken up to its end).
  int (*SSL_peek)(SSL* ssl, void* buf, int num);
  // Optional: resuming the TLS session of an earlier connection that checked nothing.
  SSL_SESSION* (*SSL_get1_session)(SSL* ssl);
  int (*SSL_set_session)(SSL* ssl, SSL_SESSION* session);
  void (*SSL_SESSION_free)(SSL_SESSION* session);
  void (*SSL_set_shutdown)(SSL* ssl, int mode);
  int (*SSL_SESSION_is_resumable)(const SSL_SESSION* session);
  // Optional: the protocol version a connection speaks (waiting for its session tickets, below).
  int (*SSL_version)(const SSL* ssl);
};

extern void* pSslLib;            // library handle while loaded
extern OpenSslInterface* pSsl;   // the table while loaded, else null

struct SSLSocket {
  BIO* bio;            // socket BIO over the TCP descriptor (owned by ssl)
  SSL_CTX* ctx;
  SSL* ssl;            // null after a failed reconnect
  uint16_t port;
  char host[64];       // host for the "Host:" header: an IPv6 address in brackets
  char request[512];   // request header block under construction
  TcpSocket* tcp;
  char connectHost[257];  // host text as given to SSLSocketConnect, for reconnecting
  bool checked;           // the certificate was checked on this connection
  uint32_t handshakeMs;   // how long the connection's handshake took
  // What the connection has carried, so that a lost answer can be judged: requests written whole
  // over the current connection (0 again after a reconnect), bytes read since the last request was
  // written, and whether the last read ended because the peer closed (or reset) the connection.
  uint32_t requestsWritten;
  uint32_t answerBytes;
  bool peerClosed;
};

int LoadSSLLibrary();    // 1 loaded, 0 failed (nothing stays loaded)
int UnloadSSLLibrary();  // 1

SSLSocket* SSLSocketConnect(const char* host, uint16_t port, uint16_t timeoutMs);
int SSLSocketSetRequestInfo(SSLSocket* socket, const char* method, const char* path, const char* version);
int SSLSocketAddRequestHeaders(SSLSocket* socket, const char* headers);
uint32_t SSLSocketWrite(SSLSocket* socket, const void* body, uint32_t length);
// Every wait for the peer (handshake, write, read) has two bounds: a time-out for each wait of the
// descriptor, and a deadline for the whole handshake, request, header block or body (sslsocket.cpp
// names them), so a peer that trickles its bytes cannot stretch it.
// Reads one answer's body: each wait for the descriptor the time-out's whole seconds.
int SSLSocketRead(SSLSocket* socket, void* buffer, int length, uint32_t timeoutMs);
int SSLSocketReadHttpHeaders(SSLSocket* socket, char* buffer, int size);
int SSLSocketClose(SSLSocket* socket);
const char* SSLCertErrorStr();
// The certificate setting, which the session layer hands down before it connects (1: nothing is
// verified; any other value: the peer's chain and name are verified), and the mark the verify
// callback leaves (0xFFFF after a refused certificate). get non-zero reads, 0 stores value.
uint16_t sslCertificateConfig(int get, uint16_t value);
uint16_t sslCertificateError(int get, int value);
int SSLSocketVerifyCallback(int preverifyOk, X509_STORE_CTX* store);

constexpr uint32_t kSslSendBufferSize = 131072;
