/*
 * fuzz_httpreply.cpp - the HTTP reply reader on arbitrary bytes: the status line, the header
 * fields (interim replies, Content-Length, Transfer-Encoding) and the body framing (a length,
 * chunks, or the end of the connection).
 *
 * The first input byte chooses the size of the pieces the rest arrives in. Invariants: the
 * outcome does not depend on how the bytes were cut into pieces; a body never exceeds the
 * limit; a failed reply keeps no body; a finished reader stays as it is.
 */
#include "FuzzEntry.h"

#include "SOAPHTTPReply.h"

#include <string>

/* The largest body the readers accept here: small, so that the limit is reached. */
#define kFuzzReplyMaxBody 1024

namespace {

/* Feeds the bytes in pieces of at most piece bytes, then ends the connection. */
SOAPReplyState ReadInPieces(SOAPReplyReader &reader, const uint8_t *data, size_t size, size_t piece)
{
    for (size_t offset = 0; offset < size; offset += piece) {
        size_t length = size - offset < piece ? size - offset : piece;
        SOAPReplyState state = reader.feed(data + offset, length);
        FUZZ_CHECK(reader.body().size() <= kFuzzReplyMaxBody);
        if (state != SOAPReplyState::NeedMore) {
            /* Later bytes change nothing. */
            FUZZ_CHECK(reader.feed(data, size) == state);
            break;
        }
    }
    return reader.finish();
}

} /* namespace */

PDE_FUZZ_ENTRY(FuzzHTTPReply)
{
    if (size == 0)
        return 0;
    size_t piece = (size_t)data[0] % 17 + 1;
    data++;
    size--;

    SOAPReplyReader whole(kFuzzReplyMaxBody);
    SOAPReplyState wholeState = ReadInPieces(whole, data, size, size > 0 ? size : 1);
    SOAPReplyReader cut(kFuzzReplyMaxBody);
    SOAPReplyState cutState = ReadInPieces(cut, data, size, piece);

    FUZZ_CHECK(wholeState == cutState);
    FUZZ_CHECK(wholeState != SOAPReplyState::NeedMore);
    FUZZ_CHECK(whole.state() == wholeState && whole.finish() == wholeState);
    if (wholeState == SOAPReplyState::Complete)
        FUZZ_CHECK(whole.body() == cut.body());
    else
        FUZZ_CHECK(whole.body().empty() && cut.body().empty());
    return 0;
}
