/*
 * Routes Qt's log output through one handler that formats each message, converts it to the local
 * 8-bit encoding and flushes it to stderr at once.
 */
#include "message_handler.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace welmora {

namespace {

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

} // namespace

void installMessageHandler()
{
    qInstallMessageHandler(handleMessage);
}

} // namespace welmora
