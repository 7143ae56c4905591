/*
 * Turns the member tree into the dashboard text by a recursive walk that appends to a caller's
 * string, calling each member's source at the moment its value is written. Nesting level sets the
 * indentation, three blanks then one tab per level, while the special kinds write their spacing in
 * their own routines.
 */
#include "document/DocumentText.h"

#include <stdexcept>
#include <string_view>

#include "core/JsonEscape.h"

namespace corvexa::document {

namespace {

// The receiving side matches the document as text, so every blank and tab
// below is part of the format, irregular spots included.
class DocumentWriter {
public:
    explicit DocumentWriter(std::string& out) : m_out(out) {}

    // The root's members sit at level 1, so each starts with three blanks and one tab.
    void root(const std::vector<Member>& members) {
        // The root brace is followed by one blank more than any other brace.
        m_out += "   {  ";
        list(members, 1);
        m_out += "   } ";
    }

private:
    // Only the last member of each list is written without a comma, so an empty list writes
    // nothing.
    void list(const std::vector<Member>& members, int level) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            member(members[i], level, i + 1 == members.size());
        }
    }

    void member(const Member& m, int level, bool last) {
        // DailyObject writes its own indentation, tabs first, so the common lead-in is skipped for
        // it.
        if (m.leadIn && m.kind != MemberKind::DailyObject) {
            leadIn(level);
        }
        // A Bare member pix at level 2 that is not last gives three blanks, two tabs, "pix": , its
        // text, then a comma and a blank.
        switch (m.kind) {
            case MemberKind::Object:
                key(m.key);
                m_out += "{ ";
                list(m.members, level + 1);
                leadIn(level);
                m_out += last ? "} " : "}, ";
                break;
            case MemberKind::MonthlySeries:
                series(m, level, last);
                break;
            case MemberKind::Bare:
            case MemberKind::Quoted:
            case MemberKind::Constant:
                key(m.key);
                value(m);
                m_out += last ? " " : ", ";
                break;
            case MemberKind::RegisterList:
                key(m.key);
                m_out += '[';
                m_out += m.value();
                m_out += last ? " ] " : " ], ";
                break;
            case MemberKind::ProductEntries:
                productEntries(m, last);
                break;
            case MemberKind::DailyObject:
                dailyObject(m, level, last);
                break;
            case MemberKind::SingleEntryArray:
                key(m.key);
                // The one entry's members go two levels deeper, and its closing brace one level
                // deeper than the key, followed by two blanks.
                m_out += "[{ ";
                list(m.members, level + 2);
                leadIn(level + 1);
                m_out += "}  ";
                leadIn(level);
                m_out += last ? "] " : "], ";
                break;
        }
    }

    void series(const Member& m, int level, bool last) {
        key(m.key);
        m_out += "{ ";
        const auto& months = monthKeys();
        for (std::size_t i = 0; i < months.size(); ++i) {
            leadIn(level + 1);
            key(months[i]);
            // A series with a source calls it per month; otherwise the same constant fills all
            // twelve.
            m_out += m.monthly ? m.monthly(metrics::kTodosMeses[i]) : m.constant;
            m_out += i + 1 == months.size() ? " " : ", ";
        }
        leadIn(level);
        m_out += last ? "} " : "}, ";
    }

    // Entries indented by four blanks and no tabs, joined by "}, { ".
    void productEntries(const Member& m, bool last) {
        key(m.key);
        m_out += "[{ ";
        // The entries' own keys are never written; each field is preceded by four blanks instead
        // of a lead-in.
        for (std::size_t i = 0; i < m.members.size(); ++i) {
            if (i > 0) {
                m_out += "}, { ";
            }
            const auto& fields = m.members[i].members;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                m_out += "    ";
                key(fields[f].key);
                value(fields[f]);
                m_out += f + 1 == fields.size() ? " " : ", ";
            }
        }
        m_out += last ? "} ] " : "} ], ";
    }

    // Tabs before blanks here, no blank after the colon of its own key and
    // none after its commas.
    void dailyObject(const Member& m, int level, bool last) {
        // Tabs for the level, then four blanks, and no blank after this key's colon.
        m_out.append(static_cast<std::size_t>(level), '\t');
        m_out += "    \"";
        m_out += m.key;
        m_out += "\":{";
        for (std::size_t i = 0; i < m.members.size(); ++i) {
            m_out.append(static_cast<std::size_t>(level + 1), '\t');
            m_out += "  ";
            key(m.members[i].key);
            value(m.members[i]);
            // Commas go between the members only, with no blank after them.
            if (i + 1 < m.members.size()) {
                m_out += ',';
            }
        }
        m_out.append(static_cast<std::size_t>(level), '\t');
        m_out += last ? "  }" : "  },";
    }

    void value(const Member& m) {
        switch (m.kind) {
            case MemberKind::Bare:
                m_out += m.value();
                break;
            case MemberKind::Quoted:
                m_out += '"';
                appendJsonEscaped(m_out, m.value(), Solidus::Unchanged);
                m_out += '"';
                break;
            case MemberKind::Constant:
                m_out += m.constant;
                break;
            // Kinds with no single value throw logic_error naming the key; text already appended
            // stays in the output.
            default:
                throw std::logic_error("dashboard layout: '" + m.key + "' holds no single value");
        }
    }

    // Level 2 gives three blanks, then two tabs.
    void leadIn(int level) {
        m_out += "   ";
        m_out.append(static_cast<std::size_t>(level), '\t');
    }

    // The name is written as it stands, without escaping.
    void key(std::string_view name) {
        m_out += '"';
        m_out += name;
        m_out += "\": ";
    }

    std::string& m_out;
};

}  // namespace

// Appends to out without clearing it, so anything already there stays in front of the document.
void writeDocument(const std::vector<Member>& root, std::string& out) {
    DocumentWriter(out).root(root);
}

}  // namespace corvexa::document
