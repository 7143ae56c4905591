/*
 * Compares a feed body posted by another server's run with the body the 3.0 server's run posted,
 * allowing only as much difference as the feed's RowOrder does. rowOrderOf picks that RowOrder
 * from the endpoint the path ends with. For Fixed, bodyDifference compares bytes; otherwise it
 * parses both bodies, requires one object member wrapping an array, and compares items as textOf
 * strings. Sorting those strings turns rows into multisets that ignore order. textItem builds the
 * same string form from string members, so callers can give cut candidates that match parsed
 * items.
 */
#include "tests/versions/FeedBodies.h"

#include <algorithm>
#include <map>

#include "tests/support/JsonTree.h"

namespace corvexa::versions {

namespace {

using testing::JsonValue;

// The size check comes first so that `text.size() - end.size()` never wraps around for a text
// shorter than the ending.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names, kinds and values of the members, in their order.
std::string textOf(const JsonValue& item) {
    std::string text;
    for (const auto& [name, value] : item.members)
        text += name + (value.kind == JsonValue::Kind::String ? "=\"" : "=") + value.text + ";";
    return text;
}

// The wrapper's one member and its items.
const JsonValue* itemsOf(const JsonValue& body, std::string& wrapper) {
    // Gives nullptr unless the body is an object with exactly one member whose value is an array:
    // `{"x":[...]}` sets wrapper to "x".
    if (body.kind != JsonValue::Kind::Object || body.members.size() != 1 ||
        body.members[0].second.kind != JsonValue::Kind::Array)
        return nullptr;
    wrapper = body.members[0].first;
    return &body.members[0].second;
}

// Covers the half-open range [from, to); the texts are sorted so that two ranges holding the same
// rows in any order compare equal.
std::vector<std::string> sortedTexts(const JsonValue& items, std::size_t from, std::size_t to) {
    std::vector<std::string> texts;
    for (std::size_t i = from; i < to; ++i)
        texts.push_back(textOf(items.items[i]));
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string topNDifference(const JsonValue& reference, const JsonValue& body, const RowOrder& order,
                           const std::vector<std::string>& cutCandidates) {
    // Reads the member named order.key in every item compared, as text.
    const auto keyOf = [&](const JsonValue& items, std::size_t i) {
        return items.items[i][order.key].text;
    };
    const std::size_t count = reference.items.size();
    // The statement orders by the key, so the key must match row for row; only rows that share a
    // key may trade places. bodyDifference has already checked that both hold `count` rows.
    for (std::size_t i = 0; i < count; ++i) {
        if (keyOf(reference, i) != keyOf(body, i))
            return "row " + std::to_string(i + 1) + ": " + order.key + " " + keyOf(body, i) +
                   " where 3.0 has " + keyOf(reference, i);
    }
    // Walks tie groups: [from, to) is the run of reference rows with the key of row `from`. Keys
    // 9, 7, 7, 5 give the groups [0,1), [1,3) and [3,4).
    for (std::size_t from = 0; from < count;) {
        std::size_t to = from;
        while (to < count && keyOf(reference, to) == keyOf(reference, from))
            ++to;
        // Only the last group can be cut, and only when the feed returned exactly its FIRST limit
        // of rows. With limit 10 and rows 8 and 9 tied, the server may pick any two rows of that
        // count.
        if (to == count && count == order.limit) {
            // The cut: any rows the statement offers at this count.
            std::map<std::string, int> offered;
            for (const std::string& candidate : cutCandidates)
                ++offered[candidate];
            for (const std::string& row : sortedTexts(body, from, to)) {
                // Each body row uses up one offer; a count below zero means a row that is not
                // offered, or one that appears more often than offered.
                if (--offered[row] < 0)
                    return "row at the cut that the database does not offer: " + row;
            }
        } else if (sortedTexts(reference, from, to) != sortedTexts(body, from, to)) {
            return "other rows where " + order.key + " is " + keyOf(reference, from);
        }
        from = to;
    }
    return {};
}

}  // namespace

RowOrder rowOrderOf(const std::string& path) {
    using Kind = RowOrder::Kind;
    // Payables and receivables: ORDER BY codigo; profit: ORDER BY the date it
    // groups by. Best sellers: FIRST 10 ... ORDER BY a count, sent as
    // fk_venda. The rest have no ORDER BY: the rows come in whatever order
    // the server reads them.
    static const std::pair<const char*, RowOrder> kFeeds[] = {
        {"/api_pagar.php", {Kind::Fixed, "", 0}},
        {"/api_receber.php", {Kind::Fixed, "", 0}},
        {"/api_lucro.php", {Kind::Fixed, "", 0}},
        {"/api_produto_mais.php", {Kind::TopN, "fk_venda", 10}},
        {"/api_vendas.php", {Kind::Open, "", 0}},
        {"/api_vendas_fiscal.php", {Kind::Open, "", 0}},
        {"/api_nfce.php", {Kind::Open, "", 0}},
        {"/api_forma.php", {Kind::Open, "", 0}},
        {"/api_qualidade.php", {Kind::Open, "", 0}},
        {"/api_compras.php", {Kind::Open, "", 0}},
        {"/api_abertura_caixa.php", {Kind::Open, "", 0}},
    };
    for (const auto& [endpoint, order] : kFeeds) {
        if (endsWith(path, endpoint))
            return order;
    }
    // Any other path gets the default RowOrder, Fixed, and so the strictest byte comparison.
    return {};
}

std::string textItem(const std::vector<std::pair<std::string, std::string>>& members) {
    JsonValue item;
    item.kind = JsonValue::Kind::Object;
    for (const auto& [name, value] : members) {
        JsonValue text;
        text.kind = JsonValue::Kind::String;
        text.text = value;
        item.members.emplace_back(name, std::move(text));
    }
    return textOf(item);
}

std::string bodyDifference(const std::string& reference, const std::string& body,
                           const RowOrder& order, const std::vector<std::string>& cutCandidates) {
    // Fixed needs no parsing: equal bytes or a difference.
    if (order.kind == RowOrder::Kind::Fixed)
        return body == reference ? std::string() : "other bytes";
    const JsonValue referenceTree = testing::parseJson(reference);
    const JsonValue bodyTree = testing::parseJson(body);
    std::string referenceWrapper;
    std::string bodyWrapper;
    const JsonValue* referenceItems = itemsOf(referenceTree, referenceWrapper);
    const JsonValue* bodyItems = itemsOf(bodyTree, bodyWrapper);
    if (!referenceItems || !bodyItems || referenceWrapper != bodyWrapper)
        return "not the same wrapper of items";
    // topNDifference reads body rows at the reference's indices, so it relies on this count check.
    if (referenceItems->items.size() != bodyItems->items.size())
        return std::to_string(bodyItems->items.size()) + " rows where 3.0 has " +
               std::to_string(referenceItems->items.size());
    // Open compares the whole arrays as sorted multisets of rows.
    if (order.kind == RowOrder::Kind::Open) {
        const std::size_t n = referenceItems->items.size();
        return sortedTexts(*referenceItems, 0, n) == sortedTexts(*bodyItems, 0, n) ? std::string()
                                                                                   : "other rows";
    }
    return topNDifference(*referenceItems, *bodyItems, order, cutCandidates);
}

}  // namespace corvexa::versions
