/*
 * Parses the arguments into a CommandLine and prints nothing itself; the texts and the exit status
 * are left to the caller. The checks run in order of precedence: a parse error, then help, then
 * version, then the number of files. The lesson's path is only passed on, without a look at the
 * file.
 */
#include "shell/command_line.h"

#include <QCommandLineParser>

CommandLine read_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Quillon, a teaching tool for quantitative finance: short-rate paths, binomial lattices, "
        "finite-difference grids, mean-variance portfolios, Brownian paths and Heston Monte "
        "Carlo."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("lesson"),
                                 QStringLiteral("A lesson file (.quillon) to open."),
                                 QStringLiteral("[lesson]"));
    CommandLine line;
    const auto refuse = [&](const QString& problem) {
        line.run = false;
        line.exit_code = 2;
        line.errors = problem + QStringLiteral("\n\n") + parser.helpText();
        return line;
    };
    // parse() only reports an error, where process() would print it and end the program. As it
    // comes first, "--help --unknown" is refused with status 2, while "--help a b" gives the help.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help)) {
        line.run = false;
        line.output = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.run = false;
        line.output =
            QStringLiteral("Quillon ") + QStringLiteral(QUILLON_VERSION) + QStringLiteral("\n");
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(QStringLiteral("Only one lesson file can be opened at a time."));
    if (!files.isEmpty())
        line.lesson = files.first();
    return line;
}
