// The programs' icons for the desktop's icon theme (hicolor), drawn at the
// size asked for rather than scaled from the 64 x 64 skin pictures.
//
//   quillo-skin --program-icon quillo|agent SIZE FILE
#pragma once

#include <QImage>
#include <QStringList>

// Quillo's app mark; with agent, the agent's mark (app mark and status dot).
QImage DrawProgramIcon(bool agent, int size);

// Handles the --program-icon command line (arguments after the program
// name); returns the exit code.
int WriteProgramIcon(const QStringList& args);
