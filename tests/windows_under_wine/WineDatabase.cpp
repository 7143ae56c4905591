/*
 * Builds a generated ERP database on the test Firebird server under a file name unique to this
 * process and instance. writeBancoIni writes Banco.ini files that point at it. The destructor
 * attaches as SYSDBA and drops it. testServer offers the server only when CORVEXA_TEST_FB_HOST is
 * set.
 */
#include "tests/windows_under_wine/WineDatabase.h"

#include <firebird/Interface.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "tests/support/SharedErpDatabase.h"
#include "tools/erp-generator/ErpGenerator.h"

namespace corvexa::wine {

WineDatabase::WineDatabase(const testing::TestServer& server, const std::string& name,
                           const std::string& charset)
    : m_server(server) {
    // The pid plus a per-process counter keeps names apart. For example, "wine_window" in process
    // 4242 gives wine_window_4242_0.fdb, and the next instance gives _1.
    static std::atomic<int> counter{0};
    m_path = server.databaseFolder /
             (name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".fdb");
    erpgen::generateErpDatabase(testing::testClient()->master(),
                                testing::smallShopOptions(server, charset, m_path));
}

WineDatabase::~WineDatabase() {
    Firebird::IMaster* master = testing::testClient()->master();
    Firebird::CheckStatusWrapper status(master->getStatus());
    Firebird::IXpbBuilder* dpb =
        master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, m_server.password.c_str());
    Firebird::IProvider* provider = master->getDispatcher();
    // The host/port:path form of a Firebird connection string.
    const std::string address = m_server.host + "/" + m_server.port + ":" + m_path.string();
    Firebird::IAttachment* attachment = provider->attachDatabase(
        &status, address.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    // A server killed or frozen by a test leaves the file to its folder.
    if (attachment) {
        // In Firebird's interface API a successful dropDatabase also releases the attachment, so
        // release is called only when the drop failed.
        attachment->dropDatabase(&status);
        if (status.getState() & Firebird::IStatus::STATE_ERRORS)
            attachment->release();
    }
    dpb->dispose();
    provider->release();
    status.dispose();
}

void WineDatabase::writeBancoIni(const std::filesystem::path& folder, const std::string& host,
                                 const std::string& charset) const {
    // Binary mode writes the CRLF line ends byte for byte. host is a parameter, separate from
    // m_server.host, so the file names the server as the reading program reaches it.
    std::ofstream ini(folder / "Banco.ini", std::ios::binary);
    ini << "[BD]\r\nUSER=SYSDBA\r\nPASS=" << m_server.password << "\r\nPORT=" << m_server.port
        << "\r\nIP=" << host << "\r\nPath=" << m_path.string() << "\r\n";
    if (!charset.empty())
        ini << "CHARSET=" << charset << "\r\n";
}

const testing::TestServer* testServer() {
    if (!std::getenv("CORVEXA_TEST_FB_HOST"))
        return nullptr;
    return &testing::TestServer::get();
}

}  // namespace corvexa::wine
