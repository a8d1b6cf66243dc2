// A test program's own source. Its test code is the library NAME_cases, linked
// whole (tests/CMakeLists.txt); an executable still needs a source of its own,
// and this one adds nothing.
