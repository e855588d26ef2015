#pragma once

#include "core/base/expected.h"
#include "core/base/json.h"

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

// The largest answer body the program reads; a longer one is refused before it is decoded (and the
// transfer is aborted as soon as it passes this size).
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;
// The deepest nesting of arrays and objects an answer may have. The service's answers are a few levels
// deep; a hostile answer nested thousands deep would cost time and memory out of proportion to its size.
inline constexpr int kMaxAnswerNesting = 64;
// The most of a body that the trace shows.
inline constexpr std::size_t kMaxTraceBytes = 4096;

// The message for an answer that is not JSON (an HTML error page, a cut answer): the parser's own text is
// English and technical, so the user sees this and the trace keeps the parser's detail.
inline constexpr char kUnreadableAnswer[] = "服务器返回的内容无法识别";

// The answer body as an object: an empty or blank text and any JSON that is not an object give an empty
// object; a text that is longer than kMaxAnswerBytes or nested deeper than kMaxAnswerNesting gives a
// message saying so, and a text that is not JSON gives kUnreadableAnswer with the parser's own message in
// detail (when given).
Expected<Json> decodeBody(std::string_view text, std::string* detail = nullptr);

// True when the arrays and objects of a JSON text nest no deeper than the limit (brackets inside strings
// do not count). Linear in the text and stops at the first bracket past the limit.
bool jsonNestingWithin(std::string_view text, int limit);

// The text with the value of every JSON member whose name contains "token", "phone" or "mobile" (any case)
// masked down to its last four characters, so that traces never show a usable login token or a whole
// phone number.
std::string maskTokens(std::string_view text);

// The service's result code: an integer member as it is, a text that holds a decimal integer parsed
// (200 and "200" both give 200); anything else, including 200.0 and a missing member, gives −1.
std::int64_t parseCode(const Json& body);

// The first non-null of "message", "msg", "error", "detail" as trimmed text; when that is blank, a
// fallback chosen by the code: "操作成功" for 200, "服务器返回异常" otherwise.
std::string parseMessage(const Json& body);

// A body for the trace: trimmed, "<empty>" when blank, JSON re-indented by two spaces, anything else as is;
// tokens masked. A body longer than kMaxTraceBytes or nested past kMaxAnswerNesting is not re-indented,
// and the trace text is cut to kMaxTraceBytes (at a character boundary) with a note of the full size.
std::string formatRawBody(std::string_view text);

} // namespace welmora
