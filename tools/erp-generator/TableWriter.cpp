/*
 * TableWriter collects rows into one Firebird message for an EXECUTE BLOCK that inserts
 * m_rowsPerExecute rows per execute. insert() checks each value's kind and text length, writes it
 * into the batch buffer at offsets taken from the message metadata, and runs the block once it is
 * full. flush() sends leftover rows one at a time through a single-row INSERT, which is prepared
 * only the first time it is needed. release() frees each prepared statement and its metadata.
 */
#include "tools/erp-generator/TableWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/erp-generator/CalendarDay.h"
#include "tools/erp-generator/DatabaseSession.h"

namespace corvexa::erpgen {

namespace {

constexpr unsigned kUtf8 = 4;          // Firebird's number for UTF8
// VARCHAR parameters reserve four bytes per character, so any UTF-8 text of maxChars characters
// fits.
constexpr unsigned kBytesPerChar = 4;  // its longest character
constexpr unsigned kMaxRowsPerExecute = 64;
// chooseRowsPerExecute divides this byte budget by the row size.
constexpr unsigned kMessageBudget = 16384;

struct WireType {
    unsigned type;
    unsigned length;
    int scale;
};

// Money uses scale -2, so Value numbers are cents. Quantity uses scale -4, so Value numbers are
// ten-thousandths.
WireType wireType(const ColumnSpec& column) {
    switch (column.kind) {
        case ColumnKind::Integer:
            return {SQL_LONG, 4, 0};
        case ColumnKind::Money:
            return {SQL_INT64, 8, -2};
        case ColumnKind::Quantity:
            return {SQL_INT64, 8, -4};
        case ColumnKind::Date:
            return {SQL_TYPE_DATE, 4, 0};
        case ColumnKind::Time:
            return {SQL_TYPE_TIME, 4, 0};
        case ColumnKind::Text:
            return {SQL_VARYING, column.maxChars * kBytesPerChar, 0};
    }
    // Reached only for a value outside the enumerators.
    throw std::logic_error("unknown column kind");
}

std::string sqlType(const ColumnSpec& column) {
    switch (column.kind) {
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Money:
            return "NUMERIC(18,2)";
        case ColumnKind::Quantity:
            return "NUMERIC(18,4)";
        case ColumnKind::Date:
            return "DATE";
        case ColumnKind::Time:
            return "TIME";
        case ColumnKind::Text:
            return "VARCHAR(" + std::to_string(column.maxChars) + ")";
    }
    throw std::logic_error("unknown column kind");
}

// Counts every byte that is not a continuation byte (10xxxxxx). For example, "Pão" is four bytes
// but three characters.
std::size_t utf8Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

unsigned chooseRowsPerExecute(const std::vector<ColumnSpec>& columns) {
    unsigned rowBytes = 0;
    for (const auto& column : columns)
        rowBytes += wireType(column).length + 2 + 2;
    // For produto, the row is 436 data bytes plus 28, or 464, and 16384 / 464 gives 35 rows. The
    // result is held between 1 and 64, and max() guards against division by zero.
    return std::clamp(kMessageBudget / std::max(rowBytes, 1u), 1u, kMaxRowsPerExecute);
}

}  // namespace

TableWriter::TableWriter(DatabaseSession& session, std::string table,
                         std::vector<ColumnSpec> columns, unsigned rowsPerExecute)
    : m_session(session),
      m_table(std::move(table)),
      m_columns(std::move(columns)),
      m_rowsPerExecute(rowsPerExecute ? rowsPerExecute : chooseRowsPerExecute(m_columns)) {
    try {
        // A constructor that throws never reaches the destructor, so whatever prepare() built is
        // released here.
        prepare(m_batch, m_rowsPerExecute);
    } catch (...) {
        release(m_batch);
        throw;
    }
}

TableWriter::~TableWriter() {
    // m_single exists only after a flush needed it. release() skips pointers that are null.
    release(m_batch);
    release(m_single);
}

// For one row this builds "INSERT INTO t (a, b) VALUES (?, ?)". For more rows it builds an EXECUTE
// BLOCK whose inputs p0_0, p0_1, p1_0 and so on run row by row, one INSERT per row, so parameter r
// * columns + c is column c of row r.
std::string TableWriter::insertSql(unsigned rows) const {
    std::string names;
    for (const auto& column : m_columns) {
        if (!names.empty())
            names += ", ";
        names += column.name;
    }
    auto insertOf = [&](const std::string& prefix) {
        std::string sql = "INSERT INTO " + m_table + " (" + names + ") VALUES (";
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            if (c)
                sql += ", ";
            sql += prefix.empty() ? std::string("?") : prefix + std::to_string(c);
        }
        return sql + ")";
    };
    if (rows == 1)
        return insertOf("");

    std::string sql = "EXECUTE BLOCK (";
    for (unsigned r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            if (r || c)
                sql += ", ";
            sql += "p" + std::to_string(r) + "_" + std::to_string(c) + " " + sqlType(m_columns[c]) +
                   " = ?";
        }
    }
    sql += ")\nAS BEGIN\n";
    for (unsigned r = 0; r < rows; ++r)
        sql += "  " + insertOf(":p" + std::to_string(r) + "_") + ";\n";
    return sql + "END";
}

void TableWriter::prepare(Prepared& prepared, unsigned rows) {
    Firebird::ThrowStatusWrapper* status = m_session.status();
    const unsigned count = static_cast<unsigned>(m_columns.size()) * rows;
    Firebird::IMetadataBuilder* builder = m_session.master()->getMetadataBuilder(status, count);
    try {
        // p % columns repeats the column types for every row, matching the block's parameter
        // order.
        for (unsigned p = 0; p < count; ++p) {
            const WireType wire = wireType(m_columns[p % m_columns.size()]);
            builder->setType(status, p, wire.type);
            builder->setLength(status, p, wire.length);
            builder->setScale(status, p, wire.scale);
            if (wire.type == SQL_VARYING)
                builder->setCharSet(status, p, kUtf8);
        }
        prepared.metadata = builder->getMetadata(status);
    } catch (...) {
        // The builder is released on both the failure and the success paths.
        builder->release();
        throw;
    }
    builder->release();

    prepared.offsets.resize(count);
    prepared.nullOffsets.resize(count);
    for (unsigned p = 0; p < count; ++p) {
        prepared.offsets[p] = prepared.metadata->getOffset(status, p);
        prepared.nullOffsets[p] = prepared.metadata->getNullOffset(status, p);
    }
    // The message buffer is sized from the metadata and zero-filled.
    prepared.buffer.assign(prepared.metadata->getMessageLength(status), 0);
    prepared.statement = m_session.prepare(insertSql(rows));
}

void TableWriter::release(Prepared& prepared) noexcept {
    if (prepared.statement) {
        // A non-throwing status keeps this noexcept. When free() reports an error, release() drops
        // the statement instead.
        Firebird::CheckStatusWrapper quiet(m_session.master()->getStatus());
        prepared.statement->free(&quiet);
        if (quiet.getState() & Firebird::IStatus::STATE_ERRORS)
            prepared.statement->release();
        quiet.dispose();
        prepared.statement = nullptr;
    }
    if (prepared.metadata) {
        prepared.metadata->release();
        prepared.metadata = nullptr;
    }
}

void TableWriter::write(Prepared& prepared, std::size_t parameter, const Value& value) {
    unsigned char* base = prepared.buffer.data();
    // The null flag is -1 for null and 0 otherwise. A null value writes no data.
    const ISC_SHORT nullFlag = value.null ? -1 : 0;
    std::memcpy(base + prepared.nullOffsets[parameter], &nullFlag, sizeof nullFlag);
    if (value.null)
        return;
    unsigned char* at = base + prepared.offsets[parameter];
    switch (value.kind) {
        case ColumnKind::Integer: {
            // The number is narrowed to 32 bits.
            const ISC_LONG v = static_cast<ISC_LONG>(value.number);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case ColumnKind::Money:
        case ColumnKind::Quantity: {
            const ISC_INT64 v = value.number;
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case ColumnKind::Date: {
            // The number is a day value converted by firebirdDate.
            const ISC_DATE v = firebirdDate(static_cast<int>(value.number));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case ColumnKind::Time: {
            // Firebird TIME counts ten-thousandths of a second, so seconds since midnight are
            // multiplied by 10000. For example, 09:30 is 34200, which becomes 342000000.
            const ISC_TIME v = static_cast<ISC_TIME>(value.number * 10000);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case ColumnKind::Text: {
            // A two-byte length prefix is followed by the bytes. The earlier character check keeps
            // the bytes within maxChars * 4.
            const ISC_USHORT length = static_cast<ISC_USHORT>(value.text.size());
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + sizeof length, value.text.data(), value.text.size());
            break;
        }
    }
}

void TableWriter::insert(std::initializer_list<Value> values) {
    if (values.size() != m_columns.size()) {
        throw std::logic_error(m_table + ": " + std::to_string(values.size()) + " values for " +
                               std::to_string(m_columns.size()) + " columns");
    }
    // This is the parameter index of the first column of the pending row inside the batch message.
    std::size_t parameter = static_cast<std::size_t>(m_pending) * m_columns.size();
    std::size_t c = 0;
    for (const Value& value : values) {
        const ColumnSpec& column = m_columns[c++];
        if (value.kind != column.kind) {
            throw std::logic_error(m_table + "." + column.name + ": value of another kind");
        }
        // The kind is checked first, so .text is only read for text values, and null text skips
        // the length check.
        if (value.kind == ColumnKind::Text && !value.null &&
            utf8Characters(value.text) > column.maxChars) {
            throw std::logic_error(m_table + "." + column.name +
                                   ": text too long: " + std::string(value.text));
        }
        write(m_batch, parameter++, value);
    }
    ++m_rows;
    // m_rows counts every inserted row, while m_pending counts rows not yet sent.
    if (++m_pending == m_rowsPerExecute) {
        m_session.execute(m_batch.statement, m_batch.metadata, m_batch.buffer.data(), m_pending);
        m_pending = 0;
    }
}

// Copies one pending row from the batch buffer into a single-row buffer. For text, only the length
// prefix and the used bytes are copied.
void TableWriter::copyRow(unsigned row, Prepared& to) {
    const std::size_t first = static_cast<std::size_t>(row) * m_columns.size();
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const unsigned char* from = m_batch.buffer.data();
        unsigned char* into = to.buffer.data();
        std::memcpy(into + to.nullOffsets[c], from + m_batch.nullOffsets[first + c],
                    sizeof(ISC_SHORT));
        std::size_t bytes = wireType(m_columns[c]).length;
        if (m_columns[c].kind == ColumnKind::Text) {
            ISC_USHORT length = 0;
            std::memcpy(&length, from + m_batch.offsets[first + c], sizeof length);
            bytes = sizeof length + length;
        }
        std::memcpy(into + to.offsets[c], from + m_batch.offsets[first + c], bytes);
    }
}

void TableWriter::flush() {
    if (m_pending == 0)
        return;
    // The single-row statement is prepared on first use and then kept until destruction.
    if (!m_single.statement)
        prepare(m_single, 1);
    for (unsigned row = 0; row < m_pending; ++row) {
        copyRow(row, m_single);
        // For example, 100 rows at 35 per execute run as two blocks of 35, and the remaining 30 go
        // here one by one.
        m_session.execute(m_single.statement, m_single.metadata, m_single.buffer.data(), 1);
    }
    m_pending = 0;
}

}  // namespace corvexa::erpgen
