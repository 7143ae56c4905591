#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "shell/desktop/Form1View.h"
#include "shell/desktop/win32/Layout.h"

namespace corvexa::shell {
class Form1Presenter;
}

namespace corvexa::shell::win32 {

class Bandeja;
class Fontes;

// The main window as a native Win32 window with its tray icon: it maps the
// presenter's controls onto Win32 controls and the window's messages onto
// the presenter's events. The window is created hidden, with its controls.
class JanelaWin32 final : public Form1View {
public:
    explicit JanelaWin32(HINSTANCE instancia);
    ~JanelaWin32() override;
    JanelaWin32(const JanelaWin32&) = delete;
    JanelaWin32& operator=(const JanelaWin32&) = delete;

    // Events go to `presenter` from now on.
    void conectar(Form1Presenter* presenter) { m_presenter = presenter; }
    // The message loop, until the window closes; the exit code.
    int executar();

    std::string texto(Controle controle) const override;
    void definirTexto(Controle controle, const std::string& texto) override;
    bool marcado(Controle controle) const override;
    void marcar(Controle controle, bool marcado) override;
    void habilitar(Controle controle, bool habilitado) override;
    void mostrarControle(Controle controle, bool visivel) override;
    DateTime data(Controle controle) const override;
    void definirData(Controle controle, const DateTime& data) override;
    void limitarDigitos(Controle controle, int maximo) override;

    void acrescentarLog(const std::string& linha) override;
    void removerPrimeirasLinhas(std::size_t quantas) override;
    void limparLog() override;

    void mostrarJanela() override;
    void esconderJanela() override;
    bool janelaVisivel() const override;
    void fecharJanela() override;
    void encerrarJa() override;
    void ocupado(bool sim) override;
    void processarEventos() override;

    void mostrarIcone(bool visivel) override;
    bool iconeVisivel() const override;
    void definirEstado(SyncStatus::State estado, const std::string& dica) override;
    void mostrarBalao(const std::string& titulo, const std::string& texto) override;
    void definirMenu(const std::vector<TrayMenuEntry>& menu) override;

    void mostrarErro(const std::string& texto) override;
    bool perguntar(const std::string& pergunta) override;
    bool abrirArquivo(const std::filesystem::path& arquivo) override;

    void iniciarTimer() override;
    void pararTimer() override;

    void acordar() override;

private:
    // Creation and layout (JanelaControles.cpp).
    void registrarClasses();
    void criarControles();
    HWND criar(const LinhaDeControle& linha, HWND pai);
    void aplicarLayout(UINT dpi);
    // The controls' places for the window's DPI; the address rows' room on
    // "Configurações" closes up while they are hidden (the panel locked).
    void moverControles();
    void mostrarPagina(int indice);
    void centrar();
    HWND pagina(Pai pai) const;
    HWND controle(Controle controle) const;

    // Messages (JanelaEventos.cpp).
    static LRESULT CALLBACK procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l);
    static LRESULT CALLBACK procedimentoDaPagina(HWND pagina, UINT mensagem, WPARAM w, LPARAM l);
    LRESULT tratar(UINT mensagem, WPARAM w, LPARAM l);
    void comando(int id, int codigo, HWND origem);
    void textoMudou(Controle controle);
    HBRUSH pintar(HWND controle, HDC dc, UINT mensagem);
    bool despachar(MSG& mensagem);
    void fechar();
    HWND dono() const;
    static bool eCaixaDeTexto(HWND controle);

    HINSTANCE m_instancia;
    HWND m_janela = nullptr;
    // What acordar() posts to, from any thread; null once the window goes.
    std::atomic<HWND> m_paraAcordar{nullptr};
    Form1Presenter* m_presenter = nullptr;

    std::array<HWND, kQuantosControles> m_controles{};
    std::vector<HWND> m_linhas;  // one per row of the layout table
    std::array<HWND, 3> m_paginas{};
    HWND m_abas = nullptr;
    HWND m_dicas = nullptr;
    HWND m_label3 = nullptr;
    HWND m_memoLog = nullptr;
    UINT m_dpi = 96;
    UINT m_taskbarCreated = 0;
    std::unique_ptr<Fontes> m_fontes;
    std::unique_ptr<Bandeja> m_bandeja;
    HICON m_logo = nullptr;
    HICON m_iconeFechar = nullptr;
    HICON m_iconeGrande = nullptr;
    HICON m_iconePequeno = nullptr;
    HBRUSH m_amarelo = nullptr;

    std::deque<std::size_t> m_linhasDoLog;              // the log panel's lines, in UTF-16 units
    std::array<bool, kQuantosControles> m_soDigitos{};  // limitarDigitos' boxes
    bool m_centrada = false;
    bool m_ocupado = false;
    bool m_preenchendo = false;  // the view itself is setting a text
};

}  // namespace corvexa::shell::win32
