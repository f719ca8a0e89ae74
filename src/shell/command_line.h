#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for:
//   quillon [FILE]     starts, and opens the lesson FILE when given
//   quillon --help     prints the usage and ends (status 0)
//   quillon --version  prints the version and ends (status 0)
// An unknown option or more than one file prints the problem and the usage to the error output
// and ends with status 2.
struct CommandLine {
    bool run = true; // false: print and end
    int exit_code = 0;
    QString output; // for the standard output
    QString errors; // for the error output
    QString lesson; // the file to open, empty when none
};

// Reads `arguments` (the program's name first). A Qt application object must exist.
CommandLine read_command_line(const QStringList& arguments);
