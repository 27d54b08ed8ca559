/*
 * Starts the Qt application, keeps it running with no window open, and runs the client with its
 * command-line arguments.
 */
#include "CQuilloClientApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    QApplication::setQuitOnLastWindowClosed(false);
    CQuilloClientApp client;
    return client.InitInstance(app.arguments().mid(1));
}
