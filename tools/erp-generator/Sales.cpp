/*
 * Generates the sales tables from the Sales random stream. The first step spreads context.sales
 * over the days from firstDay to today. For each day, sale times are drawn on that day's open cash
 * batches and sorted. Each sale then writes one vendas_master row, linesPerSale vendas_detalhe
 * rows, one or two vendas_fpg rows plus an occasional zero row, and sometimes an nfce_master row.
 * Sale and payment codes count up from 1 across the whole run, and cash taken on finished sales is
 * added to the batch's cashSalesCents.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/PaymentTypes.h"
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

namespace {

constexpr int kHour = 3600;
// 21:00 in seconds since midnight, the latest time a sale can be drawn.
constexpr int kClosingTime = 21 * kHour;
// Today shows every payment kind, whatever the size of the database.
constexpr int kMinimumSalesToday = 12;

struct Line {
    std::size_t product;
    std::int64_t quantity;  // ten-thousandths
    // Discount and total are in cents, with total = gross - discount.
    std::int64_t discount;
    std::int64_t total;
    bool cancelled;
};

struct Payment {
    std::size_t type;  // index in paymentTypes()
    std::int64_t amount;
};

// The day weight is weekday times season times a jitter of 0.85 to 1.15. For example, a December
// Saturday lands between 1.4 * 1.3 * 0.85 = 1.547 and 1.4 * 1.3 * 1.15 = 2.093.
double dayWeight(int day, Random& random) {
    static const double kWeekday[] = {0.55, 0.9, 0.9, 1.0, 1.0, 1.2, 1.4};  // Sunday first
    const int month = calendarDate(day).month;
    const double season = month == 12 ? 1.3 : month == 11 ? 1.1 : month == 1 ? 0.9 : 1.0;
    return kWeekday[weekday(day)] * season * (0.85 + 0.3 * random.unit());
}

// Sales per day of the window: shaped by weekday and season, summing to
// exactly the number asked for, with a busy enough today.
std::vector<int> salesPerDay(const GenerationContext& context, Random& random) {
    const int days = context.today - context.firstDay + 1;
    const int total = context.sales;
    std::vector<double> weights;
    double sum = 0;
    for (int day = context.firstDay; day <= context.today; ++day) {
        weights.push_back(dayWeight(day, random));
        sum += weights.back();
    }
    std::vector<int> counts(static_cast<std::size_t>(days), 0);
    // Today takes its rounded share, raised to at least kMinimumSalesToday and capped at the
    // total. A one-day window gives all sales to today. For example, with 1000 sales, a weight of
    // 1.0 and a sum of 30, today gets 33.
    int todayCount = static_cast<int>(std::lround(total * weights.back() / sum));
    todayCount = days == 1 ? total : std::min(total, std::max(todayCount, kMinimumSalesToday));
    counts.back() = todayCount;

    const int rest = total - todayCount;
    const double earlier = sum - weights.back();
    double running = 0;
    std::int64_t given = 0;
    // Each earlier day gets its rounded cumulative share minus what has already been given, so the
    // counts add up to exactly rest. For example, with rest 10 and weights 1, 1, 1, the rounded
    // shares 3, 7 and 10 give 3, 4 and 3.
    for (int d = 0; d + 1 < days; ++d) {
        running += weights[static_cast<std::size_t>(d)];
        const auto upTo = static_cast<std::int64_t>(std::llround(rest * running / earlier));
        counts[static_cast<std::size_t>(d)] = static_cast<int>(upTo - given);
        given = upTo;
    }
    return counts;
}

std::size_t drawPaymentType(Random& random, bool cashAllowed) {
    // The weights are copied once into an array of nine, one per entry of paymentTypes(), so
    // weighted() can take them as a span.
    static const auto kWeights = [] {
        std::array<int, 9> weights{};
        const auto types = paymentTypes();
        for (std::size_t i = 0; i < types.size(); ++i)
            weights[i] = types[i].weight;
        return weights;
    }();
    std::size_t type = random.weighted(kWeights);
    // When cash is not allowed, draws are repeated until a type other than 'D' comes up.
    while (!cashAllowed && paymentTypes()[type].code == 'D')
        type = random.weighted(kWeights);
    return type;
}

class SalesWriter {
public:
    explicit SalesWriter(GenerationContext& context)
        : m_context(context),
          m_random(context.options.seed, static_cast<std::uint64_t>(Stream::Sales)),
          m_masters(context.session, "vendas_master",
                    {{"codigo", ColumnKind::Integer},
                     {"data_emissao", ColumnKind::Date},
                     {"hora", ColumnKind::Time},
                     {"total", ColumnKind::Money},
                     {"situacao", ColumnKind::Text, 1},
                     {"flag_nfce", ColumnKind::Text, 1},
                     {"lote", ColumnKind::Integer},
                     {"fk_caixa", ColumnKind::Integer},
                     {"fk_usuario", ColumnKind::Integer}},
                    context.rowsPerExecute()),
          m_lines(context.session, "vendas_detalhe",
                  {{"fkvenda", ColumnKind::Integer},
                   {"id_produto", ColumnKind::Integer},
                   {"qtd", ColumnKind::Quantity},
                   {"preco", ColumnKind::Money},
                   {"vdesconto", ColumnKind::Money},
                   {"total", ColumnKind::Money},
                   {"pr_custo", ColumnKind::Money},
                   {"situacao", ColumnKind::Text, 1}},
                  context.rowsPerExecute()),
          m_payments(context.session, "vendas_fpg",
                     {{"codigo", ColumnKind::Integer},
                      {"vendas_master", ColumnKind::Integer},
                      {"id_forma", ColumnKind::Integer},
                      {"tipo", ColumnKind::Text, 1},
                      {"total", ColumnKind::Money},
                      {"valor", ColumnKind::Money},
                      {"situacao", ColumnKind::Text, 1}},
                     context.rowsPerExecute()),
          m_consumerInvoices(context.session, "nfce_master",
                             {{"fk_venda", ColumnKind::Integer},
                              {"data_emissao", ColumnKind::Date},
                              {"total", ColumnKind::Money},
                              {"situacao", ColumnKind::Text, 1}},
                             context.rowsPerExecute()) {}

    void run() {
        const std::vector<int> counts = salesPerDay(m_context, m_random);
        for (int day = m_context.firstDay; day <= m_context.today; ++day) {
            writeDay(day, counts[static_cast<std::size_t>(day - m_context.firstDay)]);
        }
        m_context.finish(m_masters);
        m_context.finish(m_lines);
        m_context.finish(m_payments);
        m_context.finish(m_consumerInvoices);
    }

private:
    void writeDay(int day, int count) {
        // Only non-negative entries of the day's batch list are used as tills for the day's sales.
        std::vector<int> working;
        for (int batch : m_context.dayBatches[static_cast<std::size_t>(day - m_context.firstDay)]) {
            if (batch >= 0)
                working.push_back(batch);
        }
        std::vector<std::pair<int, int>> sales;  // time, batch
        for (int i = 0; i < count; ++i) {
            const int batch = working[static_cast<std::size_t>(
                m_random.between(0, static_cast<std::int64_t>(working.size()) - 1))];
            const int opened = m_context.batches[static_cast<std::size_t>(batch)].openedAt;
            // A sale is drawn at least five minutes after its batch opened and no later than
            // closing time.
            sales.emplace_back(static_cast<int>(m_random.between(opened + 300, kClosingTime)),
                               batch);
        }
        // Sorting by time, then batch, makes sale codes rise with the time of day.
        std::sort(sales.begin(), sales.end());
        for (std::size_t i = 0; i < sales.size(); ++i) {
            // The first sales of today go through every payment kind in turn.
            const bool forced = day == m_context.today && i < paymentTypes().size();
            writeSale(day, sales[i].first,
                      m_context.batches[static_cast<std::size_t>(sales[i].second)],
                      forced ? static_cast<int>(i) : -1);
        }
    }

    Line drawLine(bool saleCancelled, bool firstLine) {
        const std::size_t p = m_context.drawProduct(m_random);
        const Product& product = m_context.products[p];
        std::int64_t quantity;
        if (product.byWeight) {
            // The draw is in grams, and multiplying by 10 converts it to ten-thousandths of a
            // kilogram. For example, 500 g becomes 5000.
            quantity = m_random.between(150, 2500) * 10;  // grams
        } else if (product.serialNumbered) {
            quantity = 10000;
        } else {
            static const int kUnits[] = {70, 20, 10};
            // Indices 0, 1 and 2 map to 1, 2 and 3 units, with weights 70, 20 and 10.
            quantity = static_cast<std::int64_t>(m_random.weighted(kUnits) + 1) * 10000;
        }
        // Gross is rounded to the nearest cent. For example, 0.5 kg (5000) at 1490 per kg gives
        // (7450000 + 5000) / 10000 = 745.
        const std::int64_t gross = (quantity * product.priceCents + 5000) / 10000;
        const std::int64_t discount =
            m_random.chance(0.08) ? gross * (m_random.chance(0.5) ? 5 : 10) / 100 : 0;
        // A cancelled sale cancels all its lines. Otherwise the first line is never cancelled on
        // its own, so a live sale keeps at least one live line.
        const bool cancelled = saleCancelled || (!firstLine && m_random.chance(0.015));
        return Line{p, quantity, discount, gross - discount, cancelled};
    }

    std::vector<Payment> drawPayments(std::int64_t total, int forcedType) {
        std::vector<Payment> payments;
        if (forcedType >= 0) {
            payments.push_back({static_cast<std::size_t>(forcedType), total});
        } else if (total >= 2000 && m_random.chance(0.12)) {
            // Part in cash, the rest by another means.
            const std::int64_t cash = std::clamp<std::int64_t>(
                total * m_random.between(10, 60) / 100 / 100 * 100, 100, total - 100);
            // Index 0 in paymentTypes() is cash ('D').
            payments.push_back({0, cash});
            payments.push_back({drawPaymentType(m_random, false), total - cash});
        } else {
            payments.push_back({drawPaymentType(m_random, true), total});
        }
        return payments;
    }

    void writeSale(int day, int time, CashBatch& batch, int forcedType) {
        // Gives 94% "F", 4% "C" and 2% "X" by weight. The status is drawn even for forced sales,
        // so the stream advances the same way either way.
        static const int kStatusWeights[] = {940, 40, 20};
        static const char* const kStatus[] = {"F", "C", "X"};
        const std::size_t drawn = m_random.weighted(kStatusWeights);
        const std::size_t status = forcedType >= 0 ? 0 : drawn;
        const bool cancelled = status == 1;
        const int code = ++m_saleCode;

        // Holds at most 20 lines, so options.linesPerSale must not exceed 20.
        std::array<Line, 20> lines{};
        const int lineCount = m_context.options.linesPerSale;
        std::int64_t total = 0;
        for (int i = 0; i < lineCount; ++i) {
            lines[static_cast<std::size_t>(i)] = drawLine(cancelled, i == 0);
            const Line& line = lines[static_cast<std::size_t>(i)];
            // A live sale counts only its live lines. A cancelled sale counts all of its lines.
            if (cancelled || !line.cancelled)
                total += line.total;
        }
        // Sales with status index 2 ("X") never get an invoice. Other sales get one 75% of the
        // time.
        const bool withNfce = status != 2 && m_random.chance(0.75);
        const CashRegister& cashRegister =
            m_context.registers[static_cast<std::size_t>(batch.registerIndex)];
        m_masters.insert({integer(code), date(day), timeOfDay(time), money(total),
                          text(kStatus[status]), text(withNfce ? "S" : "N"), integer(batch.number),
                          integer(cashRegister.code), integer(cashRegister.user)});
        for (int i = 0; i < lineCount; ++i) {
            const Line& line = lines[static_cast<std::size_t>(i)];
            const Product& product = m_context.products[line.product];
            m_lines.insert({integer(code), integer(product.code), quantity(line.quantity),
                            money(product.priceCents), money(line.discount), money(line.total),
                            money(product.costCents), text(line.cancelled ? "C" : "F")});
        }

        bool paidInCash = false;
        for (const Payment& payment : drawPayments(total, forcedType)) {
            const PaymentType& type = paymentTypes()[payment.type];
            // Builds a one-character, zero-terminated string from the type code.
            const char code1[2] = {type.code, 0};
            m_payments.insert({integer(++m_paymentCode), integer(code), integer(type.form),
                               text(code1), money(payment.amount), money(payment.amount),
                               text(kStatus[status])});
            if (type.code == 'D') {
                paidInCash = true;
                // Only finished sales add their cash to the batch's till total.
                if (status == 0)
                    batch.cashSalesCents += payment.amount;
            }
        }
        // Now and then the till records the change as a payment row worth nothing.
        if (paidInCash && m_random.chance(0.02)) {
            // Form 1 matches the cash entry of paymentTypes().
            m_payments.insert({integer(++m_paymentCode), integer(code), integer(1), text("D"),
                               money(0), money(0), text(kStatus[status])});
        }

        if (withNfce) {
            // An invoice for a cancelled sale is "C". Otherwise it is "O" 3% of the time and "T"
            // the rest.
            const char* invoiceStatus = cancelled ? "C" : m_random.chance(0.03) ? "O" : "T";
            m_consumerInvoices.insert(
                {integer(code), date(day), money(total), text(invoiceStatus)});
        }
    }

    GenerationContext& m_context;
    Random m_random;
    TableWriter m_masters;
    TableWriter m_lines;
    TableWriter m_payments;
    TableWriter m_consumerInvoices;
    // Both codes are pre-incremented before use, so the first sale and the first payment get code
    // 1.
    int m_saleCode = 0;
    int m_paymentCode = 0;
};

}  // namespace

void writeSales(GenerationContext& context) {
    // A temporary writer is enough because run() finishes all four tables before returning.
    SalesWriter(context).run();
}

}  // namespace corvexa::erpgen
