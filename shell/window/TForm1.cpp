/*
 * This is the Qt main window. It owns the log chain (the window's panel teed to a file), the
 * Programa and a BackgroundWork, and it wires the designer form, tray menu and timer to their
 * handlers. The constructor ends in FormCreate, which loads settings, queues the database
 * connection on the worker and picks the tray or a normal window. Later database jobs, such as
 * FormShow's company refresh and closeEvent's fecharEmpresa, queue behind it on that worker. Their
 * results come back as Pronto callbacks on the window thread, which fill the company boxes unless
 * the user has typed in them.
 */
#include "shell/window/TForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "shell/window/BackgroundWork.h"
#include "shell/window/WindowSinks.h"
#include "ui_Principal.h"

// The images are compiled into this static library; its initialiser has to
// be named once, from the global namespace.
static void carregarImagens() {
    Q_INIT_RESOURCE(corvexa);
}

namespace corvexa::shell {

namespace {

// This is the outer size, frame included; ajustarTamanhoExterno subtracts the desktop's frame from
// it.
constexpr int kLargura = 702;
constexpr int kAltura = 553;

QIcon iconeDoPrograma() {
    QIcon icone;
    for (const int lado : {16, 32, 64, 128}) {
        icone.addFile(QStringLiteral(":/corvexa-%1.png").arg(lado), QSize(lado, lado));
    }
    return icone;
}

QString lerTexto(const std::filesystem::path& arquivo) {
    QFile file(QString::fromStdString(arquivo.string()));
    // A missing or unreadable file gives an empty string, and the JSON panel then starts empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// Each initialiser uses members named before it: m_logComArquivo wraps *m_log and m_logFile, and
// Programa takes m_logComArquivo. The initialisers depend on that declaration order.
TForm1::TForm1(Pastas pastas, const Clock& clock, bool bandejaDisponivel,
               std::unique_ptr<platform::SingleInstanceLock> trava)
    : ui(std::make_unique<Ui::TForm1>()),
      m_pastas(std::move(pastas)),
      m_clock(clock),
      m_bandeja(bandejaDisponivel),
      m_trava(std::move(trava)),
      m_log(std::make_unique<LogJanela>()),
      m_logFile(platform::userDataFolder() / "Corvexa.log"),
      m_logComArquivo(*m_log, m_logFile, m_clock, TeeLog::Inner::AsIs),
      m_baloes(std::make_unique<BaloesJanela>()),
      m_programa(std::make_unique<Programa>(m_pastas, m_logComArquivo, m_clock)),
      m_trabalho(std::make_unique<BackgroundWork>(this)) {
    carregarImagens();
    m_programa->setLogFile(&m_logFile);
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(iconeDoPrograma());

    // The JSON panel in a fixed-width font, so the document's indentation
    // reads as such.
    ui->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log panel: read-only, no frame, lines from the left; it keeps the
    // newest lines when a day of failing runs would fill it.
    connect(m_log.get(), &LogJanela::linha, this, [this](const QString& linha) {
        ui->Memo_log->appendPlainText(linha);
        // append reports how many lines are over the limit, and that many leading blocks are
        // deleted. With 3 over, the cursor moves three blocks down with its anchor at the start,
        // and the selection is removed.
        if (const std::size_t excesso = m_limiteDoLog.append(linha.toStdString())) {
            QTextCursor inicio(ui->Memo_log->document());
            inicio.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(excesso));
            inicio.removeSelectedText();
        }
    });
    connect(m_log.get(), &LogJanela::limpar, this, [this] {
        ui->Memo_log->clear();
        m_limiteDoLog.clear();
    });
    connect(m_baloes.get(), &BaloesJanela::balao, this, &TForm1::mensagens);

    // Accepts zero to four digits, so the box may be empty but never holds a sign or more than
    // 9999.
    ui->editMinutos->setValidator(
        new QRegularExpressionValidator(QRegularExpression("\\d{0,4}"), ui->editMinutos));
    m_contagem.setLog(&m_logComArquivo);
    ui->Memo1->setPlainText(lerTexto(m_pastas.amostraJson()));
    m_amostra = ui->Memo1->toPlainText();
    // Both buttons start hidden; FormCreate shows the one matching the saved state.
    ui->btn_ligar->hide();
    ui->btnDesligar->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    connect(ui->cxBtn_sync, &QPushButton::clicked, this, &TForm1::cxBtn_syncClick);
    connect(ui->editSenha, &QLineEdit::textChanged, this, &TForm1::editSenhaChange);
    connect(ui->btn_ligar, &QPushButton::clicked, this, &TForm1::btn_ligarClick);
    connect(ui->btnDesligar, &QPushButton::clicked, this, &TForm1::btnDesligarClick);
    connect(ui->cxButton_enviar_empresa, &QPushButton::clicked, this,
            &TForm1::cxButton_enviar_empresaClick);
    connect(ui->btFechar, &QToolButton::clicked, this, &TForm1::btFecharClick);
    connect(ui->btSair, &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit* endereco : {ui->edt_api, ui->edt_api2, ui->edtEmpresa})
        connect(endereco, &QLineEdit::textChanged, this, &TForm1::mostrarAvisos);
    ui->Label3->installEventFilter(this);
    for (QLineEdit* caixa : {ui->DBEdit_fantasia, ui->DBEdit_razao, ui->DBEdit_cnpj,
                             ui->DBEdit_responsavel, ui->DBEdit_email}) {
        // textEdited fires for the user's typing but not for setText. Filling the boxes never sets
        // this flag. Once the user sets it, worker results stop overwriting the boxes.
        connect(caixa, &QLineEdit::textEdited, this, [this] { m_caixasEditadas = true; });
    }

    criarBandeja();
    editSenhaChange();  // the panel starts locked
    // Runs last because it uses the tray, the timer and the connections made above.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::criarBandeja() {
    // The icon is created whether or not a tray exists; FormCreate uses m_bandeja to decide
    // whether the window goes there.
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setObjectName("TrayIcon1");
    m_trayIcon->setToolTip("Corvexa");
    pmMenu = new QMenu(this);
    pmMenu->setObjectName("pmMenu");
    RestaurarAplicao1 = pmMenu->addAction("Restaurar Aplicação");
    RestaurarAplicao1->setObjectName("RestaurarAplicao1");
    SincronizarAgora1 = pmMenu->addAction("Sincronizar agora");
    SincronizarAgora1->setObjectName("SincronizarAgora1");
    AbrirLog1 = pmMenu->addAction("Abrir log");
    AbrirLog1->setObjectName("AbrirLog1");
    pmMenu->addSeparator()->setObjectName("N5");
    SairdaAplicao1 = pmMenu->addAction("Sair da Aplicação");
    SairdaAplicao1->setObjectName("SairdaAplicao1");
    ForaFechamento1 = pmMenu->addAction("Força Fechamento");
    ForaFechamento1->setObjectName("ForaFechamento1");
    m_trayIcon->setContextMenu(pmMenu);

    connect(RestaurarAplicao1, &QAction::triggered, this, &TForm1::RestaurarAplicao1Click);
    connect(SincronizarAgora1, &QAction::triggered, this, &TForm1::cxBtn_syncClick);
    connect(AbrirLog1, &QAction::triggered, this, &TForm1::AbrirLog1Click);
    connect(SairdaAplicao1, &QAction::triggered, this, &TForm1::SairdaAplicao1Click);
    connect(ForaFechamento1, &QAction::triggered, this, &TForm1::ForaFechamento1Click);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                // Only a double click restores the window.
                if (motivo == QSystemTrayIcon::DoubleClick)
                    TrayIcon1DblClick();
            });
}

void TForm1::FormCreate() {
    resetarDatas();
    setFixedSize(kLargura, kAltura);

    // The files now; the connection goes to the worker, so that neither the
    // window nor the tray icon waits for it. Queued first: FormShow's refresh
    // and every run, with their log lines, come after it.
    m_programa->carregar();
    // Shared between the job, which fills it on the worker, and Pronto, which reads it later on
    // the window thread.
    auto empresa = std::make_shared<Empresa>();
    Programa* programa = m_programa.get();
    m_trabalho->executar(
        [programa, empresa] {
            programa->conectarNaPartida();
            *empresa = programa->empresa();
        },
        [this, empresa](const std::optional<std::string>&) {
            // The error is not checked. If the job throws before the assignment, the boxes are
            // filled from a default-constructed Empresa.
            if (!m_caixasEditadas)
                preencherEmpresa(*empresa);
        });
    abreConfig();

    const AppSettings& settings = m_programa->settings();
    // Only the exact text S counts as on. Then the minutes box locks, the countdown starts from
    // the saved tempo and the timer ticks each second.
    if (settings.ligado == "S") {
        ui->btnDesligar->show();
        ui->btn_ligar->hide();
        ui->editMinutos->setEnabled(false);
        ApplicationEvents1Minimize();
        ui->editMinutos->setText(QString::fromStdString(settings.tempo));
        m_contagem.iniciar(settings.tempo);
        ui->lbcontagem->setText(QString::fromStdString(m_contagem.rotulo()));
        Timer1->start();
    } else {
        ui->btn_ligar->show();
    }

    // The exit button shows only when there is no tray to quit from.
    ui->btSair->setVisible(!m_bandeja);
    mostrarStatus();
    if (m_bandeja) {
        irParaBandeja();
        mostrarBalaoAtual();
    } else {
        m_mostradaPorFalta = true;
        showNormal();
    }
    ui->Labversao->setText(
        QString::fromStdString(Programa::textoVersao(platform::programVersion())));
}

// Returns true when every queued job finishes within ms.
bool TForm1::terminarTrabalho(int ms) const {
    return m_trabalho->esperar(ms);
}

void TForm1::abreConfig() {
    const AppSettings& s = m_programa->settings();
    mostrarTexto(ui->editMinutos, s.tempo);
    mostrarTexto(ui->pnEmail, s.email);
    mostrarTexto(ui->edt_api, s.api);
    mostrarTexto(ui->edt_api2, s.api2);
    mostrarTexto(ui->edtEmpresa, s.novoenvio);
    ui->chkIniciarWindows->setChecked(s.inciarwindows);
    ui->chkSincVendas->setChecked(s.SincVendas);
    ui->chkSincNFe->setChecked(s.SincNFe);
    ui->chk_notificacao->setChecked(s.notificacao);
    ui->chkVendasApp->setChecked(s.VendasApp);
    ui->chkPagareReceber->setChecked(s.PagareReceber);
    ui->chkEstoqueUn->setChecked(s.Estoque_UND);
    ui->chkEstoqueGeral->setChecked(s.Estoque_GERAL);
    ui->chkQualidade->setChecked(s.Qualidade);
}

void TForm1::FormShow() {
    // Refreshes vCNPJ on the worker, behind any run that uses the database.
    auto empresa = std::make_shared<Empresa>();
    Programa* programa = m_programa.get();
    m_trabalho->executar(
        [programa, empresa] {
            programa->atualizarEmpresa();
            *empresa = programa->empresa();
        },
        [this, empresa](const std::optional<std::string>& erro) {
            // Unlike the start-up job, a failed refresh shows its error and leaves the boxes
            // alone.
            if (erro) {
                mostrarErro(QString::fromStdString(*erro));
            } else if (!m_caixasEditadas) {
                preencherEmpresa(*empresa);
            }
        });
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events from the window system, such as restoring a minimised window, stop here. Only
    // shows the program asks for get centring, fitting and the refresh.
    if (event->spontaneous())
        return;
    if (!m_centrada) {
        m_centrada = true;
        if (const QScreen* tela = screen()) {
            const QRect area = tela->availableGeometry();
            // Centres by the outer size. On a 1920 x 1040 area the top-left goes to (960 - 351,
            // 520 - 276) = (609, 244).
            move(area.center() - QPoint(kLargura / 2, kAltura / 2));
        }
    }
    ajustarTamanhoExterno();
    FormShow();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The frame is checked again after every move, and the inner size follows it.
    ajustarTamanhoExterno();
}

// The fixed size is the outer one: once the desktop has framed the window,
// the frame comes off the inner size.
void TForm1::ajustarTamanhoExterno() {
    const QWindow* janela = windowHandle();
    if (!janela)
        return;
    const QMargins moldura = janela->frameMargins();
    // With margins of 8 on each side and 31 on top, the inner size is 702 - 16 = 686 by 553 - 39 =
    // 514.
    const QSize interno(kLargura - moldura.left() - moldura.right(),
                        kAltura - moldura.top() - moldura.bottom());
    if (size() != interno)
        setFixedSize(interno);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // FormClose: the company record is closed behind whatever still runs.
    if (!m_fechada) {
        m_fechada = true;
        Timer1->stop();
        m_trayIcon->hide();
        Programa* programa = m_programa.get();
        // Queued rather than run, so it waits behind any job in progress or pending.
        m_trabalho->executar([programa] { programa->fecharEmpresa(); });
        emit encerrado();
    }
    event->accept();
}

// Long addresses and names show from their beginning.
void TForm1::mostrarTexto(QLineEdit* caixa, const std::string& texto) {
    caixa->setText(QString::fromStdString(texto));
    caixa->setCursorPosition(0);
}

void TForm1::mostrarErro(const QString& texto) {
    // Not modal for the program: runs and the countdown go on behind it.
    auto* caixa =
        new QMessageBox(QMessageBox::Critical, windowTitle(), texto, QMessageBox::Ok, this);
    // Deleted when dismissed, so each error leaves no dialog object behind.
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->open();
}

}  // namespace corvexa::shell
