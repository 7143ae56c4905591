// The settings panel: the access code, LIGAR and DESLIGAR.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include "platform/nix/AutostartEntry.h"
#include "shell/desktop/PanelLock.h"
#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

// Adds a check that walks the lock's own list of governed controls. Each entry names a control and
// says whether locking acts on its enabled state or on its visibility.
class SettingsPanelTest : public WindowTest {
protected:
    // Whether every control the code governs is in the given state.
    void esperaPainel(bool aberto, const char* quando) {
        // The widget names come from nomeDoControle, so any control added to PanelLock::controls()
        // is checked here without touching the test.
        for (const PanelLock::Governed& c : PanelLock::controls()) {
            const std::string nome(nomeDoControle(c.control));
            QWidget* control = w(nome.c_str());
            // An ASSERT inside a void helper returns only from the helper. A missing widget stops
            // the loop, but the calling test goes on with its remaining checks.
            ASSERT_NE(control, nullptr);
            // Enabled entries are read with isEnabled and the others with !isHidden. isHidden
            // reflects the widget's own flag, so the result does not depend on whether the parent
            // window is shown.
            const bool estado = c.property == PanelLock::Property::Enabled ? control->isEnabled()
                                                                           : !control->isHidden();
            EXPECT_EQ(estado, aberto) << nome << " " << quando;
        }
    }
};

// The box masks what is typed. The panel opens only while the text equals the code: a shorter
// prefix and a longer text both keep it locked. The e-mail panel, the period box and DESLIGAR stay
// enabled throughout.
TEST_F(SettingsPanelTest, UnlockedOnlyWhileTheBoxHoldsExactlyTheCode) {
    comAppIni("ligado=S\nemail=loja@exemplo.com.br");
    abrir(false);
    auto* senha = w<QLineEdit>("editSenha");
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    esperaPainel(false, "at start");
    EXPECT_TRUE(w("pnEmail")->isEnabled());
    EXPECT_TRUE(w("chkPeriodo")->isEnabled());
    EXPECT_TRUE(w("btnDesligar")->isEnabled());

    // keyClicks appends to what is already in the box, so the steps build 052, then 0527, then
    // 05278. Backspace then drops the last digit, which brings the text back to the code.
    QTest::keyClicks(senha, "052");
    esperaPainel(false, "after 052");
    QTest::keyClicks(senha, "7");
    esperaPainel(true, "after 0527");
    // With ligado=S the interval box starts disabled (see the start-up tests), so this shows that
    // unlocking enables it as well.
    EXPECT_TRUE(w("editMinutos")->isEnabled()) << "unlocking enables the box start-up disabled";
    QTest::keyClicks(senha, "8");
    esperaPainel(false, "after 05278");
    QTest::keyClick(senha, Qt::Key_Backspace);
    esperaPainel(true, "back to 0527");
    EXPECT_EQ(w<QLineEdit>("pnEmail")->text(), "loja@exemplo.com.br") << "locking changes no value";
}

// LIGAR saves the panel to app.ini and creates or removes the log-on entry to follow the start-up
// box. It swaps the buttons, but leaves Timer1 stopped and the countdown label at its idle text.
TEST_F(SettingsPanelTest, LigarWritesSAndShowsDesligarWithoutStartingTheCountdown) {
    comAppIni("ligado=\napi=\nemail=a@b.c");
    TForm1& form = abrir(false);
    // The code is typed first so that the edits below are made on an unlocked panel.
    QTest::keyClicks(w<QLineEdit>("editSenha"), "0527");
    w<QLineEdit>("editMinutos")->setText("7");
    w<QCheckBox>("chkIniciarWindows")->setChecked(true);
    w<QCheckBox>("chkVendasApp")->setChecked(true);

    QTest::mouseClick(w("btn_ligar"), Qt::LeftButton);

    // The settings are read back from the file after the click, so these checks see what was
    // written, not what the boxes show.
    const AppSettings s = salvo();
    EXPECT_EQ(s.ligado, "S");
    EXPECT_EQ(s.tempo, "7");
    EXPECT_EQ(s.email, "a@b.c");
    EXPECT_EQ(s.api, "") << "an empty dashboard address is saved empty";
    EXPECT_EQ(s.cafile, caFile()) << "keys the panel does not edit are kept";
    EXPECT_TRUE(s.VendasApp);
    // The entry file exists only because chkIniciarWindows was ticked before the click.
    EXPECT_TRUE(std::filesystem::exists(platform::autostartFile())) << "the start-up entry";
    // The copy started at log-on reads the same folder as this one.
    EXPECT_NE(lerArquivo(platform::autostartFile())
                  .find("\" \"--config-dir\" \"" + config.path().string() + "\"\n"),
              std::string::npos)
        << lerArquivo(platform::autostartFile());
    // After saving, the address box is still empty, so LIGAR puts no address of its own into it.
    EXPECT_EQ(w<QLineEdit>("edt_api")->text(), "");

    EXPECT_FALSE(w("btnDesligar")->isHidden());
    EXPECT_TRUE(w("btn_ligar")->isHidden());
    EXPECT_FALSE(form.findChild<QTimer*>("Timer1")->isActive());
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "....");

    // Unticked, the entry goes again.
    w<QCheckBox>("chkIniciarWindows")->setChecked(false);
    // A second save with the box unticked deletes the file. The entry is matched to the box on
    // every save, not only created.
    QTest::mouseClick(w("btn_ligar"), Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(platform::autostartFile()));
}

// An entry left by an old install folder starts nothing at log-on while the
// box shows ticked: at start the program makes it start itself again.
TEST_F(SettingsPanelTest, AtStartATickedStartupEntryIsMadeToStartThisProgram) {
    // The parent folder is made first because std::ofstream does not create missing directories.
    std::filesystem::create_directories(platform::autostartFile().parent_path());
    const std::string velha = platform::autostartEntryText("/opt/velho/corvexa");
    // Both rounds start from the same stale entry. Only the ticked round may rewrite it; the key
    // name inciarwindows is used as the program spells it.
    for (const bool marcada : {false, true}) {
        SCOPED_TRACE(marcada ? "ticked" : "not ticked");
        std::ofstream(platform::autostartFile()) << velha;
        comAppIni(marcada ? "inciarwindows=1" : "inciarwindows=0");
        // Destroying the previous window and opening a new one makes each round go through
        // start-up again, reading that round's app.ini.
        janela.reset();
        abrir(false);
        const std::string agora = lerArquivo(platform::autostartFile());
        if (!marcada) {
            EXPECT_EQ(agora, velha) << "an unticked box leaves the entry to the user";
            continue;
        }
        // The stale install path must be gone entirely, not just have a new line added next to it.
        EXPECT_EQ(agora.find("/opt/velho"), std::string::npos) << agora;
        // The rewritten Exec line quotes the running executable and passes --config-dir and the
        // folder as separate quoted arguments, ending with a newline.
        EXPECT_NE(agora.find("Exec=\"" + platform::executablePath().string() +
                             "\" \"--config-dir\" \"" + config.path().string() + "\"\n"),
                  std::string::npos)
            << agora;
    }
}

// With app.ini read-only, LIGAR shows a warning that names the file. The file's bytes stay the
// same, and the panel does not swap to DESLIGAR.
TEST_F(SettingsPanelTest, ReadOnlyAppIniIsLeftAsItIsAndThePanelSaysSo) {
    comBanco();
    comAppIni("ligado=\nemail=a@b.c");
    const std::filesystem::path arquivo = config.path() / "app.ini";
    // Only the owner's read bit is left, so the program cannot open the file for writing as the
    // test user.
    std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read);
    const std::string antes = lerArquivo(arquivo);
    TForm1& form = abrir(false);

    QTest::mouseClick(w("btn_ligar"), Qt::LeftButton);

    QMessageBox* aviso = nullptr;
    // The warning can appear after the click returns, so the check polls. Each pass scans every
    // child message box and keeps one that is visible and contains the read-only wording.
    ASSERT_TRUE(esperar([&] {
        for (QMessageBox* caixa : form.findChildren<QMessageBox*>()) {
            if (caixa->isVisible() && caixa->text().contains(QString::fromUtf8("somente leitura")))
                aviso = caixa;
        }
        return aviso != nullptr;
    }));
    EXPECT_TRUE(aviso->text().contains(texto(arquivo.string()))) << aviso->text().toStdString();
    EXPECT_EQ(lerArquivo(arquivo), antes);
    EXPECT_TRUE(w("btnDesligar")->isHidden()) << "nothing follows a refused save";
    // Accepting the box closes it before the test ends.
    aviso->accept();
}

TEST_F(SettingsPanelTest, AnAddressThatIsNotHttpsIsFlaggedBesideItsBox) {
    comAppIni("api=http://exemplo/app.php\napi2=https://exemplo/app2.php");
    abrir(false);
    EXPECT_FALSE(w("lbAvisoApi")->isHidden());
    EXPECT_EQ(w<QLabel>("lbAvisoApi")->text(), "O endereço precisa começar com https://");
    EXPECT_TRUE(w("lbAvisoApi2")->isHidden());
    EXPECT_TRUE(w("lbAvisoNovoenvio")->isHidden()) << "empty: nothing to say";

    // setText alone updates the label, with no key press needed. An address with no scheme at all
    // is flagged too.
    w<QLineEdit>("edtEmpresa")->setText("exemplo/api");
    EXPECT_FALSE(w("lbAvisoNovoenvio")->isHidden());
    w<QLineEdit>("edt_api")->setText("https://exemplo/app.php");
    // Correcting the first address hides its label again.
    EXPECT_TRUE(w("lbAvisoApi")->isHidden());
}

// DESLIGAR asks whether to restart. Answering No writes ligado=N, leaves tempo as it was, emits
// encerrado once and hides the window.
TEST_F(SettingsPanelTest, DesligarAnsweredNoWritesNAndEndsTheProgram) {
    comBanco();
    comAppIni("ligado=S\ntempo=3");
    TForm1& form = abrir(false);
    QSignalSpy encerrado(&form, &TForm1::encerrado);

    // Resposta is created before the click because the question box opens during the click. It
    // answers No and records the box's text and title.
    Resposta resposta(QMessageBox::No);
    QTest::mouseClick(w("btnDesligar"), Qt::LeftButton);

    EXPECT_EQ(resposta.texto, "tudo certo! Deseja reiniciar o aplicativo?");
    EXPECT_EQ(resposta.titulo, "Corvexa");
    EXPECT_EQ(salvo().ligado, "N");
    EXPECT_EQ(salvo().tempo, "3");
    EXPECT_EQ(encerrado.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace corvexa::shell::gui
