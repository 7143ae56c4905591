/*
 * Fills the receivables, payables and cash book tables from one Finance random stream, so the same
 * seed gives the same rows as long as the draws keep their order. Receivables and payables each
 * add a cash entry for every title they settle. writeFinance then adds the closed batches' cash
 * takings and random petty expenses. It sorts all entries by day and writes them as the cash book.
 * Days are day numbers on the same scale as context.firstDay and context.today.
 */
#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/Random.h"
#include "tools/erp-generator/ShopCatalog.h"

namespace corvexa::erpgen {

namespace {

// One cash book row; in and out are cents, and each entry built here fills only one of them.
struct CashEntry {
    int day;
    std::int64_t in;
    std::int64_t out;
};

// Due dates around today: overdue, due today, due later.
std::vector<int> dueDates(int count, int today, Random& random) {
    std::vector<int> days;
    for (int i = 0; i < count; ++i) {
        // About 5% fall due exactly today; the rest are spread within 90 days either side. Sorting
        // makes codes rise with the due date.
        days.push_back(
            random.chance(0.05) ? today : static_cast<int>(random.between(today - 90, today + 90)));
    }
    std::sort(days.begin(), days.end());
    return days;
}

// Older titles are more likely settled; a few are settled early. Returns the
// settlement day, or nothing while the title is open.
std::optional<int> settlement(int due, int today, Random& random) {
    // Example: due 40 days ago gives 0.88, due yesterday 0.6, due today 0.35, due next week 0.08.
    const double settled = due < today - 30 ? 0.88 : due < today ? 0.6 : due == today ? 0.35 : 0.08;
    if (!random.chance(settled))
        return std::nullopt;
    // A future title that was settled was paid early, up to 15 days before today.
    if (due > today)
        return today - static_cast<int>(random.between(0, 15));
    // The min keeps settlement from falling after today. Example: due 3 days ago with an offset of
    // +10 settles today.
    return std::min(today, due + static_cast<int>(random.between(-5, 10)));
}

std::int64_t skewedAmount(Random& random, std::int64_t low, std::int64_t high) {
    const double u = random.unit();
    // Squaring the unit draw pulls amounts toward low. For a uniform draw, half the amounts land
    // in the lowest quarter of the range.
    return low + static_cast<std::int64_t>(u * u * static_cast<double>(high - low));
}

template <typename List>
const Person& pick(const List& people, Random& random) {
    // Uniform pick over the list, which must not be empty.
    return people[static_cast<std::size_t>(
        random.between(0, static_cast<std::int64_t>(people.size()) - 1))];
}

void writeReceivables(GenerationContext& context, Random& random, std::vector<CashEntry>& cash) {
    TableWriter titles(context.session, "creceber",
                       {{"codigo", ColumnKind::Integer},
                        {"fkcliente", ColumnKind::Integer},
                        {"id_vendedor", ColumnKind::Integer},
                        {"doc", ColumnKind::Text, 20},
                        {"historico", ColumnKind::Text, 100},
                        {"valor", ColumnKind::Money},
                        {"vrecebido", ColumnKind::Money},
                        {"dtvencimento", ColumnKind::Date},
                        {"data_recebimento", ColumnKind::Date},
                        {"situacao", ColumnKind::Text, 1}},
                       context.rowsPerExecute());
    const std::vector<int> dues = dueDates(context.options.receivables, context.today, random);
    for (std::size_t i = 0; i < dues.size(); ++i) {
        const int code = static_cast<int>(i) + 1;
        const int parcels = static_cast<int>(random.between(1, 4));
        const int parcel = static_cast<int>(random.between(1, parcels));
        char doc[24];
        // Example: code 7, parcel 2 of 3 gives "001007-2/3".
        std::snprintf(doc, sizeof doc, "%06d-%d/%d", 1000 + code, parcel, parcels);
        char history[64];
        std::snprintf(history, sizeof history, "Venda a prazo - parcela %d/%d", parcel, parcels);
        const std::int64_t value = skewedAmount(random, 2000, 150000);
        const std::optional<int> received = settlement(dues[i], context.today, random);
        // A few titles were handed to a collection agency ('T').
        const char* status = random.chance(0.02) ? "T" : received ? "Q" : "A";
        // A braced list evaluates left to right, so the customer pick and salesperson draw always
        // happen in this order.
        titles.insert({integer(code), integer(pick(context.customers, random).code),
                       integer(random.between(1, context.salespeopleCount)), text(doc),
                       text(history), money(value), money(received ? value : 0), date(dues[i]),
                       received ? date(*received) : nullOf(ColumnKind::Date), text(status)});
        // Each settled title adds its full value as cash in on its settlement day, whatever its
        // status.
        if (received)
            cash.push_back({*received, value, 0});
    }
    context.finish(titles);
}

void writePayables(GenerationContext& context, Random& random, std::vector<CashEntry>& cash) {
    TableWriter titles(context.session, "cpagar",
                       {{"codigo", ColumnKind::Integer},
                        {"fkfornece", ColumnKind::Integer},
                        {"doc", ColumnKind::Text, 20},
                        {"historico", ColumnKind::Text, 100},
                        {"valor", ColumnKind::Money},
                        {"dtvencimento", ColumnKind::Date},
                        {"data_pagamento", ColumnKind::Date},
                        {"situacao", ColumnKind::Text, 1}},
                       context.rowsPerExecute());
    const auto expenses = expenseDescriptions();
    const std::vector<int> dues = dueDates(context.options.payableCount(), context.today, random);
    for (std::size_t i = 0; i < dues.size(); ++i) {
        const int code = static_cast<int>(i) + 1;
        char doc[24];
        char history[100];
        std::int64_t value;
        // Roughly 70% are goods purchases with a supplier note number. The rest are monthly
        // expenses labelled with the due date's month and year.
        if (random.chance(0.7)) {
            const int note = static_cast<int>(random.between(10000, 999999));
            std::snprintf(doc, sizeof doc, "NF %d", note);
            std::snprintf(history, sizeof history, "Compra de mercadorias - NF %d", note);
            value = skewedAmount(random, 50000, 800000);
        } else {
            const CalendarDate due = calendarDate(dues[i]);
            const char* expense = expenses[static_cast<std::size_t>(
                random.between(0, static_cast<std::int64_t>(expenses.size()) - 1))];
            std::snprintf(doc, sizeof doc, "BOLETO %02d/%04d", due.month, due.year);
            std::snprintf(history, sizeof history, "%s - %02d/%04d", expense, due.month, due.year);
            value = skewedAmount(random, 8000, 450000);
        }
        const std::optional<int> paid = settlement(dues[i], context.today, random);
        // A few titles were voided ('X').
        const char* status = random.chance(0.02) ? "X" : paid ? "Q" : "A";
        titles.insert({integer(code), integer(pick(context.suppliers, random).code), text(doc),
                       text(history), money(value), date(dues[i]),
                       paid ? date(*paid) : nullOf(ColumnKind::Date), text(status)});
        if (paid)
            cash.push_back({*paid, 0, value});
    }
    context.finish(titles);
}

}  // namespace

// Receivables and payables, then the cash book: each closed batch's cash
// takings, every title received or paid, and the odd petty expense.
void writeFinance(GenerationContext& context) {
    // A stream of its own keeps these draws independent of how many draws other generators make.
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Finance));
    std::vector<CashEntry> cash;
    writeReceivables(context, random, cash);
    writePayables(context, random, cash);

    for (const CashBatch& batch : context.batches) {
        // Open batches and batches with no cash sales add no takings.
        if (!batch.open && batch.cashSalesCents > 0)
            cash.push_back({batch.day, batch.cashSalesCents, 0});
    }
    for (int day = context.firstDay; day <= context.today; ++day) {
        // Each day of the window, today included, has a 30% chance of one petty expense between
        // 1500 and 30000 cents.
        if (random.chance(0.3))
            cash.push_back({day, 0, random.between(1500, 30000)});
    }
    // The sort is stable, so same-day entries keep their order: receipts, payments, takings, then
    // petty expenses. This keeps the output the same for the same seed.
    std::stable_sort(cash.begin(), cash.end(),
                     [](const CashEntry& a, const CashEntry& b) { return a.day < b.day; });

    TableWriter book(context.session, "caixa",
                     {{"emissao", ColumnKind::Date},
                      {"entrada", ColumnKind::Money},
                      {"saida", ColumnKind::Money}},
                     context.rowsPerExecute());
    for (const CashEntry& entry : cash) {
        book.insert({date(entry.day), money(entry.in), money(entry.out)});
    }
    context.finish(book);
}

}  // namespace corvexa::erpgen
