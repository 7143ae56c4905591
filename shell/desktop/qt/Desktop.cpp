#include "shell/desktop/Desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/desktop/qt/QtTranslations.h"
#include "shell/desktop/qt/TForm1.h"
#include "shell/desktop/qt/TerminationSignals.h"

namespace corvexa::shell {

int runDesktop(int argc, char** argv, const CommandLine& line) {
    // Before anything else: a second copy says nothing; a lock that cannot
    // be made at all is said, on standard error and in a message box.
    std::string problema;
    std::optional<DesktopStart> inicio = startDesktop(line, problema);
    if (!inicio && !problema.empty()) {
        std::fprintf(stderr, "%s\n", problema.c_str());
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, "Corvexa", QString::fromStdString(problema));
        return 1;
    }
    if (!inicio)
        return 0;
    TerminationSignals::bloquear();

    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvexa");
    QApplication::setStyle("Fusion");
    // The window spends its life hidden; only its closing ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QTranslator traducaoQt;
    instalarTraducoesQt(traducaoQt);

    SystemClock clock;
    TForm1 janela(inicio->pastas, clock, QSystemTrayIcon::isSystemTrayAvailable(),
                  std::move(inicio->lock));
    QObject::connect(&janela, &TForm1::encerrado, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&janela, &TForm1::encerradoJa, [] {
        std::fflush(nullptr);
        std::_Exit(0);
    });
    const TerminationSignals sinais([&janela] { janela.close(); });
    // A program started at log-on can come up before the desktop's tray
    // does, and the tray can go away and come back: follow it.
    QTimer bandeja;
    QObject::connect(&bandeja, &QTimer::timeout, &janela, [&janela] {
        janela.atualizarBandeja(QSystemTrayIcon::isSystemTrayAvailable());
    });
    bandeja.start(3000);
    const int codigo = QApplication::exec();
    if (!janela.terminarTrabalho(2000)) {
        // A job still waits on the database or the network: do not wait for it.
        std::fflush(nullptr);
        std::_Exit(codigo);
    }
    return codigo;
}

}  // namespace corvexa::shell
