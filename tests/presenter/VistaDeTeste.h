/*
 * Test doubles for the desktop shell's presenter: a widgetless Form1View that records what the
 * presenter shows, and a DesktopSystem that records start-up entry and restart calls. The view
 * keeps control texts, ticks, disabled and hidden controls, dates and the log in plain containers
 * that a test reads directly. While `gravando` is true, calls a user would notice are appended to
 * `passos` through `passo`, so a test can check their order. definirTexto and fecharJanela call
 * back into the presenter, as real widgets would. SistemaDeTeste writes into the same view's step
 * list, so its steps interleave in order with the view's.
 */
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

// Maps each sync state to the Portuguese word used in an "estado" step; Failed breaks out of the
// switch and reaches the final return, as does any value outside the enum.
inline const char* nomeDoEstado(SyncStatus::State estado) {
    switch (estado) {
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
// test act as the user and as the interface thread. While `gravando`, the
// steps a user would notice are kept in order in `passos`.
class VistaDeTeste : public Form1View {
public:
    // An unset control reads as empty text; find is used rather than operator[], so reading never
    // adds an entry.
    std::string texto(Controle c) const override {
        const auto it = textos.find(c);
        return it == textos.end() ? std::string() : it->second;
    }
    // Stores first and then notifies, so the presenter's textoAlterado already sees the new text
    // through texto(c); with no presenter attached only the map changes.
    void definirTexto(Controle c, const std::string& t) override {
        textos[c] = t;
        if (presenter)
            presenter->textoAlterado(c);
    }
    // A control counts as ticked only while it is in `marcados`, so every control starts unticked.
    bool marcado(Controle c) const override { return marcados.count(c) > 0; }
    void marcar(Controle c, bool m) override {
        if (m) {
            marcados.insert(c);
        } else {
            marcados.erase(c);
        }
    }
    // Kept as the set of disabled controls, so every control starts enabled; habilitado reads it
    // back.
    void habilitar(Controle c, bool h) override {
        if (h) {
            desabilitados.erase(c);
        } else {
            desabilitados.insert(c);
        }
    }
    // Only showing btnDesligar is a step; hiding it, or showing or hiding any other control, only
    // changes `ocultos`. Every control starts visible.
    void mostrarControle(Controle c, bool v) override {
        if (c == Controle::btnDesligar && v)
            passo("mostrar DESLIGAR");
        if (v) {
            ocultos.erase(c);
        } else {
            ocultos.insert(c);
        }
    }
    // at throws std::out_of_range for a control whose date was never set, so a test must call
    // definirData for it first.
    DateTime data(Controle c) const override { return datas.at(c); }
    void definirData(Controle c, const DateTime& d) override { datas[c] = d; }
    void limitarDigitos(Controle c, int maximo) override { digitos[c] = maximo; }
    void acrescentarLog(const std::string& linha) override {
        // The busy-refusal line is the only log line that is also a step; it, like every other
        // line, is still appended to `log`.
        if (linha == kRefusedWhileBusy)
            passo("recusa");
        log.push_back(linha);
    }
    void removerPrimeirasLinhas(std::size_t n) override {
        // Drops the n oldest lines; n must not exceed log.size().
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void limparLog() override { log.clear(); }
    void mostrarJanela() override { mostrada = true; }
    void esconderJanela() override { mostrada = false; }
    bool janelaVisivel() const override { return mostrada; }
    // Records the step, marks the window closed and hidden, then calls the presenter's FormClose
    // as a real close would; `presenter` must be set before this runs.
    void fecharJanela() override {
        passo("fechar");
        fechada = true;
        mostrada = false;
        presenter->FormClose();
    }
    void encerrarJa() override { encerrada = true; }
    // The "ocupado"/"livre" steps let a test check that a busy period brackets other steps;
    // `ocupadoAgora` holds the latest state.
    void ocupado(bool sim) override {
        passo(sim ? "ocupado" : "livre");
        ocupadoAgora = sim;
    }
    // Nothing is queued in this view, so pumping events has nothing to do.
    void processarEventos() override {}
    void mostrarIcone(bool v) override { icone = v; }
    bool iconeVisivel() const override { return icone; }
    // The step carries the state name from nomeDoEstado; the tooltip text goes to `dica` without a
    // step.
    void definirEstado(SyncStatus::State e, const std::string& d) override {
        passo(std::string("estado ") + nomeDoEstado(e));
        estado = e;
        dica = d;
    }
    void mostrarBalao(const std::string& titulo, const std::string& t) override {
        passo("balão " + t);
        baloes.push_back(titulo + ": " + t);
    }
    // Keeps the whole menu and remembers the caption of the exit entry; with several such entries
    // the last wins, and with none `legendaSair` keeps its earlier value.
    void definirMenu(const std::vector<TrayMenuEntry>& m) override {
        menu = m;
        for (const TrayMenuEntry& entrada : m) {
            if (entrada.item == TrayMenuItem::SairdaAplicao1)
                legendaSair = entrada.caption;
        }
    }
    // A box that blocks runs `enquantoOErro` (or `enquantoErroAberto`, with
    // its text) before it returns, as a modal box's own loop lets events
    // through: a test can look at (and tick) the program while it is up.
    void mostrarErro(const std::string& t) override {
        passo("erro");
        erros.push_back(t);
        // When both callbacks are set both run, the plain one first; the text is already in
        // `erros`, so they can see it.
        if (enquantoOErro)
            enquantoOErro();
        if (enquantoErroAberto)
            enquantoErroAberto(t);
    }
    bool perguntar(const std::string& pergunta) override {
        passo("perguntar " + pergunta);
        perguntas.push_back(pergunta);
        // Answers through `responder` when a test set it, else with the fixed `resposta`, which
        // starts false.
        return responder ? responder(pergunta) : resposta;
    }
    bool abrirArquivo(const std::filesystem::path&) override { return false; }
    void iniciarTimer() override { timer = true; }
    void pararTimer() override { timer = false; }
    // The counter is atomic, so acordar can come from another thread while the test reads
    // `acordada`.
    void acordar() override { ++acordada; }

    // Every step goes through here; with `gravando` false nothing is kept, so a test can record
    // only the part it checks.
    void passo(const std::string& p) {
        if (gravando)
            passos.push_back(p);
    }
    bool visivel(Controle c) const { return ocultos.count(c) == 0; }
    bool habilitado(Controle c) const { return desabilitados.count(c) == 0; }

    // Needed by definirTexto to notify the presenter and by fecharJanela to call FormClose.
    Form1Presenter* presenter = nullptr;
    std::map<Controle, std::string> textos;
    std::map<Controle, DateTime> datas;
    std::map<Controle, int> digitos;
    std::vector<TrayMenuEntry> menu;
    std::set<Controle> marcados, desabilitados, ocultos;
    // `passos` fills only while `gravando`; the other lists take every call.
    std::vector<std::string> log, baloes, erros, passos, perguntas;
    std::function<void()> enquantoOErro;
    std::function<void(const std::string&)> enquantoErroAberto;
    std::function<bool(const std::string&)> responder;  // unset: `resposta`
    SyncStatus::State estado = SyncStatus::State::Ready;
    std::string dica, legendaSair;
    bool mostrada = false, icone = false, fechada = false, encerrada = false, timer = false,
         ocupadoAgora = false, resposta = false, gravando = false;
    std::atomic<int> acordada{0};
};

// The start-up entry and the restart, kept as steps of the view's list: the
// entry's step tells what app.ini held when the entry came (the file is
// written first).
class SistemaDeTeste : public DesktopSystem {
public:
    // Keeps a reference to the view, which must outlive this object, and the folder holding
    // app.ini.
    SistemaDeTeste(VistaDeTeste& vista, std::filesystem::path config)
        : m_vista(vista), m_config(std::move(config)) {}
    void applyStartupEntry(bool, const std::vector<std::string>&) override {
        // Reads app.ini back from the config folder with an empty shipped-file path and records
        // its `ligado` value, e.g. "salvar S", so the step shows what was saved before the entry
        // was applied.
        m_vista.passo("salvar " + loadAppSettings(m_config, {}).ligado);
    }
    // Returns false whatever the arguments.
    bool refreshStartupEntry(const std::vector<std::string>&) override { return false; }
    // Records a restart step instead of starting a copy of the program.
    void startCopy(const std::vector<std::string>&) override { m_vista.passo("reiniciar"); }

private:
    VistaDeTeste& m_vista;
    std::filesystem::path m_config;
};

}  // namespace corvexa::shell::presenter
