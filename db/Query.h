#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/Decimal.h"
#include "db/Connection.h"

#include <firebird/Interface.h>

namespace corvexa::db {

class Connection;
class Query;
class Status;
struct PreparedStatement;

// One column of the current row; a field taken once reads each row in turn
// until the query is closed or given another statement. NULL reads as the zero of each kind: empty
// text, 0, and the zero date 30/12/1899 00:00:00.
class Field {
public:
    enum class Kind { Text, Integer, Decimal, Double, Date, Time, Timestamp, Boolean, Blob, Other };

    bool isNull() const;
    Kind kind() const { return m_column->kind; }
    const std::string& name() const { return m_column->name; }
    // CHAR columns lose their trailing blanks; numbers are written with a point.
    std::string asString() const;
    // asString's text without a copy where it can be had: a view into the
    // row when the bytes need no decoding, else the text made in `scratch`.
    // Valid until the next row or the next use of scratch.
    std::string_view textView(std::string& scratch) const;
    Decimal asDecimal() const;       // DOUBLE columns: rounded to 15 significant digits
    std::int64_t asInteger() const;  // fractions rounded half away from zero
    double asDouble() const;
    DateTime asDateTime() const;

    // The same column read from a copy of a row message (Query::rowBytes)
    // rather than from the query's current row, so that rows can be decoded
    // on another thread while the next ones are fetched. Valid while the
    // copy and the query's statement live; blob columns still read through
    // the connection and so stay on the query's thread.
    Field onRow(const unsigned char* row) const {
        Field copy = *this;
        copy.m_row = row;
        return copy;
    }
    bool readsThroughConnection() const { return m_column->kind == Kind::Blob; }

    struct Column {
        std::string name;  // upper case, as the server names it
        Kind kind = Kind::Other;
        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charset = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };

private:
    friend class Query;
    Field(const Query& query, const Column& column) : m_query(&query), m_column(&column) {}
    const unsigned char* data() const;
    std::string_view rawText() const;
    std::string decodeText(std::string_view bytes) const;
    std::string readTextBlob(ISC_QUAD id) const;

    const Query* m_query;
    const Column* m_column;
    const unsigned char* m_row = nullptr;  // a copied row, or the query's current one
};

// The query object through which every statement runs: statement text with
// named date markers, parameters by position, open, and a walk over the rows.
class Query : private CursorHolder {
public:
    explicit Query(Connection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return m_connection; }

    void close() noexcept;
    void clearSql();  // also closes and forgets the parameters
    void setSql(std::string_view text);
    void addLine(std::string_view line);  // lines are joined with a line break
    const std::string& sql() const { return m_sql; }

    // Parameters by position (0 = first distinct marker). A date parameter
    // takes the type the server expects there: DATE, TIMESTAMP or text.
    void setDate(std::size_t index, const DateTime& value);
    void setDateTime(std::size_t index, const DateTime& value);

    // Runs the statement and stands on its first row (or at the end).
    void open();
    // The same for a statement that gives one row, such as an aggregate
    // without GROUP BY: the row comes back with the execution and no cursor
    // stays open; next() ends it. While the connection remembers answers
    // (RememberedAnswers), the same question is asked of the server once. A
    // statement that gives more rows is walked as open() walks it.
    void openOneRow();
    // Opened and not closed since (also a row read by openOneRow).
    bool active() const { return m_cursor != nullptr || m_oneRowRead; }
    bool eof() const { return m_eof; }
    // Moving past the last row leaves that row current and sets eof.
    void next();
    // Reads the next row straight into `row` (rowLength() bytes, for
    // Field::onRow) instead of making it the current row, which stays as it
    // was: a walk over many rows that keeps them elsewhere copies none. At
    // the end it returns false and sets eof.
    bool nextInto(unsigned char* row);

    std::size_t fieldCount() const { return m_columns.size(); }
    Field field(std::size_t index) const;
    // Case-insensitive; throws DbError for an unknown name.
    Field field(std::string_view name) const;
    Field operator[](std::string_view name) const { return field(name); }
    // The current row as the client library wrote it (values and NULL
    // flags), for Field::onRow over a copy.
    std::size_t rowLength() const { return m_row.size(); }
    const unsigned char* rowBytes() const { return m_row.data(); }

private:
    friend class Field;
    struct Parameter {
        DateTime value;
        bool withTime = false;
        bool set = false;
    };
    void dropCursor() noexcept override;
    void describeColumns();
    void fillInput(std::vector<unsigned char>& buffer);
    // Closes, prepares (or takes the prepared statement), lays out the row
    // and the parameters.
    void prepareRun(std::vector<unsigned char>& input);
    void tellObserver(bool remembered) const;
    void openCursor(std::vector<unsigned char>& input);
    // The row, or none; none also when it fell back to a cursor.
    std::optional<std::vector<unsigned char>> executeForOneRow(std::vector<unsigned char>& input);
    void takeOneRow(const std::optional<std::vector<unsigned char>>& row);
    bool fetchInto(unsigned char* buffer);

    Connection& m_connection;
    std::string m_sql;
    std::vector<Parameter> m_parameters;
    PreparedStatement* m_prepared = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    std::vector<Field::Column> m_columns;
    std::vector<unsigned char> m_row;
    std::vector<unsigned char> m_spare;
    std::unique_ptr<Status> m_fetchStatus;
    bool m_hasRow = false;
    bool m_oneRowRead = false;
    bool m_eof = true;
};

}  // namespace corvexa::db
