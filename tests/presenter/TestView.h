#pragma once

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/desktop/DesktopSystem.h"
#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/Form1View.h"
#include "sync/settings/AppSettings.h"

namespace corvexa::shell::presenter {

// The Failed case breaks out to the final return, so any value not listed also reads as "Falhou".
inline const char* stateName(SyncStatus::State state) {
    switch (state) {
        case SyncStatus::State::Ready:
            return "Pronta";
        case SyncStatus::State::Syncing:
            return "Sincronizando";
        case SyncStatus::State::Failed:
            break;
    }
    return "Falhou";
}

// A window without widgets: it keeps what the presenter shows and lets a
// test act as the user and as the interface thread. While `recording`, the
// steps a user would notice are kept in order in `steps`.
class TestView : public Form1View {
public:
    // A control that was never given text reads as an empty string, and nothing is added to the
    // map.
    std::string texto(Controle c) const override {
        const auto it = texts.find(c);
        return it == texts.end() ? std::string() : it->second;
    }
    // The text is stored first, so a presenter that reads it back in textoAlterado sees the new
    // value; with no presenter attached it is only stored.
    void definirTexto(Controle c, const std::string& t) override {
        texts[c] = t;
        if (presenter)
            presenter->textoAlterado(c);
    }
    // Only exceptions are kept: a control counts as unticked until marked, and as visible and
    // enabled until hidden or disabled.
    bool marcado(Controle c) const override { return checked.count(c) > 0; }
    void marcar(Controle c, bool m) override {
        if (m) {
            checked.insert(c);
        } else {
            checked.erase(c);
        }
    }
    void habilitar(Controle c, bool h) override {
        if (h) {
            disabled.erase(c);
        } else {
            disabled.insert(c);
        }
    }
    // Only showing btnDesligar becomes a step; hiding it, or showing or hiding any other control,
    // is not recorded.
    void mostrarControle(Controle c, bool v) override {
        if (c == Controle::btnDesligar && v)
            step("mostrar DESLIGAR");
        if (v) {
            hidden.erase(c);
        } else {
            hidden.insert(c);
        }
    }
    // at() throws std::out_of_range for a control that was never given a date.
    DateTime data(Controle c) const override { return dates.at(c); }
    void definirData(Controle c, const DateTime& d) override { dates[c] = d; }
    void limitarDigitos(Controle c, int maximo) override { digits[c] = maximo; }
    // The refusal line both becomes the "recusa" step and is still appended to the log.
    void acrescentarLog(const std::string& linha) override {
        if (linha == kRefusedWhileBusy)
            step("recusa");
        log.push_back(linha);
    }
    // The caller must pass n no larger than the log's current size.
    void removerPrimeirasLinhas(std::size_t n) override {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void limparLog() override { log.clear(); }
    void mostrarJanela() override { shown = true; }
    void esconderJanela() override { shown = false; }
    bool janelaVisivel() const override { return shown; }
    // Calls presenter->FormClose unconditionally, so `presenter` must be set; `closed` stays true
    // from then on.
    void fecharJanela() override {
        step("fechar");
        closed = true;
        shown = false;
        presenter->FormClose();
    }
    void encerrarJa() override { endedAtOnce = true; }
    void ocupado(bool sim) override {
        step(sim ? "ocupado" : "livre");
        busy = sim;
    }
    void processarEventos() override {}
    void mostrarIcone(bool v) override { iconShown = v; }
    bool iconeVisivel() const override { return iconShown; }
    void definirEstado(SyncStatus::State e, const std::string& d) override {
        step(std::string("estado ") + stateName(e));
        state = e;
        hint = d;
    }
    void mostrarBalao(const std::string& titulo, const std::string& t) override {
        step("balão " + t);
        balloons.push_back(titulo + ": " + t);
    }
    // If several entries are the exit item, the last one's caption wins; if there is none,
    // `exitCaption` keeps its earlier value.
    void definirMenu(const std::vector<TrayMenuEntry>& m) override {
        menu = m;
        for (const TrayMenuEntry& entrada : m) {
            if (entrada.item == TrayMenuItem::SairdaAplicao1)
                exitCaption = entrada.caption;
        }
    }
    // A box that blocks runs `whileErrorShows` (or `whileErrorOpen`, with
    // its text) before it returns, as a modal box's own loop lets events
    // through: a test can look at (and tick) the program while it is up.
    void mostrarErro(const std::string& t) override {
        step("erro");
        errors.push_back(t);
        if (whileErrorShows)
            whileErrorShows();
        if (whileErrorOpen)
            whileErrorOpen(t);
    }
    // `answerWith` takes precedence when set; otherwise `answer`, false by default, so an
    // unconfigured question is declined.
    bool perguntar(const std::string& pergunta) override {
        step("perguntar " + pergunta);
        questions.push_back(pergunta);
        return answerWith ? answerWith(pergunta) : answer;
    }
    bool abrirArquivo(const std::filesystem::path&) override { return false; }
    void iniciarTimer() override { timer = true; }
    void pararTimer() override { timer = false; }
    // The counter is atomic, so acordar can be counted from a thread other than the test's own.
    void acordar() override { ++wakes; }

    // Steps are dropped unless `recording` is set, and it starts false.
    void step(const std::string& p) {
        if (recording)
            steps.push_back(p);
    }
    bool visible(Controle c) const { return hidden.count(c) == 0; }
    bool enabled(Controle c) const { return disabled.count(c) == 0; }

    Form1Presenter* presenter = nullptr;
    std::map<Controle, std::string> texts;
    std::map<Controle, DateTime> dates;
    std::map<Controle, int> digits;
    std::vector<TrayMenuEntry> menu;
    std::set<Controle> checked, disabled, hidden;
    std::vector<std::string> log, balloons, errors, steps, questions;
    std::function<void()> whileErrorShows;
    std::function<void(const std::string&)> whileErrorOpen;
    std::function<bool(const std::string&)> answerWith;  // unset: `answer`
    SyncStatus::State state = SyncStatus::State::Ready;
    std::string hint, exitCaption;
    bool shown = false, iconShown = false, closed = false, endedAtOnce = false, timer = false,
         busy = false, answer = false, recording = false;
    std::atomic<int> wakes{0};
};

// The start-up entry and the restart, kept as steps of the view's list: the
// entry's step tells what app.ini held when the entry came (the file is
// written first).
class TestSystem : public DesktopSystem {
public:
    // `config` is the folder whose app.ini is read each time a start-up entry is applied.
    TestSystem(TestView& view, std::filesystem::path config)
        : m_view(view), m_config(std::move(config)) {}
    void applyStartupEntry(bool, const std::vector<std::string>&) override {
        // Settings are loaded at call time, so the step shows the `ligado` value app.ini held when
        // the entry came.
        m_view.step("salvar " + loadAppSettings(m_config, {}).ligado);
    }
    bool refreshStartupEntry(const std::vector<std::string>&) override { return false; }
    void startCopy(const std::vector<std::string>&) override { m_view.step("reiniciar"); }

private:
    TestView& m_view;
    std::filesystem::path m_config;
};

}  // namespace corvexa::shell::presenter
