#include "core/FailureText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvexa {
namespace {

// Every kind has a sentence of its own with its parts filled in, and the
// library's text closes it in parentheses: a kind added without its
// sentence, or a placeholder left unfilled, shows here.
TEST(FailureText, EveryKindHasItsOwnSentenceWithTheOriginalInParentheses) {
    const FailureDetail detail = [] {
        FailureDetail d = atHost("api.exemplo.com.br", 443, 7);
        d.file = "C:\\Corvexa\\app.ini";
        return d;
    }();
    std::set<std::string> sentences;
    for (int k = static_cast<int>(FailureKind::NoAddress);
         k <= static_cast<int>(FailureKind::SettingsNotSaved); ++k) {
        const std::string text =
            failureText(static_cast<FailureKind>(k), detail, "original text (12029)");
        SCOPED_TRACE(text);
        EXPECT_NE(text.rfind("Falha", 0), 0u) << "no sentence for kind " << k;
        EXPECT_EQ(text.find('{'), std::string::npos);
        const std::string tail = " (original text (12029))";
        ASSERT_GT(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        sentences.insert(text);
    }
    EXPECT_EQ(sentences.size(), static_cast<std::size_t>(FailureKind::SettingsNotSaved) + 1);

    EXPECT_EQ(failureText(FailureKind::NoAnswer, detail),
              "Sem resposta de api.exemplo.com.br porta 443 em 7 s: o servidor ou a rede "
              "est\xC3\xA3o lentos ou parados; tente de novo mais tarde");
    EXPECT_EQ(failureText(FailureKind::SettingsReadOnly, aboutFile("'/x/app.ini'"))
                  .find("'/x/app.ini' \xC3\xA9 somente leitura"),
              std::string("O arquivo de configura\xC3\xA7\xC3\xB5"
                          "es ")
                  .size());
}

}  // namespace
}  // namespace corvexa
