/*
 * Tests the ERP database generator end to end, on the Firebird test server and in a local embedded
 * file. GeneratedDatabase generates a uniquely named database from the given options, then opens a
 * connection for reading it back, and drops the database when destroyed. The suite builds one
 * small database from seed 7, and every test only reads it. The tests compare the generator's
 * summary with real row counts. They also check dates, payment kinds, totals, register batches,
 * title states and accented text against the fixed day 2025-03-10. Finally they compare
 * fingerprints of two databases to show that the seed alone fixes the content.
 */
#include <gtest/gtest.h>

#include <firebird/Interface.h>

#include <atomic>
#include <memory>
#include <random>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"
#include "tools/erp-generator/ErpGenerator.h"

namespace corvexa::erpgen {
namespace {

using testing::TestServer;

// A database generated on the test server, dropped at the end.
class GeneratedDatabase {
public:
    // Options are taken by value because the constructor fills in output, server and password
    // before generating, and keeps them for the drop in the destructor.
    explicit GeneratedDatabase(GeneratorOptions options) : m_options(std::move(options)) {
        const TestServer& server = TestServer::get();
        // The counter is shared by every instance, so two databases made in one process get
        // different names even when the random parts match; the random part keeps separate test
        // processes apart.
        static std::atomic<int> counter{0};
        std::random_device random;
        m_options.output = server.databaseFolder / ("erpgen_" + std::to_string(random() % 1000000) +
                                                    "_" + std::to_string(counter++) + ".fdb");
        m_options.server = server.host + "/" + server.port;
        m_options.password = server.password;
        // Generation must come first, because the connection below opens the file that
        // generateErpDatabase creates.
        summary = generateErpDatabase(testing::testClient()->master(), m_options);
        connection = std::make_unique<db::Connection>(
            testing::testClient(),
            db::ConnectionSettings{"SYSDBA", server.password, server.port, server.host,
                                   m_options.output.string(), ""});
        connection->open();
    }

    // The connection is reset before the drop so that this object's own attachment is closed,
    // since Firebird will not drop a database that is still attached. CheckStatusWrapper records
    // errors instead of throwing, so a failed attach or drop never makes the destructor throw.
    ~GeneratedDatabase() {
        connection.reset();
        Firebird::IMaster* master = testing::testClient()->master();
        Firebird::CheckStatusWrapper status(master->getStatus());
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(
            &status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_password, m_options.password.c_str());
        Firebird::IProvider* provider = master->getDispatcher();
        // The address is server, colon, file path, which is how the Firebird dispatcher finds a
        // database on a remote server.
        const std::string address = m_options.server + ":" + m_options.output.string();
        Firebird::IAttachment* attachment = provider->attachDatabase(
            &status, address.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        // A failed attach leaves attachment null, and the drop is then skipped.
        if (attachment)
            attachment->dropDatabase(&status);
        dpb->dispose();
        provider->release();
        status.dispose();
    }

    // The first column of the first row, as text ("" for NULL).
    std::string scalar(const std::string& sql) {
        // Reads only the row that open() positions on, so the SQL must produce its value in the
        // first row.
        db::Query query(*connection);
        query.setSql(sql);
        query.open();
        return query.field(std::size_t{0}).asString();
    }
    // Goes through the text form, so a NULL result ("") or non-numeric text makes std::stoll throw
    // std::invalid_argument.
    std::int64_t count(const std::string& sql) { return std::stoll(scalar(sql)); }

    GenerationSummary summary;
    std::unique_ptr<db::Connection> connection;

private:
    // Kept after generation because the destructor needs the server, output path and password to
    // attach again and drop.
    GeneratorOptions m_options;
};

// Today is fixed so that date checks do not depend on the clock. With two months the sales window
// runs from 2025-02-01 to 2025-03-10, and lines per sale stays at its default, which gives the 900
// detail rows expected below.
GeneratorOptions smallOptions(std::uint64_t seed) {
    GeneratorOptions options;
    options.sales = 300;
    options.months = 2;
    options.openRegisters = 2;
    options.receivables = 200;
    options.payables = 120;
    options.seed = seed;
    options.today = CalendarDate{2025, 3, 10};
    return options;
}

class ErpGeneratorTest : public ::testing::Test {
protected:
    // The database is built once per suite and shared through a static pointer, because gtest
    // suite hooks are static. No test may write to it.
    static void SetUpTestSuite() { small = new GeneratedDatabase(smallOptions(7)); }
    static void TearDownTestSuite() {
        delete small;
        small = nullptr;
    }
    static GeneratedDatabase* small;
};

GeneratedDatabase* ErpGeneratorTest::small = nullptr;

// For each of the 20 tables, the summary's count must be positive and must equal a live count(*),
// so the summary cannot drift from the data.
TEST_F(ErpGeneratorTest, SummaryCountsAreTheRowsInTheDatabase) {
    ASSERT_EQ(small->summary.rows.size(), 20u) << "every table of the ERP schema is filled";
    for (const auto& [table, rows] : small->summary.rows) {
        EXPECT_GT(rows, 0) << table;
        EXPECT_EQ(small->count("select count(*) from " + table), rows) << table;
    }
    EXPECT_EQ(small->summary.rowsOf("vendas_master"), 300);
    // 900 is three lines for each of the 300 sales.
    EXPECT_EQ(small->summary.rowsOf("vendas_detalhe"), 900);
    EXPECT_EQ(small->summary.rowsOf("creceber"), 200);
    EXPECT_EQ(small->summary.rowsOf("cpagar"), 120);
    EXPECT_EQ(small->summary.rowsOf("empresa"), 1);
}

// The window starts on the first of the earliest month and ends on today inclusive. Completed
// ('F'), 'C' and 'X' sales must all occur.
TEST_F(ErpGeneratorTest, SalesFillTheWindowUpToTodayWithEveryPaymentKind) {
    EXPECT_EQ(small->scalar("select cast(min(data_emissao) as varchar(10)) from vendas_master"),
              "2025-02-01");
    EXPECT_EQ(small->scalar("select cast(max(data_emissao) as varchar(10)) from vendas_master"),
              "2025-03-10");
    EXPECT_EQ(small->count("select count(distinct situacao) from vendas_master "
                           "where situacao in ('F', 'C', 'X')"),
              3);
    // Today's completed sales use all nine payment kinds.
    EXPECT_EQ(
        small->count("select count(distinct f.tipo) from vendas_fpg f "
                     "join vendas_master v on v.codigo = f.vendas_master "
                     "where v.data_emissao = '2025-03-10' and v.situacao = 'F' "
                     "and f.situacao = 'F' and f.tipo in ('D','C','E','I','T','Q','V','R','O')"),
        9);
    // A completed sale's total is its live lines and what was paid.
    EXPECT_EQ(small->count("select count(*) from vendas_master v where v.situacao = 'F' and "
                           "v.total <> (select sum(d.total) from vendas_detalhe d "
                           "where d.fkvenda = v.codigo and d.situacao = 'F')"),
              0);
    // Unlike the line check above, this one covers sales in every state. A sale with no payment
    // rows gives a NULL sum, so the comparison is unknown and that sale is not counted.
    EXPECT_EQ(small->count("select count(*) from vendas_master v where "
                           "v.total <> (select sum(f.total) from vendas_fpg f "
                           "where f.vendas_master = v.codigo)"),
              0);
    // Zero-valued payment rows must exist.
    EXPECT_GT(small->count("select count(*) from vendas_fpg where valor = 0"), 0);
    // Every NFC-e header must point to a sale on the same date whose flag_nfce is 'S'.
    EXPECT_EQ(small->count("select count(*) from nfce_master n where not exists "
                           "(select 1 from vendas_master v where v.codigo = n.fk_venda "
                           "and v.data_emissao = n.data_emissao and v.flag_nfce = 'S')"),
              0);
}

// openRegisters = 2 must yield exactly two open ('A') registers ('S'), both opened today.
TEST_F(ErpGeneratorTest, OpenRegistersHaveTheirOpeningAndSalesInTheCurrentBatch) {
    EXPECT_EQ(small->count("select count(*) from contas where tipo = 'S' and situacao = 'A' and "
                           "data_abertura = '2025-03-10'"),
              2);
    // Each open register needs an opening movement with a positive entry in its batch, and sales
    // recorded in that same batch against that register.
    EXPECT_EQ(small->count("select count(*) from contas c where c.tipo = 'S' and c.situacao = 'A' "
                           "and exists (select 1 from contas_movimento m where m.lote = c.lote "
                           "and m.historico = 'ABERTURA DE CAIXA' and m.entrada > 0) "
                           "and exists (select 1 from vendas_master v where v.lote = c.lote "
                           "and v.fk_caixa = c.codigo)"),
              2);
    // Closed registers and accounts of other kinds must also exist.
    EXPECT_GT(small->count("select count(*) from contas where tipo = 'S' and situacao = 'F'"), 0);
    EXPECT_GT(small->count("select count(*) from contas where tipo <> 'S'"), 0);
    // Every batch has exactly one opening.
    EXPECT_EQ(small->count("select count(distinct lote) from contas_movimento"),
              small->count("select count(*) from contas_movimento "
                           "where historico = 'ABERTURA DE CAIXA'"));
}

// Each case's filter is appended to a count over creceber, and every title state must occur at
// least once.
TEST_F(ErpGeneratorTest, TitlesLieAroundTodayInEveryState) {
    struct Case {
        const char* what;
        const char* where;
    };
    const Case cases[] = {
        {"overdue and open", "dtvencimento < '2025-03-10' and data_recebimento is null"},
        {"due today", "dtvencimento = '2025-03-10'"},
        {"due later and open", "dtvencimento > '2025-03-10' and data_recebimento is null"},
        {"received", "data_recebimento is not null and vrecebido = valor"},
        {"left out", "situacao = 'T'"},
    };
    for (const auto& c : cases) {
        EXPECT_GT(small->count(std::string("select count(*) from creceber where ") + c.where), 0)
            << c.what;
    }
    // No receivable may be marked as received after today.
    EXPECT_EQ(small->count("select count(*) from creceber where data_recebimento > '2025-03-10'"),
              0);
    EXPECT_GT(small->count("select count(*) from cpagar where data_pagamento is null "
                           "and dtvencimento < '2025-03-10'"),
              0);
    EXPECT_GT(small->count("select count(*) from cpagar where data_pagamento is not null"), 0);
}

// Looks up literal names inside quoted SQL, so the accented characters must survive the trip into
// WIN1252 and back. The embedded double quote needs no escaping inside a single-quoted literal.
TEST_F(ErpGeneratorTest, CompanyAndAccentedNamesSurviveTheWin1252Database) {
    EXPECT_EQ(small->scalar("select first 1 cnpj from empresa"), "12.345.678/0001-90");
    EXPECT_EQ(small->scalar("select rdb$character_set_name from rdb$database"), "WIN1252");
    for (const char* name :
         {"Pão Francês", "Café Torrado 500g", "Açúcar Cristal 1kg", "TV 42\" Full HD"}) {
        EXPECT_EQ(small->count(std::string("select count(*) from produto where descricao = '") +
                               name + "'"),
                  1)
            << name;
    }
    EXPECT_EQ(small->scalar("select login from usuarios where codigo = 3"), "JOÃO");
    // "0" means forced writes are off in the generated database.
    EXPECT_EQ(small->scalar("select mon$forced_writes from mon$database"), "0");
}

// A fingerprint over every table: counts and sums that any change of row
// content would move.
std::vector<std::string> fingerprint(GeneratedDatabase& database) {
    // In Firebird, `||` with a NULL operand gives NULL, so an empty table or a NULL max turns the
    // whole entry into "" through scalar().
    const char* queries[] = {
        "select count(*) || ':' || sum(total) || ':' || max(hora) from vendas_master",
        "select sum(qtd) || ':' || sum(total) || ':' || sum(id_produto) from vendas_detalhe",
        "select count(*) || ':' || sum(valor) || ':' || sum(ascii_val(tipo)) from vendas_fpg",
        "select count(*) || ':' || sum(total) from nfce_master",
        "select count(*) || ':' || sum(total) || ':' || max(nome) from nfe_master",
        "select sum(valor) || ':' || sum(vrecebido) || ':' || max(data_recebimento) from creceber",
        "select sum(valor) || ':' || max(historico) from cpagar",
        "select count(*) || ':' || sum(entrada) || ':' || sum(saida) from caixa",
        "select sum(entrada) || ':' || sum(saida) from contas_movimento",
        "select max(numero_serie) || ':' || max(data_baixa) from produto_serial",
        "select sum(pr_custo2) || ':' || sum(qtd_atual) from produto",
        "select max(razao) || ':' || count(*) from pessoa",
        "select sum(total) || ':' || max(nr_nota) from compra",
    };
    std::vector<std::string> values;
    for (const char* sql : queries)
        values.push_back(database.scalar(sql));
    return values;
}

// Indices 0 and 5 are the vendas_master and creceber queries in fingerprint(). Only those two are
// required to differ between seeds.
TEST_F(ErpGeneratorTest, SameSeedGivesTheSameDatabaseAndAnotherSeedDoesNot) {
    // A second database with the same seed is built on the server and dropped when it goes out of
    // scope at the end of the test.
    GeneratedDatabase again(smallOptions(7));
    EXPECT_EQ(fingerprint(again), fingerprint(*small));
    EXPECT_EQ(again.summary.rows, small->summary.rows);

    GeneratedDatabase other(smallOptions(8));
    const auto a = fingerprint(*small);
    const auto b = fingerprint(other);
    EXPECT_NE(a[0], b[0]) << "sales totals";
    EXPECT_NE(a[5], b[5]) << "receivables";
}

// Without a server option the output is a local path, and the file is created through the embedded
// engine.
TEST(ErpGeneratorEmbedded, CreatesAndReplacesALocalFile) {
    testing::TempFolder folder;
    GeneratorOptions options;
    options.output = folder.path() / "demo.fdb";
    options.sales = 40;
    options.months = 1;
    options.receivables = 10;
    options.today = CalendarDate{2025, 1, 20};
    generateErpDatabase(testing::testClient()->master(), options);
    // The second run uses identical options with replace unset. The generator must refuse because
    // the file now exists.
    EXPECT_THROW(generateErpDatabase(testing::testClient()->master(), options), db::DbError)
        << "an existing file is kept unless replacing is asked for";

    options.replace = true;
    options.sales = 55;
    const auto summary = generateErpDatabase(testing::testClient()->master(), options);
    EXPECT_EQ(summary.rowsOf("vendas_master"), 55);
    // The summary line is expected to list each table as "name count,".
    EXPECT_NE(summary.line().find("vendas_master 55,"), std::string::npos) << summary.line();

    // Empty host and port make the connection open the file locally.
    db::Connection connection(
        testing::testClient(),
        db::ConnectionSettings{"SYSDBA", "", "", "", options.output.string(), ""});
    connection.open();
    db::Query query(connection);
    query.setSql(
        "select count(*) from vendas_master where data_emissao between "
        "'2025-01-01' and '2025-01-20'");
    query.open();
    EXPECT_EQ(query.field(std::size_t{0}).asInteger(), 55);
}

}  // namespace
}  // namespace corvexa::erpgen
