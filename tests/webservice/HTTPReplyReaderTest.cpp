/*
 * HTTPReplyReaderTest.cpp - the reader of HTTPS replies: the header dropped wherever the
 * pieces split, the body framed by Content-Length, chunked coding or the end, and the failures.
 */
#include "WebServiceTestSupport.h"

#include "SOAPHTTPReply.h"

namespace {

// Runs a table of raw replies through the reader, cutting each one into pieces of several sizes,
// and expects the same state and body however it was cut. A row gives the reply bytes, whether the
// connection ends after them, and the expected outcome. Feed() plays one row with a fresh reader,
// so no state passes between runs. A separate test covers a header that grows past its limit.
struct ReaderCase {
    const char *name;
    std::string reply;
    // Matters where nothing in the header frames the body: the same kind of reply is Complete with
    // the end and NeedMore without it.
    bool finish;          /* the connection ends after the reply */
    SOAPReplyState state; /* after every piece is fed (and finish) */
    // Not compared when the expected state is Failed.
    std::string body;
};

// Holds an entity to show that the reader passes the body on undecoded.
const std::string kBody = "<e:Envelope>body &amp; more</e:Envelope>";

std::vector<ReaderCase> Cases()
{
    // Longer than the 1024-byte pieces, so the header of that row spans several feeds. In the
    // chunked row the size 1A is hexadecimal for 26, which with the first 5 bytes gives a body of
    // 31. In ChunkedCutShort the size 10 means 16 bytes, of which 3 arrive. TooLarge must fail on
    // the announced 5000 alone, as no body byte follows.
    std::string longField(3000, 'v');
    return {
        {"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n" + kBody +
                              "TRAILING GARBAGE",
         false, SOAPReplyState::Complete, kBody},
        {"LongHeaderBeyondTheFirstPiece",
         "HTTP/1.1 200 OK\r\nX-Long: " + longField + "\r\ncontent-length: 5\r\n\r\nhello", false,
         SOAPReplyState::Complete, "hello"},
        {"Chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n1A\r\n" +
                        std::string(26, 'z') + "\r\n0\r\nX-Trailer: t\r\n\r\n",
         false, SOAPReplyState::Complete, "hello" + std::string(26, 'z')},
        {"ChunkedWinsOverLength",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", false,
         SOAPReplyState::Complete, "abc"},
        {"InterimReplyFirst", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false,
         SOAPReplyState::Complete, "ok"},
        {"UntilTheEnd", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n" + kBody, true, SOAPReplyState::Complete, kBody},
        {"UntilTheEndNotYet", "HTTP/1.0 200 OK\r\n\r\n" + kBody, false, SOAPReplyState::NeedMore, kBody},
        {"EmptyBody", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, SOAPReplyState::Complete, ""},
        {"StatusIsNotJudged", "HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nfail", false, SOAPReplyState::Complete,
         "fail"},
        {"CutShort", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nonly part", true, SOAPReplyState::Failed, ""},
        {"ChunkedCutShort", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc", true,
         SOAPReplyState::Failed, ""},
        {"BadChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", false,
         SOAPReplyState::Failed, ""},
        {"HugeChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", false,
         SOAPReplyState::Failed, ""},
        {"BadLength", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nabcd", false, SOAPReplyState::Failed, ""},
        {"ConflictingLengths", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nabcd", false,
         SOAPReplyState::Failed, ""},
        {"TooLarge", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", false, SOAPReplyState::Failed, ""},
        {"TooLargeUntilTheEnd", "HTTP/1.1 200 OK\r\n\r\n" + std::string(5000, 'x'), true, SOAPReplyState::Failed, ""},
        {"NoHeaderEnd", "HTTP/1.1 200 OK\r\nContent-Length: 3", true, SOAPReplyState::Failed, ""},
    };
}

/* Feeds the reply in pieces of the given size. */
SOAPReplyState Feed(const ReaderCase &c, size_t pieceSize, std::string &body)
{
    // The limit of 4096 applies to the body; the two rows with 5000 bytes go past it.
    SOAPReplyReader reader(4096);
    // Feeding goes on after the reader is Complete or Failed, so a reached state has to hold
    // against later pieces. The piece size must not be 0, or the loop would not advance.
    for (size_t at = 0; at < c.reply.size(); at += pieceSize) {
        // substr shortens the last piece to what is left.
        std::string piece = c.reply.substr(at, pieceSize);
        reader.feed((const UInt8 *)piece.data(), piece.size());
    }
    // finish() tells the reader that the connection has ended; otherwise the state after the last
    // piece is taken as it stands.
    SOAPReplyState state = c.finish ? reader.finish() : reader.state();
    body = reader.body();
    return state;
}

TEST(HTTPReplyReaderTest, HeaderDroppedAndBodyFramedWhateverThePieces)
{
    for (const ReaderCase &c : Cases()) {
        // Single bytes split every line end and chunk size, 7 cuts at shifting places, and size +
        // 1 delivers the whole reply at once.
        for (size_t pieceSize : {(size_t)1, (size_t)7, (size_t)1024, c.reply.size() + 1}) {
            std::string body;
            SOAPReplyState state = Feed(c, pieceSize, body);
            EXPECT_EQ(state, c.state) << c.name << " in pieces of " << pieceSize;
            if (c.state != SOAPReplyState::Failed) {
                EXPECT_EQ(body, c.body) << c.name << " in pieces of " << pieceSize;
            }
        }
    }
}

TEST(HTTPReplyReaderTest, OversizedHeaderFails)
{
    SOAPReplyReader reader(4096);
    // The 20 bytes before the filler put the header over the limit, and it has no closing blank
    // line. The failure must come from feed() itself, without waiting for the end of the
    // connection.
    std::string header = "HTTP/1.1 200 OK\r\nX: " + std::string(kSOAPMaxReplyHeaderBytes, 'h');
    EXPECT_EQ(reader.feed((const UInt8 *)header.data(), header.size()), SOAPReplyState::Failed);
}

} // namespace
