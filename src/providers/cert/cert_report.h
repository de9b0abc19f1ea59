// The texts of the certificate and SSH-key methods: the bounded output of the report and the key
// view, the readable certificate report, and the key-text parameter that runs to the end of the input.
#pragma once
#include <cstdint>

// Lines appended to a caller's output from its beginning; what does not fit is cut, and the output
// always ends with a NUL inside its size.
class BoundedOutput {
 public:
  BoundedOutput(char* out, uint32_t size) : out_(out), size_(size) {
    if (size_ != 0) out_[0] = '\0';
  }
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  uint32_t used() const { return used_; }

 private:
  char* out_;
  uint32_t size_;
  uint32_t used_ = 0;
};

// The controller's report (serial=, subject= /C=../CN=.., issuer= .., notBefore=, notAfter=) in its
// labelled form, or with headers off the values alone, one a line.
void CertWriteReport(const char* report, bool headers, char* out, uint32_t size);

// The value of `name`: everything after its "=" to the end of the input. 0 found, 4 absent or
// empty input, 1 malformed before it, 3 longer than size - 1.
uint32_t MePkSshNvPairListGetLongValue(const char* input, const char* name, uint32_t size, char* out);
