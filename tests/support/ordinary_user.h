#pragma once
// Running a case as an ordinary user, where file permissions bind. Run as
// root (as CI runs the tests), the case runs in a forked child that has
// dropped to the unprivileged user nobody; otherwise it runs in place.

#include <sys/types.h>

#include <functional>
#include <string>

// The user id the case runs under.
uid_t ordinary_uid();
gid_t ordinary_gid();

// Runs the case and gives what it reports: the empty text when it passed,
// otherwise what went wrong. GoogleTest's checks do not cross the fork, so
// the case says what it found in its result.
std::string run_as_ordinary_user(const std::function<std::string()>& body);
