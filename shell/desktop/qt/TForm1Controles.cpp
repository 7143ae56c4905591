// The presenter's controls on the layout's widgets: texts, boxes, dates and
// the log panel.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTextDocument>

#include "shell/desktop/qt/NewestLineFollower.h"
#include "shell/desktop/qt/TForm1.h"
#include "ui_Principal.h"

namespace corvexa::shell {

// Tries the widget kinds in turn: a line edit, a plain text panel, a label, then any button. A
// widget of any other kind gives an empty string.
std::string TForm1::texto(Controle controle) const {
    QWidget* w = widget(controle);
    if (auto* caixa = qobject_cast<QLineEdit*>(w))
        return caixa->text().toStdString();
    if (auto* painel = qobject_cast<QPlainTextEdit*>(w))
        return painel->toPlainText().toStdString();
    if (auto* rotulo = qobject_cast<QLabel*>(w))
        return rotulo->text().toStdString();
    if (auto* botao = qobject_cast<QAbstractButton*>(w))
        return botao->text().toStdString();
    return {};
}

// Uses the same four widget kinds as texto; any other widget is left unchanged.
void TForm1::definirTexto(Controle controle, const std::string& texto) {
    QWidget* w = widget(controle);
    const QString q = QString::fromStdString(texto);
    if (auto* caixa = qobject_cast<QLineEdit*>(w)) {
        caixa->setText(q);
        caixa->setCursorPosition(0);  // long addresses and names show from their beginning
    } else if (auto* painel = qobject_cast<QPlainTextEdit*>(w)) {
        painel->setPlainText(q);
    } else if (auto* rotulo = qobject_cast<QLabel*>(w)) {
        rotulo->setText(q);
    } else if (auto* botao = qobject_cast<QAbstractButton*>(w)) {
        botao->setText(q);
    }
}

// Only button widgets, check boxes among them, can be checked; any other widget reads as
// unchecked.
bool TForm1::marcado(Controle controle) const {
    auto* caixa = qobject_cast<QAbstractButton*>(widget(controle));
    return caixa && caixa->isChecked();
}

void TForm1::marcar(Controle controle, bool marcado) {
    // Not a button: the call does nothing.
    if (auto* caixa = qobject_cast<QAbstractButton*>(widget(controle)))
        caixa->setChecked(marcado);
}

void TForm1::habilitar(Controle controle, bool habilitado) {
    widget(controle)->setEnabled(habilitado);
}

void TForm1::mostrarControle(Controle controle, bool visivel) {
    widget(controle)->setVisible(visivel);
}

DateTime TForm1::data(Controle controle) const {
    // The cast is unchecked, so the control must be a QDateEdit. Only year, month and day are
    // carried over.
    const QDate d = static_cast<QDateEdit*>(widget(controle))->date();
    return DateTime::date(d.year(), d.month(), d.day());
}

void TForm1::definirData(Controle controle, const DateTime& data) {
    static_cast<QDateEdit*>(widget(controle))->setDate(QDate(data.year, data.month, data.day));
}

void TForm1::limitarDigitos(Controle controle, int maximo) {
    if (auto* caixa = qobject_cast<QLineEdit*>(widget(controle))) {
        // Accepts zero to `maximo` digits: with 4 the pattern is \d{0,4}, so "" and "1234" pass
        // while "12a" and "12345" are refused. The validator is parented to the line edit.
        const QRegularExpression digitos(QStringLiteral("\\d{0,%1}").arg(maximo));
        caixa->setValidator(new QRegularExpressionValidator(digitos, caixa));
    }
}

void TForm1::acrescentarLog(const std::string& linha) {
    ui->Memo_log->appendPlainText(QString::fromStdString(linha));
    // Each change to the log, here and below, is reported to m_logSegue through changed().
    m_logSegue->changed();
}

void TForm1::removerPrimeirasLinhas(std::size_t quantas) {
    QTextCursor inicio(ui->Memo_log->document());
    // The anchor stays at the document's start while the cursor moves down `quantas` blocks, so
    // the selection covers the first lines with their breaks; e.g. 3 selects up to the start of
    // the fourth line.
    inicio.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(quantas));
    inicio.removeSelectedText();
    m_logSegue->changed();
}

void TForm1::limparLog() {
    ui->Memo_log->clear();
    m_logSegue->changed();
}

}  // namespace corvexa::shell
