/*
 * Fills the produto table with one row per catalogue model, numbering codes 1, 2, 3 and so on in
 * catalogue order. Cost, minimum and current stock are drawn from the Products random stream. Each
 * product is also appended to context.products, and a running total of sales weights is appended
 * to context.productDraw. Later tables can therefore pick products by how often they sell.
 */
#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/Random.h"
#include "tools/erp-generator/ShopCatalog.h"

namespace corvexa::erpgen {

void writeProducts(GenerationContext& context) {
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Products));
    TableWriter products(context.session, "produto",
                         {{"codigo", ColumnKind::Integer},
                          {"descricao", ColumnKind::Text, 100},
                          {"pr_custo2", ColumnKind::Money},
                          {"ativo", ColumnKind::Text, 1},
                          {"restautante", ColumnKind::Text, 1},
                          {"qtd_atual", ColumnKind::Quantity},
                          {"qtd_min", ColumnKind::Quantity}},
                         context.rowsPerExecute());
    std::int64_t draw = 0;
    int code = 0;
    for (const ProductModel& model : productModels()) {
        // Margins of a small market: cost between 55% and 78% of the price.
        const std::int64_t cost = model.priceCents * random.between(55, 78) / 100;
        const std::int64_t unit = 10000;  // one unit or one kilogram, in ten-thousandths
        const std::int64_t minimum = random.between(5, 30) * unit;
        std::int64_t stock =
            model.byWeight ? random.between(0, 80000) * 10 : random.between(0, 240) * unit;
        // A few products below their minimum, for the restocking list.
        if (random.chance(0.15))
            stock = random.between(0, minimum / unit - 1) * unit;

        Product product{++code, model.name,     model.priceCents,
                        cost,   model.byWeight, model.serialNumbered};
        products.insert({integer(product.code), text(product.name), money(cost),
                         text(model.active ? "S" : "N"), text(model.restaurant ? "S" : "N"),
                         quantity(stock), quantity(minimum)});
        context.products.push_back(std::move(product));
        // productDraw holds cumulative weights. For example, weights 90 then 60 push 90 and then
        // 150.
        draw += model.salesWeight;
        context.productDraw.push_back(draw);
    }
    context.finish(products);
}

}  // namespace corvexa::erpgen
