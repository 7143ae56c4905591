/*
 * Exercises Query against one shared WIN1252 test database. It covers decoding of numeric, double,
 * date, time, timestamp, text and null columns, date parameters, walking rows, copying rows into
 * caller memory, one-row opens, remembered answers, and error reporting. SetUpTestSuite creates
 * the database and table valores once, with five rows whose ids are 1, 2, 101, 102 and 103. SetUp
 * gives each test its own Connection, and every Query in the test borrows it. Tests that add a
 * table drop it again, so counts such as 5 hold in every test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::db {
namespace {

class QueryTest : public ::testing::Test {
protected:
    // Row 1 carries a value in every column except cru. Row 2 carries negative and edge values
    // with nulls. Rows 101 to 103 set only id and m, so their other columns are null.
    static void SetUpTestSuite() {
        database = new testing::TestDatabase("query", "WIN1252", false);
        database->execute(
            "create table valores (id integer, m numeric(18,2), q numeric(18,4), "
            "d double precision, n9 numeric(9,2), dia date, hora time, quando timestamp, "
            "nome varchar(40), codigo char(5), cru varchar(20) character set none)");
        database->execute(
            "insert into valores values (1, 1234.50, 2.1250, 0.1, 12.34, '2024-02-29', "
            "'09:05:07', '2026-12-15 23:59:58', 'PÃO FRANCÊS', 'AB', null)");
        database->execute(
            "insert into valores values (2, -0.01, 0.0001, 1e15, -1.00, null, null, null, "
            "'TV 42\"', null, null)");
        // The union yields r = 1, 2, 3, giving ids 101, 102 and 103, each with m = 0.10.
        database->execute(
            "insert into valores (id, m) select 100 + r, 0.10 from (select 1 r from rdb$database "
            "union all select 2 from rdb$database union all select 3 from rdb$database)");
    }
    // The suite owns the raw pointer; deleting it here after the last test releases the database.
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    // A fresh connection per test means a test that closes it or installs an observer leaves the
    // next test unaffected.
    void SetUp() override {
        connection = std::make_unique<Connection>(testing::testClient(), database->settings());
    }

    static testing::TestDatabase* database;
    std::unique_ptr<Connection> connection;
};

testing::TestDatabase* QueryTest::database = nullptr;

TEST_F(QueryTest, NumericAndDoubleColumnsReadExactly) {
    Query q(*connection);
    q.setSql("select m, q, d, n9, id from valores where id = 1");
    q.open();
    EXPECT_EQ(q.field("m").asDecimal().toString(), "1234.50");
    EXPECT_EQ(q.field("q").asDecimal().toString(), "2.1250");
    // A double holding 0.1 reads back through toShortString as "0.1", not as the longer binary
    // expansion.
    EXPECT_EQ(q.field("d").asDecimal().toShortString(), "0.1");
    EXPECT_EQ(q.field("n9").asDecimal().toString(), "12.34");
    EXPECT_EQ(q.field("ID").asInteger(), 1);
    // asString drops trailing zeros, so 1234.50 becomes "1234.5", while asDecimal().toString()
    // keeps the column's scale of 2.
    EXPECT_EQ(q.field("m").asString(), "1234.5");

    // Sums stay scaled integers: 0.10 three times is exactly 0.30.
    q.setSql("select sum(m) total, sum(q) qtd, count(*) n from valores where id > 100");
    q.open();
    // Three rows of 0.10 sum to 0.30 at scale 2, with no floating-point drift.
    EXPECT_EQ(q.field("total").asDecimal().toString(), "0.30");
    EXPECT_EQ(q.field("total").kind(), Field::Kind::Decimal);
    EXPECT_EQ(q.field("n").asInteger(), 3);

    q.setSql("select d, m, q from valores where id = 2");
    q.open();
    // The double 1e15 prints as all its digits, with no exponent.
    EXPECT_EQ(q.field("d").asDecimal().toShortString(), "1000000000000000");
    EXPECT_EQ(q.field("m").asDecimal().toString(), "-0.01");
    EXPECT_EQ(q.field("q").asDecimal().toString(), "0.0001");
}

// Dates and times are decoded without the client library: the server's own
// text of each value must come back, across centuries, leap days and the
// first and last day it can hold.
TEST_F(QueryTest, DatesAndTimesDecodeAsTheServerWritesThem) {
    // Fractions are four digits of ten-thousandths of a second, matching the %04d the check below
    // prints.
    const std::vector<std::string> stamps = {
        "0001-01-01 00:00:00.0000", "1582-10-15 12:00:00.5000", "1858-11-16 23:59:59.9999",
        "1858-11-17 00:00:00.0001", "1899-12-30 00:00:00.0000", "1900-02-28 06:07:08.0000",
        "1900-03-01 00:00:00.0000", "1970-01-01 00:00:01.0000", "2000-02-29 13:14:15.1600",
        "2024-12-31 23:59:59.0000", "2100-03-01 00:00:00.0000", "9999-12-31 23:59:59.9999"};
    Query q(*connection);
    for (const std::string& stamp : stamps) {
        // One stamp feeds three casts. For "2000-02-29 13:14:15.1600", substr(0, 10) gives the
        // date '2000-02-29' and substr(11) gives the time '13:14:15.1600'.
        q.setSql("select cast('" + stamp + "' as timestamp) t, cast('" + stamp.substr(0, 10) +
                 "' as date) d, cast('" + stamp.substr(11) + "' as time) h from rdb$database");
        q.open();
        const DateTime t = q.field("t").asDateTime();
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%04d", t.year, t.month,
                      t.day, t.hour, t.minute, t.second, t.fraction);
        EXPECT_EQ(text, stamp);
        // A DATE column must equal the timestamp with its time cleared.
        EXPECT_EQ(q.field("d").asDateTime(), t.dateOnly()) << stamp;
        const DateTime h = q.field("h").asDateTime();
        // A TIME column reads as that time of day on 1899-12-30.
        EXPECT_EQ(DateTime({1899, 12, 30, t.hour, t.minute, t.second, t.fraction}), h) << stamp;
    }
}

TEST_F(QueryTest, DatesTimesAndNullsDecode) {
    Query q(*connection);
    q.setSql("select dia, hora, quando, nome, codigo, m from valores where id = 1");
    q.open();
    EXPECT_EQ(q.field("dia").asDateTime(), DateTime::date(2024, 2, 29));
    EXPECT_EQ(formatHhMmSs(q.field("hora").asDateTime()), "09:05:07");
    EXPECT_EQ(q.field("hora").asDateTime().year, 1899);
    EXPECT_EQ(formatDdMmYyyyHhMmSs(q.field("quando").asDateTime()), "15/12/2026 23:59:58");
    // CHAR(5) comes back padded from the server; asString must strip the padding.
    EXPECT_EQ(q.field("codigo").asString(), "AB") << "CHAR loses its padding";

    q.setSql("select dia, hora, quando, codigo, cru, n9 from valores where id = 2");
    q.open();
    // Every column listed is null in row 2, and every accessor must then return its empty or zero
    // default instead of failing.
    for (const char* name : {"dia", "hora", "quando", "codigo", "cru"}) {
        EXPECT_TRUE(q.field(name).isNull()) << name;
        EXPECT_EQ(q.field(name).asString(), "") << name;
        EXPECT_EQ(q.field(name).asDateTime(), DateTime{}) << name;
        EXPECT_EQ(q.field(name).asInteger(), 0) << name;
        EXPECT_TRUE(q.field(name).asDecimal().isZero()) << name;
    }
    EXPECT_EQ(q.field("n9").asDecimal().toString(), "-1.00");
}

TEST_F(QueryTest, TextArrivesAsUtf8) {
    Query q(*connection);
    q.setSql("select nome from valores where id = 1");
    q.open();
    EXPECT_EQ(q.field("nome").asString(), "PÃO FRANCÊS");
    q.setSql("select nome from valores where id = 2");
    q.open();
    EXPECT_EQ(q.field("nome").asString(), "TV 42\"");
}

TEST_F(QueryTest, FieldsTakenOnceReadEveryRowAndTheirTextViewIsTheirText) {
    Query q(*connection);
    q.setSql(
        "select id, m, d, dia, hora, quando, nome, codigo, cru, cast(id as smallint) s, "
        "cast(id as bigint) * -100000000000 b from valores order by id");
    q.open();
    // Fields are taken once after open and kept. Reading fields[0] after each next() still yields
    // that row's id, so a Field follows the cursor.
    std::vector<Field> fields;
    for (std::size_t i = 0; i < q.fieldCount(); ++i)
        fields.push_back(q.field(i));
    std::vector<std::string> ids;
    // Scratch starts non-empty to show that textView's result never depends on what the buffer
    // held before.
    std::string scratch = "left over";
    for (; !q.eof(); q.next()) {
        ids.push_back(fields[0].asString());
        for (const Field& field : fields) {
            EXPECT_EQ(field.textView(scratch), q.field(field.name()).asString())
                << field.name() << " of row " << ids.back();
        }
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "101", "102", "103"}));
}

TEST_F(QueryTest, NoneColumnsAreDecodedWithTheConfiguredCharset) {
    testing::TestDatabase legacy("query_none", "NONE", false);
    legacy.execute("create table t (id integer, nome varchar(20))");
    // Raw Windows-1252 bytes, as an old ERP writes them into a NONE database.
    legacy.execute("insert into t values (1, x'50C34F')");
    legacy.execute("insert into t values (2, x'41FF81')");

    auto settings = legacy.settings();
    // With the connection charset set to WIN1252, bytes in NONE columns are converted from
    // Windows-1252 to UTF-8.
    settings.charset = "WIN1252";
    Connection win(testing::testClient(), settings);
    Query q(win);
    q.setSql("select nome from t order by id");
    q.open();
    EXPECT_EQ(q.field("nome").asString(), "PÃO");

    Connection plain(testing::testClient(), legacy.settings());
    Query raw(plain);
    raw.setSql("select nome from t where id = 2");
    raw.open();
    // Row 2 holds 41 FF 81. 'A' passes through, and each of the two bytes that are not UTF-8
    // becomes the replacement character EF BF BD.
    EXPECT_EQ(raw.field("nome").asString(), "A\xEF\xBF\xBD\xEF\xBF\xBD")
        << "bytes that are not UTF-8 never leave as invalid UTF-8";
    std::string scratch;
    EXPECT_EQ(raw.field("nome").textView(scratch), "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(QueryTest, DateMarkersBindByPositionAsTheServerTypesThem) {
    Query q(*connection);
    // Four markers appear but only indexes 0 and 1 are set. :dt1 takes index 0, and :dt2 and :DT2
    // both take index 1, regardless of case.
    q.setSql(
        "select count(*) n from valores where (dia between :dt1 and :dt2) or "
        "(quando between :dt1 and :DT2)");
    q.setDate(0, DateTime::date(2024, 2, 1));
    q.setDate(1, DateTime::date(2024, 2, 29));
    q.open();
    // Only row 1's dia, 2024-02-29, falls within February 2024.
    EXPECT_EQ(q.field("n").asInteger(), 1);

    // Same text again: the prepared statement is reused with new values.
    q.setDate(0, DateTime::date(2026, 12, 15));
    // Row 1's quando, 23:59:58 on 2026-12-15, lies inside a range ending at 23:59:59, so one row
    // matches.
    q.setDateTime(1, DateTime{2026, 12, 15, 23, 59, 59, 0});
    q.open();
    EXPECT_EQ(q.field("n").asInteger(), 1);
    // A date bound to the TIMESTAMP marker means midnight, which puts 23:59:58 outside the range.
    q.setDate(1, DateTime::date(2026, 12, 15));
    q.open();
    EXPECT_EQ(q.field("n").asInteger(), 0) << "a DATE bound to a TIMESTAMP is midnight";

    q.setSql("select count(*) n from valores where dia between :dt1 and :dt2");
    q.setDate(0, DateTime::date(2024, 1, 1));
    // New text with two markers but only index 0 set must fail on open.
    EXPECT_THROW(q.open(), DbError) << "a parameter without a value";
}

TEST_F(QueryTest, WalkingRowsKeepsTheLastRowAfterTheEnd) {
    Query q(*connection);
    q.setSql("select id from valores where id < 100 order by id");
    q.open();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.field("id").asInteger(), 1);
    q.next();
    EXPECT_EQ(q.field("id").asInteger(), 2);
    q.next();
    // After the last row, eof turns true but the fields still show row 2 instead of being cleared.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field("id").asInteger(), 2);

    q.setSql("select id from valores where id < 0");
    q.open();
    EXPECT_TRUE(q.eof());
    // On an empty result, eof holds at once, and known fields read null while an unknown name
    // throws.
    EXPECT_TRUE(q.field("id").isNull());
    EXPECT_THROW(q.field("nope"), DbError);
}

// Rows read straight into the caller's memory are the rows next() gives, in
// order, read back through fields taken once; the current row stays put.
TEST_F(QueryTest, RowsReadIntoTheCallersMemoryAreTheRowsOfTheWalk) {
    const std::string sql = "select id, m, nome, dia from valores order by id";
    Query walked(*connection);
    walked.setSql(sql);
    std::vector<std::string> expected;
    for (walked.open(); !walked.eof(); walked.next()) {
        expected.push_back(walked.field("id").asString() + "|" + walked.field("m").asString() +
                           "|" + walked.field("nome").asString() + "|" +
                           formatIsoDateTime(walked.field("dia").asDateTime()));
    }

    Query q(*connection);
    q.setSql(sql);
    q.open();
    // onRow reads the same column from a row buffer other than the query's current row.
    const Field id = q.field("id"), m = q.field("m"), nome = q.field("nome"), dia = q.field("dia");
    const auto text = [&](const unsigned char* row) {
        return id.onRow(row).asString() + "|" + m.onRow(row).asString() + "|" +
               nome.onRow(row).asString() + "|" + formatIsoDateTime(dia.onRow(row).asDateTime());
    };
    std::vector<std::string> read{text(q.rowBytes())};
    // rowLength sizes the buffer. nextInto copies each following row into it and returns false at
    // the end, including on any later call.
    std::vector<unsigned char> row(q.rowLength());
    while (q.nextInto(row.data()))
        read.push_back(text(row.data()));
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(q.eof());
    EXPECT_FALSE(q.nextInto(row.data()));
    // nextInto never moves the query's own current row, which stays on the first row.
    EXPECT_EQ(q.field("id").asInteger(), 1);
}

// What a walk over a query shows: each row's fields as text, then "eof".
std::vector<std::string> walk(Query& q) {
    std::vector<std::string> seen;
    // The guard caps a walk at ten rows, so a query that never reaches eof cannot loop forever.
    for (int guard = 0; guard < 10 && !q.eof(); ++guard, q.next()) {
        std::string row;
        for (std::size_t i = 0; i < q.fieldCount(); ++i)
            row += (q.field(i).isNull() ? "NULL" : q.field(i).asString()) + "|";
        seen.push_back(row);
    }
    // The last entry records what field 0 shows past the end, either the last row's value or NULL.
    seen.push_back(q.field(0).isNull() ? "eof NULL" : "eof " + q.field(0).asString());
    return seen;
}

TEST_F(QueryTest, AOneRowStatementReadsAsTheSameStatementOpened) {
    const char* statements[] = {
        "select count(*) n, sum(m) total from valores",
        "select sum(m) total from valores where id < 0",      // NULL
        "select id, nome from valores where id = 1",          // one row
        "select id from valores where id < 0",                // no row
        "select id from valores where id >= 100 order by id"  // three: walked
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Query opened(*connection);
        opened.setSql(sql);
        opened.open();
        Query oneRow(*connection);
        oneRow.setSql(sql);
        // For each statement, including the empty, null and multi-row ones, openOneRow must show
        // the same rows and the same state after the end as open.
        oneRow.openOneRow();
        EXPECT_EQ(walk(oneRow), walk(opened));
    }

    // Reused right away, as a series of sums does, and closed between.
    Query q(*connection);
    // The sums run over single rows, so id 1 gives 1234.50, read back as "1234.5", and id 2 gives
    // -0.01.
    for (int id : {1, 2, 1}) {
        q.setSql("select sum(m) total from valores where id = " + std::to_string(id));
        q.openOneRow();
        EXPECT_EQ(q.field("total").asString(), id == 1 ? "1234.5" : "-0.01");
    }

    EXPECT_TRUE(q.active());
    q.close();
    EXPECT_FALSE(q.active());

    q.setSql("select 1 / (id - 1) x from valores where id = 1");
    // For id 1, the expression 1 / (id - 1) divides by zero. The failed one-row open must leave
    // the query inactive, and the next open must still work.
    EXPECT_THROW(q.openOneRow(), DbError);
    EXPECT_FALSE(q.active());
    q.setSql("select count(*) n from valores");
    q.openOneRow();
    EXPECT_EQ(q.field("n").asInteger(), 5);
}

TEST_F(QueryTest, WhileAnswersAreRememberedASameQuestionIsAskedOfTheServerOnce) {
    database->execute("create table lembradas (dia date)");
    database->execute("insert into lembradas values ('2026-12-01')");
    Query q(*connection);
    std::vector<bool> remembered;
    // The observer hears of each statement and whether a kept answer served it.
    connection->setStatementObserver([&](const std::string&, const std::vector<DateTime>&,
                                         bool kept) { remembered.push_back(kept); });
    // Rows in [first, last], as a sum of a month asks.
    const auto count = [&](int first, int last) {
        q.setSql("select count(*) n from lembradas where dia between :dt1 and :dt2");
        q.setDate(0, DateTime::date(2026, 12, first));
        q.setDate(1, DateTime::date(2026, 12, last));
        q.openOneRow();
        return q.field("n").asInteger();
    };
    {
        // While reading lives, a repeat of the same text with the same values is answered from
        // memory instead of the server.
        const RememberedAnswers reading(*connection);
        EXPECT_EQ(count(1, 31), 1);
        database->execute("insert into lembradas values ('2026-12-02')");
        EXPECT_EQ(count(1, 31), 1) << "the same question: the row kept";
        EXPECT_EQ(count(1, 30), 2) << "other values: asked";
        q.setSql("select dia from lembradas where dia > '2027-01-01'");
        q.openOneRow();
        q.openOneRow();
        EXPECT_TRUE(q.eof()) << "no row is kept as no row";
    }
    EXPECT_EQ(count(1, 31), 2) << "the next document reads afresh";
    // The entries trace as follows: the first 1–31 is asked, its repeat is kept, 1–30 is asked,
    // the empty select is asked, its repeat is kept, and 1–31 is asked again after the scope.
    EXPECT_EQ(remembered, (std::vector<bool>{false, true, false, false, true, false}));
    connection->setStatementObserver(nullptr);
    q.close();
    // The table can be dropped only after the connection lets go of the statements prepared on it.
    connection->close();  // lets go of the table's statements
    database->execute("drop table lembradas");
}

TEST_F(QueryTest, TheProgramCannotWrite) {
    Query q(*connection);
    q.setSql("insert into valores (id) values (99) returning id");
    try {
        q.open();
        FAIL() << "an insert went through";
    } catch (const DbError& e) {
        // The insert is refused with the server's read-only message, and the count below confirms
        // no row was written.
        EXPECT_NE(std::string(e.what()).find("read-only transaction"), std::string::npos)
            << e.what();
    }
    q.setSql("select count(*) n from valores where id = 99");
    q.open();
    EXPECT_EQ(q.field("n").asInteger(), 0);
}

TEST_F(QueryTest, ErrorsCarryTheServersMessage) {
    Query q(*connection);
    q.setSql("select * from tabela_que_nao_existe");
    try {
        q.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("Table unknown"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
        EXPECT_EQ(e.kind(), DbError::Kind::Sql);
        // A plain SQL error must not end a whole run.
        EXPECT_FALSE(e.interruptsRun());
    }
    EXPECT_FALSE(q.active());

    q.setSql("select 1 / (id - 1) x from valores where id = 1");
    EXPECT_THROW(q.open(), DbError) << "a division by zero surfaces when the row is fetched";

    q.clearSql();
    // After clearSql, opening with no statement text must fail.
    EXPECT_THROW(q.open(), DbError) << "an empty statement";

    // The connection is still usable after statement errors.
    q.setSql("select count(*) n from valores");
    q.open();
    EXPECT_EQ(q.field("n").asInteger(), 5);
}

TEST_F(QueryTest, StatementsRunOnDemandWhenTheConnectionWasClosed) {
    connection->close();
    Query q(*connection);
    q.addLine("select count(*) n");
    q.addLine("from valores");
    q.addLine("/*where*/");
    q.open();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(q.field("n").asInteger(), 5);
}

}  // namespace
}  // namespace corvexa::db
