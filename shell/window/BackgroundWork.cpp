/*
 * Runs jobs on one QThread by posting them to a context object that lives there. It counts
 * unfinished jobs in a shared atomic, so ocupado and esperar can poll from the window thread.
 */
#include "shell/window/BackgroundWork.h"

#include <chrono>
#include <exception>
#include <thread>

namespace corvexa::shell {

BackgroundWork::BackgroundWork(QObject* janela) : m_janela(janela), m_contexto(new QObject) {
    m_thread.setObjectName("corvexa-sync");
    m_contexto->moveToThread(&m_thread);
    // Deletes the context on the worker thread once its event loop stops, after the destructor's
    // quit.
    QObject::connect(&m_thread, &QThread::finished, m_contexto, &QObject::deleteLater);
    m_thread.start();
}

BackgroundWork::~BackgroundWork() {
    m_thread.quit();
    m_thread.wait();
}

bool BackgroundWork::esperar(int ms) const {
    const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (ocupado() && std::chrono::steady_clock::now() < ate)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !ocupado();
}

void BackgroundWork::executar(std::function<void()> trabalho, Pronto pronto) {
    QObject* janela = m_janela;
    // Counted before posting, so ocupado is already true when executar returns.
    ++*m_pendentes;
    const auto job = [trabalho = std::move(trabalho), pronto = std::move(pronto), janela,
                      pendentes = m_pendentes] {
        std::optional<std::string> erro;
        try {
            trabalho();
        } catch (const std::exception& e) {
            erro = e.what();
        } catch (...) {
            erro = "Erro desconhecido.";
        }
        // Pronto is queued before the count drops, so ocupado never turns false ahead of a
        // finished job's Pronto.
        if (pronto) {
            QMetaObject::invokeMethod(
                janela, [pronto, erro] { pronto(erro); }, Qt::QueuedConnection);
        }
        --*pendentes;
    };
    QMetaObject::invokeMethod(m_contexto, job, Qt::QueuedConnection);
}

}  // namespace corvexa::shell
