#include "shell/desktop/qt/TForm1.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "shell/desktop/qt/NewestLineFollower.h"
#include "ui_Principal.h"

// The images are compiled into this static library; its initialiser has to
// be named once, from the global namespace.
static void carregarImagens() {
    Q_INIT_RESOURCE(corvexa);
}

namespace corvexa::shell {

namespace {

constexpr int kLargura = 702;
constexpr int kAltura = 553;

QIcon iconeDoPrograma() {
    QIcon icone;
    for (const int lado : {16, 32, 64, 128}) {
        icone.addFile(QStringLiteral(":/corvexa-%1.png").arg(lado), QSize(lado, lado));
    }
    return icone;
}

}  // namespace

TForm1::TForm1(sync::Pastas pastas, const Clock& clock, bool bandejaDisponivel,
               std::unique_ptr<platform::SingleInstanceLock> trava)
    : ui(std::make_unique<Ui::TForm1>()) {
    carregarImagens();
    ui->setupUi(this);
    // A normal window, not a tool window: while shown it has a taskbar
    // button, so a restored window behind others can be found again.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(iconeDoPrograma());
    setFixedSize(kLargura, kAltura);
    for (std::size_t i = 0; i < kQuantosControles; ++i) {
        const std::string_view nome = nomeDoControle(static_cast<Controle>(i));
        m_controles[i] = findChild<QWidget*>(
            QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size())));
        Q_ASSERT(m_controles[i]);
    }

    // The JSON panel in a fixed-width font, so the document's indentation
    // reads as such.
    ui->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_logSegue = new NewestLineFollower(*ui->Memo_log);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    criarBandeja();
    Form1View& vista = *this;
    m_presenter = std::make_unique<Form1Presenter>(vista, std::move(pastas), clock,
                                                   bandejaDisponivel, std::move(trava));
    ligarEventos();
    m_presenter->FormCreate();
}

// The worker stops while the widgets it reports to still exist.
TForm1::~TForm1() {
    m_presenter.reset();
}

void TForm1::ligarEventos() {
    Form1Presenter* p = m_presenter.get();
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ui->cxBtn_sync, &QPushButton::clicked, this, &TForm1::cxBtn_syncClick);
    connect(ui->btn_ligar, &QPushButton::clicked, this, &TForm1::btn_ligarClick);
    connect(ui->btnDesligar, &QPushButton::clicked, this, &TForm1::btnDesligarClick);
    connect(ui->cxButton_enviar_empresa, &QPushButton::clicked, this,
            &TForm1::cxButton_enviar_empresaClick);
    connect(ui->btFechar, &QToolButton::clicked, this, &TForm1::btFecharClick);
    connect(ui->btSair, &QPushButton::clicked, this, &TForm1::btSairClick);
    for (const Controle caixa :
         {Controle::edt_api, Controle::edt_api2, Controle::edtEmpresa, Controle::editSenha,
          Controle::DBEdit_fantasia, Controle::DBEdit_razao, Controle::DBEdit_cnpj,
          Controle::DBEdit_responsavel, Controle::DBEdit_email}) {
        connect(static_cast<QLineEdit*>(widget(caixa)), &QLineEdit::textChanged, this,
                [p, caixa] { p->textoAlterado(caixa); });
    }
    ui->Label3->installEventFilter(this);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centrada) {
        m_centrada = true;
        if (const QScreen* tela = screen()) {
            const QRect area = tela->availableGeometry();
            move(area.center() - QPoint(kLargura / 2, kAltura / 2));
        }
    }
    ajustarTamanhoExterno();
    m_presenter->FormShow();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ajustarTamanhoExterno();
}

// The fixed size is the outer one: once the desktop has framed the window,
// the frame comes off the inner size.
void TForm1::ajustarTamanhoExterno() {
    const QWindow* janela = windowHandle();
    if (!janela)
        return;
    const QMargins moldura = janela->frameMargins();
    const QSize interno(kLargura - moldura.left() - moldura.right(),
                        kAltura - moldura.top() - moldura.bottom());
    if (size() != interno)
        setFixedSize(interno);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_presenter && !m_presenter->fechada()) {
        m_presenter->FormClose();
        emit encerrado();
    }
    event->accept();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible() &&
        (windowState() & Qt::WindowMinimized)) {
        ApplicationEvents1Minimize();
    }
}

// A click on the title label: the press is taken so that the release comes
// back to the label.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const bool botao =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (watched != ui->Label3 || !botao ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        ui->Label3->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Label3Click();
    }
    return true;
}

}  // namespace corvexa::shell
