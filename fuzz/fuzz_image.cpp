// An image file as the program reads one: an order's photo made into its card's thumbnail (the size read
// first, the decoder asked for a scaled image, then cut square). Any bytes, any claimed size: an image of
// the asked size or none, within Qt's allocation limit.
#include "features/orders/order_card.h"
#include "fuzz_input.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_image";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("photo"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::fail("cannot write the image file");
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const int side = 96;
    const QImage thumbnail = OrderCard::loadThumbnail(file, side);
    if (!thumbnail.isNull() && (thumbnail.width() != side || thumbnail.height() != side))
        fuzz::fail("a thumbnail of another size");
    return 0;
}
