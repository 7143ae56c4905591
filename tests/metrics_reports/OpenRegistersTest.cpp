/*
 * Runs Consultas::ListaCaixasAbertos and Consultas::CXAbertos against a test database whose ERP
 * tables are emptied before each test. Helpers insert users, accounts, account movements, sales
 * and their payments. The expected register texts are compared byte for byte, spaces and tabs
 * included, with the clock fixed at 15 June 2026 10:00. The failing-register test shows that a
 * database error reaches the caller, leaves the register read before untouched, and does not stop
 * the next listing on the same Consultas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "metrics/Consultas.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::metrics {
namespace {

class OpenRegistersTest : public testing::DatabaseSuite<OpenRegistersTest> {
public:
    static constexpr const char* kDatabaseName = "open_registers";

protected:
    void SetUp() override {
        // Emptied first so no test sees rows another test inserted; a new Connection and Consultas
        // are built for each test on the fixed clock.
        database->clearErpTables();
        connection = std::make_unique<db::Connection>(testing::testClient(), database->settings());
        consultas = std::make_unique<Consultas>(*connection, clock, MetricOptions{});
    }

    // Used by the static helpers, which go through the suite's database rather than the test's
    // connection.
    static void run(const char* sql) { database->execute(sql); }

    // Register 10 (ana, batch 100) with an opening movement and sales of every
    // payment type; register 20 (login with a quote, batch 200) without an
    // opening movement nor an opening date. Around them: rows that must not
    // count, and registers that are not listed.
    static void twoOpenRegisters() {
        run("insert into usuarios (codigo, login) values (1, 'ana')");
        run("insert into usuarios (codigo, login) values (2, 'bo\"b')");
        run("insert into usuarios (codigo, login) values (3, 'carla')");

        // Only registers 10 and 20 appear in the listing: 30 has F where they have A, 40 has B
        // where they have S, and 50's user 99 has no row in usuarios.
        run("insert into contas values (10, 'Caixa 1', 'S', 'A', '2026-06-05', 1, 100)");
        run("insert into contas values (20, 'Caixa 2', 'S', 'A', null, 2, 200)");
        run("insert into contas values (30, 'Fechado', 'S', 'F', '2026-06-01', 3, 300)");
        run("insert into contas values (40, 'Banco', 'B', 'A', '2026-06-01', 3, 400)");
        run("insert into contas values (50, 'Sem usuario', 'S', 'A', '2026-06-01', 99, 500)");

        // Register 10's figures come from user 1's three rows. The opening 150.00 gives
        // saldoInicial and the hour 08:03:09, 150.00 + 50.00 gives Entradas 200.00, and 200.00 -
        // 20.25 gives saldoAtual 179.75.
        run("insert into contas_movimento values "
            "(100, 1, 'ABERTURA DE CAIXA', '08:03:09', 150.00, 0)");
        run("insert into contas_movimento values (100, 1, 'SUPRIMENTO', '09:00:00', 50.00, 0)");
        run("insert into contas_movimento values (100, 1, 'SANGRIA', '09:30:00', 0, 20.25)");
        // Another user's movement in the same batch is not in ana's balance.
        run("insert into contas_movimento values (100, 3, 'SUPRIMENTO', '09:40:00', 1000, 0)");
        // Register 20 has only this row: Entradas 10.00, saidas 2.50, saldoAtual 7.50.
        run("insert into contas_movimento values (200, 2, 'VENDA', '10:00:00', 10.00, 2.50)");

        // codigo, data_emissao, hora, total, situacao, flag_nfce, lote, fk_caixa, fk_usuario
        run("insert into vendas_master values (1000, '2026-06-15', null, 0, 'F', 'N', 100, 10, 1)");
        run("insert into vendas_master values (1001, '2026-06-15', null, 0, 'F', 'N', 100, 10, 3)");
        run("insert into vendas_master values (1002, '2026-06-15', null, 0, 'F', 'N', 100, 20, 1)");
        run("insert into vendas_master values (1003, '2026-06-15', null, 0, 'C', 'N', 100, 10, 1)");
        run("insert into vendas_master values (1004, '2026-06-15', null, 0, 'F', 'N', 999, 10, 1)");

        // codigo, vendas_master, id_forma, tipo, total, valor, situacao
        run("insert into vendas_fpg values (1, 1000, 1, 'D', 0, 30.00, 'F')");
        run("insert into vendas_fpg values (2, 1000, 1, 'C', 0, 12.50, 'F')");
        run("insert into vendas_fpg values (3, 1000, 1, 'E', 0, 5.00, 'F')");
        run("insert into vendas_fpg values (4, 1000, 1, 'Q', 0, 4.00, 'F')");
        run("insert into vendas_fpg values (5, 1000, 1, 'V', 0, 3.00, 'F')");
        run("insert into vendas_fpg values (6, 1000, 1, 'R', 0, 2.00, 'F')");
        run("insert into vendas_fpg values (7, 1000, 1, 'I', 0, 7.00, 'F')");
        run("insert into vendas_fpg values (8, 1000, 1, 'O', 0, 1.25, 'F')");
        run("insert into vendas_fpg values (9, 1000, 1, 'D', 0, 100.00, 'C')");
        run("insert into vendas_fpg values (10, 1000, 1, 'P', 0, 9.99, 'F')");
        // Another user, another register, a cancelled sale, another batch.
        for (int venda = 1001; venda <= 1004; ++venda) {
            // The temporary string lives until the end of the full expression, so c_str stays
            // valid for the call.
            run(("insert into vendas_fpg values (" + std::to_string(venda) + ", " +
                 std::to_string(venda) + ", 1, 'D', 0, 500.00, 'F')")
                    .c_str());
        }
    }

    // A register whose balance overflows the database's sum.
    static void registerThatFails() {
        // Open, of kind S, and owned by user 1, so the listing reaches it too.
        run("insert into contas values (60, 'Caixa 6', 'S', 'A', '2026-06-15', 1, 600)");
        // Each 90000000000000000.00 is stored on its own; only their sum, taken when the balance
        // is read, fails.
        for (int i = 0; i < 2; ++i) {
            run("insert into contas_movimento values "
                "(600, 1, 'SUPRIMENTO', '09:00:00', 90000000000000000.00, 0)");
        }
    }

    FixedClock clock{DateTime{2026, 6, 15, 10, 0, 0, 0}};
    std::unique_ptr<db::Connection> connection;
    // Declared last, so it is destroyed first, before the connection and clock it was built on.
    std::unique_ptr<Consultas> consultas;
};

// Register 10 as one list entry, with the exact leading spaces and tabs; saldoAtual is Entradas
// minus saidas.
constexpr const char* kRegister10 =
    "    { "
    "   \t\t\"usuario\": \"ana\", "
    "   \t\t\"horaAbertura\": \"08:03:09\", "
    "   \t\t\"dataAbertura\": \"05/06/2026\", "
    "   \t\t\"saldoInicial\": 150.00, "
    "   \t\t\"saldoAtual\": 179.75, "
    "   \t\t\"Entradas\": 200.00, "
    "   \t\t\"saidas\": 20.25, "
    "   \t\t\"dinheiro\": 30.00, "
    "   \t\t\"credito\": 12.50, "
    "   \t\t\"debito\": 5.00, "
    "   \t\t\"cheque\": 4.00, "
    "   \t\t\"convenio\": 3.00, "
    "   \t\t\"vRefeicao\": 2.00, "
    "   \t\t\"vCombustivel\": 8.25 "
    "    } ";

// A missing opening movement gives 00:00:00, the null opening date gives 30/12/1899, and the quote
// in the login is escaped with a backslash.
constexpr const char* kRegister20 =
    "    { "
    "   \t\t\"usuario\": \"bo\\\"b\", "
    "   \t\t\"horaAbertura\": \"00:00:00\", "
    "   \t\t\"dataAbertura\": \"30/12/1899\", "
    "   \t\t\"saldoInicial\": 0.00, "
    "   \t\t\"saldoAtual\": 7.50, "
    "   \t\t\"Entradas\": 10.00, "
    "   \t\t\"saidas\": 2.50, "
    "   \t\t\"dinheiro\": 0.00, "
    "   \t\t\"credito\": 0.00, "
    "   \t\t\"debito\": 0.00, "
    "   \t\t\"cheque\": 0.00, "
    "   \t\t\"convenio\": 0.00, "
    "   \t\t\"vRefeicao\": 0.00, "
    "   \t\t\"vCombustivel\": 0.00 "
    "    } ";

TEST_F(OpenRegistersTest, ListsEachOpenRegisterJoinedByOneComma) {
    twoOpenRegisters();
    // Entries are joined by a single comma with nothing around it, register 10 first.
    EXPECT_EQ(consultas->ListaCaixasAbertos(), std::string(kRegister10) + "," + kRegister20);
}

TEST_F(OpenRegistersTest, NoOpenRegisterGivesEmptyText) {
    run("insert into usuarios (codigo, login) values (1, 'ana')");
    run("insert into contas values (30, 'Fechado', 'S', 'F', '2026-06-01', 1, 300)");
    // With no open register the text is empty, not an empty list.
    EXPECT_EQ(consultas->ListaCaixasAbertos(), "");
}

TEST_F(OpenRegistersTest, KeyOfZeroOrBelowReadsTheFirstRegisterOpenOrNot) {
    run("insert into usuarios (codigo, login) values (1, 'ana')");
    run("insert into usuarios (codigo, login) values (3, 'carla')");
    run("insert into contas values (30, 'Fechado', 'S', 'F', '2026-06-01', 3, 300)");
    run("insert into contas values (10, 'Caixa 1', 'S', 'A', '2026-06-05', 1, 100)");
    db::Query qry(*connection);
    for (int key : {0, -1}) {
        SCOPED_TRACE(key);
        consultas->CXAberto.usuario = "antes";
        // usuario is set to antes first, so the check proves each call overwrites it. Closed
        // register 30 comes back although 10 has the lower key, so the pick is not by smallest
        // key.
        consultas->CXAbertos(qry, key);
        EXPECT_EQ(consultas->CXAberto.usuario, "carla");
        EXPECT_EQ(consultas->CXAberto.dataAbertura, "01/06/2026");
    }
}

TEST_F(OpenRegistersTest, UnknownRegisterReadsAsNulls) {
    db::Query qry(*connection);
    // No row for 999: every field takes its null form, and the amounts read 0.00 rather than 0.
    consultas->CXAbertos(qry, 999);
    const caixasAbertos& cx = consultas->CXAberto;
    EXPECT_EQ(cx.usuario, "");
    EXPECT_EQ(cx.horaAbertura, "00:00:00");
    EXPECT_EQ(cx.dataAbertura, "30/12/1899");
    for (const std::string* amount :
         {&cx.saldoInicial, &cx.saldoAtual, &cx.Entradas, &cx.saidas, &cx.dinheiro, &cx.credito,
          &cx.debito, &cx.cheque, &cx.convenio, &cx.vRefeicao, &cx.vCombustivel}) {
        EXPECT_EQ(*amount, "0.00");
    }
}

TEST_F(OpenRegistersTest, FailingRegisterKeepsTheOneReadBeforeAndReachesTheCaller) {
    twoOpenRegisters();
    registerThatFails();
    db::Query qry(*connection);
    consultas->CXAbertos(qry, 10);
    EXPECT_THROW(consultas->CXAbertos(qry, 60), db::DbError);
    // Register 10, read just before, stays in CXAberto after the failure.
    EXPECT_EQ(consultas->CXAberto.usuario, "ana");
    EXPECT_EQ(consultas->CXAberto.saldoAtual, "179.75");

    // Register 60 is open, so the listing reaches it and fails the same way.
    EXPECT_THROW(consultas->ListaCaixasAbertos(), db::DbError);
    // Its queries were let go on the way out: the next walk runs normally.
    run("delete from contas where codigo = 60");
    // Same Consultas, same result as with the two registers alone.
    EXPECT_EQ(consultas->ListaCaixasAbertos(), std::string(kRegister10) + "," + kRegister20);
}

}  // namespace
}  // namespace corvexa::metrics
