// The yardstick for the client's start-up: a bare Qt dialog program that
// shows a window and then opens a TCP connection to HOST port 1702 and sends
// one byte, started the same way as the client.
//   bare_dialog HOST
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTcpSocket>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    QLabel label(QStringLiteral("Hello"), &dialog);
    dialog.resize(320, 200);
    dialog.show();
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("x", 1);
        socket.flush();
    });
    socket.connectToHost(QString::fromLocal8Bit(argc > 1 ? argv[1] : "127.0.0.1"), 1702);
    return app.exec();
}
