// Sessions against the stand-in web server, opened with the program's own functions.
#pragma once
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "simweb.h"
#include "transport/xmlhttp.h"

namespace remotetest {

// A session connected to the stand-in with certificate checking off; released by the destructor.
class Session {
 public:
  Session(const char* host, int port) {
    signal(SIGPIPE, SIG_IGN);
    sslCertificateConfig(0, 1);
    s_ = xmlHttpInit();
    connectRc_ = s_ != nullptr ? xmlHttpConnect(s_, host, port, 1000) : -1;
  }
  ~Session() {
    if (s_ != nullptr) xmlHttpUninit(s_);
    remoteEndpoint = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  XmlHttpSession* get() const { return s_; }
  int connectRc() const { return connectRc_; }
  // discover + login as a plain user; 0 when both succeeded.
  int DiscoverAndLogin(const char* user = "root", const char* password = "plrn58e3", const char* hint = "getniccfg") {
    char fields[4][64];
    int rc = xmlHttpDiscover(s_, fields);
    if (rc != 0) return rc;
    endpoint_ = fields[0];
    remoteEndpoint = endpoint_.data();
    return xmlHttpLogin(s_, user, password, hint);
  }

 private:
  XmlHttpSession* s_ = nullptr;
  int connectRc_ = -1;
  std::string endpoint_;
};

}  // namespace remotetest
