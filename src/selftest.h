#pragma once
// The self-test of a finished build: without a screen and without touching the user's
// data, it proves that the program's parts set up, that the database can be made, that
// the assets are in place and that the PDF writer works, and writes a one-line verdict.

#include <QString>

namespace qm {

// Runs the self-test on a new temporary data folder, where it also leaves the empty
// timesheet "qm.pdf" that it writes, and writes "OK compiled=True" (or
// "False" for a development build) to the file at `verdict_path`. When a check fails it
// writes "FAILED " and the error in one line, then throws that error on. An error while
// making the temporary folder is thrown before any verdict is written.
void selftest(const QString& verdict_path, int& argc, char** argv);

}  // namespace qm
