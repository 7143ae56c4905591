/*
 * Checks SyncStatus as a small state machine. started moves it to Syncing and disables the button.
 * finished moves it to Ready or Failed and changes the status line to the end time and outcome.
 * The second test checks succeeded, a static rule over a SyncResult, the run's kind and whether an
 * error escaped. It decides from a table which runs count as success.
 */
#include "shell/desktop/SyncStatus.h"

#include <gtest/gtest.h>

#include "sync/SyncRun.h"

namespace corvexa::shell {
namespace {

TEST(SyncStatus, FollowsTheRunsFromReadyThroughSyncingToTheLastOutcome) {
    SyncStatus status;
    EXPECT_EQ(status.state(), SyncStatus::State::Ready);
    EXPECT_EQ(status.line(), "Corvexa");
    EXPECT_TRUE(status.buttonEnabled());
    EXPECT_EQ(status.buttonCaption(), "Sincronizar com banco web");

    status.started();
    EXPECT_EQ(status.state(), SyncStatus::State::Syncing);
    EXPECT_FALSE(status.buttonEnabled());
    EXPECT_EQ(status.buttonCaption(), "Sincronizando…");
    // The line changes only when a run ends, never when one starts.
    EXPECT_EQ(status.line(), "Corvexa") << "nothing has ended yet";

    status.finished(DateTime{2026, 6, 15, 14, 35, 59, 0}, true);
    EXPECT_EQ(status.state(), SyncStatus::State::Ready);
    // Only hours and minutes are shown and seconds are dropped: 14:35:59 reads 14:35, not 14:36.
    EXPECT_EQ(status.line(), "Corvexa – última sincronização 14:35, sucesso");
    EXPECT_TRUE(status.buttonEnabled());
    EXPECT_EQ(status.buttonCaption(), "Sincronizar com banco web");

    // The last outcome stays in view while the next run works.
    status.started();
    EXPECT_EQ(status.line(), "Corvexa – última sincronização 14:35, sucesso");
    status.finished(DateTime{2026, 6, 15, 9, 5, 0, 0}, false);
    EXPECT_EQ(status.state(), SyncStatus::State::Failed);
    // A failed run replaces the previous success, and the hour is zero-padded, so 9:05 reads
    // 09:05.
    EXPECT_EQ(status.line(), "Corvexa – última sincronização 09:05, falhou");

    // A feed run that left feeds unsent says how many.
    for (const auto& [quantos, linha] :
         {std::pair<std::size_t, const char*>{
              1, "Corvexa – última sincronização 09:05, 1 envio não feito"},
          {3, "Corvexa – última sincronização 09:05, 3 envios não feitos"}}) {
        // The third argument counts unsent feeds. One gives the singular phrase, three the plural,
        // and either way the state is Failed.
        status.finished(DateTime{2026, 6, 15, 9, 5, 0, 0}, false, quantos);
        EXPECT_EQ(status.state(), SyncStatus::State::Failed);
        EXPECT_EQ(status.line(), linha);
    }
}

TEST(SyncStatus, OnlyAnAcceptedPostWithItsDocumentIsASuccess) {
    // The document is set to "{}" only when documento is true, so its presence is what the rule
    // tests.
    const auto saida = [](bool executou, bool aceito, bool documento, std::size_t feeds = 0) {
        sync::SyncResult s;
        s.ran = executou;
        s.accepted = aceito;
        s.failedFeeds = feeds;
        if (documento)
            s.document = "{}";
        return s;
    };
    // padrao runs need an accepted post and a document. Feed runs need an accepted post and zero
    // failed feeds. An escaped error or an unaccepted post is never a success.
    const struct {
        const char* what;
        sync::SyncResult saida;
        bool padrao;
        bool erro;
        bool sucesso;
    } cases[] = {
        {"padrao, posted and built", saida(true, true, true), true, false, true},
        {"padrao, posted, build failed", saida(true, true, false), true, false, false},
        {"feeds, posted", saida(true, true, false), false, false, true},
        {"feeds, posted, one feed failed", saida(true, true, false, 1), false, false, false},
        {"post refused", saida(true, false, false), false, false, false},
        {"offline", saida(false, false, false), false, false, false},
        {"escaped error", saida(true, true, true), true, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncStatus::succeeded(c.saida, c.padrao, c.erro), c.sucesso) << c.what;
}

}  // namespace
}  // namespace corvexa::shell
