#pragma once

#include "expected.h"
#include "json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace welmora {

// The uniform result of every backend request. Failures never surface as exceptions: a request that
// could not be sent, timed out or returned something unreadable has code −1 and a message saying why.
struct ApiResponseData
{
    std::int64_t code = -1;
    std::string message;
    // The decoded JSON object of the answer; an empty object when there was none.
    Json body = Json::object();
    // −1 when no HTTP answer arrived.
    int httpStatus = -1;
};

// The answer body as an object: an empty or blank text and any JSON that is not an object give an empty
// object; a text that is not JSON gives the decoder's message.
Expected<Json> decodeBody(std::string_view text);

// The service's result code: an integer member as it is, a text that holds a decimal integer parsed
// (200 and "200" both give 200); anything else, including 200.0 and a missing member, gives −1.
std::int64_t parseCode(const Json& body);

// The first non-null of "message", "msg", "error", "detail" as trimmed text; when that is blank, a
// fallback chosen by the code: "操作成功" for 200, "服务器返回异常" otherwise.
std::string parseMessage(const Json& body);

// A body for the trace: trimmed, "<empty>" when blank, JSON re-indented by two spaces, anything else as is.
std::string formatRawBody(std::string_view text);

} // namespace welmora
