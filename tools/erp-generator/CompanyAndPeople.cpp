/*
 * Writes the shop's fixed reference rows and its generated staff and people through TableWriter,
 * and records some of them in context. writeCompanyAndPeople runs the company, staff and people
 * steps in that order. The staff step sets context.salespeopleCount, and the people step fills
 * context.customers and context.suppliers. Customer names and active flags come from a Random
 * stream seeded from options.seed, so the same seed gives the same people.
 */
#include <algorithm>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/PaymentTypes.h"
#include "tools/erp-generator/Random.h"
#include "tools/erp-generator/ShopCatalog.h"

namespace corvexa::erpgen {

namespace {

// These are fixed rows with no randomness; the company's id_cidade 1 is the first city written.
void writeCompany(GenerationContext& context) {
    TableWriter cities(context.session, "cidade",
                       {{"codigo", ColumnKind::Integer},
                        {"coduf", ColumnKind::Integer},
                        {"uf", ColumnKind::Text, 2}},
                       context.rowsPerExecute());
    cities.insert({integer(1), integer(35), text("SP")});
    cities.insert({integer(2), integer(33), text("RJ")});
    cities.insert({integer(3), integer(31), text("MG")});
    context.finish(cities);

    TableWriter company(context.session, "empresa",
                        {{"codigo", ColumnKind::Integer},
                         {"fantasia", ColumnKind::Text, 50},
                         {"razao", ColumnKind::Text, 50},
                         {"cnpj", ColumnKind::Text, 18},
                         {"responsavel_empresa", ColumnKind::Text, 50},
                         {"email", ColumnKind::Text, 100},
                         {"usa_pdv", ColumnKind::Text, 1},
                         {"id_cidade", ColumnKind::Integer}},
                        context.rowsPerExecute());
    company.insert({integer(1), text("Mercado Bom Preço"), text("Mercado e Empório Bom Preço Ltda"),
                    text("12.345.678/0001-90"), text("José Antônio da Conceição"),
                    text("contato@mercadobompreco.com.br"), text("S"), integer(1)});
    context.finish(company);
}

void writeStaff(GenerationContext& context) {
    TableWriter users(context.session, "usuarios",
                      {{"codigo", ColumnKind::Integer},
                       {"login", ColumnKind::Text, 30},
                       {"ativo", ColumnKind::Text, 1}},
                      context.rowsPerExecute());
    // Logins past the end of this list are built as CAIXA plus the code.
    const auto logins = userLogins();
    // One more user than the active ones: someone who has left the shop.
    for (int code = 1; code <= context.userCount + 1; ++code) {
        const std::size_t i = static_cast<std::size_t>(code - 1);
        const std::string login =
            i < logins.size() ? std::string(logins[i]) : "CAIXA" + std::to_string(code);
        // With userCount 3, codes 1 to 4 are written and only code 4 is inactive.
        users.insert({integer(code), text(login), text(code <= context.userCount ? "S" : "N")});
    }
    context.finish(users);

    TableWriter salespeople(context.session, "vendedores",
                            {{"codigo", ColumnKind::Integer}, {"nome", ColumnKind::Text, 60}},
                            context.rowsPerExecute());
    // Codes follow the list order from 1, and the number written becomes context.salespeopleCount.
    int code = 0;
    for (const char* name : salespeopleNames())
        salespeople.insert({integer(++code), text(name)});
    context.salespeopleCount = code;
    context.finish(salespeople);

    TableWriter methods(context.session, "forma_pagamento",
                        {{"codigo", ColumnKind::Integer}, {"descricao", ColumnKind::Text, 50}},
                        context.rowsPerExecute());
    // Codes come from each type's form value, not from a running count.
    for (const PaymentType& type : paymentTypes()) {
        methods.insert({integer(type.form), text(type.description)});
    }
    context.finish(methods);
}

// Weights 80, 8, 7 and 5 out of 100 choose the kind of name; the default case builds a person's
// first name and two surnames.
std::string customerName(Random& random) {
    // Draws a uniform index from 0 to size - 1 inclusive.
    auto pick = [&](std::span<const char* const> list) {
        return std::string(list[static_cast<std::size_t>(
            random.between(0, static_cast<std::int64_t>(list.size()) - 1))]);
    };
    static const int kKinds[] = {80, 8, 7, 5};  // person, firm, restaurant, grocery
    switch (random.weighted(kKinds)) {
        case 1:
            return pick(surnames()) + " & " + pick(surnames()) + " Comércio Ltda";
        case 2:
            return "Restaurante Sabor de " + pick(firstNames());
        case 3:
            return "Mercearia " + pick(firstNames()) + " ME";
        default:
            return pick(firstNames()) + " " + pick(surnames()) + " " + pick(surnames());
    }
}

void writePeople(GenerationContext& context) {
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::People));
    TableWriter people(context.session, "pessoa",
                       {{"codigo", ColumnKind::Integer},
                        {"razao", ColumnKind::Text, 60},
                        {"ativo", ColumnKind::Text, 1},
                        {"cli", ColumnKind::Text, 1},
                        {"forn", ColumnKind::Text, 1}},
                       context.rowsPerExecute());
    // There are at least 60 customers, and more when receivables are many: 2000 receivables give
    // 100 customers, while 600 give the floor of 60.
    const int customers = std::max(60, context.options.receivables / 20);
    // Suppliers follow the same pattern: at least 16, or one per 500 payables.
    const int suppliers = std::max(16, context.options.payableCount() / 500);
    // Customers and suppliers share one code sequence, so supplier codes follow the last
    // customer's code.
    int code = 0;
    for (int i = 0; i < customers; ++i) {
        Person person{++code, customerName(random)};
        // About 5% of customers are written as inactive; all are marked as customers and none as
        // suppliers.
        people.insert({integer(person.code), text(person.name),
                       text(random.chance(0.05) ? "N" : "S"), text("S"), text("N")});
        context.customers.push_back(std::move(person));
    }
    const auto names = supplierNames();
    for (int i = 0; i < suppliers; ++i) {
        // Names are reused in rounds: with 10 names, supplier 13 takes name 3 in round 1 and
        // becomes that name plus " - Filial 2".
        const std::size_t n = static_cast<std::size_t>(i) % names.size();
        const std::size_t branch = static_cast<std::size_t>(i) / names.size();
        std::string name = names[n];
        if (branch > 0)
            name += " - Filial " + std::to_string(branch + 1);
        // i % 7 == 3 marks suppliers 3, 10, 17 and so on as customers too.
        Person person{++code, std::move(name)};
        // Some suppliers also buy from the shop.
        people.insert({integer(person.code), text(person.name), text("S"),
                       text(i % 7 == 3 ? "S" : "N"), text("S")});
        context.suppliers.push_back(std::move(person));
    }
    context.finish(people);
}

}  // namespace

// Each step finishes its own tables through context.finish before the next step starts.
void writeCompanyAndPeople(GenerationContext& context) {
    writeCompany(context);
    writeStaff(context);
    writePeople(context);
}

}  // namespace corvexa::erpgen
