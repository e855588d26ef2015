// The child-window channel's lines, both ways: what a child (or any local peer) sends the main instance,
// and what the main instance hands a spare. Only a line that begins with the whole token is read; a line
// is a message or dropped, never an exception.
#include "fuzz_input.h"
#include "platform/child_channel.h"
#include "platform/process_window_facility.h"

#include <QByteArray>
#include <exception>
#include <string>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray token = QByteArrayLiteral("0f3c9a61d2b84e7fa5c1e08b97d4f2a6");
    fuzz::FuzzInput input(data, size);
    const std::uint8_t steer = input.byte();
    const std::string_view rest = input.rest();
    QByteArray line(rest.data(), static_cast<qsizetype>(rest.size()));
    // Half the inputs carry the right token, so the reader past the token check is reached.
    if (steer % 2 == 0)
        line.prepend("{\"token\":\"" + token + "\"");
    try {
        const Expected<ProcessWindowFacility::ChannelLine> read =
            ProcessWindowFacility::readLine(line, token);
        if (read && !ProcessWindowFacility::lineHasToken(line, token))
            fuzz::fail("a line without the token was read");
        if (!read && read.error().empty())
            fuzz::fail("a dropped line without a reason");
        const std::optional<ChildChannel::HandOver> handOver = ChildChannel::readHandOver(line, token);
        if (handOver && !ProcessWindowFacility::lineHasToken(line, token))
            fuzz::fail("a hand-over without the token was read");
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
