/*
 * Writes the compra and produto_serial tables from a single Purchases random stream, purchases
 * first and serials second. Because both draw from the same Random, swapping the two calls would
 * change every value in both tables. Row counts follow context.sales / 100, with floors of 40
 * purchases and 30 serials. Serials are picked only among context.products flagged serialNumbered,
 * so products must already be written.
 */
#include <algorithm>
#include <cstdio>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

namespace {

// Draws count days uniformly from first to last inclusive, then sorts them so ids rise with the
// date. The same day can repeat.
std::vector<int> sortedDays(int count, int first, int last, Random& random) {
    std::vector<int> days;
    for (int i = 0; i < count; ++i)
        days.push_back(static_cast<int>(random.between(first, last)));
    std::sort(days.begin(), days.end());
    return days;
}

void writePurchases(GenerationContext& context, Random& random) {
    TableWriter purchases(context.session, "compra",
                          {{"id", ColumnKind::Integer},
                           {"dtemissao", ColumnKind::Date},
                           {"nr_nota", ColumnKind::Text, 20},
                           {"status", ColumnKind::Text, 1},
                           {"total", ColumnKind::Money}},
                          context.rowsPerExecute());
    // Gives 85% "F", 10% "A" and 5% "C", matched by index to kStatus.
    static const int kStatusWeights[] = {85, 10, 5};
    static const char* const kStatus[] = {"F", "A", "C"};  // 'A': still being keyed in
    // For example, 10000 sales give 100 purchases, while 2000 sales still give 40.
    const int count = std::max(40, context.sales / 100);
    const std::vector<int> days = sortedDays(count, context.firstDay, context.today, random);
    for (int i = 0; i < count; ++i) {
        // Squaring u pushes totals toward the low end. The range runs from 300.00 to just under
        // 25300.00. With u = 0.5, the total is 30000 + 625000 = 655000 cents, which is 6550.00.
        const double u = random.unit();
        purchases.insert({integer(i + 1), date(days[static_cast<std::size_t>(i)]),
                          text(std::to_string(random.between(10000, 999999))),
                          text(kStatus[random.weighted(kStatusWeights)]),
                          money(30000 + static_cast<std::int64_t>(u * u * 2500000))});
    }
    context.finish(purchases);
}

// Serial numbers of the electronics: sold, in stock (no write-off date yet),
// returned or cancelled; a good part of them this month.
void writeSerials(GenerationContext& context, Random& random) {
    TableWriter serials(context.session, "produto_serial",
                        {{"codigo", ColumnKind::Integer},
                         {"id_produto", ColumnKind::Integer},
                         {"numero_serie", ColumnKind::Text, 50},
                         {"quantidade", ColumnKind::Quantity},
                         {"situacao", ColumnKind::Text, 1},
                         {"data_baixa", ColumnKind::Date}},
                        context.rowsPerExecute());
    // These are pointers into context.products, so that vector must not change while they are
    // used.
    std::vector<const Product*> numbered;
    for (const Product& product : context.products) {
        if (product.serialNumbered)
            numbered.push_back(&product);
    }
    static const int kStatusWeights[] = {60, 25, 8, 7};
    static const char* const kStatus[] = {"V", "E", "C", "D"};
    const int count = std::max(30, context.sales / 100);
    for (int i = 0; i < count; ++i) {
        const Product& product = *numbered[static_cast<std::size_t>(
            random.between(0, static_cast<std::int64_t>(numbered.size()) - 1))];
        char number[32];
        // The format is "SN", then the product code padded to four digits, then ten digits. For
        // example, code 63 with draw 42 gives SN00630000000042, which is 16 characters.
        std::snprintf(number, sizeof number, "SN%04d%010lld", product.code,
                      static_cast<long long>(random.between(0, 9999999999LL)));
        const std::size_t status = random.weighted(kStatusWeights);
        // 30% of serials fall in the last 30 days (today - 29 to today). The rest spread over the
        // whole window.
        const int day = random.chance(0.3)
                            ? static_cast<int>(random.between(context.today - 29, context.today))
                            : static_cast<int>(random.between(context.firstDay, context.today));
        // A quantity of 10000 is one unit in ten-thousandths.
        serials.insert({integer(i + 1), integer(product.code), text(number), quantity(10000),
                        text(kStatus[status]),
                        kStatus[status][0] == 'E' ? nullOf(ColumnKind::Date) : date(day)});
    }
    context.finish(serials);
}

}  // namespace

void writePurchasesAndSerials(GenerationContext& context) {
    // Both writers share this Random, so their call order fixes every value drawn.
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Purchases));
    writePurchases(context, random);
    writeSerials(context, random);
}

}  // namespace corvexa::erpgen
