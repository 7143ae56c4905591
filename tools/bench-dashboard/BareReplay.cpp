/*
 * Records the SQL statements and date parameters a db::Connection runs, and replays them straight
 * through the Firebird API. StatementRecorder hooks the connection's statement observer for as
 * long as it lives. BareReplay attaches with its own settings and prepares each distinct SQL text
 * once. It also turns each recorded statement into a Step with a ready input message. run() then
 * only opens and drains cursors, while runPreparingEachTime() prepares each statement anew.
 * release() frees everything in reverse order.
 */
#include "tools/bench-dashboard/BareReplay.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "db/SqlMarkers.h"

namespace corvexa::bench {

namespace {

constexpr unsigned kDialect = 3;

template <typename T>
void writeAs(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// Turns the Firebird status vector carried by the exception into readable text. Each method
// converts a Firebird failure this way before it leaves.
std::runtime_error failure(const Firebird::FbException& error, Firebird::IMaster* master) {
    char text[1024];
    master->getUtilInterface()->formatStatus(text, sizeof text, error.getStatus());
    return std::runtime_error(text);
}

}  // namespace

StatementRecorder::StatementRecorder(db::Connection& connection) : m_connection(connection) {
    // The lambda captures this, so the destructor must clear the observer before the recorder goes
    // away. m_remembered counts the statements the connection flagged as remembered.
    m_connection.setStatementObserver(
        [this](const std::string& sql, const std::vector<DateTime>& parameters, bool remembered) {
            m_statements.push_back(RecordedStatement{sql, parameters});
            if (remembered)
                ++m_remembered;
        });
}

StatementRecorder::~StatementRecorder() {
    m_connection.setStatementObserver(nullptr);
}

BareReplay::BareReplay(Firebird::IMaster* master, const db::ConnectionSettings& settings,
                       const std::vector<RecordedStatement>& statements)
    : m_master(master), m_status(master->getStatus()) {
    try {
        attach(settings);
        const auto started = std::chrono::steady_clock::now();
        // Only the first occurrence of each SQL text is prepared here, so m_prepareMs covers one
        // prepare per distinct text.
        for (const RecordedStatement& recorded : statements)
            prepare(recorded.sql);
        m_prepareMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        unsigned rowLength = 0;
        for (const RecordedStatement& recorded : statements) {
            // This finds the cached statement prepared above and does no new prepare. Steps point
            // into heap objects held by m_prepared, so the pointers stay valid as the map grows.
            Prepared& prepared = prepare(recorded.sql);
            Firebird::ThrowStatusWrapper status(m_status);
            rowLength = std::max(rowLength, prepared.output->getMessageLength(&status));
            m_steps.push_back(
                Step{&prepared, inputMessage(prepared, recorded.parameters), recorded.sql});
        }
        // One row buffer as long as the largest output message serves every fetch in run() and
        // runPreparingEachTime().
        m_row.assign(rowLength, 0);
    } catch (const Firebird::FbException& error) {
        // A throwing constructor gets no destructor call, so resources are released here. The
        // Firebird error is turned into text first and then rethrown as runtime_error.
        const std::runtime_error reported = failure(error, m_master);
        release();
        throw reported;
    } catch (...) {
        release();
        throw;
    }
}

BareReplay::~BareReplay() {
    release();
}

void BareReplay::attach(const db::ConnectionSettings& settings) {
    Firebird::ThrowStatusWrapper status(m_status);
    Firebird::IUtil* util = m_master->getUtilInterface();
    // The same attachment parameters as the program's connection.
    Firebird::IXpbBuilder* dpb =
        util->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, settings.user.c_str());
    dpb->insertString(&status, isc_dpb_password, settings.password.c_str());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    std::string address = settings.path;
    // Example: host "db", port "3051", path "/data/x.fdb" give "db/3051:/data/x.fdb". An empty
    // host leaves the path alone.
    if (!settings.host.empty()) {
        address = settings.host + (settings.port.empty() ? "" : "/" + settings.port) + ":" +
                  settings.path;
    }
    Firebird::IProvider* provider = m_master->getDispatcher();
    try {
        m_attachment = provider->attachDatabase(
            &status, address.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    } catch (...) {
        dpb->dispose();
        provider->release();
        throw;
    }
    dpb->dispose();
    provider->release();

    Firebird::IXpbBuilder* tpb =
        util->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0);
    // A read-only, read-committed, no-wait transaction. All steps of every run share it.
    tpb->insertTag(&status, isc_tpb_read);
    tpb->insertTag(&status, isc_tpb_read_committed);
    tpb->insertTag(&status, isc_tpb_rec_version);
    tpb->insertTag(&status, isc_tpb_nowait);
    m_transaction = m_attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                   tpb->getBuffer(&status));
    tpb->dispose();
}

BareReplay::Prepared& BareReplay::prepare(const std::string& sql) {
    // The cache is keyed by the SQL as recorded. The positional text sent to Firebird comes from
    // replaceNamedMarkers, along with the marker names in order of appearance.
    auto& slot = m_prepared[sql];
    if (slot)
        return *slot;
    Firebird::ThrowStatusWrapper status(m_status);
    db::MarkedStatement marked = db::replaceNamedMarkers(sql);
    auto prepared = std::make_unique<Prepared>();
    prepared->markers = std::move(marked.markers);
    prepared->text = std::move(marked.text);
    prepared->statement =
        m_attachment->prepare(&status, m_transaction, 0, prepared->text.c_str(), kDialect,
                              Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    prepared->input = prepared->statement->getInputMetadata(&status);
    prepared->output = prepared->statement->getOutputMetadata(&status);
    slot = std::move(prepared);
    return *slot;
}

std::vector<unsigned char> BareReplay::inputMessage(const Prepared& prepared,
                                                    const std::vector<DateTime>& values) {
    Firebird::ThrowStatusWrapper status(m_status);
    Firebird::IUtil* util = m_master->getUtilInterface();
    Firebird::IMessageMetadata* meta = prepared.input;
    std::vector<unsigned char> message(meta->getMessageLength(&status), 0);
    // Markers are numbered by first appearance, as the query object does.
    std::vector<std::string> distinct;
    // Example: markers [ini, fim, ini] give distinct [ini, fim], so parameter 2 takes recorded
    // value 0. A parameter beyond the marker list uses its own position.
    for (const auto& name : prepared.markers) {
        if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) {
            distinct.push_back(name);
        }
    }
    const unsigned count = meta->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        std::size_t index = i;
        if (i < prepared.markers.size()) {
            index = static_cast<std::size_t>(
                std::find(distinct.begin(), distinct.end(), prepared.markers[i]) -
                distinct.begin());
        }
        if (index >= values.size())
            throw std::runtime_error("recorded statement lacks a value");
        const DateTime& v = values[index];
        unsigned char* data = message.data() + meta->getOffset(&status, i);
        // The null indicator is set to 0, so every parameter is sent as not null.
        writeAs<short>(message.data() + meta->getNullOffset(&status, i), 0);
        const ISC_DATE date =
            util->encodeDate(static_cast<unsigned>(v.year), static_cast<unsigned>(v.month),
                             static_cast<unsigned>(v.day));
        const ISC_TIME time =
            util->encodeTime(static_cast<unsigned>(v.hour), static_cast<unsigned>(v.minute),
                             static_cast<unsigned>(v.second), static_cast<unsigned>(v.fraction));
        // Clearing the lowest bit drops Firebird's nullable flag, so nullable and non-nullable
        // columns match the same case.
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
            case SQL_VARYING: {
                // A day without a time is sent as the day alone.
                std::string text = formatIsoDateTime(v);
                // For a date with no time part only the first ten characters are sent. Any text
                // longer than the column is cut to fit.
                if (v == v.dateOnly())
                    text.resize(10);
                const auto length = static_cast<unsigned short>(
                    std::min<std::size_t>(text.size(), meta->getLength(&status, i)));
                writeAs<unsigned short>(data, length);
                std::memcpy(data + 2, text.data(), length);
                break;
            }
            default:
                throw std::runtime_error("recorded statement has a parameter that is not a date");
        }
    }
    return message;
}

ReplayCount BareReplay::run(std::vector<double>* stepTimes) {
    ReplayCount count;
    if (stepTimes)
        stepTimes->resize(m_steps.size(), 0.0);
    try {
        Firebird::ThrowStatusWrapper status(m_status);
        for (Step& step : m_steps) {
            const auto started = stepTimes ? std::chrono::steady_clock::now()
                                           : std::chrono::steady_clock::time_point{};
            Firebird::IResultSet* cursor = step.prepared->statement->openCursor(
                &status, m_transaction, step.prepared->input,
                step.input.empty() ? nullptr : step.input.data(), step.prepared->output, 0);
            while (cursor->fetchNext(&status, m_row.data()) == Firebird::IStatus::RESULT_OK) {
                ++count.rows;
            }
            cursor->close(&status);
            if (stepTimes) {
                (*stepTimes)[count.statements] += std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - started)
                                                      .count();
            }
            ++count.statements;
        }
    } catch (const Firebird::FbException& error) {
        throw failure(error, m_master);
    }
    return count;
}

ReplayCount BareReplay::runPreparingEachTime() {
    ReplayCount count;
    Firebird::IStatement* statement = nullptr;
    try {
        Firebird::ThrowStatusWrapper status(m_status);
        for (Step& step : m_steps) {
            // Each step is prepared, run and freed in turn, reusing the cached input metadata and
            // message but asking for fresh output metadata. Its row count therefore matches run().
            statement =
                m_attachment->prepare(&status, m_transaction, 0, step.prepared->text.c_str(),
                                      kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            Firebird::IMessageMetadata* output = statement->getOutputMetadata(&status);
            Firebird::IResultSet* cursor =
                statement->openCursor(&status, m_transaction, step.prepared->input,
                                      step.input.empty() ? nullptr : step.input.data(), output, 0);
            while (cursor->fetchNext(&status, m_row.data()) == Firebird::IStatus::RESULT_OK) {
                ++count.rows;
            }
            cursor->close(&status);
            output->release();
            statement->free(&status);
            statement = nullptr;
            ++count.statements;
        }
    } catch (const Firebird::FbException& error) {
        if (statement)
            statement->release();
        throw failure(error, m_master);
    }
    return count;
}

void BareReplay::release() noexcept {
    // A CheckStatusWrapper records errors instead of throwing, so cleanup goes on past a failing
    // step in this noexcept method.
    Firebird::CheckStatusWrapper status(m_status);
    for (auto& [text, prepared] : m_prepared) {
        if (prepared->input)
            prepared->input->release();
        if (prepared->output)
            prepared->output->release();
        if (prepared->statement)
            prepared->statement->free(&status);
    }
    m_prepared.clear();
    if (m_transaction)
        m_transaction->commit(&status);
    m_transaction = nullptr;
    if (m_attachment)
        m_attachment->detach(&status);
    m_attachment = nullptr;
    if (m_status)
        m_status->dispose();
    m_status = nullptr;
}

}  // namespace corvexa::bench
