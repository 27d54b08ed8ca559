// A second process for the endpoint tests.
//   EndpointPeer hold TITLE          claims TITLE, prints "ready" (or exits 2
//                                    when it is taken), prints every message
//                                    as "msg wParam lParam", ends on message 16
//   EndpointPeer post TITLE M W L    exit 0 when the message was handed over
//   EndpointPeer exists TITLE        exit 0 when TITLE answers
//   EndpointPeer hog TITLE N         opens up to N connections to TITLE that
//                                    never say anything (half of them send a
//                                    partial datagram), prints "hogging N"
//                                    with the number it got, then idles
#include "CNamedEndpoint.h"
#include "PlatformIds.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 64;
    const QString mode = args.at(1);
    const QString title = args.at(2);

    if (mode == QLatin1String("exists")) return CNamedEndpoint::Exists(title) ? 0 : 1;
    if (mode == QLatin1String("post") && args.size() == 6)
        return CNamedEndpoint::Post(title, args.at(3).toInt(), args.at(4).toULongLong(), args.at(5).toLongLong()) ? 0 : 1;
    if (mode == QLatin1String("hog") && args.size() == 4) {
        std::vector<std::unique_ptr<QLocalSocket>> sockets;
        const int n = args.at(3).toInt();
        for (int i = 0; i < n; ++i) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(CNamedEndpoint::SocketPath(title));
            if (!socket->waitForConnected(200)) continue;
            if (i % 2) {
                socket->write("QWM1\x01\x02", 6);
                socket->flush();
            }
            sockets.push_back(std::move(socket));
        }
        std::printf("hogging %d\n", static_cast<int>(sockets.size()));
        std::fflush(stdout);
        return app.exec();
    }
    if (mode != QLatin1String("hold")) return 64;

    CNamedEndpoint endpoint;
    if (!endpoint.Register(title)) {
        std::printf("taken\n");
        std::fflush(stdout);
        return 2;
    }
    QObject::connect(&endpoint, &CNamedEndpoint::messageReceived, &app,
                     [&](int msg, quint64 wParam, qint64 lParam) {
                         std::printf("%d %llu %lld\n", msg, static_cast<unsigned long long>(wParam),
                                     static_cast<long long>(lParam));
                         std::fflush(stdout);
                         if (msg == WM_CLOSE) app.quit();
                     });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
