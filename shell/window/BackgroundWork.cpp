#include "shell/window/BackgroundWork.h"

#include <exception>

namespace corvexa::shell {

BackgroundWork::BackgroundWork(QObject* janela) : m_janela(janela), m_contexto(new QObject) {
    m_thread.setObjectName("corvexa-sync");
    m_contexto->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_contexto, &QObject::deleteLater);
    m_thread.start();
}

BackgroundWork::~BackgroundWork() {
    m_thread.quit();
    m_thread.wait();
}

void BackgroundWork::executar(std::function<void()> trabalho, Pronto pronto) {
    QObject* janela = m_janela;
    const auto job = [trabalho = std::move(trabalho), pronto = std::move(pronto), janela] {
        std::optional<std::string> erro;
        try {
            trabalho();
        } catch (const std::exception& e) {
            erro = e.what();
        } catch (...) {
            erro = "Erro desconhecido.";
        }
        if (pronto) {
            QMetaObject::invokeMethod(
                janela, [pronto, erro] { pronto(erro); }, Qt::QueuedConnection);
        }
    };
    QMetaObject::invokeMethod(m_contexto, job, Qt::QueuedConnection);
}

}  // namespace corvexa::shell
