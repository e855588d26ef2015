// welmora_dev_backend PORT — serves the login and the launch report on 127.0.0.1:PORT (0: any free port)
// and prints "listening on 127.0.0.1:<port>" once it accepts connections.
#include "dev_backend.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = args.size() == 2;
    const uint port = ok ? args[1].toUInt(&ok) : 0;
    if (!ok || port > 65535) {
        std::fprintf(stderr, "usage: welmora_dev_backend PORT   (0 = any free port)\n");
        return 2;
    }
    welmora::DevBackend backend;
    const quint16 bound = backend.listen(static_cast<quint16>(port));
    if (bound == 0) {
        std::fprintf(stderr, "welmora_dev_backend: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(bound));
    std::fflush(stdout);
    return app.exec();
}
