/*
 * Writes NF-e invoice headers and their lines from the Invoices random stream. The invoice count
 * follows the sale count, and issue days are drawn within the sales window and sorted so codes
 * follow the issue date. Each invoice's lines are built first, so the header can carry their total
 * before the lines are written. Both writers are flushed through context.finish, headers first,
 * which sets their order in rowCounts.
 */
#include <algorithm>
#include <cstdio>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

// NF-e invoices: larger sales to registered customers, about one for every
// 25 till sales, spread over the sales window.
void writeInvoices(GenerationContext& context) {
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Invoices));
    TableWriter invoices(context.session, "nfe_master",
                         {{"codigo", ColumnKind::Integer},
                          {"numero", ColumnKind::Text, 20},
                          {"nome", ColumnKind::Text, 60},
                          {"data_emissao", ColumnKind::Date},
                          {"total", ColumnKind::Money},
                          {"situacao", ColumnKind::Text, 1},
                          {"importou", ColumnKind::Text, 1},
                          {"fk_usuario", ColumnKind::Integer}},
                         context.rowsPerExecute());
    TableWriter lines(context.session, "nfe_detalhe",
                      {{"fknfe", ColumnKind::Integer},
                       {"id_produto", ColumnKind::Integer},
                       {"qtd", ColumnKind::Quantity},
                       {"preco", ColumnKind::Money},
                       {"desconto", ColumnKind::Money},
                       {"total", ColumnKind::Money}},
                      context.rowsPerExecute());

    // Example: 2500 sales give 100 invoices; 300 sales give 12, raised to the floor of 20.
    const int count = std::max(20, context.sales / 25);
    std::vector<int> days;
    for (int i = 0; i < count; ++i) {
        days.push_back(static_cast<int>(random.between(context.firstDay, context.today)));
    }
    std::sort(days.begin(), days.end());

    // Each weight array indexes the status or code array beside it, so the two must keep the same
    // length.
    static const int kStatusWeights[] = {40, 35, 5, 10, 10};
    static const char* const kStatus[] = {"2", "T", "3", "C", "O"};
    static const int kImportWeights[] = {60, 35, 5};
    static const char* const kImport[] = {"S", "N", "D"};
    struct InvoiceLine {
        int product;
        std::int64_t quantity, price, discount, total;
    };
    for (int i = 0; i < count; ++i) {
        const int code = i + 1;
        std::vector<InvoiceLine> items;
        std::int64_t total = 0;
        const int lineCount = static_cast<int>(random.between(1, 4));
        for (int l = 0; l < lineCount; ++l) {
            const Product& product = context.products[context.drawProduct(random)];
            // Quantities are fixed-point with four decimals, where 10000 is one unit.
            // Serial-numbered items get 1 to 3 units, weighed items 1 to 20, and others 1 to 12.
            const std::int64_t quantity = product.serialNumbered ? random.between(1, 3) * 10000
                                          : product.byWeight     ? random.between(1, 20) * 10000
                                                                 : random.between(1, 12) * 10000;
            // Example: 30000 (3 units) at 1250 cents gives 3750. A 3% discount then truncates to
            // 112, leaving a line total of 3638.
            const std::int64_t gross = quantity * product.priceCents / 10000;
            const std::int64_t discount = random.chance(0.1) ? gross * 3 / 100 : 0;
            items.push_back(
                {product.code, quantity, product.priceCents, discount, gross - discount});
            total += gross - discount;
        }
        char number[16];
        // Zero-padded to nine digits: code 1 gives "000001001".
        std::snprintf(number, sizeof number, "%09d", 1000 + code);
        const Person& customer = context.customers[static_cast<std::size_t>(
            random.between(0, static_cast<std::int64_t>(context.customers.size()) - 1))];
        // The braced list evaluates left to right, so the status, import flag and user are drawn
        // after the customer in a fixed order. Reordering would change every later row for the
        // same seed.
        invoices.insert({integer(code), text(number), text(customer.name),
                         date(days[static_cast<std::size_t>(i)]), money(total),
                         text(kStatus[random.weighted(kStatusWeights)]),
                         text(kImport[random.weighted(kImportWeights)]),
                         integer(random.between(1, context.userCount))});
        for (const InvoiceLine& item : items) {
            lines.insert({integer(code), integer(item.product), quantity(item.quantity),
                          money(item.price), money(item.discount), money(item.total)});
        }
    }
    // Lines are buffered in their own writer, so the headers are flushed first and recorded ahead
    // of nfe_detalhe.
    context.finish(invoices);
    context.finish(lines);
}

}  // namespace corvexa::erpgen
