#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvexa::standin {

// A dashboard document as the stand-in received it in a form post.
struct DashboardReceipt {
    std::string document;    // the form field "json", as sent
    std::string email;       // the form field "email"
    std::string receivedAt;  // local time, "dd/mm/yyyy hh:mm:ss"
};

// A self-contained HTML page (no scripts, no outside assets) that shows the
// document as a person reads the dashboard: monthly series as bars, today's
// payments, open registers, top products and the sales report. Without a
// receipt the page says that none arrived yet; a document that is not JSON
// is shown as text with the parser's complaint.
std::string renderDashboardPage(const std::optional<DashboardReceipt>& receipt);

// Text made safe for HTML element content and quoted attribute values.
std::string escapeHtml(std::string_view text);

}  // namespace corvexa::standin
