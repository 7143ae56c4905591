#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/Form1View.h"

namespace corvexa::shell::presenter {

// A window without widgets: it keeps what the presenter shows and lets a
// test act as the user and as the interface thread.
class VistaDeTeste : public Form1View {
public:
    std::string texto(Controle c) const override {
        const auto it = textos.find(c);
        return it == textos.end() ? std::string() : it->second;
    }
    void definirTexto(Controle c, const std::string& t) override {
        textos[c] = t;
        if (presenter)
            presenter->textoAlterado(c);
    }
    bool marcado(Controle c) const override { return marcados.count(c) > 0; }
    void marcar(Controle c, bool m) override {
        if (m) {
            marcados.insert(c);
        } else {
            marcados.erase(c);
        }
    }
    void habilitar(Controle c, bool h) override {
        if (h) {
            desabilitados.erase(c);
        } else {
            desabilitados.insert(c);
        }
    }
    void mostrarControle(Controle c, bool v) override {
        if (v) {
            ocultos.erase(c);
        } else {
            ocultos.insert(c);
        }
    }
    DateTime data(Controle c) const override { return datas.at(c); }
    void definirData(Controle c, const DateTime& d) override { datas[c] = d; }
    void acrescentarLog(const std::string& linha) override { log.push_back(linha); }
    void removerPrimeirasLinhas(std::size_t n) override {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void limparLog() override { log.clear(); }
    void mostrarJanela() override { mostrada = true; }
    void esconderJanela() override { mostrada = false; }
    bool janelaVisivel() const override { return mostrada; }
    void fecharJanela() override {
        fechada = true;
        mostrada = false;
        presenter->FormClose();
    }
    void encerrarJa() override { encerrada = true; }
    void ocupado(bool sim) override { ocupadoAgora = sim; }
    void processarEventos() override {}
    void mostrarIcone(bool v) override { icone = v; }
    bool iconeVisivel() const override { return icone; }
    void definirEstado(SyncStatus::Estado e, const std::string& d) override {
        estado = e;
        dica = d;
    }
    void mostrarBalao(const std::string& titulo, const std::string& t) override {
        baloes.push_back(titulo + ": " + t);
    }
    void definirLegendaSair(const std::string& l) override { legendaSair = l; }
    void mostrarErro(const std::string& t) override { erros.push_back(t); }
    bool perguntar(const std::string&) override { return false; }
    bool abrirArquivo(const std::filesystem::path&) override { return false; }
    void iniciarTimer() override { timer = true; }
    void pararTimer() override { timer = false; }
    void acordar() override { ++acordada; }

    bool visivel(Controle c) const { return ocultos.count(c) == 0; }
    bool habilitado(Controle c) const { return desabilitados.count(c) == 0; }

    Form1Presenter* presenter = nullptr;
    std::map<Controle, std::string> textos;
    std::map<Controle, DateTime> datas;
    std::set<Controle> marcados, desabilitados, ocultos;
    std::vector<std::string> log, baloes, erros;
    SyncStatus::Estado estado = SyncStatus::Estado::Pronta;
    std::string dica, legendaSair;
    bool mostrada = false, icone = false, fechada = false, encerrada = false, timer = false,
         ocupadoAgora = false;
    std::atomic<int> acordada{0};
};

}  // namespace corvexa::shell::presenter
