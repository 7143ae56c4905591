#include "feeds/FeedItems.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "feeds/RowBatches.h"

namespace corvexa::feeds {

namespace {

// Bytes of rows per batch handed to the encoder, and batches going round:
// about a megabyte of rows in all, whatever their width. Narrow rows make
// long batches, so a whole history is handed over a few hundred times (each
// hand-over wakes the other thread, a round trip to the server under Wine);
// wide ones make short batches, so memory stays the same.
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kBatches = 4;

struct BoundMember {
    MemberKind kind;
    // What goes before the value: '{' or ',', the key as JSON and its colon.
    std::string prefix;
    std::optional<db::Field> field;  // none for members without a column
};

std::vector<BoundMember> bindMembers(const db::Query& query, const std::vector<Member>& members) {
    std::vector<BoundMember> bound;
    bound.reserve(members.size());
    for (const Member& member : members) {
        BoundMember item{member.kind, bound.empty() ? "{" : ",", std::nullopt};
        appendJsonString(item.prefix, member.name);
        item.prefix += ':';
        if (member.kind != MemberKind::MonthYear)
            item.field = query.field(member.column);
        bound.push_back(std::move(item));
    }
    return bound;
}

void writeValue(std::string& out, const BoundMember& bound, const unsigned char* row,
                std::string_view callMonthYear, std::string& scratch) {
    if (bound.kind == MemberKind::MonthYear) {
        appendJsonString(out, callMonthYear);
        return;
    }
    const db::Field field = bound.field->onRow(row);
    switch (bound.kind) {
        case MemberKind::Text:
            appendJsonString(out, field.textView(scratch));
            break;
        case MemberKind::DateTime:
            out += '"';
            appendIsoDateTime(out, field.asDateTime());
            out += '"';
            break;
        case MemberKind::Time:
            out += '"';
            appendHhMmSs(out, field.asDateTime());
            out += '"';
            break;
        case MemberKind::Number:
            appendJsonNumber(out, field.asDecimal());
            break;
        case MemberKind::DecimalComma: {
            // The Brazilian setting writes decimals with a comma.
            std::string text = field.asString();
            std::replace(text.begin(), text.end(), '.', ',');
            appendJsonString(out, text);
            break;
        }
        case MemberKind::MonthYear:
            break;
    }
}

// The items of a batch of rows; keys and punctuation are the same bytes the
// writer's own calls would give.
class ItemEncoder {
public:
    ItemEncoder(JsonWriter& json, std::string& body, const std::vector<BoundMember>& members,
                std::string_view callMonthYear, const BodyDrain& drain)
        : m_json(json),
          m_body(body),
          m_members(members),
          m_callMonthYear(callMonthYear),
          m_drain(drain) {}

    void encode(const RowBatches::Batch& batch) {
        for (std::size_t i = 0; i < batch.rows(); ++i) {
            const unsigned char* row = batch.row(i);
            m_json.makeRoom();
            std::string& out = m_json.rawItem();
            for (const BoundMember& member : m_members) {
                out += member.prefix;
                writeValue(out, member, row, m_callMonthYear, m_scratch);
            }
            out += '}';
        }
        if (m_drain)
            m_drain(m_body);
    }

private:
    JsonWriter& m_json;
    std::string& m_body;
    const std::vector<BoundMember>& m_members;
    std::string_view m_callMonthYear;
    const BodyDrain& m_drain;
    std::string m_scratch;
};

// The statement's rows from the query's current one on, into batches: that
// row is copied, every later one is fetched straight into its batch.
class RowReader {
public:
    explicit RowReader(db::Query& query) : m_query(query) {}

    // Fills the batch up; true once the statement has no more rows.
    bool fill(RowBatches::Batch& batch) {
        if (!m_currentTaken) {
            batch.append(m_query.rowBytes());
            m_currentTaken = true;
        }
        while (!batch.full()) {
            if (!m_query.nextInto(batch.end()))
                return true;
            batch.keep();
        }
        return m_query.eof();
    }

private:
    db::Query& m_query;
    bool m_currentTaken = false;
};

}  // namespace

void writeFeedItems(JsonWriter& json, std::string& body, db::Query& query,
                    const std::vector<Member>& members, std::string_view callMonthYear,
                    const BodyDrain& drain) {
    const std::vector<BoundMember> bound = bindMembers(query, members);
    ItemEncoder encoder(json, body, bound, callMonthYear, drain);
    // Blobs are read through the connection, which only the fetching thread
    // may use: such feeds encode each row as it comes.
    const bool onOneThread = std::any_of(bound.begin(), bound.end(), [](const BoundMember& m) {
        return m.field && m.field->readsThroughConnection();
    });
    const std::size_t rowLength = std::max<std::size_t>(query.rowLength(), 1);
    RowBatches batches(
        rowLength, onOneThread ? 1 : std::max<std::size_t>(kBatchBytes / rowLength, 1), kBatches);

    // A statement that fits in one batch is encoded here, without a thread.
    RowReader reader(query);
    std::unique_ptr<RowBatches::Batch> first = batches.free();
    if (bool atEnd = reader.fill(*first); onOneThread || atEnd) {
        for (;;) {
            encoder.encode(*first);
            if (atEnd)
                return;
            first->clear();
            atEnd = reader.fill(*first);
        }
    }

    std::exception_ptr encodingFailure;
    std::thread encoding([&] {
        try {
            while (auto batch = batches.take()) {
                encoder.encode(*batch);
                batches.recycle(std::move(batch));
            }
        } catch (...) {
            encodingFailure = std::current_exception();
            batches.stop();
        }
    });
    try {
        batches.put(std::move(first));
        bool atEnd = false;
        while (!atEnd) {
            auto batch = batches.free();
            if (!batch)
                break;  // the encoder gave up
            atEnd = reader.fill(*batch);
            batches.put(std::move(batch));
        }
    } catch (...) {
        batches.stop();
        encoding.join();
        throw;
    }
    batches.finish();
    encoding.join();
    if (encodingFailure)
        std::rethrow_exception(encodingFailure);
}

}  // namespace corvexa::feeds
