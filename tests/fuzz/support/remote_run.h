// Runs remote code over a session whose web server is the fuzz input (the in-memory TLS table of
// fake_tls.cpp): a logged-in session ready for exec requests, the endpoint the discovery would have
// found, and command lines cut into words with "%D" standing for a private directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "transport/xmlhttp.h"

namespace fuzz {

// The transport reconnects when the method or path differ from the previous request's: one request
// without a connection first makes the next one with this method and endpoint go over the socket given.
void PrimeRequest(XmlHttpSession* session, const char* method, const char* endpoint);

// A session with a session id and a fake socket, primed for exec, whose peer sends the given bytes.
// Stdin is /dev/null from the first call on, so the pager's key reads end at once.
class RemoteRun {
 public:
  explicit RemoteRun(std::string peer);
  ~RemoteRun();
  RemoteRun(const RemoteRun&) = delete;
  RemoteRun& operator=(const RemoteRun&) = delete;
  XmlHttpSession** slot() { return &slot_; }
  XmlHttpSession* session() { return &session_; }
  // Aborts when a handler replaced or dropped the caller's session.
  void CheckSlot() const;
  // Runs the handler over its words (see Words), then CheckSlot.
  void Run(const struct HandlerLine& line);

 private:
  std::string peer_;  // what the reads take from, kept while the run lasts
  XmlHttpSession session_{};
  XmlHttpSession* slot_ = &session_;
};

// The endpoint of the discovery, picked by a byte: none, EMX 1.0, 2.0, 3.0, Corvane6 to 9.
void SetEndpoint(uint8_t pick);

// A private directory, made once, emptied of nothing (its files are rewritten run after run).
const std::string& PrivateDir();

// A client-side handler with one command line of its own.
struct HandlerLine {
  int (*handler)(XmlHttpSession** slot, int argc, char** argv);
  const char* words;
};

// The words of a command line (single spaces), "%D" replaced by PrivateDir(). The pointers stay
// valid while the returned object lives.
class Words {
 public:
  explicit Words(const char* line);
  int argc() const { return static_cast<int>(ptrs_.size()) - 1; }
  char** argv() { return ptrs_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> ptrs_;
};

}  // namespace fuzz
