#include "feeds/FeedItems.h"

#include <algorithm>
#include <optional>
#include <string>

namespace corvexa::feeds {

namespace {

struct BoundMember {
    const Member* member;
    std::string key;                 // the member's name as JSON, with its colon
    std::optional<db::Field> field;  // none for members without a column
};

std::vector<BoundMember> bindMembers(const db::Query& query, const std::vector<Member>& members) {
    std::vector<BoundMember> bound;
    bound.reserve(members.size());
    for (const Member& member : members) {
        BoundMember item{&member, {}, std::nullopt};
        appendJsonString(item.key, member.name);
        item.key += ':';
        if (member.kind != MemberKind::MonthYear)
            item.field = query.field(member.column);
        bound.push_back(item);
    }
    return bound;
}

void writeMember(JsonWriter& json, const BoundMember& bound, std::string_view callMonthYear,
                 std::string& scratch) {
    json.encodedKey(bound.key);
    switch (bound.member->kind) {
        case MemberKind::Text:
            json.string(bound.field->textView(scratch));
            break;
        case MemberKind::DateTime:
            json.dateTime(bound.field->asDateTime());
            break;
        case MemberKind::Time:
            json.time(bound.field->asDateTime());
            break;
        case MemberKind::Number:
            json.number(bound.field->asDecimal());
            break;
        case MemberKind::DecimalComma: {
            // The Brazilian setting writes decimals with a comma.
            std::string text = bound.field->asString();
            std::replace(text.begin(), text.end(), '.', ',');
            json.string(text);
            break;
        }
        case MemberKind::MonthYear:
            json.string(callMonthYear);
            break;
    }
}

}  // namespace

void writeFeedItems(JsonWriter& json, db::Query& query, const std::vector<Member>& members,
                    std::string_view callMonthYear) {
    const std::vector<BoundMember> bound = bindMembers(query, members);
    std::string scratch;
    for (; !query.eof(); query.next()) {
        json.makeRoom();
        json.beginObject();
        for (const BoundMember& member : bound)
            writeMember(json, member, callMonthYear, scratch);
        json.endObject();
    }
}

}  // namespace corvexa::feeds
