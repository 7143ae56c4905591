#include "tools/api-standin/DashboardPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/api-standin/JsonValue.h"

namespace corvexa::standin {
namespace {

// Pairs the month key looked up in each monthly object with the short label drawn under its bar
// group; the array order gives the left-to-right order of the twelve groups.
struct Month {
    const char* key;  // as the document spells it
    const char* label;
};

constexpr Month kMonths[] = {
    {"janeiro", "jan"},  {"feveiro", "fev"}, {"marco", "mar"},    {"abril", "abr"},
    {"maio", "mai"},     {"junho", "jun"},   {"julho", "jul"},    {"agosto", "ago"},
    {"setembro", "set"}, {"outubro", "out"}, {"novembro", "nov"}, {"dezembro", "dez"},
};

constexpr const char* kStyle = R"(
body{font-family:system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;margin:0;background:#f3f5f8;color:#1d2733}
header{background:#1f4e79;color:#fff;padding:16px 24px}
header h1{margin:0;font-size:22px}
header p{margin:4px 0 0;font-size:14px;opacity:.9}
main{padding:16px 24px;display:grid;grid-template-columns:repeat(auto-fit,minmax(520px,1fr));gap:16px}
section{background:#fff;border-radius:8px;padding:12px 16px;box-shadow:0 1px 3px rgba(0,0,0,.12)}
section.wide{grid-column:1/-1}
h2{font-size:17px;margin:0 0 10px}
h3{font-size:14px;margin:12px 0 6px;color:#44546a}
.cards{display:flex;flex-wrap:wrap;gap:10px}
.card{flex:1 1 130px;background:#f3f5f8;border-radius:6px;padding:8px 10px}
.card span{display:block;font-size:12px;color:#5b6b7f}
.card b{font-size:18px}
.legend{display:flex;flex-wrap:wrap;gap:14px;font-size:13px;margin-top:4px}
.swatch{display:inline-block;width:11px;height:11px;border-radius:2px;margin-right:5px;vertical-align:-1px}
.hbar{display:grid;grid-template-columns:150px 1fr 110px;align-items:center;gap:8px;font-size:13px;margin:4px 0}
.hbar .track{background:#e8ecf1;border-radius:3px;height:14px}
.hbar .fill{background:#2e75b6;border-radius:3px;height:14px}
.hbar .value{text-align:right;font-variant-numeric:tabular-nums}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%;font-size:13px}
th,td{padding:4px 6px;border-bottom:1px solid #e3e7ec;text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
td{font-variant-numeric:tabular-nums}
.note{font-size:13px;color:#5b6b7f}
.current{font-size:13px;margin-top:6px}
pre{white-space:pre-wrap;word-break:break-all;font-size:12px;background:#f3f5f8;padding:8px}
svg text{font-size:13px;fill:#5b6b7f}
)";

// Series and bars take their colour by index modulo the five entries, so a sixth series would
// reuse the first colour.
constexpr const char* kPalette[] = {"#2e75b6", "#c0504d", "#9bbb59", "#f79646", "#8064a2"};

// 1234567.891 with 2 decimals -> "1.234.567,89" (Brazilian digit grouping).
std::string formatDecimal(double value, int decimals) {
    // The digits are printed from the absolute value so that grouping only ever sees digits; the
    // sign is put back at the end.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
    std::string whole = digits;
    std::string fraction;
    if (const auto point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point + 1);
        whole.erase(point);
    }
    std::string grouped;
    // A dot goes before every digit that has a multiple of three digits to its right. For whole
    // "1234567" (size 7), that happens at i=1 and i=4, which gives "1.234.567".
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    // No "-0,00" for a value that rounds to zero.
    const bool shown = (whole + fraction).find_first_not_of('0') != std::string::npos;
    return (value < 0 && shown ? "-" : "") + grouped + (fraction.empty() ? "" : "," + fraction);
}

std::string formatMoney(double amount) {
    const std::string digits = formatDecimal(amount, 2);
    // The sign goes before the currency mark, so -5 becomes "-R$&nbsp;5,00". The non-breaking
    // space keeps the amount on one line with its symbol.
    return digits[0] == '-' ? "-R$&nbsp;" + digits.substr(1) : "R$&nbsp;" + digits;
}

// What a value that is no number shows: a dash when empty, else its text.
std::string notANumber(const JsonValue& value) {
    // Both a null and an empty string show a dash. Any other value, such as a string that is not a
    // number, shows its text escaped for HTML.
    if (value.isNull() || (value.type == JsonValue::Type::String && value.text.empty()))
        return "—";
    return escapeHtml(value.text);
}

std::string money(const JsonValue& value) {
    // Only a value with a number is formatted as money; anything else falls back to notANumber.
    return value.hasNumber() ? formatMoney(value.number()) : notANumber(value);
}

// Counts and quantities keep as many decimals as they came with (up to 3).
std::string count(const JsonValue& value) {
    if (!value.hasNumber())
        return notANumber(value);
    // The decimals are counted in the value's own text, between the point and any exponent. For
    // example, "12.50" gives 5-2-1 = 2 and shows "12,50". "1.23456e3" gives 5, which is capped to
    // 3 and shows "1.234,560". A value with no point shows no decimals.
    int decimals = 0;
    if (const auto point = value.text.find('.'); point != std::string::npos) {
        const auto end = value.text.find_first_of("eE", point);
        decimals = static_cast<int>(std::min<std::size_t>(
            3, (end == std::string::npos ? value.text.size() : end) - point - 1));
    }
    return formatDecimal(value.number(), decimals);
}

std::string text(const JsonValue& value) {
    // Strings are shown as text even when they look like numbers; a string-typed empty value
    // becomes a dash.
    if (value.type == JsonValue::Type::String)
        return value.text.empty() ? "—" : escapeHtml(value.text);
    return notANumber(value);
}

std::string card(const std::string& label, const std::string& value) {
    // Label and value go in unescaped, so callers must pass text that is already HTML, as money,
    // count and text return.
    return "<div class=\"card\"><span>" + label + "</span><b>" + value + "</b></div>";
}

std::string formatSvgNumber(double value) {
    char buffer[32];
    // SVG coordinates need a dot decimal point and no grouping, so they get this one-decimal form
    // instead of formatDecimal's.
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Holds a reference into the parsed document, so a Series must not outlive the JsonValue it was
// built from.
struct Series {
    std::string label;
    const JsonValue& months;
};

// Grouped bars, one group a month; negative values hang below the zero line.
std::string monthlyChart(const std::vector<Series>& series) {
    // Both bounds start at zero, so the zero line is always inside the plot, even when every value
    // is positive or every value is negative.
    double high = 0;
    double low = 0;
    for (const Series& s : series) {
        for (const Month& month : kMonths) {
            const double v = s.months[month.key].number();
            high = std::max(high, v);
            low = std::min(low, v);
        }
    }
    // When every month of every series is zero, range falls back to 1, which avoids a division by
    // zero; all bars then have height 0.
    const double range = high - low > 0 ? high - low : 1;
    constexpr double kLeft = 100, kTop = 8, kWidth = 620, kHeight = 170, kGap = 10;
    // The zero line sits high/range of the way down the plot. Example: high 300 and low -100 give
    // range 400 and zeroY = 8 + 170·300/400 = 135.5. A bar of 300 then spans y 8 to 135.5, and a
    // bar of -100 spans 135.5 to 178, the bottom of the plot.
    const double zeroY = kTop + kHeight * high / range;
    const double groupWidth = kWidth / 12;
    // The twelve groups share the 620-unit width (about 51.7 each), and the bars of a group share
    // it after a 10-unit gap. With two series, each bar is about 20.8 wide.
    const double barWidth = (groupWidth - kGap) / static_cast<double>(series.size());

    std::string svg =
        "<svg viewBox=\"0 0 730 200\" width=\"100%\" role=\"img\" "
        "xmlns=\"http://www.w3.org/2000/svg\">";
    // The top label shows the highest value. The bottom label appears only when something is
    // negative, since otherwise the plot's bottom is the zero line.
    svg += "<text x=\"" + formatSvgNumber(kLeft - 6) + "\" y=\"" + formatSvgNumber(kTop + 8) +
           "\" text-anchor=\"end\">" + formatMoney(high) + "</text>";
    if (low < 0) {
        svg += "<text x=\"" + formatSvgNumber(kLeft - 6) + "\" y=\"" +
               formatSvgNumber(kTop + kHeight) + "\" text-anchor=\"end\">" + formatMoney(low) +
               "</text>";
    }
    svg += "<line x1=\"" + formatSvgNumber(kLeft) + "\" x2=\"" + formatSvgNumber(kLeft + kWidth) +
           "\" y1=\"" + formatSvgNumber(zeroY) + "\" y2=\"" + formatSvgNumber(zeroY) +
           "\" stroke=\"#9aa7b6\"/>";
    for (std::size_t m = 0; m < 12; ++m) {
        const double groupX = kLeft + static_cast<double>(m) * groupWidth + kGap / 2;
        for (std::size_t s = 0; s < series.size(); ++s) {
            const JsonValue& value = series[s].months[kMonths[m].key];
            const double v = value.number();
            const double height = kHeight * std::fabs(v) / range;
            // A positive bar grows up from the zero line; a negative one starts at the zero line
            // and grows down by its absolute height.
            const double y = v >= 0 ? zeroY - height : zeroY;
            // Each bar is drawn one unit narrower than its slot so that neighbours stay apart, but
            // never narrower than 1. The title element gives a hover tooltip with the series,
            // month and formatted amount.
            svg += "<rect x=\"" + formatSvgNumber(groupX + static_cast<double>(s) * barWidth) +
                   "\" y=\"" + formatSvgNumber(y) + "\" width=\"" +
                   formatSvgNumber(std::max(barWidth - 1, 1.0)) + "\" height=\"" +
                   formatSvgNumber(height) + "\" fill=\"" + kPalette[s % std::size(kPalette)] +
                   "\"><title>" + escapeHtml(series[s].label) + " — " + kMonths[m].label + ": " +
                   money(value) + "</title></rect>";
        }
        // The month label is centred under the bars of its group, not under the whole slot. y 196
        // places it inside the 200-unit-high viewBox.
        svg += "<text x=\"" + formatSvgNumber(groupX + (groupWidth - kGap) / 2) +
               "\" y=\"196\" text-anchor=\"middle\">" + kMonths[m].label + "</text>";
    }
    svg += "</svg><div class=\"legend\">";
    for (std::size_t s = 0; s < series.size(); ++s) {
        // The legend total is the plain sum of the twelve month values of a series, formatted as
        // money.
        double total = 0;
        for (const Month& month : kMonths)
            total += series[s].months[month.key].number();
        svg += std::string("<span><i class=\"swatch\" style=\"background:") +
               kPalette[s % std::size(kPalette)] + "\"></i>" + escapeHtml(series[s].label) + " — " +
               formatMoney(total) + " no ano</span>";
    }
    return svg + "</div>";
}

std::string chartSection(const std::string& title, const std::vector<Series>& series,
                         const std::string& after = {}) {
    // Title and the optional trailing HTML go in unescaped; `after` carries figures shown under
    // the chart.
    return "<section><h2>" + title + "</h2>" + monthlyChart(series) + after + "</section>";
}

// Horizontal bars scaled to the largest value, for a few labelled values.
std::string horizontalBars(const std::vector<std::pair<std::string, const JsonValue*>>& rows,
                           std::string (*format)(const JsonValue&)) {
    // Bars are scaled against the largest value, starting from zero. If no value is positive,
    // every bar has width 0.
    double largest = 0;
    for (const auto& row : rows)
        largest = std::max(largest, row.second->number());
    std::string html;
    for (const auto& [label, value] : rows) {
        // Negative values are clamped to an empty bar, while the value column still shows them
        // formatted. Labels are inserted unescaped, so callers escape any label that comes from
        // the document.
        const double share = largest > 0 ? std::max(0.0, value->number()) / largest : 0;
        html += "<div class=\"hbar\"><span>" + label +
                "</span><div class=\"track\"><div class=\"fill\" style=\"width:" +
                formatSvgNumber(share * 100) + "%\"></div></div><span class=\"value\">" +
                format(*value) + "</span></div>";
    }
    return html;
}

std::string currentFigures(const JsonValue& accounts, const char* settled) {
    // The label for settled accounts is passed in so that receivables and payables can share this
    // line. It is inserted as it is.
    return "<p class=\"current\">Vencidas até hoje: <b>" + money(accounts["vencidasAtual"]) +
           "</b> · Pendentes no mês: <b>" + money(accounts["pendentesAtual"]) + "</b> · " +
           settled + " no mês: <b>" + money(accounts["pagasAtual"]) + "</b></p>";
}

std::string summarySection(const JsonValue& doc) {
    const JsonValue& report = doc["lucrosPresumidos"]["relatorioVendas"];
    const JsonValue& cash = doc["caixa"];
    const JsonValue& records = doc["cadastros"];
    return "<section class=\"wide\"><h2>Resumo</h2><h3>Hoje e caixa do mês</h3>"
           "<div class=\"cards\">" +
           card("Vendas do dia", money(report["diario"]["vendasDia"])) +
           card("Lucro do dia", money(report["diario"]["lucroDia"])) +
           card("Saldo do caixa no mês", money(cash["saldoAtual"])) +
           card("Entradas do caixa no mês", money(cash["EntradaAtual"])) +
           card("Saídas do caixa no mês", money(cash["SaidaAtual"])) +
           "</div><h3>Cadastros</h3><div class=\"cards\">" +
           card("Produtos", count(records["produtos"])) +
           card("Clientes", count(records["clientes"])) +
           card("Usuários", count(records["usuarios"])) +
           card("Fornecedores", count(records["fornecedores"])) + "</div></section>";
}

std::string paymentsSection(const JsonValue& doc) {
    const JsonValue& payments = doc["f_pagamentos"];
    return "<section><h2>Pagamentos de hoje por forma</h2>" +
           horizontalBars({{"Dinheiro", &payments["dinheiro"]},
                           {"Cartão de crédito", &payments["credito"]},
                           {"Cartão de débito", &payments["debito"]},
                           {"PIX", &payments["pix"]},
                           {"A prazo", &payments["prazo"]}},
                          money) +
           "</section>";
}

std::string productsSection(const JsonValue& doc) {
    std::vector<std::pair<std::string, const JsonValue*>> rows;
    // Entries whose product name is not a non-empty string are skipped, and their quantity is not
    // shown.
    for (const JsonValue& entry : doc["topProdutos"].items) {
        const JsonValue& name = entry["produto"];
        if (name.type == JsonValue::Type::String && !name.text.empty())
            rows.emplace_back(escapeHtml(name.text), &entry["quantidade"]);
    }
    // If no entry survives the filter, a note is shown instead of an empty bar list.
    std::string body = rows.empty() ? "<p class=\"note\">Nenhum produto vendido no mês.</p>"
                                    : horizontalBars(rows, count);
    return "<section><h2>Produtos mais vendidos no mês</h2>" + body + "</section>";
}

// Thirteen figures a register are too wide for one row on a 1 024 px screen:
// the balance and the payment forms go in two tables, one row a register.
std::string registersSection(const JsonValue& doc) {
    const JsonValue& registers = doc["caixasAbertos"];
    std::string html = "<section class=\"wide\"><h2>Caixas abertos</h2>";
    // With no open register, the section holds only a note, and neither table is drawn.
    if (registers.items.empty())
        return html + "<p class=\"note\">Nenhum caixa aberto.</p></section>";
    html +=
        "<h3>Saldo</h3><div class=\"scroll\"><table><tr><th>Usuário</th><th>Aberto em</th>"
        "<th>Saldo inicial</th><th>Entradas</th><th>Saídas</th><th>Saldo atual</th></tr>";
    // The second table walks the same items in the same order, so row n in both tables belongs to
    // the same register.
    for (const JsonValue& r : registers.items) {
        html += "<tr><td>" + text(r["usuario"]) + "</td><td>" + text(r["dataAbertura"]) + " " +
                text(r["horaAbertura"]) + "</td><td>" + money(r["saldoInicial"]) + "</td><td>" +
                money(r["Entradas"]) + "</td><td>" + money(r["saidas"]) + "</td><td><b>" +
                money(r["saldoAtual"]) + "</b></td></tr>";
    }
    html +=
        "</table></div><h3>Por forma de pagamento</h3><div class=\"scroll\"><table><tr>"
        "<th>Usuário</th><th>Dinheiro</th><th>Crédito</th><th>Débito</th><th>Cheque</th>"
        "<th>Convênio</th><th>Vale-refeição</th><th>Vale-combustível</th></tr>";
    for (const JsonValue& r : registers.items) {
        html += "<tr><td>" + text(r["usuario"]) + "</td><td>" + money(r["dinheiro"]) + "</td><td>" +
                money(r["credito"]) + "</td><td>" + money(r["debito"]) + "</td><td>" +
                money(r["cheque"]) + "</td><td>" + money(r["convenio"]) + "</td><td>" +
                money(r["vRefeicao"]) + "</td><td>" + money(r["vCombustivel"]) + "</td></tr>";
    }
    return html + "</table></div></section>";
}

std::string salesReportSection(const JsonValue& doc) {
    const JsonValue& report = doc["lucrosPresumidos"]["relatorioVendas"];
    const JsonValue& done = report["concluidas"];
    const JsonValue& cancelled = report["canceladas"];
    std::string html = "<section class=\"wide\"><h2>Relatório de vendas do mês</h2>";
    html += "<h3>Vendas concluídas</h3><div class=\"cards\">" +
            card("Valor das vendas", money(done["valorVendas"])) +
            card("Quantidade de vendas", count(done["quantidadeVendas"])) +
            card("Descontos", money(done["totalDescontos"])) +
            card("Lucro presumido", money(done["totalLucros"])) +
            card("Ticket médio", money(done["TicketMedio"])) +
            card("Tempo médio de atendimento", text(done["TempoMedioAtendimento"])) +
            card("Produtos vendidos", count(done["QuantidadeProdutosVendidos"])) + "</div>";
    html += "<h3>Vendas canceladas</h3><div class=\"cards\">" +
            card("Valor cancelado", money(cancelled["valorVendas"])) +
            card("Lucro perdido", money(cancelled["LurosPerdidos"])) +
            card("Produtos perdidos", count(cancelled["QuantidadeProdutosPerdidos"])) +
            card("Vendas perdidas", count(cancelled["QuantidadeVendasPerdidas"])) + "</div>";
    html +=
        "<h3>Vendas por usuário</h3><div class=\"scroll\"><table><tr><th>Usuário</th>"
        "<th>Total vendido</th>"
        "<th>Comissões</th><th>Vendas</th><th>Produtos</th><th>Tempo de atendimento</th></tr>";
    // Each user's row takes counts through count, so they keep up to three decimals as they
    // arrived.
    for (const JsonValue& u : report["vendasUsuarios"].items) {
        html += "<tr><td>" + text(u["usuario"]) + "</td><td>" + money(u["totalVendas"]) +
                "</td><td>" + money(u["comissoes"]) + "</td><td>" + count(u["quantidadeVendas"]) +
                "</td><td>" + count(u["quantidadeProdutos"]) + "</td><td>" +
                text(u["tempoAtendimento"]) + "</td></tr>";
    }
    return html + "</table></div></section>";
}

std::string documentSections(const JsonValue& doc) {
    const JsonValue& invoices = doc["notasFiscais"];
    const JsonValue& sales = doc["vendas"];
    const JsonValue& cash = doc["caixa"];
    const JsonValue& receivable = doc["contasReceber"];
    const JsonValue& payable = doc["contasPagar"];
    const JsonValue& profits = doc["lucrosPresumidos"];
    // The section order here is the order on the page. Monthly objects are passed as references
    // into doc, which outlives the whole expression.
    return summarySection(doc) + paymentsSection(doc) + productsSection(doc) +
           chartSection("Vendas por mês", {{"Concluídas", sales["concluidas"]},
                                           {"Canceladas", sales["canceladas"]}}) +
           chartSection("Notas fiscais por mês",
                        {{"Enviadas", invoices["TotalEnviadas"]},
                         {"Canceladas", invoices["TotalCanceladas"]},
                         {"Em contingência", invoices["TotalContigencia"]}}) +
           chartSection("Caixa por mês", {{"Entradas", cash["entradas"]},
                                          {"Saídas", cash["saidas"]},
                                          {"Saldo", cash["saldo"]}}) +
           chartSection("Lucros presumidos por mês",
                        {{"Ganhos", profits["ganhos"]}, {"Perdidos", profits["perdidos"]}}) +
           chartSection(
               "Contas a receber por vencimento",
               {{"A receber", receivable["receber"]}, {"Recebidas", receivable["recebidas"]}},
               currentFigures(receivable, "Recebidas")) +
           chartSection("Contas a pagar por vencimento",
                        {{"Pagas", payable["pagas"]}, {"Pendentes", payable["pendendentes"]}},
                        currentFigures(payable, "Pagas")) +
           registersSection(doc) + salesReportSection(doc);
}

std::string body(const DashboardReceipt& receipt) {
    std::string notice;
    JsonValue doc;
    try {
        // The strict parse is tried first so that a fully valid document shows no notice. Only
        // when it fails is the lenient parse (JsonOptions{true}) used, and its success adds the
        // note that empty values show as a dash.
        doc = parseJson(receipt.document);
    } catch (const JsonError& strict) {
        try {
            doc = parseJson(receipt.document, JsonOptions{true});
            notice = "<p class=\"note\">O documento tem valores vazios; aparecem como —.</p>";
        } catch (const JsonError&) {
            // When even the lenient parse fails, the strict parse's error message is shown, with
            // the raw document escaped beneath it.
            return "<section class=\"wide\"><h2>O documento recebido não é JSON válido</h2>"
                   "<p>" +
                   escapeHtml(strict.what()) + "</p><pre>" + escapeHtml(receipt.document) +
                   "</pre></section>";
        }
    }
    // A document that parses but is not an object, such as an array or a number, is shown raw,
    // since every section looks up keys of an object.
    if (!doc.isObject()) {
        return "<section class=\"wide\"><h2>O documento recebido não é um objeto JSON</h2><pre>" +
               escapeHtml(receipt.document) + "</pre></section>";
    }
    if (!notice.empty())
        notice = "<section class=\"wide\">" + notice + "</section>";
    return notice + documentSections(doc);
}

}  // namespace

// Besides the text of elements, escaping both quote characters lets the result go inside attribute
// values in either quote style, as in the SVG titles and the labels.
std::string escapeHtml(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (const char c : raw) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string renderDashboardPage(const std::optional<DashboardReceipt>& receipt) {
    // The page is built as one string: head and inline style, a header naming the receipt, then
    // the main grid of sections.
    std::string html =
        "<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        // Syncs keep arriving while the page is open; no script needed to follow them.
        "<meta http-equiv=\"refresh\" content=\"30\">"
        "<title>Painel Corvexa</title><style>";
    html += kStyle;
    html += "</style></head><body><header><h1>Painel Corvexa</h1><p>";
    // The receipt time and the e-mail address are escaped before they go into the header; the
    // e-mail part is left out when it is empty.
    if (receipt) {
        html += "Último documento do painel recebido em " + escapeHtml(receipt->receivedAt);
        if (!receipt->email.empty())
            html += " de " + escapeHtml(receipt->email);
    } else {
        html += "Stand-in local da API de relatórios";
    }
    html += "</p></header><main>";
    // With no receipt, the page shows a notice telling how to trigger a sync. The refresh above
    // then picks up the first document once it arrives.
    if (receipt) {
        html += body(*receipt);
    } else {
        html +=
            "<section class=\"wide\"><h2>Nenhum documento do painel recebido ainda</h2>"
            "<p class=\"note\">Faça uma sincronização (botão \"Sincronizar com banco web\" ou "
            "corvexa --sync-once); esta página se atualiza a cada 30 segundos.</p></section>";
    }
    return html + "</main></body></html>\n";
}

}  // namespace corvexa::standin
