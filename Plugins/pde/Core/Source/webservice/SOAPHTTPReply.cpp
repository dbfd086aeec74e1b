/*
 * SOAPHTTPReply.cpp - header removal and body framing of HTTP replies read off a TLS session.
 */
#include "SOAPHTTPReply.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

// Turns the raw bytes of an HTTP reply into its bare body, however the bytes are split. feed()
// gathers them in mHeader up to the empty line; takeHeader() then drops interim replies, picks the
// framing and hands leftover bytes to feedBody(), which takes later pieces directly. Framing,
// chunk step, remaining count and partial line are kept in members, so parsing resumes at any
// byte. Once the state leaves NeedMore for Complete or Failed it stays there. finish() reports the
// end of the connection, which alone completes a body that has neither length nor chunks.
static std::string Trim(const std::string &text);

SOAPReplyReader::SOAPReplyReader(size_t maxBody) : mMaxBody(maxBody) {}

/* Takes the next piece: header bytes until the empty line, body bytes after it. */
SOAPReplyState SOAPReplyReader::feed(const UInt8 *bytes, size_t length)
{
    // Bytes that arrive after the reply was completed or refused are ignored.
    if (mState != SOAPReplyState::NeedMore)
        return mState;
    if (bytes == NULL || length == 0)
        return mState;
    if (mHeaderDone)
        return feedBody((const char *)bytes, length);
    mHeader.append((const char *)bytes, length);
    return takeHeader();
}

/* The connection ended: a body framed by the end is whole, any other is cut short. */
SOAPReplyState SOAPReplyReader::finish()
{
    if (mState != SOAPReplyState::NeedMore)
        return mState;
    if (mHeaderDone && mFraming == Framing::UntilClose) {
        mState = SOAPReplyState::Complete;
        return mState;
    }
    return fail();
}

/* Reads the header block once it is complete and passes the rest on to the body. */
SOAPReplyState SOAPReplyReader::takeHeader()
{
    for (;;) {
        // The whole buffer is searched each time because the empty line may be split between two
        // pieces.
        size_t end = mHeader.find("\r\n\r\n");
        if (end == std::string::npos)
            return mHeader.size() > kSOAPMaxReplyHeaderBytes ? fail() : SOAPReplyState::NeedMore;
        // A block that arrives complete in one piece never meets the size test above, so it is
        // measured here, empty line included.
        if (end + 4 > kSOAPMaxReplyHeaderBytes)
            return fail();
        std::string block = mHeader.substr(0, end);
        std::string rest = mHeader.substr(end + 4);

        /* An interim reply (100 Continue and the like) is followed by the real one. */
        size_t space = block.find(' ');
        if (block.compare(0, 5, "HTTP/") == 0 && space != std::string::npos && space + 1 < block.size() &&
            block[space + 1] == '1') {
            // The real reply may already be in the buffer, so the search starts over without
            // waiting for more bytes.
            mHeader = rest;
            continue;
        }

        bool chunked = false;
        bool haveLength = false;
        unsigned long long length = 0;
        // Starting at the first line end skips the status line. The last field has no line end in
        // block, hence the npos case.
        size_t pos = block.find("\r\n");
        while (pos != std::string::npos) {
            size_t next = block.find("\r\n", pos + 2);
            std::string line = block.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
            pos = next;
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
                if (strcasestr(value.c_str(), "chunked") != NULL)
                    chunked = true;
            } else if (strcasecmp(name.c_str(), "Content-Length") == 0) {
                // Eighteen decimal digits always fit in 64 bits, so strtoull cannot overflow.
                if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
                    return fail();
                unsigned long long v = strtoull(value.c_str(), NULL, 10);
                // Repeated lengths are accepted only when they agree.
                if (haveLength && v != length)
                    return fail();
                haveLength = true;
                length = v;
            }
        }

        mHeaderDone = true;
        mHeader.clear();
        // Chunked framing takes precedence over a length sent with it.
        if (chunked) {
            mFraming = Framing::Chunked;
        } else if (haveLength) {
            if (length > mMaxBody)
                return fail();
            mFraming = Framing::Length;
            mRemaining = length;
            // With no body byte to come, feedBody() would never run to set Complete, and finish()
            // would report a failure.
            if (length == 0) {
                mState = SOAPReplyState::Complete;
                return mState;
            }
        } else {
            mFraming = Framing::UntilClose;
        }
        return rest.empty() ? SOAPReplyState::NeedMore : feedBody(rest.data(), rest.size());
    }
}

/* Adds body bytes, removing the chunked framing. */
SOAPReplyState SOAPReplyReader::feedBody(const char *bytes, size_t length)
{
    size_t i = 0;
    while (i < length && mState == SOAPReplyState::NeedMore) {
        if (mFraming == Framing::UntilClose) {
            if (mBody.size() + (length - i) > mMaxBody)
                return fail();
            mBody.append(bytes + i, length - i);
            return mState;
        }
        if (mFraming == Framing::Length) {
            // Takes the smaller of what is here and what is owed; bytes past the announced length
            // are left out.
            size_t take = (unsigned long long)(length - i) < mRemaining ? length - i : (size_t)mRemaining;
            mBody.append(bytes + i, take);
            i += take;
            mRemaining -= take;
            if (mRemaining == 0)
                mState = SOAPReplyState::Complete;
            continue;
        }
        switch (mChunk) {
        case Chunk::Size:
        case Chunk::Trailer: {
            char c = bytes[i++];
            if (c != '\n') {
                // mLine survives between calls, so this limit also holds for a line spread over
                // many pieces.
                if (mLine.size() >= kSOAPMaxChunkLineBytes)
                    return fail();
                mLine += c;
                break;
            }
            if (!mLine.empty() && mLine.back() == '\r')
                mLine.pop_back();
            if (mChunk == Chunk::Trailer) {
                if (mLine.empty())
                    mState = SOAPReplyState::Complete;
                mLine.clear();
                break;
            }
            size_t digits = 0;
            unsigned long long size = 0;
            // Stops at the first character that is not a hex digit, so "1A;x=y" gives 1 * 16 + 10
            // = 26.
            while (digits < mLine.size() && isxdigit((unsigned char)mLine[digits])) {
                // Fifteen hex digits need at most 60 bits, so size cannot overflow.
                if (digits >= 15)
                    return fail();
                char d = mLine[digits];
                size = size * 16 + (unsigned long long)(isdigit((unsigned char)d) ? d - '0' : (d | 0x20) - 'a' + 10);
                digits++;
            }
            if (digits == 0)
                return fail();
            mLine.clear();
            // Checked before any data of the chunk is stored.
            if (size > mMaxBody || mBody.size() + size > mMaxBody)
                return fail();
            mRemaining = size;
            // A chunk of size zero ends the data; trailer lines are then dropped until an empty
            // one completes the reply.
            mChunk = size == 0 ? Chunk::Trailer : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            size_t take = (unsigned long long)(length - i) < mRemaining ? length - i : (size_t)mRemaining;
            mBody.append(bytes + i, take);
            i += take;
            mRemaining -= take;
            if (mRemaining == 0)
                mChunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd: {
            char c = bytes[i++];
            if (c == '\r')
                break;
            if (c != '\n')
                return fail();
            mChunk = Chunk::Size;
            break;
        }
        }
    }
    return mState;
}

// Drops the partial body too, so body() is empty after a failure.
SOAPReplyState SOAPReplyReader::fail()
{
    mState = SOAPReplyState::Failed;
    mBody.clear();
    return mState;
}

static std::string Trim(const std::string &text)
{
    // Text of only blanks and tabs gives an empty string, which takeHeader() refuses as a
    // Content-Length.
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
