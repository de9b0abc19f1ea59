// Test equipment: a TLS library of the older generation. It offers SSL_library_init,
// SSL_load_error_strings, SSLv23_method and SSLv23_client_method instead of OPENSSL_init_ssl,
// TLS_method and TLS_client_method, and forwards everything to the system's libssl.so.3, which it
// opens privately so that none of the newer names can be found through it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Looks a function up in the real library, which is opened once and never closed because callers
// keep the returned pointers for good. It never returns null: a failed open and a missing symbol
// both end in the same message and an abort.
void* Real(const char* name) {
  static void* lib = dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
  // A lookup through a handle also searches that library's dependencies, which is how the ERR_,
  // BIO_ and X509_ functions of libcrypto are found.
  void* fn = lib != nullptr ? dlsym(lib, name) : nullptr;
  if (fn == nullptr) {
    fprintf(stderr, "oldssl: %s not found\n", name);
    abort();
  }
  return fn;
}

}  // namespace

// Defines an exported function with an unmangled C name that passes its arguments on. The pointer
// is resolved on the first call and then kept, so a missing symbol aborts when that function is
// first used, not at load time. The parameter list must match the real ABI, as the cast hides any
// mismatch from the compiler.
#define FORWARD(ret, name, params, args)                          \
  extern "C" ret name params {                                    \
    static auto fn = reinterpret_cast<ret(*) params>(Real(#name)); \
    return fn args;                                               \
  }
// The same, but the exported name and the name looked up differ, which lets an old entry point
// stand on a newer one.
#define FORWARD_AS(ret, name, real, params, args)                 \
  extern "C" ret name params {                                    \
    static auto fn = reinterpret_cast<ret(*) params>(Real(#real)); \
    return fn args;                                               \
  }

// The newer library has one initialiser for both old calls. Zero options and no settings ask for
// its default setup, and its result is passed back.
extern "C" int SSL_library_init() {
  static auto fn = reinterpret_cast<int (*)(uint64_t, const void*)>(Real("OPENSSL_init_ssl"));
  return fn(0, nullptr);
}
// Uses the same initialiser with options set; its result is dropped because the old function
// returns nothing.
extern "C" void SSL_load_error_strings() {
  static auto fn = reinterpret_cast<int (*)(uint64_t, const void*)>(Real("OPENSSL_init_ssl"));
  fn(0x00200002, nullptr);
}
// Library objects travel as plain void pointers, so no OpenSSL header is needed and none of its
// declarations can clash with these definitions.
FORWARD_AS(const void*, SSLv23_method, TLS_method, (), ())
FORWARD_AS(const void*, SSLv23_client_method, TLS_client_method, (), ())
FORWARD(long, SSL_CTX_ctrl, (void* c, int cmd, long l, void* p), (c, cmd, l, p))
FORWARD(void*, SSL_CTX_new, (const void* m), (m))
FORWARD(void, SSL_CTX_free, (void* c), (c))
FORWARD(int, SSL_CTX_use_certificate_chain_file, (void* c, const char* f), (c, f))
FORWARD(void, SSL_CTX_set_default_passwd_cb, (void* c, void* cb), (c, cb))
FORWARD(int, SSL_CTX_use_PrivateKey_file, (void* c, const char* f, int t), (c, f, t))
FORWARD(int, SSL_CTX_load_verify_locations, (void* c, const char* f, const char* d), (c, f, d))
FORWARD(void*, SSL_new, (void* c), (c))
FORWARD(void, SSL_free, (void* s), (s))
FORWARD(void, SSL_set_bio, (void* s, void* r, void* w), (s, r, w))
FORWARD(int, SSL_connect, (void* s), (s))
FORWARD(int, SSL_read, (void* s, void* b, int n), (s, b, n))
FORWARD(int, SSL_write, (void* s, const void* b, int n), (s, b, n))
FORWARD(int, SSL_shutdown, (void* s), (s))
FORWARD(int, SSL_get_error, (const void* s, int r), (s, r))
FORWARD(unsigned long, ERR_get_error, (), ())
FORWARD(void*, BIO_new_socket, (int fd, int f), (fd, f))
FORWARD(void, SSL_CTX_set_verify, (void* c, int m, void* cb), (c, m, cb))
FORWARD(void, SSL_CTX_set_verify_depth, (void* c, int d), (c, d))
FORWARD(int, X509_STORE_CTX_get_error, (void* s), (s))
FORWARD(const char*, X509_verify_cert_error_string, (long e), (e))
#ifndef QORTEST_OLDSSL_INCOMPLETE  // the incomplete build lacks one required entry point
FORWARD(const char*, X509_get_default_cert_file, (), ())
#endif
