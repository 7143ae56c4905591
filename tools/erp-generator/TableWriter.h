#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <firebird/Interface.h>

namespace corvexa::erpgen {

class DatabaseSession;

// How a value travels in the message; the server converts it to the
// column's own type.
enum class ColumnKind {
    Integer,   // INTEGER key
    Money,     // cents
    Quantity,  // ten-thousandths
    Date,      // day number (CalendarDay)
    Time,      // seconds after midnight
    Text,      // UTF-8, at most `maxChars` characters
};

struct ColumnSpec {
    const char* name;
    ColumnKind kind;
    unsigned maxChars = 0;  // Text only
};

// One value of a row, in column order.
struct Value {
    ColumnKind kind;
    bool null = false;
    std::int64_t number = 0;
    std::string_view text;
};

inline Value integer(std::int64_t v) {
    return {ColumnKind::Integer, false, v, {}};
}
inline Value money(std::int64_t cents) {
    return {ColumnKind::Money, false, cents, {}};
}
inline Value quantity(std::int64_t tenThousandths) {
    return {ColumnKind::Quantity, false, tenThousandths, {}};
}
inline Value date(int dayNumber) {
    return {ColumnKind::Date, false, dayNumber, {}};
}
inline Value timeOfDay(int seconds) {
    return {ColumnKind::Time, false, seconds, {}};
}
inline Value text(std::string_view v) {
    return {ColumnKind::Text, false, 0, v};
}
inline Value nullOf(ColumnKind kind) {
    return {kind, true, 0, {}};
}

// Inserts rows into one table through a prepared statement fed with input
// messages. Several rows travel per execution (an EXECUTE BLOCK with one
// INSERT per row), which cuts the round trips to a remote server.
class TableWriter {
public:
    // rowsPerExecute 0: as many as fit a message of a few kilobytes.
    TableWriter(DatabaseSession& session, std::string table, std::vector<ColumnSpec> columns,
                unsigned rowsPerExecute = 0);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Throws std::logic_error when the values do not match the columns.
    void insert(std::initializer_list<Value> values);
    // Sends the rows still waiting; call before the session commits for good.
    void flush();

    const std::string& table() const { return m_table; }
    std::int64_t rows() const { return m_rows; }

private:
    struct Prepared {
        Firebird::IStatement* statement = nullptr;
        Firebird::IMessageMetadata* metadata = nullptr;
        std::vector<unsigned> offsets;      // per parameter
        std::vector<unsigned> nullOffsets;  // per parameter
        std::vector<unsigned char> buffer;
    };

    void prepare(Prepared& prepared, unsigned rows);
    std::string insertSql(unsigned rows) const;
    void release(Prepared& prepared) noexcept;
    void write(Prepared& prepared, std::size_t parameter, const Value& value);
    void copyRow(unsigned row, Prepared& to);

    DatabaseSession& m_session;
    std::string m_table;
    std::vector<ColumnSpec> m_columns;
    unsigned m_rowsPerExecute;
    Prepared m_batch;   // m_rowsPerExecute rows
    Prepared m_single;  // one row, for what is left at the end
    unsigned m_pending = 0;
    std::int64_t m_rows = 0;
};

}  // namespace corvexa::erpgen
