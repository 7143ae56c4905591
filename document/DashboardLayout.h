#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/Query.h"
#include "metrics/Consultas.h"
#include "metrics/Conventions.h"

namespace corvexa::document {

// What a member of the dashboard document holds, and so how it is written.
enum class MemberKind {
    Object,            // its members between braces
    MonthlySeries,     // twelve bare month members, janeiro to dezembro
    Bare,              // the value text as the metric gives it
    Quoted,            // the value text escaped, between quotation marks
    Constant,          // fixed text, written as it stands
    RegisterList,      // caixasAbertos: the open-register list text between brackets
    ProductEntries,    // topProdutos: entries of two quoted members, their own spacing
    DailyObject,       // diario: an object with its own tight spacing
    SingleEntryArray,  // vendasUsuarios: one object between brackets
};

using ValueSource = std::function<std::string()>;
using MonthSource = std::function<std::string(metrics::TMes)>;

// One member of the document. The sources are called while the text is
// written, so the statements run in document order.
struct Member {
    std::string key;
    MemberKind kind = MemberKind::Object;
    ValueSource value;     // Bare, Quoted, RegisterList
    MonthSource monthly;   // MonthlySeries; unset with `constant` for every month
    std::string constant;  // Constant, and a constant MonthlySeries
    // Object, DailyObject, SingleEntryArray; the entries of ProductEntries.
    std::vector<Member> members;
    bool leadIn = true;  // topProdutos and lucrosPresumidos start without one
};

// The month keys of a monthly series, in calendar order.
const std::vector<std::string>& monthKeys();

// The members of the document's root object, their values bound to the
// metrics run on `qryAux`. Both must outlive the returned tree.
std::vector<Member> dashboardLayout(metrics::Consultas& consultas, db::Query& qryAux);

}  // namespace corvexa::document
