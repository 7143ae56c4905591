/*
 * Reads the result rows of SQL statements through a Connection and exposes each column as a typed
 * Field over the raw Firebird message buffer. SQL text and date parameters are set first; open()
 * or openOneRow() then runs prepareRun, which takes a prepared statement from the connection,
 * describes the output columns into m_columns, sizes the row buffers and encodes the input
 * message. open() walks a cursor with next() or nextInto(), while openOneRow() executes once and
 * may answer from the connection's remembered answers. A Field reads its own row pointer when it
 * has one, otherwise the query's current row. close() hands the cursor and the prepared statement
 * back, and every change of SQL calls it first.
 */
#include "db/Query.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FirebirdStatus.h"
#include "db/TextDecoding.h"

namespace corvexa::db {

namespace {

// Character set ids for NONE and OCTETS, the two whose bytes decodeText decodes with the
// connection's CHARSET setting instead of as UTF-8.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;

// Column names are stored upper-cased and field(name) upper-cases the name it is asked for, so
// "nome" and "NOME" find the same column; toupper on an unsigned char keeps bytes above 0x7F
// defined.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// memcpy rather than a cast: column offsets come from the metadata and need not suit T's
// alignment.
template <typename T>
T readAs(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void writeAs(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// `type` already has the nullable bit cleared. An integer type with negative scale is a
// NUMERIC/DECIMAL, e.g. NUMERIC(10,2) held as INT64 with scale -2, so it becomes Decimal. Only
// BLOB sub-type 1 reads as text; other blobs are Other.
Field::Kind kindOf(unsigned type, int scale, unsigned subType) {
    switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return Field::Kind::Text;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return scale < 0 ? Field::Kind::Decimal : Field::Kind::Integer;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Field::Kind::Double;
        case SQL_TYPE_DATE:
            return Field::Kind::Date;
        case SQL_TYPE_TIME:
            return Field::Kind::Time;
        case SQL_TIMESTAMP:
            return Field::Kind::Timestamp;
        case SQL_BOOLEAN:
            return Field::Kind::Boolean;
        case SQL_BLOB:
            return subType == 1 ? Field::Kind::Blob : Field::Kind::Other;
        default:
            return Field::Kind::Other;
    }
}

// Firebird's day numbers count from 17 November 1858 and its times in
// 1/10000 s. Decoded here rather than through IUtil: every call into the
// client library saves and restores the floating-point state and takes a
// lock, which a feed of a whole history pays twice a row.
constexpr long kFirstDayTo1970 = 40587;
constexpr unsigned kTimeUnitsPerSecond = 10000;

// Days are shifted so the year starts on 1 March and a leap day falls last. Trace for day 40587: z
// = 719468, era = 4, dayOfEra = 135080, yearOfEra = 369, dayOfYear = 306, shiftedMonth = 10,
// giving day 1, month 1, year 369 + 1600 + 1 = 1970.
void decodeDay(ISC_DATE date, DateTime& out) {
    // Days since 1970-01-01 to the civil date (proleptic Gregorian).
    const long z = static_cast<long>(date) - kFirstDayTo1970 + 719468;
    // Floor division, so that a z below zero still lands in the right 400-year era.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long dayOfEra = z - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

// Only the time fields of `out` are written. Example: 452967890 units is 45296 s, so 12:34:56 with
// fraction 7890.
void decodeTimeOfDay(ISC_TIME time, DateTime& out) {
    const unsigned seconds = time / kTimeUnitsPerSecond;
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    out.fraction = static_cast<int>(time % kTimeUnitsPerSecond);
}

}  // namespace

// ---- Field ----------------------------------------------------------------

std::string Field::readTextBlob(ISC_QUAD id) const {
    // Reads the blob within the connection's current transaction in 16 KiB pieces and appends each
    // one until the server reports no more data. A failure releases the handle and rethrows the
    // DbError.
    Connection& connection = m_query->m_connection;
    Status status(connection.master());
    Firebird::IBlob* blob = nullptr;
    try {
        blob =
            connection.attachment()->openBlob(&status, connection.transaction(), &id, 0, nullptr);
        std::string bytes;
        char chunk[16384];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&status, sizeof chunk, chunk, &got);
            if (result == Firebird::IStatus::RESULT_NO_DATA)
                break;
            bytes.append(chunk, got);
        }
        blob->close(&status);
        return bytes;
    } catch (const DbError&) {
        if (blob)
            blob->release();
        throw;
    }
}

// The column's offset is applied to whichever buffer holds the row, the Field's own or the query's
// current one.
const unsigned char* Field::data() const {
    return (m_row ? m_row : m_query->m_row.data()) + m_column->offset;
}

// Firebird's null indicator is a short that is nonzero for NULL. With no row in the query (a
// result with no rows, or after close), every field reads as NULL, so asString gives "" and
// asInteger gives 0.
bool Field::isNull() const {
    if (m_row)
        return readAs<short>(m_row + m_column->nullOffset) != 0;
    if (!m_query->m_hasRow)
        return true;
    return readAs<short>(m_query->m_row.data() + m_column->nullOffset) != 0;
}

// VARYING is a 2-byte length followed by the bytes. CHAR is fixed-length and padded with spaces,
// which are trimmed: CHAR(5) "ab   " yields "ab".
std::string_view Field::rawText() const {
    const unsigned char* p = data();
    if (m_column->type == SQL_VARYING) {
        return std::string_view(reinterpret_cast<const char*>(p + 2), readAs<unsigned short>(p));
    }
    std::string_view bytes(reinterpret_cast<const char*>(p), m_column->length);
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    return bytes;
}

std::string Field::decodeText(std::string_view bytes) const {
    // Every server from 2.5 to 5.0 sends a NONE column's bytes as they were
    // stored and describes it as NONE whatever the connection's UTF8 asks
    // for: only the CHARSET setting knows what they mean. Other columns come
    // as UTF-8, turned so by the server.
    if (m_column->charset == kCharsetNone || m_column->charset == kCharsetOctets) {
        // OCTETS columns take the same path as NONE ones.
        return toUtf8(bytes, m_query->m_connection.noneCharset());
    }
    return toUtf8(bytes, SourceCharset::Utf8);
}

// NULL reads as an empty string, indistinguishable from empty text. Numbers go through Decimal,
// and booleans read from the value's first byte. Kind::Other throws DbError of kind Sql.
std::string Field::asString() const {
    if (isNull())
        return {};
    const unsigned char* p = data();
    switch (m_column->kind) {
        case Kind::Text:
            return decodeText(rawText());
        case Kind::Integer:
            return std::to_string(asInteger());
        case Kind::Decimal:
        case Kind::Double:
            return asDecimal().toShortString();
        case Kind::Date:
            return formatDdMmYyyy(asDateTime());
        case Kind::Time:
            return formatHhMmSs(asDateTime());
        case Kind::Timestamp:
            return formatDdMmYyyyHhMmSs(asDateTime());
        case Kind::Boolean:
            return *p ? "True" : "False";
        case Kind::Blob:
            return decodeText(readTextBlob(readAs<ISC_QUAD>(p)));
        case Kind::Other:
            break;
    }
    throw DbError("Campo " + m_column->name + " não pode ser lido como texto");
}

// Avoids allocation on the common paths. All-ASCII text is returned as a view into the row buffer,
// valid only until the row changes (next() swaps buffers). A scale-0 integer is written into
// `scratch` with to_chars; 24 bytes hold any int64. Anything else goes through asString into
// `scratch`, so the caller must keep `scratch` alive while using the view.
std::string_view Field::textView(std::string& scratch) const {
    if (isNull())
        return {};
    if (m_column->kind == Kind::Text) {
        // ASCII reads the same in every character set.
        const std::string_view bytes = rawText();
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            return bytes;
        }
    } else if (m_column->kind == Kind::Integer && m_column->scale == 0) {
        const unsigned char* p = data();
        const std::int64_t value = m_column->type == SQL_SHORT  ? readAs<short>(p)
                                   : m_column->type == SQL_LONG ? readAs<int>(p)
                                                                : readAs<std::int64_t>(p);
        scratch.resize(24);
        const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(), value).ptr;
        scratch.resize(static_cast<std::size_t>(end - scratch.data()));
        return scratch;
    }
    scratch = asString();
    return scratch;
}

// Integer columns keep their stored value and the negated scale: NUMERIC(9,2) holding 12345 gives
// Decimal(12345, 2). Text is parsed after leading spaces are removed; text that does not parse,
// and any other type, throws DbError. NULL gives a default Decimal.
Decimal Field::asDecimal() const {
    if (isNull())
        return Decimal();
    const unsigned char* p = data();
    const int scale = -m_column->scale;
    switch (m_column->type) {
        case SQL_SHORT:
            return Decimal(readAs<short>(p), scale);
        case SQL_LONG:
            return Decimal(readAs<int>(p), scale);
        case SQL_INT64:
            return Decimal(readAs<std::int64_t>(p), scale);
        case SQL_FLOAT:
            return Decimal::fromDouble(readAs<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Decimal::fromDouble(readAs<double>(p));
        case SQL_TEXT:
        case SQL_VARYING: {
            std::string text = asString();
            text.erase(0, text.find_first_not_of(' '));
            if (auto value = Decimal::parse(text))
                return *value;
            break;
        }
        default:
            break;
    }
    throw DbError("Campo " + m_column->name + " não é numérico");
}

// Goes through Decimal rounded to scale 0, so NUMERIC, DOUBLE and numeric text columns all read as
// whole numbers; NULL reads as 0.
std::int64_t Field::asInteger() const {
    if (isNull())
        return 0;
    return asDecimal().roundedToScale(0).truncatedToInt();
}

// FLOAT and DOUBLE are read directly; every other type converts through asDecimal and throws where
// it does.
double Field::asDouble() const {
    if (isNull())
        return 0.0;
    switch (m_column->type) {
        case SQL_FLOAT:
            return readAs<float>(data());
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return readAs<double>(data());
        default:
            return asDecimal().toDouble();
    }
}

// DATE leaves the time fields at DateTime's defaults and TIME leaves the date fields; TIMESTAMP
// decodes both halves into the same value.
DateTime Field::asDateTime() const {
    if (isNull())
        return DateTime{};
    const unsigned char* p = data();
    DateTime out;
    switch (m_column->type) {
        case SQL_TYPE_DATE:
            decodeDay(readAs<ISC_DATE>(p), out);
            return out;
        case SQL_TYPE_TIME:
            decodeTimeOfDay(readAs<ISC_TIME>(p), out);
            return out;
        case SQL_TIMESTAMP: {
            const auto ts = readAs<ISC_TIMESTAMP>(p);
            decodeDay(ts.timestamp_date, out);
            decodeTimeOfDay(ts.timestamp_time, out);
            return out;
        }
        default:
            break;
    }
    throw DbError("Campo " + m_column->name + " não é data ou hora");
}

// ---- Query ----------------------------------------------------------------

Query::Query(Connection& connection) : m_connection(connection) {}

// Closing returns the cursor and the prepared statement to the connection.
Query::~Query() {
    close();
}

// The connection is told before the cursor is closed. If closing fails, the handle is released
// instead and the prepared statement is marked spoiled for the connection to see. Finally the
// statement is handed back and m_eof is set, so next() does nothing until the next open.
void Query::close() noexcept {
    if (m_cursor) {
        m_connection.cursorClosed(*this);
        QuietStatus status(m_connection.master());
        m_cursor->close(&status);
        if (status.failed()) {
            m_cursor->release();
            if (m_prepared)
                m_prepared->spoiled = true;
        }
        m_cursor = nullptr;
    }
    if (m_prepared) {
        m_connection.release(*m_prepared);
        m_prepared = nullptr;
    }
    m_hasRow = false;
    m_oneRowRead = false;
    m_eof = true;
}

// Releases the cursor handle without asking the server to close it; unlike close(), the prepared
// statement stays held.
void Query::dropCursor() noexcept {
    m_connection.cursorClosed(*this);
    m_cursor->release();
    m_cursor = nullptr;
    m_hasRow = false;
    m_eof = true;
}

// Empties both the text and the parameters; each SQL setter closes first because the prepared
// statement belongs to the old text.
void Query::clearSql() {
    close();
    m_sql.clear();
    m_parameters.clear();
}

// New text drops the old parameters, while addLine keeps them.
void Query::setSql(std::string_view text) {
    close();
    m_sql.assign(text);
    m_parameters.clear();
}

// Lines are joined with '\n'; the first line gets no separator.
void Query::addLine(std::string_view line) {
    close();
    if (!m_sql.empty())
        m_sql += '\n';
    m_sql.append(line);
}

// Grows the list up to `index`; any gap left unset makes fillInput throw only if a marker uses it.
// Stores only the date, with withTime false.
void Query::setDate(std::size_t index, const DateTime& value) {
    if (m_parameters.size() <= index)
        m_parameters.resize(index + 1);
    m_parameters[index] = Parameter{value.dateOnly(), false, true};
}

void Query::setDateTime(std::size_t index, const DateTime& value) {
    if (m_parameters.size() <= index)
        m_parameters.resize(index + 1);
    m_parameters[index] = Parameter{value, true, true};
}

// `& ~1u` clears the nullable bit of the type. The alias is used when present, otherwise the field
// name. m_row and m_spare get the same message length so next() can swap them.
void Query::describeColumns() {
    Status status(m_connection.master());
    Firebird::IMessageMetadata* meta = m_prepared->output;
    const unsigned count = meta->getCount(&status);
    m_columns.clear();
    m_columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Field::Column column;
        const char* alias = meta->getAlias(&status, i);
        column.name = upper(alias && *alias ? alias : meta->getField(&status, i));
        column.type = meta->getType(&status, i) & ~1u;
        column.length = meta->getLength(&status, i);
        column.scale = meta->getScale(&status, i);
        column.charset = meta->getCharSet(&status, i);
        column.offset = meta->getOffset(&status, i);
        column.nullOffset = meta->getNullOffset(&status, i);
        column.kind = kindOf(column.type, column.scale, meta->getSubType(&status, i));
        m_columns.push_back(std::move(column));
    }
    const unsigned length = meta->getMessageLength(&status);
    m_row.assign(length, 0);
    m_spare.assign(length, 0);
}

// Every parameter is a DateTime, written in the form the server's input type asks for; any other
// type throws. A marker maps to the index of its name among distinct names: markers [ini, fim,
// ini] give indexes 0, 1, 0. Positions beyond the markers use their own position.
void Query::fillInput(std::vector<unsigned char>& buffer) {
    Status status(m_connection.master());
    Firebird::IMessageMetadata* meta = m_prepared->input;
    Firebird::IUtil* util = m_connection.util();
    const unsigned count = meta->getCount(&status);
    buffer.assign(meta->getMessageLength(&status), 0);
    // Each occurrence of a marker takes the value of its name; names are
    // numbered in order of first appearance.
    std::vector<std::string> distinct;
    for (const auto& name : m_prepared->markers) {
        if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) {
            distinct.push_back(name);
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        std::size_t index = i;
        if (i < m_prepared->markers.size()) {
            index = static_cast<std::size_t>(
                std::find(distinct.begin(), distinct.end(), m_prepared->markers[i]) -
                distinct.begin());
        }
        unsigned char* data = buffer.data() + meta->getOffset(&status, i);
        unsigned char* null = buffer.data() + meta->getNullOffset(&status, i);
        if (index >= m_parameters.size() || !m_parameters[index].set) {
            throw DbError("Parâmetro " +
                          (i < m_prepared->markers.size() ? ":" + m_prepared->markers[i]
                                                          : std::to_string(i + 1)) +
                          " sem valor");
        }
        const DateTime& v = m_parameters[index].value;
        writeAs<short>(null, 0);
        const ISC_DATE date =
            util->encodeDate(static_cast<unsigned>(v.year), static_cast<unsigned>(v.month),
                             static_cast<unsigned>(v.day));
        const ISC_TIME time =
            util->encodeTime(static_cast<unsigned>(v.hour), static_cast<unsigned>(v.minute),
                             static_cast<unsigned>(v.second), static_cast<unsigned>(v.fraction));
        switch (meta->getType(&status, i) & ~1u) {
            case SQL_TYPE_DATE:
                writeAs<ISC_DATE>(data, date);
                break;
            case SQL_TIMESTAMP:
                writeAs<ISC_TIMESTAMP>(data, ISC_TIMESTAMP{date, time});
                break;
            case SQL_TYPE_TIME:
                writeAs<ISC_TIME>(data, time);
                break;
            // Date-only parameters keep the first 10 characters of the ISO text. The length is
            // capped at the declared room, so a datetime sent to a VARCHAR(10) keeps its date part
            // alone.
            case SQL_VARYING: {
                const std::string text = m_parameters[index].withTime
                                             ? formatIsoDateTime(v)
                                             : formatIsoDateTime(v).substr(0, 10);
                const unsigned room = meta->getLength(&status, i);
                const auto length =
                    static_cast<unsigned short>(std::min<std::size_t>(text.size(), room));
                writeAs<unsigned short>(data, length);
                std::memcpy(data + 2, text.data(), length);
                break;
            }
            default:
                throw DbError("Parâmetro " + std::to_string(i + 1) + " não aceita uma data");
        }
    }
}

// Any failure while describing or filling closes again, so the acquired statement goes back to the
// connection.
void Query::prepareRun(std::vector<unsigned char>& input) {
    close();
    if (m_sql.empty())
        throw DbError("Comando SQL vazio");
    m_prepared = &m_connection.acquire(m_sql);
    try {
        describeColumns();
        fillInput(input);
    } catch (...) {
        close();
        throw;
    }
}

// Reports the SQL, every parameter value (an unset one as a default DateTime), and whether the
// answer came from remembered answers.
void Query::tellObserver(bool remembered) const {
    if (const auto& observer = m_connection.statementObserver()) {
        std::vector<DateTime> values;
        for (const auto& parameter : m_parameters)
            values.push_back(parameter.value);
        observer(m_sql, values, remembered);
    }
}

// Server errors close the query and are rethrown as the connection's failure(). On success the
// first row is fetched at once, so m_hasRow tells whether the result has any row.
void Query::openCursor(std::vector<unsigned char>& input) {
    Status status(m_connection.master());
    try {
        m_cursor = m_prepared->statement->openCursor(
            &status, m_connection.transaction(), m_prepared->input,
            input.empty() ? nullptr : input.data(), m_prepared->output, 0);
        m_connection.cursorOpened(*this);
    } catch (const DbError& e) {
        close();
        throw m_connection.failure(e);
    } catch (...) {
        close();
        throw;
    }
    m_hasRow = false;
    m_eof = false;
    next();
}

void Query::open() {
    std::vector<unsigned char> input;
    prepareRun(input);
    tellObserver(false);
    openCursor(input);
}

// The key is the SQL, a NUL, then the encoded input bytes. A hit skips the server and leaves no
// cursor. A "no row" answer (nullopt) is remembered too. When the statement returns several rows a
// cursor is opened instead and nothing is remembered.
void Query::openOneRow() {
    std::vector<unsigned char> input;
    prepareRun(input);
    Connection::Answers* const answers = m_connection.rememberedAnswers();
    std::string key;
    if (answers) {
        // The parameters as the server takes them: the same day given as a
        // date or as a day with a time is one question.
        key = m_sql;
        key.push_back('\0');
        key.append(input.begin(), input.end());
        if (const auto kept = answers->find(key); kept != answers->end()) {
            tellObserver(true);
            takeOneRow(kept->second);
            return;
        }
    }
    tellObserver(false);
    const std::optional<std::vector<unsigned char>> row = executeForOneRow(input);
    if (m_cursor)
        return;  // more than one row: walked as open() walks it
    takeOneRow(row);
    if (answers)
        answers->emplace(std::move(key), row);
}

// isc_stream_eof means no row. isc_sing_select_err means more than one, so a cursor is opened and
// nullopt returned with m_cursor set; the caller checks m_cursor. On success a copy of m_row is
// returned.
std::optional<std::vector<unsigned char>> Query::executeForOneRow(
    std::vector<unsigned char>& input) {
    // Every column NULL until the server writes the row.
    for (const Field::Column& column : m_columns)
        writeAs<short>(m_row.data() + column.nullOffset, -1);
    Status status(m_connection.master());
    try {
        m_prepared->statement->execute(&status, m_connection.transaction(), m_prepared->input,
                                       input.empty() ? nullptr : input.data(), m_prepared->output,
                                       m_row.data());
    } catch (const DbError& e) {
        if (e.holds(isc_stream_eof))
            return std::nullopt;  // the server's way of saying that no row came
        if (e.holds(isc_sing_select_err)) {
            openCursor(input);
            return std::nullopt;
        }
        close();
        throw m_connection.failure(e);
    } catch (...) {
        close();
        throw;
    }
    return m_row;
}

// m_oneRowRead marks that the row came from a single execute or the remembered answers, not from a
// cursor.
void Query::takeOneRow(const std::optional<std::vector<unsigned char>>& row) {
    m_oneRowRead = true;
    if (row) {
        m_row = *row;
        m_hasRow = true;
        m_eof = false;
    } else {
        m_hasRow = false;
        m_eof = true;
    }
}

// RESULT_OK means a row was written into `buffer`; any other result means the end of the cursor.
// Errors close the query and are rethrown through the connection's failure().
bool Query::fetchInto(unsigned char* buffer) {
    // One status object for every row: making one costs an allocation and a
    // lock inside the client library.
    if (!m_fetchStatus)
        m_fetchStatus = std::make_unique<Status>(m_connection.master());
    try {
        return m_cursor->fetchNext(&*m_fetchStatus, buffer) == Firebird::IStatus::RESULT_OK;
    } catch (const DbError& e) {
        close();
        throw m_connection.failure(e);
    }
}

// The fetch goes into m_spare and the buffers are swapped only on success. At the end m_hasRow is
// left as it was, so the last row stays readable.
void Query::next() {
    if (!m_cursor) {
        // A row read by openOneRow() is the only one.
        m_eof = true;
        return;
    }
    if (m_eof)
        return;
    if (fetchInto(m_spare.data())) {
        m_row.swap(m_spare);
        m_hasRow = true;
    } else {
        m_eof = true;
    }
}

// Fetches straight into the caller's buffer, which must hold at least the message length; m_row is
// left unchanged.
bool Query::nextInto(unsigned char* row) {
    if (!m_cursor || m_eof || !fetchInto(row)) {
        m_eof = true;
        return false;
    }
    return true;
}

// Indexes are zero-based; the error message counts from 1.
Field Query::field(std::size_t index) const {
    if (index >= m_columns.size()) {
        throw DbError("Campo " + std::to_string(index + 1) + " não existe");
    }
    return Field(*this, m_columns[index]);
}

// Matching ignores case; among columns with the same name, the first one wins.
Field Query::field(std::string_view name) const {
    const std::string wanted = upper(name);
    for (const auto& column : m_columns) {
        if (column.name == wanted)
            return Field(*this, column);
    }
    throw DbError("Campo '" + std::string(name) + "' não encontrado");
}

}  // namespace corvexa::db
