// The window's own side: showing and hiding, dialogs, the timer, and the
// hand-over from the worker.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "shell/desktop/qt/TForm1.h"

namespace corvexa::shell {

void TForm1::mostrarJanela() {
    showNormal();
    raise();
    activateWindow();
}

void TForm1::esconderJanela() {
    hide();
}

void TForm1::ocupado(bool sim) {
    if (sim) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void TForm1::processarEventos() {
    QCoreApplication::processEvents();
}

void TForm1::mostrarErro(const std::string& texto) {
    // Not modal for the program: runs and the countdown go on behind it.
    auto* caixa = new QMessageBox(QMessageBox::Critical, windowTitle(),
                                  QString::fromStdString(texto), QMessageBox::Ok, this);
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->open();
}

bool TForm1::perguntar(const std::string& pergunta) {
    return QMessageBox::question(this, windowTitle(), QString::fromStdString(pergunta),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TForm1::abrirArquivo(const std::filesystem::path& arquivo) {
    const QString caminho = QString::fromStdString(arquivo.string());
    const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    // Qt's own call only says whether xdg-open started; xdg-open itself says
    // later whether any program took the file. Not parented: a viewer it
    // runs in its place outlives the window.
    auto* processo = new QProcess();
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    connect(processo, &QProcess::finished, this,
            [this, processo, arquivo](int codigo, QProcess::ExitStatus status) {
                processo->deleteLater();
                if (status != QProcess::NormalExit || codigo != 0)
                    m_presenter->arquivoNaoAbriu(arquivo);
            });
    processo->start(xdgOpen, {caminho});
    if (!processo->waitForStarted()) {
        delete processo;
        return false;
    }
    return true;
}

void TForm1::iniciarTimer() {
    Timer1->start();
}

void TForm1::pararTimer() {
    Timer1->stop();
}

void TForm1::acordar() {
    // Any thread; a call still queued when the window goes is dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_presenter)
                m_presenter->drenar();
        },
        Qt::QueuedConnection);
}

}  // namespace corvexa::shell
