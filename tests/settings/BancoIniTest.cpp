/*
 * Tests readBancoIni, which turns the [bd] section of Banco.ini into database connection settings,
 * with SYSDBA, the password passed in and port 3050 standing for absent keys while host, path and
 * charset stay empty.
 */
#include "sync/settings/BancoIni.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace corvexa {
namespace {

using test::TempFolder;
using test::writeFile;

TEST(BancoIni, MissingFileGivesEveryDefault) {
    TempFolder dir;
    // The second argument is the password used when the file or its PASS key is absent.
    const db::ConnectionSettings s = readBancoIni(dir.path() / "Banco.ini", "default#pw");
    EXPECT_EQ(s.user, "SYSDBA");
    EXPECT_EQ(s.password, "default#pw");
    EXPECT_EQ(s.port, "3050");
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.path, "");
    EXPECT_EQ(s.charset, "");
}

TEST(BancoIni, ReadsEveryKeyWithoutRegardToCase) {
    TempFolder dir;
    // IP gives host and PASS gives password; blanks around = are trimmed, as "port = 3055" shows.
    writeFile(dir.path() / "Banco.ini",
              "[bd]\r\nuser=ERP\r\npass=s3cr#t\r\nport = 3055\r\nip=192.168.0.10\r\n"
              "PATH=C:\\ERP\\DADOS.FDB\r\ncharset=WIN1252\r\n");
    const db::ConnectionSettings s = readBancoIni(dir.path() / "Banco.ini", "default#pw");
    EXPECT_EQ(s.user, "ERP");
    EXPECT_EQ(s.password, "s3cr#t");
    EXPECT_EQ(s.port, "3055");
    EXPECT_EQ(s.host, "192.168.0.10");
    EXPECT_EQ(s.path, "C:\\ERP\\DADOS.FDB");
    EXPECT_EQ(s.charset, "WIN1252");
}

TEST(BancoIni, EmptyValueLeavesTheParameterOutInsteadOfTheDefault) {
    TempFolder dir;
    // A present but empty or blank key gives an empty value, not the default; PORT under [OTHER]
    // is not read, so port keeps 3050.
    writeFile(dir.path() / "Banco.ini", "[BD]\nIP=\nPASS=\nUSER=  \n[OTHER]\nPORT=1\n");
    const db::ConnectionSettings s = readBancoIni(dir.path() / "Banco.ini", "default#pw");
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.user, "");
    EXPECT_EQ(s.port, "3050");  // other sections are not read
}

}  // namespace
}  // namespace corvexa
