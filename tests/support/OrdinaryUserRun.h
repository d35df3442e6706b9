#pragma once

// Root opens any file and folder whatever their rights, so a test that closes files or folders sees nothing
// as root. Such a test runs again as an ordinary user: the test program is started anew as the unprivileged
// user (uid and gid 65534) with only the current test, and what fails there fails the current test. The
// test is skipped, saying why, when that user cannot reach the test program (a folder above it closed to
// others) or setpriv is missing. Call it only as root.
void runCurrentTestAsOrdinaryUser();
