#include "feeds/FeedBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvexa::feeds {
namespace {

constexpr std::size_t kLimit = FeedBody::kKeptInMemory;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that tell one piece and one position from another.
std::string piece(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

// A body stays in memory up to the limit and moves to a file past it, with
// what came before, in order; the file goes with the body.
TEST(FeedBodyTest, KeptInMemoryUpToTheLimitThenWholeInAFileThatGoesWithIt) {
    const struct {
        const char* name;
        std::vector<std::size_t> pieces;
        bool inFile;
    } cases[] = {
        {"small", {10, 200}, false},
        {"exactly the limit", {kLimit - 100, 100}, false},
        {"one byte past it", {kLimit - 100, 101}, true},
        {"one piece past it", {kLimit + 1}, true},
        {"pieces after the move", {kLimit / 2, kLimit / 2 + 5, 7, 300}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        std::filesystem::path file;
        {
            FeedBody body;
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                std::string bytes = piece(c.pieces[i], static_cast<char>('a' + i));
                expected += bytes;
                body.append(bytes);
                EXPECT_TRUE(bytes.empty());
            }
            body.close();
            ASSERT_EQ(body.inFile(), c.inFile);
            EXPECT_EQ(body.size(), expected.size());
            if (c.inFile) {
                file = body.path();
                EXPECT_TRUE(body.bytes().empty());
                EXPECT_EQ(fileText(file), expected);
            } else {
                EXPECT_EQ(body.takeBytes(), expected);
            }
        }
        if (c.inFile) {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
}

}  // namespace
}  // namespace corvexa::feeds
