// Environment lookups and the expansion of "$NAME", "${NAME}" and a leading
// "~" in wide paths. Expansion is plain text substitution (no shell). Results
// live in per-thread buffers that grow as needed and stay valid until the same
// function is called again on that thread.
#pragma once

#include <string>

namespace tarvex {

struct DString;

// The value of an environment variable, decoded from UTF-8, or null when it
// is not set.
const wchar_t* GetEnvWide(const wchar_t* name);
// Stores the value in out; an unset variable leaves out empty ({null, 0, 0}).
void GetEnvInto(DString& out, const wchar_t* name);

// Expands environment references: "${name}" (any characters up to "}") or
// "$" and a name of letters, digits and "_". A backslash makes the next
// character ordinary; two make the character after the pair ordinary as well.
// Null gives null. The path comes back unchanged when it holds no reference,
// when a reference runs into the end of the text, when a variable is not set,
// or when the expansion does not settle (a variable that refers to itself)
// or grows beyond any sensible path length. Each expansion restarts from the
// beginning, so values may hold references too.
const wchar_t* ExpandEnvVars(const wchar_t* path);

// "~" and "~/rest" become HOME (without trailing "/") and the rest; "~user"
// and "~user/rest" become that user's home folder from the password database
// and the rest. Null gives null; the path comes back unchanged when it does
// not begin with "~", when HOME is unset or empty (first form) or the user is
// unknown (second form). An expanded path is written into buffer, which grows.
const wchar_t* ExpandTilde(const wchar_t* path, std::wstring& buffer);

} // namespace tarvex
