// What the stand-in leaves in its save folder: each request as received, and
// the JSON document it carried as a plain .json file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/ReportingApi.h"
#include "core/FileText.h"
#include "net/HttpsClient.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::standin {
namespace {

namespace fs = std::filesystem;

TEST(StandinSavingTest, JsonDocumentsAreSavedAsPlainJsonFiles) {
    testing::TempFolder dir;
    StandinOptions options;
    options.caFile = (dir.path() / "ca.pem").string();
    options.saveDir = (dir.path() / "saved").string();
    ApiStandin standin(options);
    const net::HttpsClient client(options.caFile);
    const fs::path saved = options.saveDir;

    // 1: a feed, a JSON body.
    net::HttpRequest feed;
    feed.url = standin.baseUrl() + "/api/12.345.678/0001-90/receber";
    feed.body = "[{\"valor\": \"10.50\", \"nome\": \"Jo\\u00e3o\"}]";
    feed.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    ASSERT_TRUE(net::isSuccess(client.post(feed)));
    // 2: a dashboard post; the document is the decoded form field, characters
    // that the form encoding escapes included.
    const std::string document = "   {     \t\"a\": \"x+y & z=1%\" }  ";
    const api::ReportingApi reportingApi(options.caFile);
    ASSERT_TRUE(
        reportingApi.postDashboard("a@b.com", document, standin.baseUrl() + "/app.php").accepted());
    // 3: the company registration, a form without a document.
    api::Company company;
    company.cnpj = "1";
    ASSERT_TRUE(
        reportingApi.postRegistration(company, "", standin.baseUrl() + "/app2.php").accepted());

    EXPECT_EQ(readFileBytes(saved / "request-0001.json"), feed.body);
    EXPECT_EQ(readFileBytes(saved / "request-0002.json"), document);
    EXPECT_FALSE(fs::exists(saved / "request-0003.json"));
    for (const char* http : {"request-0001.http", "request-0002.http", "request-0003.http"}) {
        EXPECT_TRUE(fs::exists(saved / http)) << http;
    }
    EXPECT_NE(readFileBytes(saved / "painel.html").find("recebido em"), std::string::npos)
        << "the page copy follows the dashboard post";
}

}  // namespace
}  // namespace corvexa::standin
