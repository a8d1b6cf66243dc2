/* Preloaded into a program under test (LD_PRELOAD), this ends the program with
 * SIGKILL right after its N-th rename into a folder, as a crash or an
 * out-of-memory kill would end it half-way through putting files in place:
 *   TARVEX_KILL_RENAMES_INTO   the folder (an absolute path ending in '/')
 *   TARVEX_KILL_AFTER_RENAMES  N
 * and it makes the M-th rename into another folder fail with EIO, as a failing
 * disk would, without doing it:
 *   TARVEX_FAIL_RENAMES_INTO   the folder
 *   TARVEX_FAIL_RENAME_NUMBER  M
 * Without the variables, renames are passed on and nothing else happens. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static long g_renames_into_kill_folder;
static long g_renames_into_fail_folder;

/* Whether `to` lies in the folder the variable names, and the number the other gives. */
static int Counts(const char* to, const char* folder_variable, const char* number_variable, long* number) {
    const char* folder = getenv(folder_variable);
    const char* text = getenv(number_variable);
    if (!folder || !text || strncmp(to, folder, strlen(folder)) != 0) return 0;
    *number = atol(text);
    return 1;
}

int rename(const char* from, const char* to) {
    static int (*next)(const char*, const char*);
    if (!next) next = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    long number = 0;
    if (Counts(to, "TARVEX_FAIL_RENAMES_INTO", "TARVEX_FAIL_RENAME_NUMBER", &number) &&
        ++g_renames_into_fail_folder == number) {
        errno = EIO;
        return -1;
    }
    const int result = next(from, to);
    if (result == 0 && Counts(to, "TARVEX_KILL_RENAMES_INTO", "TARVEX_KILL_AFTER_RENAMES", &number) &&
        ++g_renames_into_kill_folder >= number)
        raise(SIGKILL);
    return result;
}
