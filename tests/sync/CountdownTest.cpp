#include "sync/Countdown.h"

#include <gtest/gtest.h>

namespace corvexa::shell {
namespace {

DateTime at(int h, int m, int s) {
    return DateTime{2026, 6, 15, h, m, s, 0};
}

TEST(Countdown, StartsFromTheStoredIntervalAndCountsDown) {
    Countdown c;
    EXPECT_EQ(c.rotulo(), "....");
    c.iniciar("");
    EXPECT_EQ(c.rotulo(), "Próxima sincronização em: 05:00");
    EXPECT_EQ(c.tick(at(10, 0, 0)), Countdown::Acao::Nenhuma);
    EXPECT_EQ(c.rotulo(), "Próxima  em: 04:59");
    c.iniciar("12");
    EXPECT_EQ(c.rotulo(), "Próxima sincronização em: 12:00");
}

TEST(Countdown, ReachingZeroRunsOnlyWithinTheDailyHours) {
    struct Case {
        DateTime when;
        Countdown::Acao expected;
    };
    const Case cases[] = {
        {at(21, 59, 59), Countdown::Acao::SincronizarReiniciar},
        {at(22, 0, 0), Countdown::Acao::Reiniciar},
        {at(6, 59, 59), Countdown::Acao::Reiniciar},
        {at(7, 0, 0), Countdown::Acao::SincronizarReiniciar},
        {at(0, 0, 0), Countdown::Acao::Reiniciar},
    };
    for (const auto& c : cases) {
        Countdown countdown;
        countdown.iniciar("1");
        for (int i = 0; i < 59; ++i)
            ASSERT_EQ(countdown.tick(c.when), Countdown::Acao::Nenhuma);
        EXPECT_EQ(countdown.tick(c.when), c.expected) << formatHhMmSs(c.when);
        EXPECT_EQ(countdown.rotulo(), "Próxima  em: 00:00");
        EXPECT_FALSE(countdown.ativo()) << "stopped until the run ends";
        EXPECT_EQ(countdown.tick(c.when), Countdown::Acao::Nenhuma);
    }
}

// Zero or less used to sync at every tick, and 35791395 or more overflowed
// the count of seconds; both now count as an empty box, with one log line.
TEST(Countdown, IntervalOutOfRangeCountsAsFiveMinutesAndIsLoggedOnce) {
    const char* foraDoLimite[] = {"0", "-3", "1441", "35791395", "99999999999999999999999"};
    for (const char* texto : foraDoLimite) {
        MemoryLog log;
        Countdown c;
        c.setLog(&log);
        c.iniciar(texto);
        EXPECT_EQ(c.rotulo(), "Próxima sincronização em: 05:00") << texto;
        EXPECT_EQ(c.tick(at(10, 0, 0)), Countdown::Acao::Nenhuma) << texto;
        c.reiniciar(texto);
        EXPECT_EQ(c.restante(), 300) << texto;
        ASSERT_EQ(log.lines.size(), 1u) << texto;
        EXPECT_EQ(log.lines[0], std::string("Intervalo de sincronização \"") + texto +
                                    "\" fora de 1 a 1440 minutos: usando 5 minutos.");
    }

    // Empty or not a number: 5 minutes as always, nothing to say.
    MemoryLog log;
    Countdown c;
    c.setLog(&log);
    c.iniciar("");
    c.reiniciar("abc");
    EXPECT_TRUE(log.lines.empty());
    // Another offending text is logged again.
    c.reiniciar("0");
    c.reiniciar("2000");
    c.reiniciar("2000");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(Countdown, TheIntervalBoxIsReadAgainAtEachRestart) {
    Countdown c;
    c.iniciar("1");
    for (int i = 0; i < 60; ++i)
        c.tick(at(23, 0, 0));
    c.reiniciar("abc");
    EXPECT_EQ(c.restante(), 300);
    c.reiniciar("2");
    EXPECT_EQ(c.restante(), 120);
    EXPECT_TRUE(c.ativo());
}

TEST(Countdown, IntervalTextAndLabelForms) {
    const std::pair<const char*, int> intervals[] = {
        {"", 5},      {"abc", 5},     {"1x", 5},   {" 3", 5},       {"+-3", 5},
        {"10", 10},   {"+7", 7},      {"1", 1},    {"0", 5},        {"-1", 5},
        {"999", 999}, {"1440", 1440}, {"1441", 5}, {"35791395", 5}, {"2147483648", 5}};
    for (const auto& [text, minutes] : intervals) {
        EXPECT_EQ(minutosDoIntervalo(text), minutes) << text;
    }
    const std::pair<int, const char*> labels[] = {
        {300, "05:00"},   {59, "00:59"},     {0, "00:00"},      {-1, "00:-01"},
        {-61, "-01:-01"}, {59940, "999:00"}, {86400, "1440:00"}};
    for (const auto& [seconds, text] : labels)
        EXPECT_EQ(contagemTexto(seconds), text) << seconds;
}

}  // namespace
}  // namespace corvexa::shell
