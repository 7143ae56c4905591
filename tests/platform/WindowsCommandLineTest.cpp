/*
 * Checks that windowsCommandLine wraps each argument in double quotes, separated by spaces, and
 * escapes quotes and the backslashes before them. For example, a\"b becomes "a\\\"b". Splitting
 * the line by the Windows runtime's rules gives back the same list, with an empty list giving an
 * empty line.
 */
#include "platform/WindowsCommandLine.h"

#include <gtest/gtest.h>

namespace {

using corvexa::platform::windowsCommandLine;

TEST(WindowsCommandLine, QuotesSoTheRuntimeSplitsTheSameArguments) {
    const struct {
        std::vector<std::wstring> arguments;
        std::wstring line;
    } cases[] = {
        {{}, L""},
        {{L"C:\\Program Files\\Corvexa\\Corvexa.exe"},
         L"\"C:\\Program Files\\Corvexa\\Corvexa.exe\""},
        {{L"--config-dir", L"C:\\Dados da Loja"}, L"\"--config-dir\" \"C:\\Dados da Loja\""},
        // A trailing backslash would otherwise escape the closing quote.
        {{L"C:\\Dados\\"}, L"\"C:\\Dados\\\\\""},
        {{L"a\"b"}, L"\"a\\\"b\""},
        {{L"a\\\"b"}, L"\"a\\\\\\\"b\""},
        {{L""}, L"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsCommandLine(c.arguments), c.line);
}

}  // namespace
