// A stream over a buffer it owns: reads move on and stop at the end, seeks
// stay inside the buffer.

#include "Utils/Public/Streams/BufferBasedInputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
TEST(BufferBasedInputStream, ReadsInPiecesUpToTheEndAndSeeksInsideTheBuffer)
{
    std::string text("abcdef");
    auto const stream = std::make_shared<Vorn::BufferBasedInputStream<std::string>>(text);
    text.clear(); // the stream holds its own copy
    char piece[4] = {};
    EXPECT_EQ(stream->read(piece, 4), 4U);
    EXPECT_EQ(std::string(piece, 4), "abcd");
    EXPECT_EQ(stream->tell(), 4U);
    EXPECT_EQ(stream->read(piece, 4), 2U);
    EXPECT_EQ(std::string(piece, 2), "ef");
    EXPECT_TRUE(stream->isEOF());
    EXPECT_EQ(stream->read(piece, 4), 0U);

    stream->seek(1);
    EXPECT_EQ(stream->read(piece, 2), 2U);
    EXPECT_EQ(std::string(piece, 2), "bc");
    stream->seek(100);
    EXPECT_EQ(stream->tell(), 6U);
    EXPECT_EQ(stream->getBuffer(), "abcdef");
}

TEST(BufferBasedInputStream, AnEmptyBufferIsAtItsEnd)
{
    Vorn::BufferBasedInputStream<std::string> stream{std::string()};
    char byte = 'x';
    EXPECT_TRUE(stream.isEOF());
    EXPECT_EQ(stream.read(&byte, 1), 0U);
    EXPECT_EQ(byte, 'x');
}
} // namespace
