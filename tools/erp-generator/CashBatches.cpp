/*
 * Plans the shop's cash register batches over the generation window, then writes the registers and
 * each batch's cash movements. planCashBatches fills context.batches in day order, register by
 * register, and records each day's batch index per register in context.dayBatches.
 * writeCashRegisters reads those batches, so it must run after the plan. Each step draws from its
 * own Random stream seeded from options.seed, so one step's draws do not shift the other's.
 */
#include <algorithm>

#include "tools/erp-generator/GenerationContext.h"
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

namespace {

// Times of day are kept as seconds since midnight.
constexpr int kHour = 3600;

// Codes under 10 get a leading zero: 7 becomes CAIXA 07.
std::string registerName(int code) {
    return std::string("CAIXA ") + (code < 10 ? "0" : "") + std::to_string(code);
}

}  // namespace

// Every register works every day of the window, one batch a day; the open
// registers' batches of today are still open, the others closed that night.
void planCashBatches(GenerationContext& context) {
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Batches));
    // firstDay and today are both counted, so a window of a single day gives 1.
    const int days = context.today - context.firstDay + 1;
    // -1 marks a register with no batch that day; after the loop that is only a closed register on
    // today.
    context.dayBatches.assign(static_cast<std::size_t>(days),
                              std::vector<int>(context.registers.size(), -1));
    // The counter is pre-incremented, so batch numbers start at 1001.
    int number = 1000;
    for (int day = context.firstDay; day <= context.today; ++day) {
        for (std::size_t r = 0; r < context.registers.size(); ++r) {
            const bool open = context.registers[r].open;
            if (day == context.today && !open)
                continue;  // closed registers rest today
            // A batch opens at 07:00 plus 0 to 45 whole minutes; a draw of 30 gives 27000 seconds,
            // 07:30. The last field marks only today's batches as still open.
            CashBatch batch{++number, static_cast<int>(r), day,
                            7 * kHour + static_cast<int>(random.between(0, 45)) * 60,
                            day == context.today};
            // The opening float is 2 to 6 times 5000 cents, so 10000 to 30000.
            batch.openingCents = random.between(2, 6) * 5000;
            // The index is taken before push_back, so it is the new batch's position in batches.
            context.dayBatches[static_cast<std::size_t>(day - context.firstDay)][r] =
                static_cast<int>(context.batches.size());
            context.batches.push_back(batch);
        }
    }
}

void writeCashRegisters(GenerationContext& context) {
    Random random(context.options.seed, static_cast<std::uint64_t>(Stream::Registers));
    TableWriter accounts(context.session, "contas",
                         {{"codigo", ColumnKind::Integer},
                          {"descricao", ColumnKind::Text, 50},
                          {"tipo", ColumnKind::Text, 1},
                          {"situacao", ColumnKind::Text, 1},
                          {"data_abertura", ColumnKind::Date},
                          {"id_usuario", ColumnKind::Integer},
                          {"lote", ColumnKind::Integer}},
                         context.rowsPerExecute());
    // Batches are stored in day order, so the last one seen for a register is its latest. A
    // register with no batch keeps null and gets a null date and lote.
    std::vector<const CashBatch*> lastBatch(context.registers.size(), nullptr);
    for (const CashBatch& batch : context.batches) {
        lastBatch[static_cast<std::size_t>(batch.registerIndex)] = &batch;
    }
    for (std::size_t r = 0; r < context.registers.size(); ++r) {
        const CashRegister& cashRegister = context.registers[r];
        const CashBatch* batch = lastBatch[r];
        accounts.insert({integer(cashRegister.code), text(registerName(cashRegister.code)),
                         text("S"), text(cashRegister.open ? "A" : "F"),
                         batch ? date(batch->day) : nullOf(ColumnKind::Date),
                         integer(cashRegister.user),
                         batch ? integer(batch->number) : nullOf(ColumnKind::Integer)});
    }
    // Bank accounts share the table but are no cash registers.
    int code = static_cast<int>(context.registers.size());
    // Bank codes continue from the register count: with four registers they are 5 and 6.
    for (const char* bank : {"BANCO DO BRASIL C/C", "CAIXA ECONÔMICA FEDERAL C/C"}) {
        accounts.insert({integer(++code), text(bank), text("B"), text("A"),
                         nullOf(ColumnKind::Date), integer(1), nullOf(ColumnKind::Integer)});
    }
    context.finish(accounts);

    TableWriter movements(context.session, "contas_movimento",
                          {{"lote", ColumnKind::Integer},
                           {"id_usuario", ColumnKind::Integer},
                           {"historico", ColumnKind::Text, 100},
                           {"hora", ColumnKind::Time},
                           {"entrada", ColumnKind::Money},
                           {"saida", ColumnKind::Money}},
                          context.rowsPerExecute());
    for (const CashBatch& batch : context.batches) {
        const int user = context.registers[static_cast<std::size_t>(batch.registerIndex)].user;
        auto move = [&](const char* history, int at, std::int64_t in, std::int64_t out) {
            movements.insert({integer(batch.number), integer(user), text(history), timeOfDay(at),
                              money(in), money(out)});
        };
        move("ABERTURA DE CAIXA", batch.openedAt, batch.openingCents, 0);
        // drawer tracks the cash in the drawer, so the closing movement takes out exactly what is
        // left.
        std::int64_t drawer = batch.openingCents + batch.cashSalesCents;
        // About 15% of batches get a top-up of 5000 to 20000 cents, between 10:00 and 12:00.
        if (random.chance(0.15)) {
            const std::int64_t topUp = random.between(1, 4) * 5000;
            move("SUPRIMENTO DE CAIXA", 10 * kHour + static_cast<int>(random.between(0, 7199)),
                 topUp, 0);
            drawer += topUp;
        }
        if (random.chance(batch.open ? 0.5 : 0.35) && drawer > 20000) {
            // A withdrawal always leaves at least 10000 cents: with 25000 in the drawer and a draw
            // of 60000, it is min(15000, 60000) = 15000.
            const std::int64_t takeOut = std::min(drawer - 10000, random.between(2, 12) * 5000);
            move("SANGRIA DE CAIXA", 13 * kHour + static_cast<int>(random.between(0, 4 * kHour)), 0,
                 takeOut);
            drawer -= takeOut;
        }
        // Only closed batches get a closing movement, between 21:15 and 21:45, moving the whole
        // drawer out; today's open batches end without one.
        if (!batch.open) {
            move("FECHAMENTO DE CAIXA",
                 21 * kHour + 15 * 60 + static_cast<int>(random.between(0, 1800)), 0, drawer);
        }
    }
    context.finish(movements);
}

}  // namespace corvexa::erpgen
