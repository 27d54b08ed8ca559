/*
 * Checks the --program-icon arguments, draws the chosen mark at the requested size and saves it as
 * PNG, returning 2 for bad usage and 1 when the file cannot be written.
 */
#include "ProgramIcon.h"

#include <cstdio>

int WriteProgramIcon(const QStringList& args)
{
    // --program-icon NAME SIZE FILE
    bool ok = false;
    const int size = args.value(2).toInt(&ok);
    const QString name = args.value(1);
    if (args.size() != 4 || !ok || size < 8 || size > 1024 ||
        (name != QLatin1String("quillo") && name != QLatin1String("agent"))) {
        std::fputs("usage: quillo-skin --program-icon quillo|agent SIZE FILE   (SIZE 8 to 1024)\n", stderr);
        return 2;
    }
    if (!DrawProgramIcon(name == QLatin1String("agent"), size).save(args[3], "PNG")) {
        std::fprintf(stderr, "quillo-skin: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
