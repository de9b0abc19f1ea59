/* Preload for the ESXi branch of the tests: uname() reports the system name "VMkernel", as an ESXi
   host does; everything else comes from the real call. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <sys/utsname.h>

int uname(struct utsname* name) {
  static int (*real)(struct utsname*);
  if (real == NULL) real = (int (*)(struct utsname*))dlsym(RTLD_NEXT, "uname");
  int rc = real != NULL ? real(name) : -1;
  if (rc == 0) {
    memset(name->sysname, 0, sizeof name->sysname);
    strcpy(name->sysname, "VMkernel");
  }
  return rc;
}
